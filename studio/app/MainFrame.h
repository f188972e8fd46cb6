#pragma once

// KivoStudio's main window and the holder of the state that more than one
// window needs: the drive connection's flags, the open document windows and
// drive dialogs, the terminal windows of the drive link, the tool bar, the
// status panes and the three one-line status bars. The windows of the
// program reach it through GetMainFrame() and read or write its members
// directly, apart from the request under way, which they and the drive link
// change through Request() (DriveRequestState.h); the drive link sees it
// only as its host (DriveLinkHost.h) and as the receivers of its replies
// (ReplyReceivers.h), which forward each reply to the window that is open.
//
// Its sources: MainFrame.cpp (creation, services, the drive connection),
// MainFrameProject.cpp (the project file), MainFrameScreens.cpp (work modes and
// window layouts), MainFrameParameters.cpp (the parameter transfers),
// MainFrameProgram.cpp (the program transfers, Run Program and Home),
// MainFrameCam.cpp (Electronic Cam and Download Cam),
// MainFrameDriveFunctions.cpp (the drive functions of the Run and
// Maintenance menus), MainFrameAutotuning.cpp (autotuning),
// MainFrameReceivers.cpp (the receivers of the drive
// link's replies).
//
// GUI thread only.

#include <sys/types.h>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "framework/bars/StatusBar.h"
#include "framework/bars/ToolBar.h"
#include "framework/clock/Clock.h"
#include "framework/mdi/MDIFrameWnd.h"
#include "studio/app/CommandRules.h"
#include "studio/app/MDIClientWnd.h"
#include "studio/app/StatusDialogBar.h"
#include "studio/app/UserScreenEntry.h"
#include "studio/connection/CommSettingsDlg.h"
#include "studio/link/DriveLinkHost.h"
#include "studio/link/DriveLinkState.h"
#include "studio/link/QFServer.h"
#include "studio/link/ReplyReceivers.h"
#include "studio/link/TerminalDlg.h"
#include "studio/support/DriveModes.h"
#include "studio/toolwindows/HistoryDlg.h"
#include "studio/toolwindows/VariablesDlg.h"

class CAlarmsDlg;
class CAutotuningDlg;
class CAutotuningSetupDlg;
class CCamDoc;
class CCamFrame;
class CChartsFrame;
class CChartsView;
class CGridCtrl;
class CInfoDlg;
class CJogDlg;
class CMechanicalAnalysisDlg;
class CParamDigitDlg;
class CParametersFrame;
class CParametersView;
class CProgramFrame;
class CProgramView;
struct ProgramEntry;
class CProgressDlg;
class CProjectInfoDlg;
class CResetDefaultsDlg;
class CSerialCommCtrl;
class CSystemInfoDlg;
class CView;
class CWorkspaceFrame;
class QObject;

// The main frame's steps of the operations that go on by reply: its
// receivers of drive replies post them to itself (WM_UPLOAD_PARAM_NEXT after
// a read of a parameter transfer is sent), and the handler takes the reply
// from the message layer and empties it.
enum MainFrameContinuation : UINT {
    WM_DOWNLOAD_PARAM_NEXT = WM_APP + 1,
    WM_UPLOAD_PARAM_NEXT = WM_APP + 2,
    WM_DOWNLOAD_PROGRAM_NEXT = WM_APP + 3,
    WM_HISTORY_NEXT = WM_APP + 4,
    WM_DRIVE_INFO_REPLY = WM_APP + 5,
    WM_AUTOTUNE_READ_REPLY = WM_APP + 6,
    WM_AUTOTUNE_WRITE_REPLY = WM_APP + 7,
    WM_AUTOTUNE_STATUS_REPLY = WM_APP + 8,
    WM_RESET_DEFAULTS_DONE = WM_APP + 9,
    WM_CAM_DOWNLOAD_NEXT = WM_APP + 10,
};

class CMainFrame : public CMDIFrameWnd, public IDriveLinkHost, public IReplyReceivers {
public:
    CMainFrame();
    ~CMainFrame() override;

