#pragma once

// The jog window (template 209, "JOG"): the user sets the jog speed, switches
// the servo on, and moves the motor for as long as Forward or Reverse is held
// (the mouse button or the space bar). It works the drive's jog function
// through the function registers: 2000 := 1002 selects it while the window
// is open (0000 when it closes), 2001 := 0002 jogs forward, 0003 in reverse,
// 0000 stops, 0004 switches the servo. The direction is written again every
// 900 ms while a button is held. The speed is parameter Pn304 (Pn383, in
// mm/s, for a linear motor): read when the window opens, written whenever
// the user changes it. Every frame is a register frame of request kind
// REQ_JOG.
//
// Modal, opened by the main frame's Jog command, which keeps it in
// CMainFrame::m_pJogDlg: the reply dispatcher hands it the speed read; an
// alarm in the drive's status word ends it; F9 stops the jog.
//
// GUI thread only.

#include <QString>

#include "framework/dialogs/Dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class CJogDlg : public CDialog {
public:
    // The window's timer, which repeats the held direction.
    static constexpr UINT_PTR kRepeatTimer = 22;
    static constexpr UINT kRepeatMs = 900;

    explicit CJogDlg(QWidget* pParentWnd = nullptr);

    bool OnInitDialog() override;
    // Cancel and the close box: the jog function is deselected first.
    void OnCancel() override;
    void OnTimer(UINT_PTR nIDEvent) override;

    // The four hexadecimal digits of the speed register's value.
    void OnSpeedReply(QString data);
    // F9: whatever button is held, the motor stops.
    void StopJog();
    // The drive reported an alarm: the jog function is deselected and the
    // window ends (result 0).
    void EndForAlarm();
    bool WasEndedByAlarm() const { return m_bEndedByAlarm; }

    QPushButton* m_btnReverse;
    QPushButton* m_btnForward;
    QSpinBox* m_spinSpeed;  // the up-down control of the speed edit
    bool m_bForwardHeld = false;
    bool m_bReverseHeld = false;
    bool m_bSpeedKnown = false;

protected:
    // Presses and releases of Forward and Reverse.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSpeedChange();
    void OnServoOn();
    void Press(bool bForward);
    void Release();
    // A register frame of the jog (a write unless `op` says otherwise),
    // with request kind REQ_JOG.
    void Write(const QString& address, const QString& data, int op = 1);
    // The timer stops, no button counts as held, and the jog function is
    // deselected.
    void DeselectJog();
    // Pn304's register, or Pn383's for a linear motor.
    QString SpeedRegister() const;

    QLineEdit* m_edSpeed;
    QCheckBox* m_chkServoOn;
    QLabel* m_stParameter;
    QLabel* m_stUnit;
    bool m_bEndedByAlarm = false;
};
