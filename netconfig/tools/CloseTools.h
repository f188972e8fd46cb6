#pragma once

// "Closing the PLC Tools": closes the middleware tools the main view hosts
// (I/O table, PLC set-up, PLC error status, routing table, data link) one
// after the other, naming each while it goes, before the view does
// something the open tools must not outlive.
//
// The work starts when the frame reports the dialog's modal loop idle
// (WM_CLOSE_TOOLS_IDLE), so that the dialog is on screen first: a tool
// whose close does not return (it waits for its user) leaves the dialog
// showing that tool's name and the advice to look for its window. A tool
// whose user keeps it open (its close returns FALSE) keeps its flags.
//
// GUI thread only.

#include <QString>

#include "framework/dialogs/Dialog.h"

class CControlHost;
class QLabel;

// What the view keeps of each hosted tool besides its control.
struct HostedToolFlags {
    bool open = false;       // the control shows an editor
    bool available = false;  // the control serves the connected device
    bool ready = true;       // no call of the command runs (blocks re-entry)
};

// Posted by the main frame when the dialog's modal loop first goes idle.
constexpr UINT WM_CLOSE_TOOLS_IDLE = 0x401;

class CCloseTools : public CDialog {
public:
    struct Tool {
        CControlHost* control;
        HostedToolFlags* flags;
    };
    // The tools in the order they are closed.
    struct Tools {
        Tool ioTable, plcSetup, errorStatus, routing, dataLink;
    };

    CCloseTools(const Tools& tools, QWidget* pParent);

    // Whether any of the tools has its open flag set.
    static bool AnyOpen(const Tools& tools);
    // Whether a tool that can hold its user's changes (all but the PLC
    // error status, which is closed every time) has its open flag set.
    static bool AnyKept(const Tools& tools);

    // The name shown (empty before the work starts).
    QString GetComponentName() const;

private:
    LRESULT OnIdle(WPARAM, LPARAM);
    void ShowName(const QString& name);

    Tools m_tools;
    QLabel* m_pName = nullptr;
    bool m_bDone = false;
};
