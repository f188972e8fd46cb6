/*
 * Builds the program's main window and runs the drive connection behind it. Commands reach their
 * handlers through a command map, and rules applied to a snapshot of the frame's flags enable or
 * grey them. Going on line opens the serial port or the middleware link, queues the identification
 * requests and starts the status poll; a decoded status word then refreshes flags, panes and
 * warning bars. GoOffline is the shared way back, used by failed opens, refused drives, lost links
 * and restarts. Closing the program first waits for unsent serial output.
 */
#include "studio/app/MainFrame.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

#include "framework/comm/SerialCommCtrl.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/modal/ModalRun.h"
#include "framework/resource/StringTable.h"
#include "framework/resource/Translation.h"
#include "platform/files/Paths.h"
#include "platform/process/MainWindow.h"
#include "platform/process/Process.h"
#include "platform/profile/Profile.h"
#include "platform/serial/PortMap.h"
#include "studio/Resource.h"
#include "studio/app/CommandPrompts.h"
#include "studio/app/InfoDlg.h"
#include "studio/app/JogDlg.h"
#include "studio/app/PVLApp.h"
#include "studio/app/ProgramImages.h"
#include "studio/app/ProjectInfoDlg.h"
#include "studio/app/SystemInfoDlg.h"
#include "studio/catalog/ProgramLine.h"
#include "studio/charts/ChartsFrame.h"
#include "studio/charts/ChartsView.h"
#include "studio/connection/NetworkSelectionDlg.h"
#include "studio/documents/CamFrame.h"
#include "studio/documents/ParametersFrame.h"
#include "studio/documents/ProgramFrame.h"
#include "studio/link/DriveRequests.h"
#include "studio/link/TerminalText.h"
#include "studio/support/Conversions.h"
#include "studio/support/FileChecks.h"
#include "studio/support/RunStops.h"
#include "studio/support/SettingsFile.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"
#include "studio/toolwindows/PropPageCmnd.h"
#include "studio/toolwindows/PropSheet.h"
#include "studio/toolwindows/WorkspaceFrame.h"
#include "studio/tuning/AutotuningDlg.h"
#include "studio/tuning/MechanicalAnalysisDlg.h"
#include "studio/wizards/MotorFiles.h"

namespace fs = std::filesystem;

namespace {

// Set by the frame's constructor and cleared by its destructor. Code that may run outside that
// span, such as CInfoDlg::CloseBox, must test GetMainFrame for null.
CMainFrame* g_pMainFrame = nullptr;

// The separator has to stay first: OnSetMessageString reads pane 0 as the prompt pane. The other
// panes are found by ID through CommandToIndex, so their order is free.
const UINT kIndicators[] = {
    ID_SEPARATOR,       ID_INDICATOR_AXIS, ID_INDICATOR_RUN, ID_INDICATOR_RESET, ID_INDICATOR_ONLINE,
    ID_INDICATOR_SERVO, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL,
};

struct PaneWidth {
    UINT nID;
    int width;
};

const PaneWidth kPaneWidths[] = {
    {ID_INDICATOR_AXIS, 85},   {ID_INDICATOR_RUN, 60},   {ID_INDICATOR_RESET, 100},
    {ID_INDICATOR_ONLINE, 80}, {ID_INDICATOR_SERVO, 90},
};

// The network configuration tool's main window has this in its title.
constexpr const char* kNetworkToolTitle = "QF-NET";

// Sees F9 wherever the program has the keyboard: key presses reach the
// focus widget first (the window itself when nothing has the focus), so
// taking only that first receiver sees each press once. The press goes on
// to its receiver in every case.
class StopKeyFilter : public QObject {
public:
    explicit StopKeyFilter(std::function<void()> onStop) : m_onStop(std::move(onStop)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter is installed on the application and so sees the events of its objects in
        // general. Auto-repeat is not filtered out, so holding F9 down asks for the stop again and
        // again.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F9 &&
            IsFirstReceiver(watched))
            m_onStop();
        return false;
    }

private:
    static bool IsFirstReceiver(QObject* watched) {
        // A key press its receiver ignores travels on to the parent widgets, and the filter sees
        // it at each of them. Comparing with the focus widget counts it once.
        if (QWidget* focus = QApplication::focusWidget()) return watched == focus;
        // The type is tested before the cast, because the application's filter also sees objects
        // that are not widgets.
        return watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow();
    }

    std::function<void()> m_onStop;
};

// The main frame's timers: the status poll, and the pause while a reset
// drive restarts.
constexpr UINT_PTR IDT_STATUS_POLL = 100;
constexpr UINT_PTR IDT_DRIVE_RESTART = 101;
constexpr UINT kDriveRestartMs = 3000;
// Closing waits this long for the serial port's output before it asks.
constexpr UINT_PTR IDT_OUTPUT_DRAIN = 102;
constexpr UINT kOutputCheckMs = 50;
constexpr framework::Clock::Ms kOutputWait{10000};

// How long the gateway PLC of the middleware link may take to answer.
constexpr framework::Clock::Ms kConnectWait{6000};

const QString kNoDriveName = QStringLiteral("Not available");
constexpr qsizetype kLongestDriveName = 1023;

// The drive versions the program works with: 2.91 on (read as hexadecimal
// digits, as the drive has always been checked), 2.92 on with the extended
// encoding of catalog commands, up to build 3.26.
constexpr int kOldestDriveVersion = 0x291;
// This limit is compared with the digits read as decimal, the oldest version with the same digits
// read as hexadecimal. The text "292" is therefore 658 in the first check (0x292 against 0x291)
// and 292 in this one.
constexpr int kExtendedEncodingVersion = 292;
constexpr int kNewestDriveBuild = 326;

// History and cam table sizes by bits 21-23 and 24-26 of the drive's
// configuration word.
constexpr int kHistoryCapacities[] = {100, 180, 1024};
constexpr int kCamTableSizes[] = {0, 256, 4096};

bool IsShown(const QWidget* window) {
    return window && window->isVisible();
}

}  // namespace

CMainFrame* GetMainFrame() {
    return g_pMainFrame;
}

