#pragma once

// The first autotuning window (template 173, "Autotuning"): reads the
// drive's inertia ratio (Pn103) and takes the user's choices, fast or fine
// tuning, user parameters or automatic selection, OCA, the automatic command
// filter and the inertia ratio; Start hands them to the main frame.
//
// Modal, run by the main frame's Autotuning command, which keeps it in
// CMainFrame::m_pAutotuneSetupDlg while it is open; Start and Cancel clear
// that pointer. The reply dispatcher hands it the reply of its register read
// (OnInertiaReply). Start stays disabled until that reply has come.
//
// GUI thread only.

#include <QString>

#include "framework/dialogs/Dialog.h"

class CLabelCtrl;
class QLabel;
class QPushButton;
class QAbstractButton;

class CAutotuningSetupDlg : public CDialog {
public:
    explicit CAutotuningSetupDlg(QWidget* pParentWnd = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // A read reply of the autotuning request kind: the inertia ratio when it
    // is Pn103's; the reply buffer is emptied either way.
    void OnInertiaReply(const QString& reply);

    void OnFastTuning();
    void OnFineTuning();
    void OnCommandFilter();
    void OnNotchFilter();
    void OnSetParameters();

    int m_nTuning = 0;      // 0 Fast Tuning, 1 Fine Tuning
    int m_nParameters = 1;  // 0 With User Parameters, 1 Auto Select Parameters
    bool m_bCommandFilter = false;
    bool m_bNotchFilter = false;
    QString m_strInertiaLabel = "Current Inertia Ratio (Pn103):";
    QString m_strFilterLabel = "Pn216: ";
    int m_nInertiaRatio = 0;
    bool m_bOCA = true;
    int m_nCommandFilter = 50;
    QString m_strNotch = "0000";

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void EnableParameterChoice(bool bEnable);

    CLabelCtrl* m_pWarning;
    QLabel* m_pFilterLabel;
    QPushButton* m_pStart;
    QAbstractButton* m_pCommandFilter;
    QAbstractButton* m_pOCA;
    QAbstractButton* m_pUserParams;
    QAbstractButton* m_pAutoSelect;
};
