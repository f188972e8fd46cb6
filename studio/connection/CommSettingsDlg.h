#pragma once

// The serial line settings of the direct link: loaded from the settings file
// when the main frame is made, given to the port and the main frame, and
// written back when it closes. The main frame's Setting command shows them
// in the modal dialog "Communication Settings" (template 108), where the
// user picks the port and the drive's axis address; the line parameters are
// shown but fixed, and the three switches are kept in the file only.
//
// A list that shows no choice when the dialog is confirmed (a port this
// machine does not have, a value no list item matches) keeps the setting it
// had, so that confirming never empties a setting the port needs.
//
// GUI thread only.

#include <QString>
#include <QStringList>

#include "framework/dialogs/Dialog.h"

class QCheckBox;
class QComboBox;
class QFormLayout;

class CCommSettingsDlg : public CDialog {
public:
    CCommSettingsDlg();

    bool OnInitDialog() override;
    // The choices to the members and at once to the port.
    void OnOK() override;

    // [LineSetting] and [General] Echo, Protocol, PollingInterval, Debug and
    // AxisAddress; the polling period and the debug switch go to the main frame.
    // A polling period outside 100 ms to a minute, or an axis address that
    // is no node digit (0 to 15), is refused with a message and the value in
    // use stays.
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

private:
    QComboBox* AddList(int nID, const char* label, const QStringList& items, bool enabled);
    QCheckBox* AddSwitch(int nID, const char* label);

    QComboBox* m_cbPort;
    QComboBox* m_cbBaudRate;
    QComboBox* m_cbParity;
    QComboBox* m_cbDataBits;
    QComboBox* m_cbStopBits;
    QComboBox* m_cbFlowControl;
    QComboBox* m_cbAxisAddress;
    QCheckBox* m_chkLocalEcho;
    QCheckBox* m_chkSendLF;
    QCheckBox* m_chkProtocol;
    QFormLayout* m_pFields;
};
