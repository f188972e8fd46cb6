#pragma once

// "Network Selection" (template 131): on the middleware link the main
// frame's Setting command shows it in place of the serial settings. The
// user chooses the link, "Direct" (the middleware's own serial line) or
// "Remote(VIA PLC)" (a gateway PLC), opens the chosen link's settings sheet,
// and can start the network configuration tool on a copy of the remote
// network project.
//
// The choice takes effect at once; Close also writes it to the settings
// file, Escape leaves the file as it was.
//
// GUI thread only.

#include "framework/dialogs/Dialog.h"

class QComboBox;

class CNetworkSelectionDlg : public CDialog {
public:
    explicit CNetworkSelectionDlg(QWidget* pParentWnd = nullptr);

    bool OnInitDialog() override;
    // Close.
    void OnOK() override;

    void OnSelChangeType();
    void OnSettings();
    // Starts the tool unless the one started last still shows its window;
    // a tool that cannot be started is reported as not installed.
    void OnNetworkTool();

    QComboBox* m_cbType;
};
