/*
 * Keeps a modal window up through two ticks of a single timer. The short first tick lets the
 * window appear before the long wait is armed; the second gives back the cursor, sends the closing
 * requests and ends the dialog. m_bWaiting tells the two ticks apart and also records that a wait
 * cursor is still owed.
 */
#include "studio/tuning/ResetDefaultsDlg.h"

#include <QLabel>
#include <QVBoxLayout>

#include "studio/app/MainFrame.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/Translate.h"
#include "studio/tuning/TuningResource.h"

CResetDefaultsDlg::CResetDefaultsDlg(QWidget* pParentWnd) : CDialog(IDD_RESET_DEFAULTS, pParentWnd) {
    setWindowTitle("Reset to default parameters");
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel("Reset process takes approx. 10 sec.\nNote: Drive must be turned off and on again for "
                   "parameters to become "
                   "active.",
                   this));
}

CResetDefaultsDlg::~CResetDefaultsDlg() {
    CMainFrame* frame = GetMainFrame();
    if (!frame) return;
    // Cleared only if it still points here, so another window's pointer survives.
    if (frame->m_pResetDefaultsDlg == this) frame->m_pResetDefaultsDlg = nullptr;
    if (m_bWaiting) frame->EndWaitCursor();
}

bool CResetDefaultsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bWaiting = false;
    SetTimer(kTimer, kFirstTickMs);
    TranslateWindow(*this);
    return true;
}

void CResetDefaultsDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimer) return CDialog::OnTimer(nIDEvent);
    CMainFrame* frame = GetMainFrame();
    KillTimer(kTimer);
    if (!m_bWaiting) {
        // The window is up: the drive's ten seconds begin.
        m_bWaiting = true;
        frame->BeginWaitCursor();
        SetTimer(kTimer, kWaitMs);
        return;
    }
    // Cleared before the dialog ends, or the destructor would end the wait cursor a second time.
    m_bWaiting = false;
    frame->EndWaitCursor();
    frame->Request().End();
    frame->Request().SetModeDigit(MODE_SERVICE);
    frame->m_dlgTerminal.SendCodedRequest(CMD_END_PARAM_WRITE, QString(), 0, false, "00000000");
    EndDialog(IDOK);
}

void CResetDefaultsDlg::OnCancel() {}
