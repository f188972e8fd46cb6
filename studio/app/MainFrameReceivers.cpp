// The main frame as the drive link's host and as the receivers of its
// replies: each receiver forwards to the window that is open, or posts the
// next step of an operation to the window that carries it on.

#include "framework/dialogs/MessageBox.h"
#include "studio/app/InfoDlg.h"
#include "studio/app/JogDlg.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/charts/ChartsView.h"
#include "studio/documents/ParamDigitDlg.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/Translate.h"
#include "studio/tuning/AlarmsDlg.h"
#include "studio/tuning/AutotuningDlg.h"
#include "studio/tuning/AutotuningSetupDlg.h"

// --- The drive link's host ----------------------------------------------------------------

int CMainFrame::StampRequestIdentity() {
    // The history window gives out the identity that goes with a request; MarkHistoryRowError
    // hands such a number back to it to find the row to mark.
    return m_dlgHistory.StampRequestIdentity();
}

const ErrorTextTable& CMainFrame::ErrorMessages() const {
    return GetPVLApp()->m_errorMessages;
}

// True means only that the step was handed on, not that it succeeded. False means nobody can take
// it: the window is gone or has no handler for the message. A posted step runs from the message
// loop after the current reply handling has returned; a sent one has finished before this returns.
// The message carries no data, so its handler must find the reply elsewhere.
bool CMainFrame::Continue(CWnd* pReceiver, UINT message, bool bSend) {
    if (!pReceiver || !pReceiver->HandlesMessage(message)) return false;
    if (bSend)
        pReceiver->SendMessage(message);
    else
        pReceiver->PostMessage(message);
    return true;
}

// --- Parameters --------------------------------------------------------------------------

bool CMainFrame::ParameterRead() {
    // Sent, not posted: the next upload step has already run when this returns.
    // SingleParameterAnswered posts the same message instead.
    return Continue(this, WM_UPLOAD_PARAM_NEXT, true);
}

bool CMainFrame::ParameterWritten() {
    return Continue(this, WM_DOWNLOAD_PARAM_NEXT);
}

bool CMainFrame::SingleParameterAnswered() {
    return Continue(this, WM_UPLOAD_PARAM_NEXT);
}

void CMainFrame::ShowDigitReadValue() {
    if (m_pParamDigitDlg) m_pParamDigitDlg->ShowReadValue();
}

void CMainFrame::ParametersStored() {
    // After a store the parameters are read again from the drive.
    StartParameterUpload();
}

// --- Programs and the history ----------------------------------------------------------------

bool CMainFrame::HistoryEntryRead() {
    return Continue(this, WM_HISTORY_NEXT);
}

bool CMainFrame::ProgramLineAnswered() {
    return Continue(this, WM_DOWNLOAD_PROGRAM_NEXT);
}

void CMainFrame::MarkHistoryRowError(int nIdentity) {
    m_dlgHistory.MarkRowError(nIdentity);
}

// The bar stays up until ProgramStored hides it or ProgramStoreFailed replaces its text.
void CMainFrame::ProgramStoring() {
    ShowStoreBar(0xFF0000,
                 "Program or ECam storing is in progress. Don't turn off the drive until the storing is "
                 "finished.");
}

// The bar is left showing with the error; only the transfer state ends.
void CMainFrame::ProgramStoreFailed() {
    ShowStoreBar(0x0000FF, "Error in Program or ECam store");
    EndTransferring();
}

void CMainFrame::ProgramStored() {
    ShowControlBar(&m_wndStoreBar, false);
    EndTransferring();
}

void CMainFrame::EndTransferring() {
    // Cleared before the tool bar updates, so that a button depending on the flag is judged by its
    // new value.
    m_bTransferring = false;
    m_wndToolBar.OnUpdateCmdUI(this, false);
}

// --- The trace and autotuning ------------------------------------------------------------------

bool CMainFrame::TraceSetupAnswered() {
    return Continue(m_pChartsView, WM_TRACE_SETUP_NEXT);
}

bool CMainFrame::TraceStatusAnswered() {
    return Continue(m_pChartsView, WM_TRACE_STATUS_REPLY);
}

// The view is called directly here, so the trace has been started in it before true is returned.
bool CMainFrame::TraceStartAcknowledged() {
    if (!m_pChartsView) return false;
    m_pChartsView->StartTrace();
    return true;
}

bool CMainFrame::TraceBlockAnswered() {
    // An open chart window is not enough: once its upload dialog is gone, no further block is
    // asked for and the answer is false.
    return m_pChartsView && m_pChartsView->m_pUploadDlg && Continue(m_pChartsView, WM_TRACE_READ_NEXT);
}