CMainFrame::CMainFrame() {
    // Set before the mapping, so GetMainFrame already answers while the rest of the constructor
    // runs.
    g_pMainFrame = this;
    MapRuledCommand(ID_IMPORT_MOTOR, &CMainFrame::ImportMotor);
    MapRuledCommand(ID_SEND_COMMAND, &CMainFrame::OnSendCommand);
    MapRuledCommand(ID_COMPOWAYF, &CMainFrame::OnCompoWayF);
    MapRuledCommand(ID_HELP_CONTENTS, &CMainFrame::OnHelpContents);
    MapRuledCommand(ID_ONLINE, &CMainFrame::OnOnline);
    MapRuledCommand(ID_OFFLINE, &CMainFrame::OnOffline);
    MapRuledCommand(ID_COMM_SETTING, &CMainFrame::OnCommSetting);
    MapRuledCommand(ID_SYSTEM_INFORMATION, &CMainFrame::OnSystemInformation);
    MapRuledCommand(ID_LOG_OPEN, &CMainFrame::OnOpenLogFile);
    MapRuledCommand(ID_LOG_CLOSE, &CMainFrame::OnCloseLogFile);
    MapRuledCommand(ID_SERVO_ON, &CMainFrame::ServoOn);
    MapRuledCommand(ID_SERVO_OFF, &CMainFrame::ServoOff);
    MapRuledCommand(ID_STOP, &CMainFrame::StopMotion);
    MapRuledCommand(ID_STOP_PROGRAM, &CMainFrame::OnStopProgram);
    MapMessage(WM_DRIVE_INFO_REPLY, &CMainFrame::OnDriveInfoReply);
    MapProjectCommands();
    MapProgramCommands();
    MapCamCommands();
    MapDriveFunctionCommands();
    MapAutotuningCommands();
    MapRuledCommand(ID_VIEW_WORKSPACE, &CMainFrame::OnViewWorkspace);
    MapRuledCommand(ID_VIEW_HISTORY, &CMainFrame::OnViewHistory);
    // This command is mapped in two steps because its update handler also hides the window when
    // the control mode does not allow it.
    MapCommand(ID_VIEW_VARIABLES, &CMainFrame::OnViewVariables);
    MapCommandUpdate(ID_VIEW_VARIABLES, &CMainFrame::OnUpdateViewVariables);
    MapCommandUpdate(ID_INDICATOR_ONLINE, &CMainFrame::OnUpdateOnlinePane);
    MapCommandUpdate(ID_INDICATOR_SERVO, &CMainFrame::OnUpdateServoPane);
    MapCommandUpdate(ID_INDICATOR_AXIS, &CMainFrame::OnUpdateAxisPane);
    // A posted command runs as its menu item would.
    MapMessage(WM_COMMAND, [this](WPARAM wParam, LPARAM) {
        // Only the low word of wParam is taken as the command ID.
        OnCommand(static_cast<UINT>(LOWORD(static_cast<intptr_t>(wParam))));
        return LRESULT{0};
    });
}

CMainFrame::~CMainFrame() {
    // The middleware goes while this frame is whole: a call to a server
    // that is slow to answer keeps the windows painting meanwhile, this one
    // among them.
    m_qfServer.Shutdown();
    // The terminal windows live in the client area but belong to this frame:
    // they must not go with the client area, which goes first.
    m_dlgTerminal.setParent(nullptr);
    // These windows are members of the frame. A parent widget deletes its children, so they are
    // detached before the client area is destroyed, or they would be destroyed twice.
    m_qfServer.setParent(nullptr);
    m_dlgHistory.setParent(nullptr);
    m_dlgVariables.setParent(nullptr);
    // The filter's callback holds a pointer to this frame, so it must not outlive it. Deleting a
    // QObject also takes it off the application's filter list.
    delete m_pStopKeyFilter;
    if (g_pMainFrame == this) g_pMainFrame = nullptr;
}

void CMainFrame::MapRuledCommand(UINT nID, void (CMainFrame::*handler)()) {
    MapCommand(nID, handler);
    // Pairing each handler with OnUpdateRuled keeps the enabling conditions in
    // MainFrameCommandRule instead of in the handlers. A command mapped this way needs its rule
    // there.
    MapCommandUpdate(nID, &CMainFrame::OnUpdateRuled);
}

void CMainFrame::OnUpdateRuled(CCmdUI* pCmdUI) {
    const auto rule = MainFrameCommandRule(pCmdUI->m_nID, GetFrameState());
    // A command without a rule keeps the state it has. In the same way, a rule without a `checked`
    // value leaves the check mark alone.
    if (!rule) return;
    pCmdUI->Enable(rule->enabled);
    if (rule->checked) pCmdUI->SetCheck(*rule->checked ? 1 : 0);
}

// Copies the flags by value, so the result does not follow later changes. Code that changes
// something and then needs the new state must call this again, as OnUpdateViewVariables does
// through OnUpdateRuled.
FrameState CMainFrame::GetFrameState() const {
    FrameState s;
    const CPVLApp* app = GetPVLApp();
    s.projectState = app ? app->m_nProjectState : PROJECT_NONE;
    s.online = m_bOnline;
    s.busy = m_bBusy;
    s.motionAllowed = !m_bNoMotionCommands;
    s.transferring = m_bTransferring;
    s.programRunning = m_bProgramRunning;
    s.servoReady = m_bServoReady;
    s.servoOn = m_bServoOn;
    s.alarm = m_bAlarm;
    s.commandMode = m_nCommandMode;
    s.controlMode = m_nControlMode;
    s.camTableSize = m_nCamTableSize;
    s.middlewareAvailable = m_nNetInitResult == 0;
    s.compoWayF = m_bCompoWayF;
    s.debug = m_bDebug;
    s.logOpen = !m_strLogPath.isEmpty();
    s.terminalVisible = TerminalWindow()->isVisible();
    s.programWindow = m_pProgramFrame != nullptr;
    s.programVisible = IsShown(m_pProgramFrame);
    s.parametersWindow = m_pParametersFrame != nullptr;
    s.parametersVisible = IsShown(m_pParametersFrame);
    s.camWindow = m_pCamFrame != nullptr;
    s.camVisible = IsShown(m_pCamFrame);
    s.workspaceVisible = IsShown(m_pWorkspace);
    s.historyVisible = IsShown(&m_dlgHistory);
    s.variablesVisible = IsShown(&m_dlgVariables);
    s.chartView = m_pChartsView != nullptr;
    // A minimised chart window counts as not visible, although Qt still reports it as visible.
    s.chartVisible = IsShown(m_pChartsFrame) && !m_pChartsFrame->isMinimized();
    return s;
}

// --- Creation -----------------------------------------------------------------------

