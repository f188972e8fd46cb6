/*
 * Lets the user pick a PLC from a sortable list and opens it before the dialog ends. OnInitDialog
 * fills the list from the request and stores each row's index in its item, because sorting moves
 * items away from the request's order. OK and a double click both lead to OnOK, which passes that
 * index to the request's open callback. An empty answer ends the dialog with the index in
 * m_nChosen; any other answer is shown as a message and the dialog stays open for another try.
 */
#include "framework/dialogs/OpenPLCDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/app/WinApp.h"
#include "framework/modal/ModalLoop.h"

namespace {

// Holds the row's index in the request, on column 0 of each item.
constexpr int kRowRole = Qt::UserRole;
constexpr int kHelpBase = 0x20000;  // help ids of dialogs: the template's id above this base
constexpr int kColumnWidths[] = {150, 100, 100};

// The small picture of a PLC: a unit with its front panel; the second one,
// of a PLC in a special state, amber.
QIcon plcIcon(bool marked, bool open) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.setBrush(marked ? QColor(255, 191, 0) : QColor(160, 170, 180));
    p.drawRect(2, 2, 11, 11);
    p.drawLine(5, 5, 10, 5);
    p.drawLine(5, 8, 10, 8);
    // A PLC that is open gets a green dot in the lower right corner, whichever colour the unit
    // has.
    if (open) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 160, 0));
        p.drawEllipse(9, 9, 6, 6);
    }
    return QIcon(pixmap);
}

}  // namespace

// m_pOK stays null until the button box exists; the handler for selection changes uses it, so that
// handler is connected after it is set.
COpenPLCDialog::COpenPLCDialog(const platform::modal::OpenPlcDialogRequest& request, QWidget* parent)
    : CDialog(IDD, parent), m_request(request), m_pList(new QTreeWidget(this)), m_pOK(nullptr) {
    auto* layout = new QVBoxLayout(this);
    SetDlgCtrlID(m_pList, IDC_PLC_LIST);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    // A header emits sectionClicked only when its sections are clickable, and the sorting by
    // column depends on that signal.
    m_pList->header()->setSectionsClickable(true);
    layout->addWidget(m_pList);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    m_pOK = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] {
        if (CWinApp* app = AfxGetApp()) app->WinHelp(kHelpBase + IDD);
    });
    // OK is enabled only while a row is selected.
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_pOK->setEnabled(!m_pList->selectedItems().isEmpty()); });
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { OnOK(); });
    connect(m_pList->header(), &QHeaderView::sectionClicked, this, [this](int c) { OnColumnClick(c); });
}

bool COpenPLCDialog::OnInitDialog() {
    setWindowTitle(QString::fromStdString(m_request.caption));
    QStringList headers;
    for (const std::string& c : m_request.columns) headers << QString::fromStdString(c);
    m_pList->setHeaderLabels(headers);
    for (int c = 0; c < static_cast<int>(std::size(kColumnWidths)); ++c)
        m_pList->setColumnWidth(c, kColumnWidths[c]);
    m_pList->clear();
    for (std::size_t i = 0; i < m_request.rows.size(); ++i) {
        const auto& row = m_request.rows[i];
        auto* item = new QTreeWidgetItem(
            m_pList, {QString::fromStdString(row.name), QString::fromStdString(row.device),
                      QString::fromStdString(row.network)});
        item->setIcon(0, plcIcon(row.marked, row.open));
        // Must be the index in the request, not the place in the list: after a sort, the item at
        // the top may well be row 5 of the request.
        item->setData(0, kRowRole, static_cast<qulonglong>(i));
    }
    // Matches the sort done next, so that a first click on column 0 reverses it.
    m_nSortColumn = 0;
    m_bSortAscending = true;
    m_pList->sortItems(0, Qt::AscendingOrder);
    m_pList->setFocus();
    // Chosen after the sort, so the selection starts on the top row as shown, not on the request's
    // first row.
    if (m_pList->topLevelItemCount() > 0) m_pList->setCurrentItem(m_pList->topLevelItem(0));
    // Set by hand because an empty list may bring no selection change to disable the button.
    m_pOK->setEnabled(m_pList->currentItem() != nullptr);
    // The focus has been put on the list above, which false reports to the framework.
    return false;
}

void COpenPLCDialog::OnColumnClick(int column) {
    // A click on the sorted column reverses it; another column starts ascending. From the start,
    // clicks on 0, 0 and 1 give descending, ascending, and column 1 ascending.
    m_bSortAscending = column == m_nSortColumn ? !m_bSortAscending : true;
    m_nSortColumn = column;
    m_pList->sortItems(column, m_bSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void COpenPLCDialog::OnOK() {
    const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
    // A double click comes here without passing through the OK button, so the selection is checked
    // again.
    if (selected.isEmpty()) return;
    const std::size_t row = selected.front()->data(0, kRowRole).toULongLong();
    // A request without an open callback counts as opened, since the reason stays empty.
    const std::string why = m_request.open ? m_request.open(row) : std::string();
    if (!why.empty()) {
        framework::ModalLoop::messageBox({this, QString::fromStdString(why), windowTitle(), MB_OK});
        return;
    }
    // Written only once the open has succeeded, so a refused row never becomes the chosen one.
    m_nChosen = row;
    EndDialog(IDOK);
}
