/*
 * Runs the program from start to exit: reads the folders, starts the middleware client, then
 * either registers and ends, serves an automation client, or opens a window with a splash.
 * Automation calls enter through the open and close methods at the end, which go through one
 * shared activation step and then on to the document or view. The state flags tie these paths
 * together: m_bInitialized says whether the middleware client must still be ended, m_bActivated
 * whether a client has taken the program over, and m_bStarted which exit code counts.
 */
#include "app/NetworkApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include "app/AboutDlg.h"
#include "app/MainFrame.h"
#include "app/NetCommandLineInfo.h"
#include "app/NetworkAutomation.h"
#include "app/NetworkDoc.h"
#include "app/SplashWnd.h"
#include "common/util/PlatformInfo.h"
#include "framework/app/HelpFiles.h"
#include "framework/command/CommandIds.h"
#include "framework/doc/DocTemplate.h"
#include "platform/registry/Registry.h"
#include "plc/CallbackHelper.h"
#include "rlyapi.h"
#include "support/NetStrings.h"
#include "views/NetView.h"

namespace {

using platform::registry::Hive;

constexpr const char* kGatewayKey = "SOFTWARE\\Vantrel\\Gatewise";
constexpr const char* kClassesKey = "SOFTWARE\\Classes\\";
constexpr const char* kDeviceTypes = "V1_2,PKC";
constexpr const char* kDocStrings =
    "QF-NET: PLC Network Configuration Tool\nNetwork\nNetwork\nQF-Server Projects (*.rly)\n.rly\n"
    "Vantrel.Network.Configuration.Tool.Component\nQF-Net Project";
constexpr framework::Clock::Ms kSplashTime{2000};
constexpr framework::Clock::Ms kLockPollTime{2000};

CNetworkApp* g_networkApp = nullptr;

// A missing value reads as an empty string, so callers cannot tell it from an empty one.
QString ReadFolder(const char* key, const char* name) {
    const auto value = platform::registry::getString(Hive::LocalMachine, key, name);
    return value ? QString::fromStdString(*value) : QString();
}

struct FileType {
    const char* name;
    std::initializer_list<const char*> extensions;
    const char* icon;
};

constexpr const char* kRoutingType = "Vantrel Routing Table File";
constexpr const char* kDataLinkType = "Vantrel Datalink Table File";

// Writes the unnamed default value of a key under the classes root, creating the key first. A key
// that cannot be created is passed over without a report.
void SetDefault(const std::string& key, const std::string& value) {
    const std::string path = kClassesKey + key;
    if (platform::registry::createKey(Hive::LocalMachine, path) != platform::registry::Status::Ok) return;
    platform::registry::setValue(Hive::LocalMachine, path, "", value);
}

}  // namespace

CNetworkApp* GetNetworkApp() {
    return g_networkApp;
}

CNetworkApp::CNetworkApp() : CWinApp("QF-Net") {
    g_networkApp = this;
    MapCommand(ID_APP_ABOUT, &CNetworkApp::OnAppAbout);
    MapCommand(ID_APP_HELP_CONTENTS, [this] { WinHelp(0, HELP_CONTENTS); });
    MapCommand(ID_APP_HELP_INDEX, [this] { WinHelp(0, HELP_CONTENTS); });
}

CNetworkApp::~CNetworkApp() {
    // exit() under the run: Qt has gone already, and the splash window stays (AfxExitingUnderRun).
    if (AfxExitingUnderRun()) static_cast<void>(m_pSplash.release());
    // Cleared only while it still points here, so that a later instance's pointer would survive
    // this destructor.
    if (g_networkApp == this) g_networkApp = nullptr;
}