bool CMainFrame::OnCreate() {
    if (!CMDIFrameWnd::OnCreate()) return false;

    CPVLApp* app = GetPVLApp();
    // The language must be loaded first: it names the dictionary file, the active language of the
    // translator and the translation of Qt's own texts.
    app->LoadLanguage();
    app->m_translator.Create("tt", this, IDC_TRANSLATOR);
    const QString dictionary =
        app->m_szAppDir + AfxLoadString(IDS_DICTIONARY_PREFIX) + app->m_szLanguage + ".dic";
    // A dictionary that cannot be loaded does not stop the creation; the steps in this block are
    // skipped and the program goes on.
    if (app->m_translator.LoadDictionary(dictionary)) {
        app->m_translator.SetActiveLanguage(app->m_translator.LanguageByName(app->m_szLanguage));
        app->m_translator.TranslateWindow(*this);
    }
    // Qt's own buttons and dialogs speak the program's language too.
    AfxLoadToolkitTranslation(app->m_szLanguage);

    if (!SubclassMDIClient(m_wndMDIClient)) return false;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                   CBRS_SIZE_DYNAMIC) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return false;
    if (!CreateStatusBar()) return false;
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);

    m_pWorkspace = new CWorkspaceFrame;
    if (!m_pWorkspace->Create(this, TranslateString("Workspace"))) return false;
    if (!m_dlgTerminal.Create(GetMDIClient(), false)) return false;
    // The frame has no port of its own: this points into the terminal window, so it is usable only
    // after this line and for as long as the terminal exists.
    m_pComm = &m_dlgTerminal.m_comm;
    for (CDialog* window : std::initializer_list<CDialog*>{&m_dlgHistory, &m_dlgVariables}) {
        if (!window->Create(GetMDIClient(), false)) return false;
    }
    ToggleInsertMode();
    // F9 stops the motor wherever the program has the keyboard. There are no
    // system-wide hot keys here, so [GENERAL] HOTKEY_F9 asks for nothing more.
    m_pStopKeyFilter = new StopKeyFilter([this] { OnStopKey(); });
    qApp->installEventFilter(m_pStopKeyFilter);

    if (!CreateDialogBars()) return false;
    m_dlgCommSettings.LoadSettings();
    m_dlgCommSettings.ApplyToPort();
    setWindowTitle("KivoStudio");
    // Read before the middleware starts, because m_bRemote decides m_bDirect just below and
    // m_bCompoWayF may still be overruled by a failed initialisation.
    ExchangeNetworkIni(false);

    if (!m_qfServer.Create(GetMDIClient(), false)) return false;
    m_nNetInitResult = m_qfServer.Initialise(QString(), QString(), QString());
    m_qfServer.m_bDirect = !m_bRemote;
    // Without the middleware the frame falls back to the serial link, so TerminalWindow,
    // IsLinkOpen and GoOnline all use the serial side.
    if (m_nNetInitResult != 0) m_bCompoWayF = false;
    return true;
}

bool CMainFrame::CreateStatusBar() {
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return false;
    for (const PaneWidth& pane : kPaneWidths)
        m_wndStatusBar.SetPaneInfo(m_wndStatusBar.CommandToIndex(pane.nID), pane.nID, SBPS_NORMAL,
                                   pane.width);
    m_wndStatusBar.SetPaneIcon(m_wndStatusBar.CommandToIndex(ID_INDICATOR_ONLINE), ProgramIcon(IDI_OFFLINE));
    // These panes start without an icon; the first status word fills them, and GoOffline empties
    // them again through ClearPane.
    for (const UINT nID : {ID_INDICATOR_RUN, ID_INDICATOR_RESET, ID_INDICATOR_SERVO})
        m_wndStatusBar.SetPaneIcon(m_wndStatusBar.CommandToIndex(nID), QIcon());
    return true;
}

bool CMainFrame::CreateDialogBars() {
    for (CStatusDialogBar* bar : {&m_wndEmergencyBar, &m_wndStoreBar, &m_wndAlarmBar}) {
        if (!bar->Create(this, IDD_STATUS_BAR, CBRS_TOP, IDD_STATUS_BAR)) return false;
        bar->EnableDocking(CBRS_ALIGN_TOP);
    }
    // Docking starts only after all three bars exist, in a loop of its own. They are hidden at
    // once and come up when RaiseBar or ShowStoreBar asks for them.
    for (CStatusDialogBar* bar : {&m_wndEmergencyBar, &m_wndStoreBar, &m_wndAlarmBar}) {
        DockControlBar(bar);
        ShowControlBar(bar, false);
    }
    return true;
}

void CMainFrame::RecalcLayout(bool bNotify) {
    CMDIFrameWnd::RecalcLayout(bNotify);
    const CStatusDialogBar* bars[] = {&m_wndEmergencyBar, &m_wndStoreBar, &m_wndAlarmBar};
    // The layout can be recalculated while the bars are still being created or docked. The message
    // goes out only when all three have a window and a docking frame.
    if (std::all_of(std::begin(bars), std::end(bars),
                    [](const CStatusDialogBar* bar) { return bar->GetSafeHwnd() && bar->GetDockingFrame(); }))
        for (CStatusDialogBar* bar : {&m_wndEmergencyBar, &m_wndStoreBar, &m_wndAlarmBar})
            bar->SendMessage(WM_SIZEPARENT, 0, 0);
}

void CMainFrame::changeEvent(QEvent* event) {
    CMDIFrameWnd::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) setFocus();
}

// --- Closing ------------------------------------------------------------------------

void CMainFrame::OnClose() {
    if (PromptSaveChanges() == IDCANCEL) return;
    FinishClosing();
}

void CMainFrame::FinishClosing() {
    // This method can run twice for one close. With output still waiting it returns here, and
    // WatchOutput calls it again once the port is done, so nothing that must happen only once may
    // stand above this line.
    if (!OutputSent()) return;
    OnCloseLogFile();
    m_dlgCommSettings.SaveSettings();
    // Each box takes itself out of the list as it goes.
    for (CInfoDlg* box : std::vector<CInfoDlg*>(m_infoBoxes)) box->DestroyWindow();
    m_infoBoxes.clear();
    ExchangeNetworkIni(true);
    // A process ID of 0 means that no configuration tool is being tracked.
    if (m_dwNetToolPid != 0) CloseNetworkTool(&m_dwNetToolPid);
    CMDIFrameWnd::OnClose();
}

// Returns true when closing may go on: the port is closed already, or its buffer is empty and it
// is closed here. Otherwise it starts the watch and returns false, and the caller must give up for
// now.
bool CMainFrame::OutputSent() {
    if (!m_pComm->GetPortOpen()) return true;
    if (m_pComm->GetOutBufferCount() == 0) {
        m_pComm->SetPortOpen(false);
        return true;
    }
    // The output is watched while the program goes on; closing goes on once it is sent.
    if (!m_bDraining) {
        // The flag keeps a second close request from starting the wait afresh: the first deadline
        // stands. With a check every 50 ms, the 10 seconds allow about 200 checks before the user
        // is asked.
        m_bDraining = true;
        m_bAskAtEveryCheck = false;
        m_drainDeadline = framework::Clock::now() + kOutputWait;
        SetTimer(IDT_OUTPUT_DRAIN, kOutputCheckMs);
    }
    return false;
}

