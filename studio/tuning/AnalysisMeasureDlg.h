#pragma once

// The progress of one mechanical analysis measurement (template 225): the
// executions as a count and as a column of cells filled red from the
// bottom, the step the sequence is at, the progress of the current
// transfer, and Stop. The measurement itself is the analysis dialog's
// (CMechanicalAnalysisDlg::RunMeasurement): it starts once this window is
// up, writes every text here and ends the window when it is done. Stop,
// Escape and the close box only ask it to stop; the window stays until the
// sequence has seen the request.
//
// GUI thread only.

#include "framework/dialogs/Dialog.h"

class CGridCtrl;
class CMechanicalAnalysisDlg;
class QGroupBox;
class QProgressBar;

class CAnalysisMeasureDlg : public CDialog {
public:
    explicit CAnalysisMeasureDlg(CMechanicalAnalysisDlg& analysis);

    bool OnInitDialog() override;
    void OnCancel() override;

    // The execution column: `nCells` cells (two at the least).
    void SetupExecutions(int nCells);
    // The last `nCount` cells red; none below 1.
    void ShowExecutions(int nCount);
    bool IsShown() const { return m_bShown; }
    void Close(int nResult);

    QGroupBox* m_status;
    QGroupBox* m_step;
    QProgressBar* m_executionsBar;
    QProgressBar* m_transferBar;
    CGridCtrl* m_grid;

private:
    CMechanicalAnalysisDlg& m_analysis;
    bool m_bShown = false;
};