// The order matters: the folders are read before the file types and the server's working folder
// use them, the middleware starts before its types are listed, and the document template exists
// before any path opens a document. False ends the program, with m_nStartFailure as its exit code
// as long as m_bStarted is unset.
bool CNetworkApp::InitInstance() {
    RegisterNetStrings();
    m_bActivated = m_bModified = m_bMemoryProject = m_bProjectUpdated = false;
    m_strCurrentFile.clear();
    SetRegistryKey("Vantrel");
    ReadFolders();
    std::string version;
    uint32_t high = 0;
    // The high word is the major and the low word the minor number: 0x00020005 gives "2.5".
    m_strVersion = rly::GetModuleVersionText(version, &high)
                       ? QString("%1.%2").arg(high >> 16).arg(high & 0xFFFF)
                       : QString("0.0");
    CNetCommandLineInfo info;
    info.ParseArguments(QCoreApplication::arguments().mid(1));
    // Registering needs no middleware: a server started now would keep this
    // short run's environment (an installer's, often without a display) for
    // the programs that use it later.
    m_bInitialized = !info.m_bRegister && !info.m_bUnregister && RLY_CODE(RLYInitialize()) == 0;
    LoadStdProfileSettings(4);
    const bool server = info.m_bRunEmbedded || info.m_bRunAutomated;
    // A process started for a client may begin in any folder, so relative paths are made to start
    // from the middleware's.
    if (server && !m_strMiddlewareFolder.isEmpty()) QDir::setCurrent(m_strMiddlewareFolder);
    if (m_bInitialized) {
        // The call takes a writable buffer, hence the copy of the constant.
        std::string devices = kDeviceTypes;
        RLYRegisterDeviceTypes(devices.data());
        RLYEnumNetworkTypes(&CNetworkApp::EnumNetworkHelper, reinterpret_cast<intptr_t>(this), nullptr);
    }
    m_strRegistrationFolder = m_strMiddlewareFolder;
    if (!server && !info.m_bRegister && !info.m_bUnregister) ShowSplash();
    // Both OnFileNew and the hidden frame of the automation server are made from this template.
    AddDocTemplate(CSingleDocTemplate::Make<CNetworkDoc, CMainFrame, CNetView>(IDR_NETWORK, kDocStrings));

    if (info.m_bRegister) {
        RegisterFileTypes();
        // The program ends here; its exit code tells the installer whether
        // the registration holds.
        m_nStartFailure = RegisterAutomation() ? 0 : 1;
        return false;
    }
    if (info.m_bUnregister) return false;
    if (server) return m_bStarted = StartAutomationServer();
    // An ordinary start renews the registration too, and goes on even when that fails.
    RegisterAutomation();
    OnFileNew();
    CMainFrame* frame = GetMainFrame();
    if (!frame) return false;
    frame->SizeToView();
    if (!info.m_strWholeText.isEmpty())
        if (auto* doc = dynamic_cast<CNetworkDoc*>(frame->GetActiveDocument()))
            doc->OnOpenDocument(info.m_strWholeText);
    // The frame is shown last, already sized and with its file opened.
    frame->ActivateFrame(frame->GetSavedShowCommand());
    m_bStarted = true;
    return true;
}

void CNetworkApp::ReadFolders() {
    // The added slash lets a file name be appended directly, as RegisterFileTypes does with the
    // program's name.
    const auto folder = [](const char* name) { return MiddlewareFolder(name) + "/"; };
    m_strMiddlewareFolder = folder("PATH");
    m_strRoutingFolder = folder("QFNETRT");
    m_strDataLinkFolder = folder("QFNETDLK");
    m_strHelpFilePath = MiddlewareFolder("HELPFILE") + "/QFNCT.hlp";
    m_strGatewayFolder = ReadFolder(kGatewayKey, "InstalledPath");
}

// Callback for the enumeration in InitInstance, which passes the application as lParam. Null texts
// are stored as empty ones, and a repeated name overwrites the earlier description.
int32_t CNetworkApp::EnumNetworkHelper(const char* name, const char* description, intptr_t lParam) {
    auto* app = reinterpret_cast<CNetworkApp*>(lParam);
    app->m_networkTypes[name ? name : ""] = description ? description : "";
    return 1;
}