void CMainFrame::WatchOutput() {
    if (!m_pComm->GetPortOpen() || m_pComm->GetOutBufferCount() == 0) {
        // The watch ends before closing goes on. OutputSent then finds the port closed or its
        // buffer empty and lets FinishClosing run to its end.
        StopWatchingOutput();
        FinishClosing();
        return;
    }
    // Until the deadline the checks are silent. Once m_bAskAtEveryCheck is set the deadline no
    // longer matters, and every check that finds output waiting asks.
    if (!m_bAskAtEveryCheck && framework::Clock::now() < m_drainDeadline) return;
    // A question of the window's close: a close asked for meanwhile leaves it to its answer.
    const framework::ModalRun::Asking asking;
    const QString question = TranslateString(AfxLoadString(IDS_DATA_NOT_SENT));
    switch (AfxMessageBox(question, MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION)) {
        case IDABORT:
            // The program stays, on line, with its port open.
            StopWatchingOutput();
            break;
        case IDRETRY:
            // Retry gives the port another full 10 seconds without a question.
            m_bAskAtEveryCheck = false;
            m_drainDeadline = framework::Clock::now() + kOutputWait;
            break;
        default:
            // Ignore does not drop the output or force the close. The watch goes on, and the
            // question returns at the next check unless the output has been sent by then.
            m_bAskAtEveryCheck = true;
            break;
    }
}

void CMainFrame::StopWatchingOutput() {
    KillTimer(IDT_OUTPUT_DRAIN);
    m_bDraining = false;
}

// --- Commands -----------------------------------------------------------------------

void CMainFrame::ToggleInsertMode() {
    m_bInsertMode = !m_bInsertMode;
}

QWidget* CMainFrame::TerminalWindow() const {
    // The answer follows m_bCompoWayF at the moment of the call, so it must be fetched again after
    // the flag changes.
    return m_bCompoWayF ? m_qfServer.GetWidget() : m_dlgTerminal.GetWidget();
}

void CMainFrame::OnSendCommand() {
    QWidget* terminal = TerminalWindow();
    terminal->setVisible(!terminal->isVisible());
}

void CMainFrame::OnCompoWayF() {
    // The terminal window of the link no longer in use goes.
    TerminalWindow()->hide();
    // Flipped only after the hide: TerminalWindow depends on this flag and would otherwise return
    // the window of the link now coming into use.
    m_bCompoWayF = !m_bCompoWayF;
}

void CMainFrame::OnHelpContents() {
    GetPVLApp()->WinHelp(0, HELP_CONTENTS);
}

void CMainFrame::OnStopKey() {
    // A jog stops at once, so that its repeat cannot start it again.
    if (m_pJogDlg) m_pJogDlg->StopJog();
    // Posted rather than called, so the key press is dealt with first and the stop then takes the
    // same way as the menu command, ending in StopMotion.
    PostMessage(WM_COMMAND, ID_STOP);
    if (m_pMechAnalysisDlg) m_pMechAnalysisDlg->m_bAbort = true;
}

void CMainFrame::OnViewWorkspace() {
    ToggleToolWindow(m_pWorkspace);
}

void CMainFrame::OnViewHistory() {
    ToggleToolWindow(&m_dlgHistory);
}

void CMainFrame::OnViewVariables() {
    ToggleToolWindow(&m_dlgVariables);
}

void CMainFrame::OnUpdateViewVariables(CCmdUI* pCmdUI) {
    const FrameState state = GetFrameState();
    // A drive in a control mode without program variables takes the window away.
    if (state.variablesVisible && !VariablesAllowed(state)) m_dlgVariables.hide();
    // OnUpdateRuled takes a fresh snapshot, so the check mark already reflects a window hidden
    // just above; `state` would still call it visible.
    OnUpdateRuled(pCmdUI);
}

// --- Work modes ---------------------------------------------------------------------

void CMainFrame::SetMode(int nMode) {
    // Only these three modes are remembered as the command mode. MODE_SERVICE and MODE_STATUS set
    // the request's mode digit alone, so a status poll does not change the mode the user chose.
    if (nMode == MODE_IMMEDIATE || nMode == MODE_SEQUENTIAL || nMode == MODE_PROGRAM) {
        m_nCommandMode = static_cast<short>(nMode);
        if (m_pWorkspace) m_pWorkspace->GetSheet()->m_pPageCmnd->UpdateCommandImages();
    }
    Request().SetModeDigit(nMode);
    m_wndToolBar.OnUpdateCmdUI(this, true);
}

// --- Status panes -------------------------------------------------------------------

void CMainFrame::OnUpdateOnlinePane(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    m_strOnlineText = TranslateString(m_bOnline ? "On-line" : "Off-line");
    pCmdUI->SetText(m_strOnlineText);
    m_wndStatusBar.SetPaneIcon(m_wndStatusBar.CommandToIndex(ID_INDICATOR_ONLINE),
                               ProgramIcon(m_bOnline ? IDI_ONLINE : IDI_OFFLINE));
}

void CMainFrame::OnUpdateServoPane(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_bOnline);
    pCmdUI->SetText(m_strServoText);
}

void CMainFrame::OnUpdateAxisPane(CCmdUI* pCmdUI) {
    // The serial link shows the axis address. The middleware link shows a node instead, taken from
    // the remote or the direct settings according to m_bRemote.
    if (!m_bCompoWayF) {
        pCmdUI->SetText(TranslateString("Axis-") + QString::number(m_nAxisAddress));
        return;
    }
    const QString node =
        m_bRemote ? m_qfServer.m_remote.node + TranslateString(" (Remote)") : m_qfServer.m_direct.node;
    pCmdUI->SetText(TranslateString("Node-") + node);
}

// --- Prompts and tool tips ----------------------------------------------------------

LRESULT CMainFrame::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    QString prompt;
    // `prompt` only serves to find out whether a string exists; the base class gets the original
    // arguments and does its own work.
    if (lParam || (wParam && AfxLoadString(static_cast<UINT>(wParam), prompt)))
        return CMDIFrameWnd::OnSetMessageString(wParam, lParam);
    // A command without a prompt leaves the prompt pane as it is.
    const QString kept = m_wndStatusBar.GetPaneText(0);
    // The pointer refers to a local string, so it is good only for the length of this call.
    return CMDIFrameWnd::OnSetMessageString(wParam, reinterpret_cast<LPARAM>(&kept));
}

