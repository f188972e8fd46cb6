// The main frame's drive functions (Run, Tools and Maintenance menus):
// reset to default parameters, drive reset, absolute encoder set-up, the
// mechanical analysis, alarms, jog and password. Each sends its first requests here; the reply dispatcher
// carries the fixed sequences on by request kind (REQ_RESET_DEFAULTS, REQ_RESET_DRIVE, REQ_ABS_ENCODER), and
// the dialogs do the rest.

#include "framework/dialogs/MessageBox.h"
#include "studio/Resource.h"
#include "studio/app/JogDlg.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PasswordDlg.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/Translate.h"
#include "studio/tuning/AlarmsDlg.h"
#include "studio/tuning/AnalysisStartDlg.h"
#include "studio/tuning/MechanicalAnalysisDlg.h"
#include "studio/tuning/ResetDefaultsDlg.h"

namespace {

// Not translated: the drive's own warnings, word for word.
const char* const kEncoderWarning =
    "\nThe Aboslute Ecnoder Setup fuction resets the multi-turn\namount of the connected serial type "
    "absolute "
    "encoder as well\nas encoder alarms from the PC.\n\nUpon resetting the absolute encoder multi-turn to "
    "'0',the\nmechanical system will go to a position data system differing from\nthat used until "
    "now.\n\nOperating the machine in this state is extremely dangerous(In the\nworst case,my lead to injury "
    "to "
    "person or damage to machine).\nBe sure to reset the zero point of the machine after completing\nthis "
    "process.\n\nContinue Absolute Encoder Setup processing?\n\n";
const char* const kEncoderCaution =
    "During the absolute encoder setup processing the drive will be reset.\n\nStart the absolute encoder "
    "setup "
    "processing?";

}  // namespace

void CMainFrame::MapDriveFunctionCommands() {
    MapRuledCommand(ID_RESET_DEFAULTS, &CMainFrame::ResetToDefaults);
    MapRuledCommand(ID_RESET_DRIVE, &CMainFrame::ResetDrive);
    MapRuledCommand(ID_ABS_ENCODER, &CMainFrame::AbsoluteEncoderSetup);
    MapRuledCommand(ID_MECHANICAL_ANALYSIS, &CMainFrame::OnMechanicalAnalysis);
    MapRuledCommand(ID_ALARMS, &CMainFrame::OnAlarms);
    MapRuledCommand(ID_JOG, &CMainFrame::OnJog);
    MapRuledCommand(ID_PASSWORD, &CMainFrame::OnPassword);
    MapMessage(WM_RESET_DEFAULTS_DONE, &CMainFrame::OnResetDefaultsDone);
}

void CMainFrame::WriteFunctionRegisters(int nKind,
                                        std::initializer_list<std::pair<const char*, const char*>> writes) {
    Request().Begin(nKind);
    for (const auto& [address, data] : writes) m_dlgTerminal.SendWriteFrame(address, data, REG_WRITE);
}

bool CMainFrame::RefuseWhileServoOn(const char* message) {
    if (!m_bServoOn) return false;
    AfxMessageBox(TranslateString(message), MB_OK);
    return true;
}

void CMainFrame::ResetToDefaults() {
    if (RefuseWhileServoOn(
            "The servo is currently ON.\nReset to default parameters cannot be done while the servo "
            "is tuned ON.\nContinue after turning the servo OFF."))
        return;
    // The dispatcher executes the function on the echo and reports its end.
    WriteFunctionRegisters(REQ_RESET_DEFAULTS, {{"2000", "1005"}});
}

LRESULT CMainFrame::OnResetDefaultsDone(WPARAM, LPARAM) {
    CResetDefaultsDlg dialog(this);
    m_pResetDefaultsDlg = &dialog;
    dialog.DoModal();
    return 0;
}

void CMainFrame::ResetDrive() {
    const QString question = TranslateString(
        "Please remember that the changes in the parameters require in some cases to turn the drive power "
        "off.In "
        "these cases the software reset is not sufficient.\nDo you want to continue? ");
    if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING) != IDYES) return;
    if (!m_bNoMotionCommands) ServoOff();
    // The echo of the execute takes the program off line while the drive restarts.
    WriteFunctionRegisters(REQ_RESET_DRIVE, {{"2000", "2005"}, {"2001", "0001"}});
}

void CMainFrame::AbsoluteEncoderSetup() {
    if (RefuseWhileServoOn(
            "The servo is currently ON.\nAbsolute encoder reset cannot be done while the servo is "
            "tuned ON.\nContinue after turning the servo OFF."))
        return;
    if (MessageBox(TranslateString(kEncoderWarning), TranslateString("WARNING !!!"),
                   MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    if (MessageBox(TranslateString(kEncoderCaution), TranslateString("CAUTION"), MB_YESNO | MB_ICONWARNING) !=
        IDYES)
        return;
    // Pn002's reply sets the sequence off (the dispatcher, REQ_ABS_ENCODER).
    Request().Begin(REQ_ABS_ENCODER);
    m_dlgTerminal.SendWriteFrame("0002", QString(), REG_READ);
}

void CMainFrame::OnMechanicalAnalysis() {
    CMechanicalAnalysisDlg analysis(this);
    CAnalysisStartDlg start(this);
    if (start.DoModal() == IDCANCEL) return;
    const bool wasOnline = m_bOnline;
    analysis.m_bMeasureAllowed = m_bOnline && !m_bExtendedVersionReply && !m_bAlarm && !m_bLinearMotor;
    // The drive library opens the serial port itself.
    GoOffline();
    ClearPane(ID_INDICATOR_ONLINE);
    m_strOnlineText.clear();
    m_pMechAnalysisDlg = &analysis;
    analysis.DoModal();
    m_pMechAnalysisDlg = nullptr;
    if (wasOnline)
        GoOnline();
    else
        GoOffline();
}

void CMainFrame::OnAlarms() {
    if (m_pAlarmsDlg) return;
    m_pAlarmsDlg = new CAlarmsDlg(this);
    m_pAlarmsDlg->Create(this);
}

void CMainFrame::OnJog() {
    CJogDlg dialog(this);
    m_pJogDlg = &dialog;
    dialog.DoModal();
    m_pJogDlg = nullptr;
    if (dialog.WasEndedByAlarm())
        AfxMessageBox(TranslateString("The drive reports an alarm: the jog has been stopped."),
                      MB_OK | MB_ICONWARNING);
}

void CMainFrame::OnPassword() {
    CPasswordDlg(this).DoModal();
}
