#pragma once

// The safety page shown before the mechanical analysis (template 245): a
// warning that the motor turns during the measurement and what to check
// before and after it. OK goes on to the analysis, Cancel ends the command.
//
// GUI thread only.

#include "framework/dialogs/Dialog.h"

class CAnalysisStartDlg : public CDialog {
public:
    explicit CAnalysisStartDlg(QWidget* pParentWnd = nullptr);

    bool OnInitDialog() override;
};