bool CMainFrame::OnToolTipText(UINT nID, QString& text) {
    QString prompt;
    // False leaves `text` untouched and tells the caller that there is no tip for this command.
    if (!nID || !AfxLoadString(nID, prompt)) return false;
    text = ToolTipLine(TranslateString(prompt));
    return true;
}

// --- Settings ---------------------------------------------------------------------

void CMainFrame::ExchangeNetworkIni(bool bWriteOnly) {
    const CSettingsFile file = CSettingsFile::Program();
    if (!bWriteOnly) {
        m_bCompoWayF = file.ReadInt(settings::CompoWayF) != 0;
        m_bRemote = file.ReadInt(settings::Remote) != 0;
    }
    // The write follows a read as well, which brings the stored values to 0 or 1: a 5 in the file
    // is read as true and written back as 1. With bWriteOnly the members are saved as they stand.
    file.WriteAll(
        {{settings::CompoWayF, m_bCompoWayF ? "1" : "0"}, {settings::Remote, m_bRemote ? "1" : "0"}});
}

void CMainFrame::GetSerialPorts(QStringList& ports) const {
    ports.clear();
    for (const std::string& port : platform::serial::PortMap().listPorts())
        ports.append(QString::fromStdString(port));
}

// --- The network configuration tool -------------------------------------------------

pid_t CMainFrame::LaunchProcess(const QString& program, const QStringList& arguments, const QString& folder) {
    platform::process::Command command;
    command.program = platform::files::toPath(program.toStdString());
    for (const QString& argument : arguments) command.arguments.push_back(argument.toStdString());
    command.workingDir = platform::files::toPath(folder.toStdString());
    std::error_code ec;
    pid_t pid = platform::process::start(command, ec);
    // A process ID of 0 marks a failed start, and the caller gets it as the result; the error code
    // itself is not passed on.
    if (pid == 0) return 0;
    // The tool's window may not exist yet, so the answer is not used. CloseNetworkTool searches
    // again before it asks the tool to close.
    FindNetworkToolWindow(&pid);
    return pid;
}

bool CMainFrame::FindNetworkToolWindow(pid_t* pid) {
    if (!platform::process::isRunning(*pid)) return false;
    // True from this function means only that the process runs. m_hNetTool changes when a window
    // with the expected title is found, which is why CloseNetworkTool compares it with the process
    // ID as well.
    if (const pid_t window = platform::process::findMainWindow(*pid, kNetworkToolTitle)) m_hNetTool = window;
    return true;
}

void CMainFrame::CloseNetworkTool(pid_t* pid) {
    // A process that has gone may have left its id to another program, which
    // must not be asked to close: only a running tool with its window is.
    if (FindNetworkToolWindow(pid) && m_hNetTool == *pid) platform::process::requestClose(m_hNetTool);
    // Both IDs are forgotten whether or not the tool was asked to close, so a later call cannot
    // act on an old one.
    m_hNetTool = 0;
    *pid = 0;
}

// --- Traffic log --------------------------------------------------------------------

// The link writes every frame sent and received into the open log.
void CMainFrame::OnOpenLogFile() {
    CFileDialog dialog(true, "log", QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       TranslateString("Log Files (*.log) | *.log | All Files (*.*) | *.* ||"), this);
    if (dialog.DoModal() != IDOK) return;
    m_strLogPath = dialog.GetPathName();
    m_fileLog.setFileName(m_strLogPath);
    // Truncate empties a file that already exists, so each opening starts a new log.
    if (!m_fileLog.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        AfxMessageBox(TranslateString("Failed to open file!"));
        // A path that is not empty is what marks the log as open, both in GetFrameState and in
        // OnCloseLogFile, so a failed open must clear it.
        m_strLogPath.clear();
        return;
    }
    m_dlgTerminal.WriteLog(QDate::currentDate().toString("'Open Log file 'dd-MM-yyyy'\r\n'"));
}

void CMainFrame::OnCloseLogFile() {
    // With no log open this does nothing, so FinishClosing can call it in every case.
    if (m_strLogPath.isEmpty()) return;
    m_fileLog.flush();
    m_fileLog.close();
    m_strLogPath.clear();
}

// --- Motor import -------------------------------------------------------------------

void CMainFrame::ImportMotor() {
    CFileDialog dialog(true, "KSM", QString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       TranslateString("Motors files (*.KSM)|*.KSM||"), this);
    dialog.SetTitle(TranslateString("Motor Import ..."));
    if (dialog.DoModal() != IDOK) return;
    const QString source = dialog.GetPathName();
    if (IsFileInUse(source, true)) return;

    // The series is read from the motor file itself and picks the subfolder of the target. A file
    // without the entry goes to the folder for kUnknownMotorSeries.
    const std::string series = platform::profile::readString(platform::files::toPath(source.toStdString()),
                                                             "GENERAL", "MOTOR_SERIES", kUnknownMotorSeries);
    const fs::path folder = fs::path(GetPVLApp()->m_szAppDir.toStdString()) / kMotorsFolder /
                            MotorSeriesFolder(QString::fromStdString(series)).toStdString();
    const fs::path target = folder / dialog.GetFileName().toStdString();
    const QString targetText = QString::fromStdString(target.string());
    if (FileExists(targetText)) {
        const QString question =
            targetText + TranslateString(" already exists.\nDo you want to replace it ?");
        if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING) != IDYES) return;
        // The target is tested only when it exists and the user agreed to replace it; one that is
        // in use ends the import.
        if (IsFileInUse(targetText, true)) return;
    }
    // Failures of the copy are not reported, as the import never did.
    std::error_code ec;
    // Creates the last folder of the path only, so the motors folder above it has to exist. A
    // series folder that is already there is not an error.
    fs::create_directory(folder, ec);
    fs::copy_file(platform::files::toPath(source.toStdString()), target, fs::copy_options::overwrite_existing,
                  ec);
}

// --- Terminal -----------------------------------------------------------------------

void CMainFrame::AppendTerminalText(const QString& text) {
    m_dlgTerminal.SetTrafficText(AppendTrafficText(m_dlgTerminal.GetTrafficText(), text));
}

// --- Drive connection ---------------------------------------------------------------

bool CMainFrame::IsLinkOpen() const {
    return m_bCompoWayF ? m_qfServer.IsPLCOpen() : m_pComm->GetPortOpen();
}

