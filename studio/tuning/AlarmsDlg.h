#pragma once

// The alarms window (template 304, "Alarms"): the drive's current alarm and
// its traceback of the last ten, with the catalog's alarm texts. Reset
// resets the current alarm where the drive lets a program do that (alarms
// 204 and 231), Clear empties the traceback, Refresh reads the alarms
// again. Reset and Clear run drive functions through the function
// registers 2000 (select) and 2001 (execute).
//
// Modeless: the main frame's Alarms command makes it once and keeps it in
// CMainFrame::m_pAlarmsDlg; closing it destroys it, clears that pointer and
// deletes it. The reply dispatcher keeps the alarm registers' replies
// (request kind REQ_ALARMS) in CMainFrame::m_strAlarm and hands them over
// with ShowAlarms once the current alarm's has come.
//
// GUI thread only.

#include <QString>

#include "framework/dialogs/Dialog.h"

class CGridCtrl;
class QLineEdit;
class QPushButton;

class CAlarmsDlg : public CDialog {
public:
    // The alarms that a program may reset.
    static constexpr int kMultiTurnAlarm = 204;
    static constexpr int kOptionBoardAlarm = 231;

    explicit CAlarmsDlg(QWidget* pParentWnd = nullptr);

    bool OnInitDialog() override;
    // Close and the close box destroy the window.
    void OnOK() override;
    void OnCancel() override;

    // Queues the reads of registers 8500 (the newest alarm of the
    // traceback) to 850A (the current alarm).
    void ReadAlarms();
    // The eleven four-digit values of registers 8500 to 850A.
    void ShowAlarms(const QString (&values)[11]);
    // The catalog's text of an alarm; empty for a code it lacks.
    static QString AlarmText(int code);

    void OnReset();
    void OnClear();

    CGridCtrl* m_grid;
    QString m_strAlarmText;
    int m_nCurrentAlarm = -1;

protected:
    void PostNcDestroy() override;

private:
    // The function writes of Reset and Clear (request kind REQ_ALARMS),
    // then the alarms read again.
    void RunFunction(std::initializer_list<std::pair<const char*, const char*>> writes);
    void CloseWindow();

    QLineEdit* m_edAlarmText;
    QPushButton* m_btnReset;
};
