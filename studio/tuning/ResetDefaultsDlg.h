#pragma once

// The end of a reset to default parameters (template 192, "Reset to default
// parameters"): the drive has executed the reset and needs about ten
// seconds to write its defaults. The window says so and waits that long,
// with the wait cursor, taking nothing from the user (it cannot be
// cancelled); then it ends the parameter writes (coded request 86) and
// closes itself.
//
// Modal, run by the main frame's handler of WM_RESET_DEFAULTS_DONE, which
// keeps it in CMainFrame::m_pResetDefaultsDlg; the window clears that
// pointer when it goes.
//
// GUI thread only.

#include "framework/dialogs/Dialog.h"

class CResetDefaultsDlg : public CDialog {
public:
    static constexpr UINT_PTR kTimer = 21;
    static constexpr UINT kFirstTickMs = 100;
    static constexpr UINT kWaitMs = 10000;

    explicit CResetDefaultsDlg(QWidget* pParentWnd = nullptr);
    ~CResetDefaultsDlg() override;

    bool OnInitDialog() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    // Escape and the close box do nothing: the drive is busy.
    void OnCancel() override;

private:
    bool m_bWaiting = false;
};