    bool OnCreate() override;
    void OnClose() override;
    void RecalcLayout(bool bNotify = true) override;
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam) override;
    bool OnToolTipText(UINT nID, QString& text) override;

    // --- Services ---------------------------------------------------------------------
    // Reads (unless bWriteOnly) and writes back [NETWORK] COMPOWAYF and REMOTE.
    void ExchangeNetworkIni(bool bWriteOnly);
    void GetSerialPorts(QStringList& ports) const;
    // Starts the network configuration tool: `program` with `arguments`,
    // each passed as it is (no shell), in `folder`. Its process id, 0 when
    // it could not be started.
    pid_t LaunchProcess(const QString& program, const QStringList& arguments, const QString& folder);
    // Refreshes m_hNetTool for the process; true while the process runs.
    bool FindNetworkToolWindow(pid_t* pid);
    // Asks the tool to close as its user would; clears m_hNetTool and *pid.
    void CloseNetworkTool(pid_t* pid);
    void ImportMotor();
    void AppendTerminalText(const QString& text) override;
    void ToggleInsertMode();
    // The state the command rules look at, as it is now.
    FrameState GetFrameState() const;

    // --- Drive connection ---------------------------------------------------------------
    // Opens the port and queues the drive's identification; the dispatcher
    // takes the program on line once the drive's version and build are
    // accepted. A port that cannot be opened is reported and the program
    // stays off line; so does one whose close is asked.
    void GoOnline();
    // Closes the link and forgets the drive's state; harmless when off line.
    void GoOffline() override;
    // The port went away while the link was in use: off line, with a message.
    void OnLinkLost() override;
    // The serial port (or the middleware PLC) is open.
    bool IsLinkOpen() const override;
    // The version reply's text from its data on: refuses a drive the
    // program does not support or that is older than 2.91.
    void CheckDriveVersion(const QString& data) override;
    // The build reply's text from its data on: refuses a drive whose build
    // is not the catalog's.
    void CheckDriveBuild(const QString& data) override;
    // The drive's configuration word: linear motor, history and cam sizes.
    void DecodeDriveConfig(const QString& hex8) override;
    // m_strStatusWord into the servo, alarm, emergency, run and reset states,
    // their panes and bars.
    void DecodeStatusWord() override;
    // false: asks the drive for its name; true: takes the name from the
    // reply held by the message layer.
    void QueryDriveName(bool bReply) override;
    // The catalog's servo command in immediate mode; the flag is taken at
    // once and the next status word confirms it. Without the command in the
    // catalog nothing is sent.
    void ServoOn();
    void ServoOff();
    // Stop (F9): the catalog's stop command with "Off" in immediate mode,
    // with the request kind as it is. Without the command in the catalog
    // nothing is sent.
    void StopMotion();
    // Stop Program: the catalog's stop command with "On".
    void OnStopProgram();
    // A drive reset: off line now, on line again once the drive has restarted.
    void RestartLink() override;
    // The store-status bar with its text, translated, in `colour` (0x00BBGGRR).
    void ShowStoreBar(uint32_t colour, const QString& text);
    // The client area has moved by `delta` in the frame (a bar shown or
    // hidden above or beside it): the tool windows shown over it move with
    // it, as the document windows in it do, so that they stay where they
    // were placed in it and never lie over the bar.
    void MoveToolWindowsWithClient(const QPoint& delta);
    // The History and Variables windows, which stay above the document
    // windows, are hidden where they lie over the chart or its settings
    // (the chart shown over the whole client area); the View menu shows
    // them again.
    void HideToolWindowsOverChart();
    // The wait cursor while the drive is busy; ending more often than
    // beginning is harmless.
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    // --- Work modes ---------------------------------------------------------------------
    // The mode digit of coded requests; a user mode (2, 3, 4) also becomes
    // the command mode, which the workspace's command icons follow.
    void SetMode(int nMode) override;
    int GetMode() const { return m_nMode; }
    // The program editor of the program window; null without one.
    CProgramView* GetProgramView() const;
    // Shows a hidden program (parameters) window and hides a shown one.
    void OnViewProgram();
    void OnViewParameters();
    void OnCamList();
    // The window layouts: 1 project screen, 2 program edit screen, 3 user
    // screen, anything else the default (the project screen when both the
    // program and the parameters windows exist).
    void ApplyScreen(int nType);
    void ApplyDefaultScreen();
    void ApplyProjectScreen();
    void ApplyEditScreen();
    void ApplyUserScreen();
    // The first step of the fixed layouts: every project window hidden.
    void HideAllWindows();

    // --- The project file ----------------------------------------------------------------
    void SetProjectModified(bool bModified);
    bool IsProjectModified() const { return m_bModified; }
    // "Save changes in <project> ?" when the project was modified: Yes
    // saves, No forgets the changes; the button (IDNO when nothing was
    // asked). Cancel asks the caller to abandon what it was doing.
    int PromptSaveChanges();
    // Writes the whole project file: every section goes into a new file
    // beside it, which takes the old one's place only once it is complete.
    // False (the old file untouched) when a section could not be written.
    bool WriteProjectFile(const QString& path);
    bool WriteVersions(const QString& path);
    bool WriteScreenPos(const QString& path);
    bool WriteUserScreen(const QString& path);
    // The open document of each kind writes its sections; true without one.
    bool SaveProgramDocument(const QString& path);
    bool SaveParametersDocument(const QString& path);
    bool SaveCamDocument(const QString& path);
    // The saved user screen and layout of a project file.
    void ReadScreenSettings(const QString& path, int& nScreenType);
    // The user screen from the file; with an empty path, the windows' places
    // as they are now.
    void LoadUserScreen(const QString& path);
    void CaptureUserScreen();
    void CaptureWindowPlacement(CWnd* pWnd);
    void ReadWindowPlacement(CWnd* pWnd, const QString& path);

    // --- Parameters ----------------------------------------------------------------------
    // The parameter grid of the open project; null without one.
    CParametersView* GetParametersView() const;
    CGridCtrl* GetParameterGrid() const;
    // Download Parameters: every row of the grid written to the drive, the
    // protected ones only while the drive is unlocked, under the progress
    // window.
    void DownloadParameters();
    // One step of the download: false starts at the first row, true goes on
    // after a write reply.
    void DownloadNextParameter(bool bContinuing) override;
    // Upload Project: a new project whose parameters are read from the drive.
    void UploadProject();
    // One step of an upload, and the end of a single parameter's read or
    // write from the grid or the digit editor.
    void UploadNextParameter(bool bContinuing);
    // Reads every parameter into the grid again (the drive stored new values).
    void StartParameterUpload();
    // Ends the parameter writes (coded request 86); nothing off line or while
    // the drive needs a reset.
    void SendCommand86();
    // The catalog's default of a parameter ("Pn" and three hexadecimal
    // digits), four hexadecimal digits for a bit-field one; empty when the
    // catalog has no row.
    QString GetParameterDefault(const QString& id);
    // The catalog's limits of parameter "Pn" + number; false on a database
    // error.
    bool GetParameterLimits(unsigned short nNumber, short& nMin, short& nMax);

    // --- Programs ------------------------------------------------------------------------
    // Download Program: the drive's program dropped (coded request 94), then
    // each line of the program as a program-mode command under the progress
    // window, then the store (96).
    void DownloadProgram();
    // One step of the download: false checks the program's length against
    // the drive's history and sends the first line, true the next after a
    // reply.
    void DownloadNextProgramLine(bool bContinuing);
    // The upload of the drive's program: false reads entry 1, true takes the
    // reply and reads the next entry, until the program's end.
    void HistoryStep(bool bContinuing);
    // The program grid's background: grey while a program travels, white.
    void GreyProgramGrid(bool bGrey);
    void OnRunProgram();
    void OnHome();
    void OnViewChart();
    void OnPrintProgram();

    // --- Electronic cam (MainFrameCam.cpp) ---------------------------------------------------
    // The project's cam document; null without one.
    CCamDoc* GetCamDoc() const;
    // The Electronic Cam dialog, modal.
    void OnElectronicCam();
    // Download Cam: the profiles marked for download, checked against the
    // drive's limits (a message when they break them), queued whole with the
    // store command and sent one frame per reply under the progress window.
    void DownloadCam();
    void QueueCamDownload();

    // --- Drive functions -----------------------------------------------------------------
    // Refused while the servo is on; otherwise function 1005 selected, which
    // the dispatcher executes; its end runs the reset-to-defaults window.
    void ResetToDefaults();
    // After a warning: the servo off (where motion commands are allowed),
    // then function 2005 selected and executed; the program goes off line
    // while the drive restarts.
    void ResetDrive();
    // Refused while the servo is on; after two warnings Pn002 is read, whose
    // reply sets the set-up sequence off in the dispatcher.
    void AbsoluteEncoderSetup();
    // The alarms window, made once.
    void OnMechanicalAnalysis();
    void OnAlarms();

    // --- Autotuning (MainFrameAutotuning.cpp) ----------------------------------------------
    // The set-up window, then (fine tuning after a warning) the tuning window.
    void StartAutotuning();
    // false starts the reads the tuning needs (the drive values, or the
    // user's parameters of the tuning grid), true goes on after a reply.
    void AutotuneReadStep(bool bContinuing);
    // false queues the writes of every result at once, true takes a reply.
    void AutotuneWriteStep(bool bContinuing);
    // false asks which parameter the drive tunes, true takes the answer.
    void AutotuneStatusStep(bool bContinuing);
    // The parameter grid's row of `id` (any case) shows the value of the
    // four hexadecimal `digits`; nothing without the grid or the row.
    void SetGridParameterValue(const QString& id, const QString& digits);
    void SetGridParameterMarker(const QString& id, const QString& text);
    void OnJog();
    void OnPassword();

    // --- The drive link's host -------------------------------------------------------------
    DriveLinkState& LinkState() override { return m_linkState; }
    // The request under way: its kind, the mode digit and the trace capture,
    // which every sender of a frame sets here.
    DriveRequestState& Request() { return m_linkState.m_request; }
    const DriveRequestState& Request() const { return m_linkState.m_request; }
    int StampRequestIdentity() override;
    const ErrorTextTable& ErrorMessages() const override;

    // --- Receivers of the drive link's replies (MainFrameReceivers.cpp) -------------------
    bool ParameterRead() override;
    bool ParameterWritten() override;
    bool SingleParameterAnswered() override;
    void ShowDigitReadValue() override;
    void ParametersStored() override;
    bool HistoryEntryRead() override;
    bool ProgramLineAnswered() override;
    void MarkHistoryRowError(int nIdentity) override;
    void ProgramStoring() override;
    void ProgramStoreFailed() override;
    void ProgramStored() override;
    bool TraceSetupAnswered() override;
    bool TraceStatusAnswered() override;
    bool TraceStartAcknowledged() override;
    bool TraceBlockAnswered() override;
    void TraceCaptured() override;
    bool AutotuneSetupRead() override;
    bool AutotuneRegisterRead() override;
    bool AutotuneRegisterWritten() override;
    bool AutotuneStatusAnswered() override;
    void AutotuneCancelAnswered(bool bBusy) override;
    void AutotuneStored() override;
    void AutotuneStoreFailed() override;
    bool DriveInfoAnswered() override;
    bool ResetDefaultsDone() override;
    bool CamStepAnswered() override;
    void ShowJogSpeed(const QString& hex4) override;
    void ShowAlarms() override;
    void ShowDriveError(const QString& text) override;
    void ShowWatchValue(const QString& data) override;
    bool WatchesVariables() const override;
    void RequestWatchValues() override;

    // --- Members ------------------------------------------------------------------------
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CTerminalDlg m_dlgTerminal{*this, *this};
    QFile m_fileLog;
    QString m_strLogPath;
    bool m_bAbort = false;
    int m_nRequest = 0;  // DriveRequestKind; set through Request()
    bool m_bUploadProgress = false;
    bool m_bParamUploadDone = false;
    int m_nUploadRow = 0;
    CHistoryDlg m_dlgHistory;
    CVariablesDlg m_dlgVariables;
    int m_nPollInterval = 1000;
    short m_nCommandMode = MODE_PROGRAM;
    CParamDigitDlg* m_pParamDigitDlg = nullptr;
    QString m_strStatusWord;
    CSystemInfoDlg* m_pSysInfoDlg = nullptr;
    CAutotuningSetupDlg* m_pAutotuneSetupDlg = nullptr;
    CAutotuningDlg* m_pAutotuneDlg = nullptr;
    CResetDefaultsDlg* m_pResetDefaultsDlg = nullptr;
    CJogDlg* m_pJogDlg = nullptr;
    CAlarmsDlg* m_pAlarmsDlg = nullptr;
    QString m_strAlarm[11];
    bool m_bNoMotionCommands = false;
    int m_nControlMode = 13;
    int m_nPendingControlMode = 13;
    QString m_strOnlineText = "Off-Line";
    QString m_strServoText;
    CWorkspaceFrame* m_pWorkspace = nullptr;  // owned by its parent window
    CParametersFrame* m_pParametersFrame = nullptr;
    CProgramFrame* m_pProgramFrame = nullptr;
    CChartsFrame* m_pChartsFrame = nullptr;
    CCamFrame* m_pCamFrame = nullptr;
    CChartsView* m_pChartsView = nullptr;
    bool m_bTraceSetup = false;  // set through Request()
    CMDIClientWnd m_wndMDIClient;
    bool m_bServoOn = false;
    bool m_bServoReady = false;
    bool m_bOnline = false;
    bool m_bModified = false;
    bool m_bAlarm = false;
    int m_nMode = MODE_PROGRAM;  // set through SetMode or Request()
    bool m_bAutotuneFast = false;
    bool m_bAutotuneUserParams = false;
    bool m_bTuningActive = false;
    bool m_bAutotuneFirstPass = false;
    bool m_bPollReady = true;
    bool m_bTransferring = false;
    bool m_bUnlocked = false;
    CStatusDialogBar m_wndEmergencyBar;
    CStatusDialogBar m_wndStoreBar;
    CStatusDialogBar m_wndAlarmBar;
    bool m_bInsertMode = false;
    bool m_bDebug = false;
    bool m_bProgramRunning = false;
    short m_nAxisAddress = 0;
    bool m_bNeedReset = false;
    QString m_strDriveName = "Not available";
    QString m_strDriveVersion;
    QString m_strDriveBuild;
    CMechanicalAnalysisDlg* m_pMechAnalysisDlg = nullptr;
    short m_nInertiaRatio = 0;
    short m_bOCA = 0;
    short m_bNotchFilter = 0;
    bool m_bUnlockBeforeDownload = false;
    int m_nReplyChecksum = 0;
    bool m_bLinearMotor = false;
    QString m_strParamGroup = "ALL";
    QString m_strPn190 = "0000";
    QMap<QString, QString> m_mapParams;
    std::vector<CInfoDlg*> m_infoBoxes;
    CCommSettingsDlg m_dlgCommSettings;
    bool m_bExtendedVersionReply = false;
    int m_nCamTableSize = 0;
    int m_nScreenPos = 0;
    bool m_bNewFirmware = false;
    CQFServer m_qfServer{*this};
    bool m_bCompoWayF = false;
    bool m_bRemote = false;
    uint8_t m_nNetInitResult = 0;
    pid_t m_dwNetToolPid = 0;
    // The tool's process once its main window has been seen (0: not seen):
    // another program's window is known here by its process.
    pid_t m_hNetTool = 0;
    bool m_bBusy = false;
    CSerialCommCtrl* m_pComm = nullptr;  // the message layer's serial port
    bool m_bConnectPending = false;
    framework::Clock::Ms m_timeConnectDeadline{0};
    bool m_bResetPending = false;  // a drive reset waits for the drive to restart
    std::unique_ptr<CProjectInfoDlg> m_pProjectInfo;
    CProgressDlg* m_pProgressDlg = nullptr;  // deletes itself
    std::vector<UserScreenEntry> m_screenLayout;
    int m_nDownloadRow = 0;            // the last row a download handled
    bool m_bLastReadSent = false;      // an upload has asked for its last row
    std::size_t m_nProgramCursor = 0;  // the next line a program download sends
    int m_nUploadStatusReplies = 0;    // replies in a row without a program entry
    int m_nAutotuneRow = 1;            // the tuning grid row the read step waits for
    int m_nAutotuneValue = 0;          // the drive value the read step waits for
    int m_nAutotuneWrites = 0;         // result writes answered, counting the one in hand
    // The drive link's view of the members above, and the request state over them.
    DriveLinkState m_linkState = DriveLinkStateOf(*this);

