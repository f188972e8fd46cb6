/*
 * Shows how far a measurement has come and passes the user's wish to stop back to the analysis
 * dialog, which does the work. Once the window is set up, OnInitDialog calls RunMeasurement;
 * SetupExecutions must size the column before ShowExecutions colours it, and Close ends the
 * window.
 */
#include "studio/tuning/AnalysisMeasureDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/grid/GridCtrl.h"
#include "studio/support/Translate.h"
#include "studio/tuning/MechanicalAnalysisDlg.h"
#include "studio/tuning/TuningResource.h"

namespace {

constexpr int kColumnTwips = 2400;
constexpr OLE_COLOR kRed = 0x0000FF;

}  // namespace

CAnalysisMeasureDlg::CAnalysisMeasureDlg(CMechanicalAnalysisDlg& analysis)
    : CDialog(IDD_ANALYSIS_MEASURE, &analysis),
      m_status(new QGroupBox(this)),
      m_step(new QGroupBox(this)),
      m_executionsBar(new QProgressBar(m_step)),
      m_transferBar(new QProgressBar(m_step)),
      m_grid(new CGridCtrl(this, IDC_MEASURE_GRID)),
      m_analysis(analysis) {
    setWindowTitle("Mechanical Analysis Measurement");
    SetDlgCtrlID(m_status, IDC_MEASURE_STATUS);
    SetDlgCtrlID(m_step, IDC_MEASURE_STEP);
    SetDlgCtrlID(m_executionsBar, IDC_MEASURE_EXECUTIONS_BAR);
    SetDlgCtrlID(m_transferBar, IDC_MEASURE_TRANSFER_BAR);
    auto* bars = new QVBoxLayout(m_step);
    bars->addWidget(m_executionsBar);
    bars->addWidget(m_transferBar);
    auto* stop = new QPushButton("Stop", this);
    SetDlgCtrlID(stop, IDCANCEL);
    connect(stop, &QPushButton::clicked, this, [this] { OnCancel(); });
    auto* left = new QVBoxLayout;
    left->addWidget(m_status);
    left->addWidget(m_step);
    left->addWidget(stop, 0, Qt::AlignRight);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    m_grid->setFixedWidth(40);
    layout->addWidget(m_grid);
    resize(420, 200);
}

bool CAnalysisMeasureDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_transferBar->setRange(0, 100);
    m_transferBar->setValue(0);
    m_grid->SetRows(0);
    m_grid->SetCols(1);
    m_grid->SetFixedRows(0);
    m_grid->SetFixedCols(0);
    m_grid->SetFontName(QStringLiteral("MS Sans Serif"));
    TranslateWindow(*this);
    // Set before the run starts, because Close does nothing while the flag is false: a run that
    // ended within the call could not close the window.
    m_bShown = true;
    m_analysis.RunMeasurement();
    return true;
}

void CAnalysisMeasureDlg::OnCancel() {
    // The base class is not called, as that would end the window while the measurement still uses
    // it.
    m_analysis.Abort();
}

void CAnalysisMeasureDlg::SetupExecutions(int nCells) {
    // The minimum of two also keeps the division of the column height below from dividing by 0.
    const int rows = std::max(nCells, 2);
    m_grid->SetRows(rows);
    m_grid->SetCols(1);
    for (int row = 0; row < rows; ++row) {
        m_grid->SetRowHeight(row, kColumnTwips / rows);
        m_grid->SetTextMatrix(row, 0, QString());
    }
    m_grid->Select(0, 0, 0, 0);
}

void CAnalysisMeasureDlg::ShowExecutions(int nCount) {
    if (nCount < 1) return;
    const int rows = m_grid->GetRows();
    // With 10 rows and a count of 3, rows 7 to 9 turn red; a count above the rows stops at row 0.
    m_grid->SetCellBackColor(std::max(0, rows - nCount), 0, rows - 1, 0, kRed);
}

void CAnalysisMeasureDlg::Close(int nResult) {
    // A second call is ignored, so the first result stands.
    if (!m_bShown) return;
    m_bShown = false;
    EndDialog(nResult);
}
