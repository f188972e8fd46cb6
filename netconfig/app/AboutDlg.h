#pragma once

// QF-Net's About box: its own version, the middleware's, and the
// middleware's own About box behind a button.

#include "framework/dialogs/Dialog.h"

class QLabel;

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(QWidget* pParent = nullptr);
    bool OnInitDialog() override;

private:
    void OnAboutMiddleware();

    QLabel* m_pVersion;
    QLabel* m_pMiddleware;
};
