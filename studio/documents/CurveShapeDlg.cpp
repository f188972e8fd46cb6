/*
 * Lets the user choose a segment row's curve shape and, for the array shape, edit or import its
 * table of slave positions. OnInitDialog copies m_nPoints and the row's slave start and end into
 * the point grid and measures a tall and a compact height, between which ApplySize switches as the
 * shape changes. Imported values land in the grid like typed ones, so both go through the same
 * checks in OnOK. The segment row gets the shape's name last, after those checks have passed.
 */
#include "studio/documents/CurveShapeDlg.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cerrno>

#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/grid/GridCtrl.h"
#include "studio/documents/CamEditChecks.h"
#include "studio/documents/CamPoints.h"
#include "studio/documents/DocumentResource.h"
#include "studio/support/Conversions.h"
#include "studio/support/DialogButtons.h"
#include "studio/support/FileChecks.h"
#include "studio/support/MessageBeep.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"

namespace {

constexpr UINT kCurveBeep = 0xFFFFFFFF;
// Must match the place of the array shape in CamShape and kCamShapeNames, since the combo box
// index is used for both.
constexpr int kArrayIndex = 1;
constexpr int kValueCol = 1;

// The cause numbers a file error is reported with.
unsigned FileErrorCause(int error) {
    // An open that failed without setting errno is reported as 0, an unlisted code as 1.
    switch (error) {
        case 0:
            return 0;
        case ENOENT:
            return 2;
        case ENOTDIR:
        case ENAMETOOLONG:
            return 3;
        case EMFILE:
        case ENFILE:
            return 4;
        case EACCES:
        case EPERM:
        case EROFS:
            return 5;
        case EISDIR:
            return 6;
        default:
            return 1;
    }
}

// The value of an array file's line: the text after its last comma (a
// comma in the first place does not count), as its leading integer.
QString LineValue(const QString& line) {
    // "4,1200" gives "1200" and "1,2,30" gives "30"; a line without a comma is read whole.
    const qsizetype comma = line.lastIndexOf(',');
    return QString::number(LeadingInteger(comma > 0 ? line.mid(comma + 1) : line));
}

}  // namespace

CCurveShapeDlg::CCurveShapeDlg(CGridCtrl* pSegmentGrid, int nRow, QWidget* pParentWnd)
    : CDialog(IDD_CURVE_SHAPE, pParentWnd),
      m_pSegmentGrid(pSegmentGrid),
      m_nRow(nRow),
      m_cbShape(new QComboBox(this)),
      m_gridPoints(new CGridCtrl(this, IDC_CURVE_POINT_GRID)),
      m_btnImport(new QPushButton(this)) {
    setWindowTitle(TranslateString("Curve Shape"));
    SetDlgCtrlID(m_cbShape, IDC_CURVE_SHAPE_COMBO);
    SetDlgCtrlID(m_btnImport, IDC_CURVE_IMPORT);
    m_btnImport->setText(TranslateString("Import ..."));
    m_btnImport->setAutoDefault(false);
    auto* group = new QGroupBox(TranslateString("Select curve shape"), this);
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(m_cbShape);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(MakeButtonRow(*this, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}));
    layout->addWidget(m_gridPoints, 1);
    layout->addWidget(m_btnImport);
    connect(m_cbShape, &QComboBox::currentIndexChanged, this, [this] { ApplySize(); });
    connect(m_btnImport, &QPushButton::clicked, this, [this] { OnImport(); });
}

int CCurveShapeDlg::RowValue(int nCol) const {
    return LeadingInteger(m_pSegmentGrid->GetTextMatrix(m_nRow, nCol));
}

bool CCurveShapeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_cbShape->clear();
    for (int i = 0; i < kCamShapeCount; ++i) m_cbShape->addItem(CamShapeShownName(i));
    const CamShape shape = CamShapeOf(m_pSegmentGrid->GetTextMatrix(m_nRow, CAM_COL_CURVE_SHAPE));
    // A shape that isn't in the list leaves nothing chosen, and OnOK beeps until the user picks
    // one.
    m_cbShape->setCurrentIndex(shape == CamShape::Other ? -1 : static_cast<int>(shape));
    FillPoints();
    m_gridPoints->show();
    adjustSize();
    // Measured with the grid filled and showing, then again with it hidden; both heights must be
    // known before the ApplySize below, which picks one of them.
    m_nFullHeight = std::max(height(), 360);
    m_gridPoints->hide();
    m_btnImport->hide();
    adjustSize();
    m_nCompactHeight = height();
    setFixedWidth(width());
    ApplySize();
    TranslateWindow(*this);
    return true;
}