void CMainFrame::BeginWaitCursor() {
    // Qt keeps override cursors on a stack. The count records how many this frame has pushed, so
    // that EndWaitCursor takes off no more than those.
    ++m_nWaitCursors;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void CMainFrame::EndWaitCursor() {
    // GoOffline ends a wait cursor in every case, even when none was begun, as after a lost link.
    // The test makes such a call harmless.
    if (m_nWaitCursors == 0) return;
    --m_nWaitCursors;
    QGuiApplication::restoreOverrideCursor();
}

void CMainFrame::OnOnline() {
    BeginWaitCursor();
    // The busy flag and the wait cursor stay on after this handler returns, since identification
    // goes on in the background. GoOffline clears both if the attempt fails.
    m_bBusy = true;
    GoOnline();
}

void CMainFrame::OnOffline() {
    BeginWaitCursor();
    m_bBusy = true;
    GoOffline();
}

void CMainFrame::GoOnline() {
    // Once the program's close is asked no link is opened: a drive function
    // the close ended (the mechanical analysis, a drive restart) leaves the
    // program off line.
    if (framework::ModalRun::Closing()) return GoOffline();
    // Requests and resend counts from an earlier connection are dropped before a link opens, so
    // they cannot be sent to the new one.
    m_dlgTerminal.m_queue.clear();
    m_dlgTerminal.m_nResends = 0;
    m_dlgTerminal.m_bLineFree = true;
    m_dlgHistory.Clear();
    m_qfServer.m_nRetry = 0;
    // Both links are closed, whichever was in use, and then only the one chosen by m_bCompoWayF is
    // opened.
    m_qfServer.ClosePLC();
    if (m_pComm->GetPortOpen()) m_pComm->SetPortOpen(false);
    const bool opened = m_bCompoWayF ? m_qfServer.OpenPLC() : m_pComm->SetPortOpen(true);
    if (!opened) {
        // The drive cannot be reached: nothing is queued and no timer runs.
        const QString message = m_bCompoWayF
                                    ? m_qfServer.OpenFailure()
                                    : FormatText(TranslateString("The serial port %s cannot be opened.\n%s"),
                                                 {m_dlgCommSettings.m_strPort, m_pComm->GetErrorText()});
        // The message above is built first, while the link still holds its error text, because
        // GoOffline closes both links. The box comes last, when the frame is already off line.
        GoOffline();
        AfxMessageBox(message, MB_ICONERROR | MB_OK);
        return;
    }
    m_dlgTerminal.WriteLog(QDate::currentDate().toString("'On-line 'dd-MM-yyyy'\r\n'"));
    m_bUploadProgress = false;
    Request().End();
    m_bNoMotionCommands = false;
    m_dlgTerminal.m_strReply.clear();
    QueueIdentification();
    m_dlgTerminal.StartTicks();
    // The deadline is set after the requests are queued, and m_bConnectPending marks that it
    // applies. GoOffline clears the flag.
    m_timeConnectDeadline = framework::Clock::now() + kConnectWait;
    m_bConnectPending = true;
    SetTimer(IDT_STATUS_POLL, static_cast<UINT>(m_nPollInterval));
}

void CMainFrame::QueueIdentification() {
    const QString noMask = QStringLiteral("00000000");
    m_dlgTerminal.SendWriteFrame("02C6", QString(), REG_READ);
    // The name, version and build of an earlier drive are reset before each query, so an
    // unanswered query does not leave the old value standing.
    m_strDriveName = kNoDriveName;
    SetMode(MODE_SERVICE);
    m_dlgTerminal.SendCodedRequest(CMD_QUERY_NAME, QString(), 0, false, noMask);
    m_strDriveVersion.clear();
    SetMode(MODE_SERVICE);
    m_dlgTerminal.SendCodedRequest(CMD_QUERY_SUPPORT, QString(), 0, false, noMask);
    m_strDriveBuild.clear();
    SetMode(MODE_SERVICE);
    m_dlgTerminal.SendCodedRequest(CMD_QUERY_VERSION, QString(), 0, false, noMask);
    m_dlgTerminal.SendWriteFrame("0000", QString(), REG_READ);
    SetMode(MODE_SERVICE);
    // This reply carries the configuration word, as DecodeDriveConfig expects it. Unlike the
    // queries above, the request passes an argument, hence the count of 1.
    m_dlgTerminal.SendCodedRequest(CMD_QUERY_CONFIG, "3B", 1, false, noMask);
}

// Can be called in any state, also when the frame is off line already: links are closed again,
// timers stopped and panes cleared without asking whether they were active. Callers that show a
// message do so afterwards.
void CMainFrame::GoOffline() {
    m_dlgTerminal.m_queue.clear();
    m_bUnlocked = false;
    m_bTransferring = false;
    Request().StopWatchingTrace();
    m_strDriveName = kNoDriveName;
    for (CStatusDialogBar* bar : {&m_wndEmergencyBar, &m_wndStoreBar, &m_wndAlarmBar})
        ShowControlBar(bar, false);
    // Leaves the service or status mode of the last request, and also makes program mode the
    // remembered command mode.
    SetMode(MODE_PROGRAM);
    m_bOnline = false;
    if (m_pComm->GetPortOpen()) m_pComm->SetPortOpen(false);
    m_qfServer.ClosePLC();
    m_strServoText.clear();
    for (const UINT nID : {ID_INDICATOR_RUN, ID_INDICATOR_RESET, ID_INDICATOR_SERVO}) ClearPane(nID);
    KillTimer(IDT_STATUS_POLL);
    m_dlgTerminal.StopTicks();
    MarkParametersOffline();
    GreyProgramGrid(false);
    if (m_pChartsView) m_pChartsView->EndReadOutOffline();
    m_bConnectPending = false;
    m_bBusy = false;
    EndWaitCursor();
    UpdateCmdUI();
}

void CMainFrame::OnLinkLost() {
    const QString port = m_dlgCommSettings.m_strPort;
    // The link is shut down before the box opens, so the poll does not go on writing to a dead
    // port while the message is shown.
    GoOffline();
    AfxMessageBox(FormatText(TranslateString("The connection to the drive on %s has been lost."), {port}),
                  MB_ICONERROR | MB_OK);
}

void CMainFrame::RestartLink() {
    GoOffline();
    // Begun after GoOffline, which would have ended it at once. The timer handler ends it when the
    // drive has had its 3 seconds.
    BeginWaitCursor();
    m_bResetPending = true;
    SetTimer(IDT_DRIVE_RESTART, kDriveRestartMs);
}

// --- Identification -----------------------------------------------------------------

void CMainFrame::RefuseDrive(const QString& message) {
    // Off line before the message: replies that come while it is shown
    // must not take the program on line.
    GoOffline();
    AfxMessageBox(message, MB_OK);
}

void CMainFrame::CheckDriveVersion(const QString& data) {
    m_strDriveVersion = data.left(3);
    // The first three characters are the version, and an F as the fourth marks a drive the program
    // refuses whatever its version is.
    if (data.size() > 3 && data[3] == 'F') {
        RefuseDrive(TranslateString("This drive is not supported by the software"));
        return;
    }
    // A version of "290" is 656 as hexadecimal and falls below 657 (0x291), so it is refused. The
    // text is put together before RefuseDrive runs, because GoOffline resets m_strDriveName.
    if (m_dlgTerminal.m_bReplyError || HexToInt(m_strDriveVersion) < kOldestDriveVersion)
        RefuseDrive(
            TranslateString("The drive is: ") + m_strDriveName +
            TranslateString("\nThis drive's version is older than the one supported by the software."));
    m_bNewFirmware = LeadingInteger(m_strDriveVersion) >= kExtendedEncodingVersion;
}

void CMainFrame::CheckDriveBuild(const QString& data) {
    m_strDriveBuild = data.left(3);
    const QString catalogBuild = GetPVLApp()->m_strDbBuild;
    // The one accepted case: a reply without an error whose build equals that of the open catalog.
    // Every other build is refused below, and the tests there only choose the message.
    if (!m_dlgTerminal.m_bReplyError && m_strDriveBuild.compare(catalogBuild, Qt::CaseInsensitive) == 0)
        return;
    // A build of "327" is refused as too new for the program, while "326" with another catalog
    // open leads to the advice to choose the right drive version.
    if (LeadingInteger(m_strDriveBuild) > kNewestDriveBuild) {
        RefuseDrive(
            TranslateString("The drive is: ") + m_strDriveName + " ( build " + m_strDriveBuild + " )" +
            TranslateString("\nThis drive's is newer than the one supported by the software.\nThere is a "
                            "need to install a newer software version."));
        return;
    }
    const QString format =
        "The drive version is %0.2f and software has been set for the drive version %0.2f"
        "\nClose and open the software again and select the suitable drive version.";
    // The numbers are turned into text here, with two decimals: the digits 326 become 3.26.
    RefuseDrive(FormatText(TranslateString(format),
                           {QString::asprintf("%0.2f", LeadingInteger(m_strDriveVersion) / 100.0),
                            QString::asprintf("%0.2f", LeadingInteger(catalogBuild) / 100.0)}));
}

void CMainFrame::DecodeDriveConfig(const QString& hex8) {
    // Unsigned, so that the shifts bring in zeros. With 02400001, bit 0 gives a linear motor, bits
    // 21-23 give 2 and so a history of 1024, and bits 24-26 give 2 and so a cam table of 4096.
    const auto value = static_cast<uint32_t>(HexToInt(hex8));
    m_bLinearMotor = (value & 1) != 0;
    const uint32_t history = (value >> 21) & 7;
    // The field can hold 0 to 7 but the table has three entries. Codes 3 to 7 keep the capacity
    // that was set before; the cam table size is treated the same way.
    if (history < std::size(kHistoryCapacities)) {
        m_dlgHistory.m_nCapacity = kHistoryCapacities[history];
        m_dlgHistory.m_nCurrentRow = m_dlgHistory.m_nCapacity;
    }
    const uint32_t cam = (value >> 24) & 7;
    if (cam < std::size(kCamTableSizes)) m_nCamTableSize = kCamTableSizes[cam];
}

void CMainFrame::QueryDriveName(bool bReply) {
    // One method serves both halves of the exchange: false sends the query, and true, from
    // OnDriveInfoReply, decodes the answer the terminal has stored.
    if (!bReply) {
        Request().Begin(REQ_DRIVE_INFO);
        SetMode(MODE_SERVICE);
        m_dlgTerminal.SendCodedRequest(CMD_QUERY_NAME, QString(), 0, false, "00000000");
        Request().End();
        return;
    }
    QString& reply = m_dlgTerminal.m_strReply;
    if (reply.isEmpty()) return;
    // The name starts after the first seven characters of the reply, and the last three characters
    // are left out by the loop's limit. Digits of 4142 plus three closing characters have a length
    // of 7, which gives (7 - 3) / 2 = 2 characters, "AB".
    const QString digits = reply.mid(7);
    QString name;
    for (qsizetype i = 0; i < (digits.size() - 3) / 2 && i < kLongestDriveName; ++i)
        name += QChar(HexToInt(digits.mid(2 * i, 2)));
    m_strDriveName = name;
    if (m_pSysInfoDlg) {
        m_pSysInfoDlg->m_strDrive = name;
        m_pSysInfoDlg->UpdateData();
    }
    Request().End();
    // Emptied after use, so that a second message for the same reply ends at the test above.
    reply.clear();
}

LRESULT CMainFrame::OnDriveInfoReply(WPARAM, LPARAM) {
    QueryDriveName(true);
    return 0;
}

void CMainFrame::OnSystemInformation() {
    CSystemInfoDlg dialog(this);
    // Set before the query so that the reply, which arrives while the dialog is open, can fill in
    // the name. It points to a local object and must be cleared before this method returns.
    m_pSysInfoDlg = &dialog;
    QueryDriveName(false);
    dialog.DoModal();
    m_pSysInfoDlg = nullptr;
}

// --- Servo ----------------------------------------------------------------------------

void CMainFrame::ServoOn() {
    SwitchServo(true);
}

void CMainFrame::ServoOff() {
    SwitchServo(false);
}

void CMainFrame::SwitchServo(bool bOn) {
    // Only switching on depends on MayStart; switching off is sent even when new movements are
    // barred.
    if (bOn && !MayStart()) return;
    // The flag is set as soon as the command is accepted for sending, without waiting for the
    // drive. The next status word replaces it with the drive's own state.
    if (SendCatalogCommand(CMD_SERVO, bOn ? "On" : "Off", REQ_MOTION_COMMAND)) m_bServoOn = bOn;
}

void CMainFrame::StopMotion() {
    // A fine tuning moves the motor itself: the drive is asked to stop it.
    if (m_pAutotuneDlg && !m_bAutotuneFast) return m_pAutotuneDlg->StopTuning();
    // Sent without a request kind of its own, so it goes through SendCommand. OnStopProgram uses
    // the same operation code but passes "On" and a kind.
    SendCatalogCommand(CMD_STOP, "Off", std::nullopt);
}

void CMainFrame::OnStopProgram() {
    SendCatalogCommand(CMD_STOP, "On", REQ_MOTION_COMMAND);
}

bool CMainFrame::SendCatalogCommand(int nOpCode, const QString& firstArg, std::optional<int> kind,
                                    int nMode) {
    CProgramLine line;
    CPVLApp* app = GetPVLApp();
    // A command the open catalog does not have is not sent, and the caller sees false. The
    // definition found here supplies the name and the argument count below.
    if (!app->FindCommandByOpCode(line.m_def, nOpCode)) return false;
    line.m_wOpCode = static_cast<uint16_t>(nOpCode);
    line.m_strText = line.m_def->m_strName;
    line.m_nArgCount = static_cast<uint8_t>(line.m_def->m_nArgNumber);
    line.SetArg(0, firstArg);
    // Sets the digit on the request alone, not through SetMode, so the user's command mode and its
    // images stay as they are.
    Request().SetModeDigit(nMode);
    return kind ? app->SendCommandAs(&line, *kind) : app->SendCommand(&line);
}

// --- Status ---------------------------------------------------------------------------

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == IDT_OUTPUT_DRAIN) return WatchOutput();
    if (nIDEvent == IDT_DRIVE_RESTART) {
        // The timer would fire again every 3 seconds, so it is stopped before the one restart it
        // stands for.
        KillTimer(IDT_DRIVE_RESTART);
        GoOnline();
        m_bResetPending = false;
        // If GoOnline failed, GoOffline has already ended the wait cursor, and the count in
        // EndWaitCursor makes this call do nothing.
        EndWaitCursor();
        return;
    }
    if (nIDEvent != IDT_STATUS_POLL) return CMDIFrameWnd::OnTimer(nIDEvent);
    if (Request().Kind() == REQ_PARAM_TRANSFER && m_bUploadProgress && m_bParamUploadDone)
        OnParameterUploadDone();
    // Transfers poll nothing: a status reply must not be taken for theirs.
    if (Request().MayPoll(m_bPollReady)) PollStatus();
}

