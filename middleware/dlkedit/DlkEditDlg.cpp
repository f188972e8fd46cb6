/*
 * Shows a data-link table as a grid of numbers and writes it back to its file. Load() reads the
 * file into m_table and ShowTable() fills the cells; from then on m_table is the state last loaded
 * or saved, and the user's edits live only in the widgets. TakeCells() is the way back: it checks
 * the cells and builds a separate table, which Save() writes and IsModified() compares with
 * m_table. m_strPath has to be set before the dialog is initialised, because OnInitDialog() loads
 * from it.
 */
#include "middleware/dlkedit/DlkEditDlg.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <system_error>

#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"

namespace {

constexpr UINT IDD_DLKEDIT = 100;

namespace dl = rly::datalink;

// The order fixes the grid's columns, and kHeadings, kLimits and ValueOf() list their values in
// the same order. kColumns is the count and must stay last.
enum Column { kNode, kFirstStart, kFirstSize, kSecondType, kSecondStart, kSecondSize, kColumns };
const char* const kHeadings[kColumns] = {"Node",
                                         "First area start",
                                         "First area size",
                                         "Second area type",
                                         "Second area start",
                                         "Second area size"};
// The highest value of each column, matching the type SetValue() casts to. Without this limit a
// size of 300 would be stored in its uint8_t as 44.
const int kLimits[kColumns] = {255, 65535, 255, 255, 65535, 255};

int ValueOf(const dl::VnEntry& e, int column) {
    const int values[kColumns] = {e.node,       e.firstStart,  e.firstSize,
                                  e.secondType, e.secondStart, e.secondSize};
    return values[column];
}

void SetValue(dl::VnEntry& e, int column, int value) {
    switch (column) {
        case kNode:
            e.node = static_cast<uint8_t>(value);
            break;
        case kFirstStart:
            e.firstStart = static_cast<uint16_t>(value);
            break;
        case kFirstSize:
            e.firstSize = static_cast<uint8_t>(value);
            break;
        case kSecondType:
            e.secondType = static_cast<uint8_t>(value);
            break;
        case kSecondStart:
            e.secondStart = static_cast<uint16_t>(value);
            break;
        default:
            e.secondSize = static_cast<uint8_t>(value);
            break;
    }
}

// A cell whose editor is still open (a value typed, no Enter) holds the
// user's text there: it goes into the cell as leaving the cell would put it.
void CommitOpenEditor(QTableWidget& cells) {
    // The user edits the current cell; its widget is the editor (the
    // table sets none of its own).
    const QModelIndex cell = cells.currentIndex();
    QWidget* editor = cells.indexWidget(cell);
    if (!editor) return;
    QAbstractItemDelegate* delegate = cells.itemDelegateForIndex(cell);
    // The commit puts the typed text into the cell and has to come before the editor is closed, or
    // the text would be lost.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor);
}

}  // namespace

