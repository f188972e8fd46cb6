#pragma once

// What the main view needs of the frame around it besides the framework's
// commands and message line: the connection status and the PLC's operating
// mode in the status panes, the subscription to the mode of the PLC the
// view has open, the PLC found locked for the lock poll, the "&Network"
// menu and the PLC-tools closing dialog. The main frame implements it.
//
// GUI thread only.

#include <cstdint>
#include <string>

class CDialog;

class INetViewFrame {
public:
    // 0 on line, 1 off line, 2 connecting, 3 not connected; other values empty.
    virtual void SetStatus(int type) = 0;
    virtual void StartModeMonitor(uint16_t hPLC) = 0;
    virtual uint16_t StopModeMonitor(uint16_t hPLC) = 0;
    virtual void ResetMode() = 0;
    virtual bool IsModeActive() const = 0;
    virtual bool ShowNetworkMenu() = 0;
    virtual bool HideNetworkMenu() = 0;
    // The PLC found locked and the configuration it was found locked with.
    virtual void SetLockConfig(uint16_t hPLC, const std::string& config) = 0;
    // The PLC-tools closing dialog while it runs (null otherwise): told
    // when its loop goes idle, to start its work.
    virtual void SetClosingDialog(CDialog* dialog) = 0;

protected:
    ~INetViewFrame() = default;
};