void CMainFrame::PollStatus() {
    // A poll is skipped while requests are still queued, so polls do not pile up behind a slow
    // drive and commands are not held back by them.
    if (!m_dlgTerminal.m_queue.empty()) return;
    SetMode(MODE_STATUS);
    m_dlgTerminal.SendCodedRequest(CMD_STATUS, QString(), 0, false, "00000000");
    if (Request().WatchesTrace()) m_dlgTerminal.SendWriteFrame("2000", QString(), REG_READ);
}

void CMainFrame::DecodeStatusWord() {
    // A word of 4007 has bits 0, 1, 2 and 14 set: servo ready, servo on, program running, no alarm
    // and no emergency. A word of 0001 raises the emergency bar, because bit 0 is set without bit
    // 1.
    const auto word = static_cast<uint32_t>(HexToInt(m_strStatusWord));
    const auto bit = [word](int n) { return ((word >> n) & 1) != 0; };
    // The alarm bit overrides both servo bits: with bit 3 set, the servo counts as neither ready
    // nor on, whatever bits 1 and 2 say.
    m_bServoReady = bit(1) && !bit(3);
    m_bServoOn = bit(2) && !bit(3);
    m_strServoText = TranslateString(m_bServoOn ? "Servo on" : "Servo off");
    m_wndStatusBar.SetPaneIcon(m_wndStatusBar.CommandToIndex(ID_INDICATOR_SERVO),
                               ProgramIcon(m_bServoOn ? IDI_SERVO_ON : IDI_SERVO_OFF));
    m_bAlarm = bit(3);
    if (m_bAlarm) {
        RaiseBar(m_wndAlarmBar, "Alarm");
        // An open jog window is ended here, which also stops its repeat timer.
        if (m_pJogDlg) m_pJogDlg->EndForAlarm();
    } else {
        LowerBar(m_wndAlarmBar);
    }
    if (bit(0) && !bit(1))
        RaiseBar(m_wndEmergencyBar, "Emergency");
    else
        LowerBar(m_wndEmergencyBar);
    m_bProgramRunning = bit(14);
    SetPane(ID_INDICATOR_RUN, m_bProgramRunning ? IDI_RUN : IDI_STOP,
            TranslateString(m_bProgramRunning ? "Run" : "Stop"));
    m_bNeedReset = bit(15);
    if (m_bNeedReset) {
        SetPane(ID_INDICATOR_RESET, IDI_NEED_RESET, TranslateString("Need Reset"));
    } else {
        // A new control mode counts only once the drive no longer asks for a reset. Until then the
        // old mode goes on deciding which commands are allowed.
        m_nControlMode = m_nPendingControlMode;
        SetPane(ID_INDICATOR_RESET, IDI_NO_RESET, QString());
    }
    UpdateCmdUI();
    // Set only after the whole word has been decoded; OnTimer passes it to MayPoll before the next
    // poll.
    m_bPollReady = true;
    // Bits 12 and 13 hold the tuning phase, a value from 0 to 3, and are looked at only while an
    // autotuning request is running.
    if (Request().Kind() == REQ_AUTOTUNING) ShowAutotunePhase((word >> 12) & 3);
}