CDlkEditDlg::CDlkEditDlg(QWidget* pParent) : CDialog(IDD_DLKEDIT, pParent) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Table format:"), this), 0, 0);
    m_pFormat = new QLabel(this);
    grid->addWidget(m_pFormat, 0, 1);
    grid->addWidget(new QLabel(tr("Entries:"), this), 1, 0);
    m_pCount = new QSpinBox(this);
    m_pCount->setRange(0, dl::kMaxEntries);
    SetDlgCtrlID(m_pCount, IDC_COUNT);
    grid->addWidget(m_pCount, 1, 1);
    // The grid has a row for every possible entry. The number in the entries box is stored as the
    // table's count and neither adds nor removes rows.
    m_pCells = new QTableWidget(dl::kMaxEntries, kColumns, this);
    SetDlgCtrlID(m_pCells, IDC_CELLS);
    QStringList headings;
    for (const char* heading : kHeadings) headings << tr(heading);
    m_pCells->setHorizontalHeaderLabels(headings);
    m_pCells->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The last column takes the room of a window made larger.
    m_pCells->horizontalHeader()->setStretchLastSection(true);
    m_pCells->setMinimumSize(720, 360);
    grid->addWidget(m_pCells, 2, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(tr("&Save"), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    SetDlgCtrlID(save, IDC_SAVE);
    SetDlgCtrlID(close, IDCANCEL);
    grid->addWidget(buttons, 3, 0, 1, 2);
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CDlkEditDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    Load();
    ShowTable();
    return true;
}

void CDlkEditDlg::Load() {
    setWindowTitle(m_strPath.isEmpty() ? tr("Data Link Editor - New table")
                                       : tr("Data Link Editor - %1").arg(QFileInfo(m_strPath).fileName()));
    // Without a path m_table keeps its initial state, and Save() asks where to put it.
    if (m_strPath.isEmpty()) return;
    QFile file(m_strPath);
    // The working file the network tool hands over is a VN3 table, whatever its name.
    if (!file.open(QIODevice::ReadOnly) ||
        !dl::parseVnTableFile(file.read(dl::kFileBufferSize).toStdString(), "VN3", m_table))
        AfxMessageBox(tr("Cannot read the Data Link table in %1. A new table is shown.").arg(m_strPath),
                      MB_OK | MB_ICONWARNING);
}

void CDlkEditDlg::ShowTable() {
    m_pFormat->setText(m_table.format == dl::kFormatK ? tr("K-only") : tr("RV-only"));
    m_pCount->setValue(m_table.count);
    // Rows beyond the count are filled too, because TakeCells() refuses a cell that has no item.
    // The table widget owns the items and deletes the ones they replace.
    for (int row = 0; row < dl::kMaxEntries; ++row)
        for (int column = 0; column < kColumns; ++column)
            m_pCells->setItem(row, column,
                              new QTableWidgetItem(QString::number(ValueOf(m_table.entries[row], column))));
}

// Every cell, or none, into `table`, which starts as the one last loaded
// or saved (its format and texts are kept).
bool CDlkEditDlg::TakeCells(dl::VnTable& table) {
    // The text of an open editor must reach its cell before the cells are read, or the last value
    // typed would be missed.
    CommitOpenEditor(*m_pCells);
    table = m_table;
    table.count = static_cast<uint8_t>(m_pCount->value());
    for (int row = 0; row < dl::kMaxEntries; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const QTableWidgetItem* item = m_pCells->item(row, column);
            bool ok = false;
            // For a missing item ok stays false, and toInt() leaves it false for empty or
            // non-numeric text, so these are refused just like a number out of range.
            const int value = item ? item->text().trimmed().toInt(&ok) : 0;
            if (!ok || value < 0 || value > kLimits[column]) {
                AfxMessageBox(tr("Entry %1, %2: enter a number from 0 to %3.")
                                  .arg(row + 1)
                                  .arg(tr(kHeadings[column]))
                                  .arg(kLimits[column]),
                              MB_OK | MB_ICONERROR);
                m_pCells->setCurrentCell(row, column);
                // By now `table` may hold some of the cells. Save() and IsModified() both drop
                // theirs on false, and m_table is untouched.
                return false;
            }
            SetValue(table.entries[row], column, value);
        }
    return true;
}

// A cell without a valid number counts as a change, so closing still asks the user. Otherwise the
// bytes the two tables would have in a file are compared, so the check follows what saving would
// write.
bool CDlkEditDlg::IsModified() {
    dl::VnTable shown;
    if (!TakeCells(shown)) return true;
    return dl::vnTableFileBytes(shown) != dl::vnTableFileBytes(m_table);
}

// The table is taken as saved only once its file is written: a save the
// user cancelled or that failed leaves its changes changes.
bool CDlkEditDlg::Save() {
    dl::VnTable shown;
    if (!TakeCells(shown)) return false;
    if (m_strPath.isEmpty()) {
        CFileDialog dlg(false, "vn3", "*.vn3", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        tr("VEXNET table (*.vn3)|*.vn3;*.VN3;*.Vn3||"), this);
        if (dlg.DoModal() != IDOK) return false;
        // The chosen path is kept from here on, so the next save goes to the same file without
        // asking.
        m_strPath = dlg.GetPathName();
        setWindowTitle(tr("Data Link Editor - %1").arg(dlg.GetFileName()));
    }
    std::error_code ec;
    if (dl::writeVnTableFile(m_strPath.toStdString(), shown, ec)) {
        m_table = shown;
        return true;
    }
    AfxMessageBox(
        tr("Cannot save the Data Link table to %1: %2").arg(m_strPath, QString::fromStdString(ec.message())),
        MB_OK | MB_ICONERROR);
    return false;
}

// OK is treated as closing, so it too passes through the question about unsaved changes.
void CDlkEditDlg::OnOK() {
    OnCancel();
}

void CDlkEditDlg::OnCancel() {
    if (IsModified()) {
        const int answer =
            AfxMessageBox(tr("Save the changes to the Data Link table?"), MB_YESNOCANCEL | MB_ICONQUESTION);
        // Cancel, or Yes followed by a save that did not succeed, keeps the dialog open with the
        // edits in place. No goes on to close and drops them.
        if (answer == IDCANCEL || (answer == IDYES && !Save())) return;
    }
    EndDialog(IDCANCEL);
}