// Links each extension to its type name, and the type name to an icon and an open command. For
// ".RT2" the default value becomes kRoutingType, whose icon is the program's path followed by
// ",3".
void CNetworkApp::RegisterFileTypes() const {
    const std::string program =
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
    const std::string base = m_strRegistrationFolder.toStdString() + program;
    const FileType types[] = {
        {kRoutingType, {".RT2", ".RT3", ".RTG"}, ",3"},
        {kDataLinkType, {".TL3", ".TLK", ".VL3", ".VLK", ".TL2"}, ",4"},
    };
    for (const FileType& type : types) {
        // The type's own key comes first: if it cannot be made, its extensions are left alone and
        // do not point to a type that is absent.
        if (platform::registry::createKey(Hive::LocalMachine, std::string(kClassesKey) + type.name) !=
            platform::registry::Status::Ok)
            continue;
        for (const char* extension : type.extensions) SetDefault(extension, type.name);
        SetDefault(type.name, type.name);
        SetDefault(std::string(type.name) + "\\DefaultIcon", base + type.icon);
        SetDefault(std::string(type.name) + "\\Shell\\Open\\Command", base + " %1");
    }
}

bool CNetworkApp::RegisterAutomation() const {
    return RegisterQfNetAutomation();
}

// Fails when the server does not start or no main window comes of the template; InitInstance then
// returns false as well.
bool CNetworkApp::StartAutomationServer() {
    m_pAutomation = std::make_unique<CNetworkAutomationServer>();
    if (!m_pAutomation->Start()) return false;
    // A hidden frame keeps the program running until the client lets go; it
    // is shown when the client hands over a project.
    if (CDocTemplate* docTemplate = GetFirstDocTemplate()) docTemplate->OpenDocumentFile(QString(), false);
    return m_pMainWnd != nullptr;
}

void CNetworkApp::ShowSplash() {
    m_pSplash = std::make_unique<CSplashWnd>(m_strVersion);
    m_pSplash->Create(nullptr);
    m_splashTimer = framework::Clock::start(kSplashTime, false, [this] { EndSplash(); });
}

void CNetworkApp::EndSplash() {
    // The one-shot timer has run out, so its id is dropped before anything else.
    m_splashTimer = 0;
    if (!m_pSplash) return;
    m_pSplash->DestroyWindow();
    m_pSplash.reset();
    if (m_pMainWnd) m_pMainWnd->GetWidget()->update();
}

void CNetworkApp::SetLockPoll(bool poll) {
    m_bLockPoll = poll;
    // The running timer is stopped first, so repeated calls with true leave one poll and not
    // several.
    framework::Clock::stop(m_lockTimer);
    m_lockTimer = 0;
    if (!poll) return;
    m_lockTimer = framework::Clock::start(kLockPollTime, true, [this] {
        if (CMainFrame* frame = GetMainFrame()) frame->LockPoll();
    });
}

