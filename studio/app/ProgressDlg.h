#pragma once

// The progress window of the main frame's transfers (parameters, programs):
// a bar stepped once per drive reply, a text ("Uploading.." or
// "Downloading..") and Cancel. One at
// a time, held in CMainFrame::m_pProgressDlg while the transfer runs; it
// deletes itself when its window is destroyed. While it is open the main
// frame takes no input, so Cancel is the only control that acts.
//
// GUI thread only.

#include "framework/dialogs/Dialog.h"

class CMainFrame;
class QLabel;
class QProgressBar;

class CProgressDlg : public CDialog {
public:
    explicit CProgressDlg(QWidget* pParentWnd);

    bool OnInitDialog() override;
    // Cancel: the transfer sends nothing more.
    void OnCancel() override;
    // Ends whatever transfer runs: the main frame takes input again, the
    // request kind returns to idle, and the window goes.
    void EndOperation();
    void StepIt();

    QProgressBar* m_ctlProgress;

protected:
    void PostNcDestroy() override;

private:
    // Cancel of a program download or upload: the History window starts
    // again, the program grid is the user's, and a download's lines are
    // dropped by the drive.
    static void CancelProgramTransfer(CMainFrame& frame);

    QLabel* m_stText;
};
