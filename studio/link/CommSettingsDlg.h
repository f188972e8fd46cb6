#pragma once

// The serial line settings of the direct link: loaded from the settings file
// when the main frame is made, given to the port and the main frame, and
// written back when it closes. The dialog itself (template 108,
// "Communication Settings") comes with the drive link.

#include <QString>

#include "framework/dialogs/Dialog.h"

class CCommSettingsDlg : public CDialog {
public:
    CCommSettingsDlg();

    // [LineSetting] and [General] Echo, Protocol, PollingInterval, Debug and
    // AxisAddress; the polling period and the debug switch go to the main frame.
    void LoadSettings();
    // The line settings to the port; the axis address to the main frame.
    void ApplyToPort();
    // The same keys back, Debug excepted (it is only ever set by hand).
    void SaveSettings();

    QString m_strBaudRate;
    QString m_strDataBits;
    bool m_bLocalEcho = false;
    QString m_strFlowControl;
    QString m_strParity;
    QString m_strPort;  // "COM" and the port number
    QString m_strStopBits;
    bool m_bSendLF = false;
    bool m_bProtocol = false;
    int m_nAxisAddress = -1;
};