void CNetworkApp::BeginBusy() {
    // Calls nest, and only the outermost pair touches the cursor: with two begins, the first sets
    // it and the second end restores it. Qt stacks override cursors, so each set needs exactly one
    // restore.
    if (m_nBusy++ == 0) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void CNetworkApp::EndBusy() {
    // A surplus end is ignored, which keeps the count from going below zero and the next begin
    // from missing its cursor.
    if (m_nBusy == 0) return;
    if (--m_nBusy == 0) QGuiApplication::restoreOverrideCursor();
}

CMainFrame* CNetworkApp::GetMainFrame() const {
    return dynamic_cast<CMainFrame*>(m_pMainWnd);
}

CNetView* CNetworkApp::GetNetView() const {
    CMainFrame* frame = GetMainFrame();
    return frame ? dynamic_cast<CNetView*>(frame->GetActiveView()) : nullptr;
}

void CNetworkApp::AddToRecentFileList(const QString& path) {
    m_strCurrentFile = path;
    CWinApp::AddToRecentFileList(path);
}

// Without a view nothing can object. A memory project counts as no project here, so its tools are
// closed but CloseProject is not called for it.
bool CNetworkApp::PrepareExit() {
    CNetView* view = GetNetView();
    if (!view) return true;
    if (!view->CanProceed()) return false;
    const bool project = view->IsProjectOpen() && !m_bMemoryProject;
    // A tool whose user kept its editor's changes holds the program's close.
    // An editor that may ask about its changes goes before the project: its
    // question comes before the project's.
    if ((!project || view->ToolKeptOpen()) && !view->CloseTools()) return false;
    if (!project) return true;
    view->CloseProject();
    return !view->ToolKeptOpen();
}

int CNetworkApp::ExitInstance() {
    // The timers stop before the windows go, since their callbacks reach for the splash window and
    // the main frame.
    framework::Clock::stop(m_splashTimer);
    framework::Clock::stop(m_lockTimer);
    m_splashTimer = m_lockTimer = 0;
    m_pSplash.reset();
    const int code = CWinApp::ExitInstance();
    EndMiddlewareClient();
    // The server goes before the program's static objects (the class table).
    m_pAutomation.reset();
    // A program that never got going reports the start's own result instead of the message loop's.
    return m_bStarted ? code : m_nStartFailure;
}

// Runs from Close and again from ExitInstance. Clearing m_bInitialized keeps the second run from
// ending the client twice, and HasMiddlewareClient answers false from then on.
void CNetworkApp::EndMiddlewareClient() {
    if (m_bInitialized) RLYUninitialize();
    m_bInitialized = false;
    CCallbackHelper::FreeOrphans();
}

void CNetworkApp::OnAppAbout() {
    CAboutDlg dialog(m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr);
    dialog.DoModal();
}

void CNetworkApp::WinHelp(uintptr_t, UINT) {
    AfxReportHelpUnavailable();
}

// True for the first call alone. A later call just brings the frame forward, and the open methods
// then return false without replacing what is shown.
bool CNetworkApp::ActivateForAutomation() {
    const bool first = !m_bActivated;
    if (first) {
        m_bActivated = true;
        // The old document's modified mark is cleared before OnFileNew replaces it.
        if (CMainFrame* frame = GetMainFrame())
            if (CDocument* doc = frame->GetActiveDocument()) doc->SetModifiedFlag(false);
        OnFileNew();
        if (CMainFrame* frame = GetMainFrame()) frame->SizeToView();
    }
    if (CMainFrame* frame = GetMainFrame()) frame->ActivateFrame();
    return first;
}

bool CNetworkApp::QfNetOpenFile(const QString& path) {
    // Set even when the call is then refused because a project was already handed over.
    m_bProjectUpdated = true;
    if (!ActivateForAutomation()) return false;
    auto* doc = dynamic_cast<CNetworkDoc*>(GetMainFrame() ? GetMainFrame()->GetActiveDocument() : nullptr);
    return doc && doc->OnOpenDocument(path);
}

bool CNetworkApp::QfNetOpenMemory(int16_t hProject) {
    m_bProjectUpdated = true;
    if (!ActivateForAutomation()) return false;
    // Set before the view opens the project; from here on CNetworkDoc refuses to open files.
    m_bMemoryProject = true;
    CNetView* view = GetNetView();
    // The handle is passed on as unsigned with its bits unchanged, so -1 arrives as 65535.
    return view && view->OpenFile(QString(), static_cast<uint16_t>(hProject), false, false);
}

bool CNetworkApp::Close() {
    // Nothing to close until a client has handed something over. m_bActivated stays set
    // afterwards, so a closed instance does not take a second project.
    if (!m_bActivated) return false;
    if (CNetView* view = GetNetView()) view->OnDestroyView();
    // The process itself ends when the client lets the object go.
    EndMiddlewareClient();
    return true;
}