void CMainFrame::TraceCaptured() {
    if (m_pChartsView) m_pChartsView->ReadTraceInfo(false);
}

bool CMainFrame::AutotuneSetupRead() {
    if (!m_pAutotuneSetupDlg) return false;
    // The reply is taken from the terminal during this call, so m_strReply must still hold the
    // set-up's answer.
    m_pAutotuneSetupDlg->OnInertiaReply(m_dlgTerminal.m_strReply);
    return true;
}

// Without a tuning window (or, for a write, the set-up) nothing waits for
// the reply, and the request ends.
bool CMainFrame::AutotuneRegisterRead() {
    // The message goes to the main frame, not to the tuning window, whose pointer serves only as
    // the condition.
    return m_pAutotuneDlg && Continue(this, WM_AUTOTUNE_READ_REPLY);
}

bool CMainFrame::AutotuneRegisterWritten() {
    return (m_pAutotuneDlg || m_pAutotuneSetupDlg) && Continue(this, WM_AUTOTUNE_WRITE_REPLY);
}

bool CMainFrame::AutotuneStatusAnswered() {
    return m_pAutotuneDlg && Continue(this, WM_AUTOTUNE_STATUS_REPLY);
}

// An answer counts only while a cancel is pending. As long as the drive is busy nothing changes,
// so a later answer can still close the window.
void CMainFrame::AutotuneCancelAnswered(bool bBusy) {
    if (!m_pAutotuneDlg || !m_pAutotuneDlg->m_bCancel || bBusy) return;
    CAutotuningDlg* dialog = m_pAutotuneDlg;
    // Cleared before Finish, so that whatever runs while the window closes finds no tuning window.
    // The request is ended before that too.
    m_pAutotuneDlg = nullptr;
    Request().End();
    dialog->Finish(IDOK);
}

void CMainFrame::AutotuneStored() {
    if (!m_pAutotuneDlg) return;
    CAutotuningDlg* dialog = m_pAutotuneDlg;
    // The same order as for a cancel, but the request is not ended here.
    m_pAutotuneDlg = nullptr;
    dialog->Finish(IDOK);
}

void CMainFrame::AutotuneStoreFailed() {
    // An open window stays open, shows the failure in its label and gets its OK button enabled.
    if (m_pAutotuneDlg) {
        m_pAutotuneDlg->SetLabel("PARAMETERS_STORE_ERROR");
        m_pAutotuneDlg->EnableButton(IDOK, true);
        return;
    }
    // The tuning window closed on OK before the drive answered: the failure
    // must not pass as a store.
    AfxMessageBox(TranslateString("The drive could not store the tuned parameters."), MB_OK | MB_ICONERROR);
}

// --- Drive functions and information -----------------------------------------------------------

bool CMainFrame::DriveInfoAnswered() {
    return Continue(this, WM_DRIVE_INFO_REPLY);
}

bool CMainFrame::ResetDefaultsDone() {
    return Continue(this, WM_RESET_DEFAULTS_DONE);
}

bool CMainFrame::CamStepAnswered() {
    return Continue(this, WM_CAM_DOWNLOAD_NEXT);
}

void CMainFrame::ShowJogSpeed(const QString& hex4) {
    if (m_pJogDlg) m_pJogDlg->OnSpeedReply(hex4);
}

void CMainFrame::ShowAlarms() {
    if (m_pAlarmsDlg) m_pAlarmsDlg->ShowAlarms(m_strAlarm);
}

void CMainFrame::ShowDriveError(const QString& text) {
    // The box is given its own index in m_infoBoxes: with two boxes in the list the new one gets
    // 2, the place push_back then fills. Earlier boxes stay open.
    auto* box = new CInfoDlg(&m_dlgTerminal, text, "KivoStudio", static_cast<int>(m_infoBoxes.size()));
    m_infoBoxes.push_back(box);
    box->Create(this);
    // Set before the box is shown, since Qt hides a visible widget when its window flags change.
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->show();
}

// --- The Variables window ----------------------------------------------------------------------

void CMainFrame::ShowWatchValue(const QString& data) {
    m_dlgVariables.OnWatchReply(data);
}

bool CMainFrame::WatchesVariables() const {
    return m_dlgVariables.HasWatchedVariables();
}

void CMainFrame::RequestWatchValues() {
    m_dlgVariables.RequestWatchValues();
}