void CCurveShapeDlg::FillPoints() {
    const int64_t count =
        CamPointCount(int64_t{RowValue(CAM_COL_MASTER_END)} - RowValue(CAM_COL_MASTER_START),
                      RowValue(CAM_COL_MASTER_STEP));
    // The editor keeps tables within their entries; the grid does too.
    const int points = static_cast<int>(std::clamp<int64_t>(count, 1, kCamPointEntries));
    m_gridPoints->SetCols(2);
    // One title row plus the points, and at least two point rows, so that the start and the end
    // each have their own: 11 points give 12 rows, a single point gives 3.
    m_gridPoints->SetRows(std::max(points + 1, 3));
    m_gridPoints->SetFixedRows(1);
    m_gridPoints->SetFixedCols(1);
    m_gridPoints->SetTextMatrix(0, 0, "#");
    m_gridPoints->SetTextMatrix(0, kValueCol, TranslateString("Slave Value"));
    const int last = m_gridPoints->GetRows() - 1;
    for (int row = 1; row <= last; ++row) m_gridPoints->SetTextMatrix(row, 0, QString::number(row));
    // Row r shows table entry r - 1. A segment without a shape has no table to show yet, so its
    // middle cells are not filled.
    if (!m_pSegmentGrid->GetTextMatrix(m_nRow, CAM_COL_CURVE_SHAPE).isEmpty())
        for (int row = 2; row < last; ++row)
            m_gridPoints->SetTextMatrix(row, kValueCol,
                                        QString::number(m_nPoints[static_cast<size_t>(row - 1)]));
    // The two ends come from the segment row and not from the table, so they start out as the
    // values OnOK compares them to.
    m_gridPoints->SetTextMatrix(1, kValueCol, m_pSegmentGrid->GetTextMatrix(m_nRow, CAM_COL_SLAVE_START));
    m_gridPoints->SetTextMatrix(last, kValueCol, m_pSegmentGrid->GetTextMatrix(m_nRow, CAM_COL_SLAVE_END));
    m_gridPoints->SetEditable(GRID_EDIT_KBDMOUSE);
    m_gridPoints->AutoSize(0, 1);
}

void CCurveShapeDlg::ApplySize() {
    const bool array = m_cbShape->currentIndex() == kArrayIndex;
    m_gridPoints->setVisible(array);
    m_btnImport->setVisible(array);
    // Zero until OnInitDialog has measured; filling the combo box there already fires this slot,
    // when there is no height to set yet.
    if (m_nCompactHeight == 0) return;
    if (array) {
        // Lifts the fixed height that the compact size has set, which would otherwise hold the
        // resize back.
        setMinimumHeight(m_nCompactHeight);
        setMaximumHeight(QWIDGETSIZE_MAX);
        resize(width(), m_nFullHeight);
    } else {
        setFixedHeight(m_nCompactHeight);
    }
}

void CCurveShapeDlg::OnOK() {
    const int index = m_cbShape->currentIndex();
    if (index < 0) return MessageBeep(kCurveBeep);
    const int last = m_gridPoints->GetRows() - 1;
    CamRowCells row;
    row[CAM_COL_SLAVE_START] = m_pSegmentGrid->GetTextMatrix(m_nRow, CAM_COL_SLAVE_START);
    row[CAM_COL_SLAVE_END] = m_pSegmentGrid->GetTextMatrix(m_nRow, CAM_COL_SLAVE_END);
    if (!CamArrayEndsMatch(LeadingInteger(m_gridPoints->GetTextMatrix(1, kValueCol)),
                           LeadingInteger(m_gridPoints->GetTextMatrix(last, kValueCol)), row)) {
        AfxMessageBox(
            TranslateString("Either the start or the end array positon do not match with the start or the "
                            "end of the Slave segment contour"),
            MB_OK);
        return;
    }
    if (index == kArrayIndex && !TakeArrayPoints()) return;
    // The cell gets the stored name, not the shown one that the combo box lists.
    m_pSegmentGrid->SetTextMatrix(m_nRow, CAM_COL_CURVE_SHAPE, kCamShapeNames[index]);
    EndDialog(IDOK);
}

bool CCurveShapeDlg::TakeArrayPoints() {
    const int last = std::min(m_gridPoints->GetRows() - 1, kCamPointEntries);
    for (int q = 1; q <= last; ++q) {
        m_gridPoints->SetRow(q);
        const QString text = m_gridPoints->GetTextMatrix(q, kValueCol);
        if (!IsValidInteger(text)) {
            MessageBeep(kCurveBeep);
            AfxMessageBox(TranslateString("Invalid number."), MB_OK);
            return false;
        }
        int32_t& point = m_nPoints[static_cast<size_t>(q - 1)];
        point = ValidIntegerValue(text);
        // The difference to the point before is taken in 64 bits, since two 32-bit positions can
        // lie too far apart for 32; the first point has none before it and counts as 0. Positions
        // 0 and 40000 in rows 2 and 3 stop here with a message naming 2 and 3.
        const int64_t difference = q >= 2 ? int64_t{point} - m_nPoints[static_cast<size_t>(q - 2)] : 0;
        if (difference < kCamMinDifference || difference > kCamMaxDifference) {
            MessageBeep(kCurveBeep);
            AfxMessageBox(
                FormatText(TranslateString("The difference between positions %d and %d is out of range "
                                           "(-32,768 to 32,767)"),
                           {QString::number(q - 1), QString::number(q)}),
                MB_OK);
            return false;
        }
    }
    return true;
}

void CCurveShapeDlg::OnImport() {
    CFileDialog dialog(true, "CSV", QString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       TranslateString("Array File Type (*.CSV)|*.CSV||"), this);
    dialog.SetTitle(TranslateString("Import ..."));
    if (dialog.DoModal() != IDOK || IsFileInUse(dialog.GetPathName(), true)) return;
    ImportFile(dialog.GetPathName());
}

bool CCurveShapeDlg::ImportFile(const QString& path) {
    // Reading is all an import needs: a read-only file imports too.
    QFile file(path);
    // Cleared so that an older error isn't reported for this file.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        AfxMessageBox(FormatText(TranslateString("Can't open file %s, error = %u\n"),
                                 {path, QString::number(FileErrorCause(errno))}),
                      MB_OK);
        return false;
    }
    // The grid's row count is fixed by the segment: further lines are ignored, and a shorter file
    // leaves the remaining rows with their old values.
    for (int row = 1; row < m_gridPoints->GetRows() && !file.atEnd(); ++row) {
        QString line = QString::fromUtf8(file.readLine());
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        m_gridPoints->SetTextMatrix(row, kValueCol, LineValue(line));
    }
    return true;
}
