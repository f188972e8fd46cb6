#pragma once

// The mechanical analysis dialog (template 218), as the main frame sees it
// while it runs (CMainFrame::m_pMechAnalysisDlg): F9 sets its abort flag.
// The measurement comes with the tuning and diagnostics.

#include "framework/dialogs/Dialog.h"

class CMechanicalAnalysisDlg : public CDialog {
public:
    CMechanicalAnalysisDlg();

    bool m_bAbort = false;  // the user asked to stop the measurement
};