private:
    void MapRuledCommand(UINT nID, void (CMainFrame::*handler)());
    void OnUpdateRuled(CCmdUI* pCmdUI);
    bool CreateStatusBar();
    bool CreateDialogBars();
    void OnUpdateOnlinePane(CCmdUI* pCmdUI);
    void OnUpdateServoPane(CCmdUI* pCmdUI);
    void OnUpdateAxisPane(CCmdUI* pCmdUI);
    void SetPane(UINT nID, UINT nIconID, const QString& text);
    void ClearPane(UINT nID);
    // Shows the bar with `text`, with a beep, unless it is shown already.
    void RaiseBar(CStatusDialogBar& bar, const QString& text);
    void LowerBar(CStatusDialogBar& bar);
    void QueueIdentification();
    void PollStatus();
    void SwitchServo(bool bOn);
    // The catalog's command `nOpCode` with `firstArg`, in `nMode`; with
    // `kind`, as a request of that kind. False when nothing was sent.
    bool SendCatalogCommand(int nOpCode, const QString& firstArg, std::optional<int> kind,
                            int nMode = MODE_IMMEDIATE);
    // Refuses the drive: off line first, then the message.
    void RefuseDrive(const QString& message);
    // The terminal window of the link in use.
    QWidget* TerminalWindow() const;

    // F9 stops while any window of the program has the focus.
    void OnStopKey();
    // Closing after the save-changes prompt.
    void FinishClosing();
    // Closing waits for the serial port to send what it holds: false while
    // it does (closing goes on by itself once it has), or when the user,
    // asked after 10 seconds, chose Abort. True once the port is closed.
    bool OutputSent();
    void WatchOutput();
    void StopWatchingOutput();

    void OnCompoWayF();
    void OnSendCommand();
    void OnOnline();
    void OnOffline();
    void OnCommSetting();
    void OnSystemInformation();
    void OnOpenLogFile();
    void OnCloseLogFile();
    LRESULT OnDriveInfoReply(WPARAM, LPARAM);
    void OnViewWorkspace();
    void OnViewHistory();
    void OnViewVariables();
    void OnUpdateViewVariables(CCmdUI* pCmdUI);
    void OnHelpContents();
    // The commands of the project file, the work modes and the windows.
    void MapProjectCommands();
    void OnModeImmediate();
    void OnModeProgram();
    void OnModeSequential();
    void OnProjectScreen();
    void OnEditScreen();
    void OnUserScreen();
    void OnSaveUserScreen();
    // A window of the client area placed at (x, y, cx, cy) of the client
    // area, shown and on top.
    void PlaceWindow(QWidget* pWnd, int x, int y, int cx, int cy);
    // The least width of such a window with its frame, its title whole.
    int NeededWidth(QWidget* pWnd) const;
    // The workspace shown at the left, the Command page in front, for the
    // fixed layouts; the left edge of the room it leaves the documents: 0
    // when it is docked beside the client area, its width when it floats
    // over the client area.
    int PlaceWorkspace();
    // Shows a hidden tool window (workspace, history, variables) and hides a
    // shown one. A window shown that is a window of its own lies within the
    // client area, so that its title bar never covers the menus or the tool
    // bar; a docked one lies beside it.
    void ToggleToolWindow(QWidget* pWnd);
    // Each open document of the project takes `path` as its file.
    void SetDocumentPaths(const QString& path);
    // The continuation messages of the parameter transfers.
    LRESULT OnDownloadParamNext(WPARAM, LPARAM);
    LRESULT OnUploadParamNext(WPARAM, LPARAM);
    // Makes and shows the progress window; with bDisableFrame the main
    // frame takes no input while it is open.
    void ShowProgress(bool bDisableFrame);
    // The last steps of a download: relock, progress ended, request 86.
    void EndDownload();
    void EndUpload();
    // A parameter transfer without a parameters window: the reply is
    // dropped and the request ends.
    void DropTransfer();
    // A reply of the upload's register: the row takes its value.
    void TakeUploadedValue(int nRow);
    // The status timer saw the last parameter of an Upload Project read.
    void OnParameterUploadDone();
    // Going off line: a running transfer ends, every row counts as not
    // downloaded, the digit editor goes.
    void MarkParametersOffline();
    // The commands and continuations of the program transfers.
    void MapProgramCommands();
    LRESULT OnDownloadProgramNext(WPARAM, LPARAM);
    LRESULT OnHistoryNext(WPARAM, LPARAM);
    // A program longer than the drive's history: nothing sent, a message.
    void RefuseProgramLength();
    // A download that stops before its end: the progress window goes, the
    // program grid is the user's again.
    void EndProgramTransfer();
    void ReadProgramEntry();
    // A reply without a program entry (the drive answered with its status):
    // its status is asked for and the entry read again, a few times.
    void AfterUploadStatusReply();
    void TakeProgramEntry(const ProgramEntry& entry);
    void EndProgramUpload();
    // The cam commands and the continuation of Download Cam.
    void MapCamCommands();
    LRESULT OnCamDownloadNext(WPARAM, LPARAM);
    // A download that stops: nothing more of it is sent (the store neither),
    // and the transfer is over.
    void StopCamDownload();
    // The commands and the continuation of the drive functions.
    void MapDriveFunctionCommands();
    LRESULT OnResetDefaultsDone(WPARAM, LPARAM);
    // The autotuning command and its continuations.
    void MapAutotuningCommands();
    LRESULT OnAutotuneReadReply(WPARAM, LPARAM);
    LRESULT OnAutotuneWriteReply(WPARAM, LPARAM);
    LRESULT OnAutotuneStatusReply(WPARAM, LPARAM);
    void ReadAutotuneRegister(const QString& address);
    // A reply of the drive values' sequence: kept, then the next read, or
    // after the last the gains.
    void TakeDriveValue(QString& reply);
    // The fine tuning's movement once its preparation is done, unless a
    // stop came meanwhile: a Stop, PAUSE or F9 leaves the run stopped as any
    // stop does, a Cancel or the program's close ends it.
    void StartTuningMovement();
    // What a status word's tuning phase (bits 13 and 12) shows.
    void ShowAutotunePhase(uint32_t phase);
    // Register writes of a drive function, queued with request kind `nKind`.
    void WriteFunctionRegisters(int nKind, std::initializer_list<std::pair<const char*, const char*>> writes);
    // The message, when the servo is on: true.
    bool RefuseWhileServoOn(const char* message);
    // Posts (with bSend: sends) a continuation message to a window that
    // handles it, which then takes the reply; false without one.
    bool Continue(CWnd* pReceiver, UINT message, bool bSend = false);
    // The tool bar's buttons after a program or cam transfer has ended.
    void EndTransferring();

    QObject* m_pStopKeyFilter = nullptr;
    int m_nWaitCursors = 0;
    bool m_bDraining = false;         // closing waits for the port's output
    bool m_bAskAtEveryCheck = false;  // Ignore was chosen
    framework::Clock::Ms m_drainDeadline{0};

protected:
    // When the program loses the activation the frame takes the keyboard
    // focus, so it has it when the program comes back.
    void changeEvent(QEvent* event) override;
};

// The program's main frame, or null before it exists.
CMainFrame* GetMainFrame();