void CMainFrame::RaiseBar(CStatusDialogBar& bar, const QString& text) {
    // The status is decoded at every poll, so without this test the beep would sound each time for
    // as long as the condition lasts.
    if (bar.IsVisible()) return;
    QApplication::beep();
    bar.SetBarText(TranslateString(text));
    ShowControlBar(&bar, true);
}

void CMainFrame::LowerBar(CStatusDialogBar& bar) {
    if (bar.IsVisible()) ShowControlBar(&bar, false);
}

void CMainFrame::ShowStoreBar(uint32_t colour, const QString& text) {
    // The lowest byte is red, the next green and the third blue, so 0x0000FF gives pure red and
    // 0xFF0000 pure blue.
    m_wndStoreBar.m_clrBarText = QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    m_wndStoreBar.SetBarText(TranslateString(text));
    ShowControlBar(&m_wndStoreBar, true);
}

void CMainFrame::SetPane(UINT nID, UINT nIconID, const QString& text) {
    const int index = m_wndStatusBar.CommandToIndex(nID);
    m_wndStatusBar.SetPaneIcon(index, ProgramIcon(nIconID));
    m_wndStatusBar.SetPaneText(index, text);
}

void CMainFrame::ClearPane(UINT nID) {
    const int index = m_wndStatusBar.CommandToIndex(nID);
    m_wndStatusBar.SetPaneIcon(index, QIcon());
    m_wndStatusBar.SetPaneText(index, QString());
}

// --- Settings ---------------------------------------------------------------------------

void CMainFrame::OnCommSetting() {
    // The settings offered belong to the link in use: port settings for the serial link, network
    // selection for the middleware.
    if (!m_bCompoWayF) {
        m_dlgCommSettings.DoModal();
        return;
    }
    CNetworkSelectionDlg dialog(this);
    dialog.DoModal();
}
