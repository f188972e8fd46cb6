#pragma once

// The window in which an autotuning runs (template 179). Fast tuning
// computes the gains here from the drive's values (AutotuneGains.h), shows
// them and, on OK, has the main frame write them. In fine tuning the drive
// tunes itself: the main frame writes the starting gains or reads the
// user's, starts the tuning, and shows each parameter's progress from the
// drive's status; PAUSE, CONTINUE, One Movement and STOP steer the drive,
// OK makes it keep the values, Cancel asks it to give them up and waits
// until it has.
//
// The drive traffic is the main frame's (CMainFrame::AutotuneReadStep and
// its siblings, with request kind REQ_AUTOTUNING); the window owns the
// grid, the buttons, the status label, the animation and the results that
// the main frame writes.
//
// Modal, run by the main frame's Autotuning command, which keeps it in
// CMainFrame::m_pAutotuneDlg; the pointer is cleared by every way the
// window ends.
//
// GUI thread only.

#include <QString>
#include <array>
#include <utility>
#include <vector>

#include "framework/dialogs/Dialog.h"

class CGridCtrl;
class CLabelCtrl;
class CPictureEx;
class QPushButton;

class CAutotuningDlg : public CDialog {
public:
    static constexpr UINT_PTR kTimer = 20;
    static constexpr UINT kTimerMs = 1000;
    static constexpr int kParameterRows = 8;

    // Row states of SetRowStatus.
    enum RowStatus { ROW_IN_PROGRESS = 1, ROW_TUNED = 2, ROW_NOT_TUNED = 4 };

    explicit CAutotuningDlg(QWidget* pParentWnd = nullptr);
    ~CAutotuningDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR nIDEvent) override;

    // Column 4 of the parameter rows: the catalog's descriptions of the
    // parameters marked for autotuning.
    void LoadDescriptions();
    void SetRowStatus(int nStatus, int nRow);
    // The gains from the drive's values into the results (and the grid);
    // false, with a message, when the values give none: nothing is to be
    // written then.
    bool DownloadResults();
    // STOP, and the main frame's stop (F9) during a fine tuning.
    void StopTuning();
    void OnPause();
    void OnContinue();
    void OnOneMovement();

    // The main frame's status decoding shows the tuning's phases with these
    // (the label's text in the program's language).
    void SetLabel(const QString& text);
    void EnableButton(int nID, bool bEnable);
    bool IsAnimating() const;
    // Loads the animation afresh and plays it, unless it plays already.
    void StartAnimation();
    void StopAnimation();
    // Ends the window with `nResult`, its timer and animation stopped.
    void Finish(int nResult);
    // A stop the drive has carried out (or one that came before the run
    // moved): the run waits for CONTINUE or One Movement, and OK keeps what
    // it tuned so far.
    void ShowStoppedUntilContinue();
    // A run given up or cut off by the link goes on no more, so nothing
    // looks as if it did: no button steers it or offers its values, no
    // parameter is left in progress, the animation stands.
    void ShowRunStopped();

    CGridCtrl* m_grid;
    bool m_bStop = false;
    bool m_bCancel = false;
    bool m_bPause = false;
    // Register -> value, four hexadecimal digits each, in the order written.
    std::vector<std::pair<QString, QString>> m_results;
    QString m_str0190 = "0000";
    QString m_str8516 = "0000";
    QString m_strF07 = "0000";
    QString m_strF0C = "0000";
    QString m_strF15;
    CPictureEx* m_pPicture;
    CLabelCtrl* m_pLabel;

private:
    // The status each parameter row was last given (SetRowStatus).
    std::array<int, kParameterRows> m_rowStatus{};

    // Sends coded request 91 with `argument`, in service mode.
    void SendTuneCommand(const char* argument);
    void ShowDescription(int nRow);
    void OnGridMouseMove(int y);
};
