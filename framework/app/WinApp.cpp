#include "framework/app/WinApp.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPrinter>
#include <QSocketNotifier>

#include "framework/app/QtSettings.h"
#include "framework/app/RecentFileList.h"
#include "framework/command/CommandIds.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/doc/DocTemplate.h"
#include "framework/doc/Document.h"
#include "framework/frame/FrameWnd.h"
#include "framework/modal/ModalLoop.h"
#include "framework/modal/ModalRun.h"
#include "framework/queue/ModalWait.h"
#include "framework/queue/QueuePump.h"
#include "framework/resource/Translation.h"
#include "platform/loader/FileVersion.h"
#include "platform/process/BrokenPipes.h"
#include "platform/process/MainWindow.h"
#include "platform/registry/Registry.h"

KIVO_EMBED_FILE_VERSION(KIVO_FILE_VERSION_TEXT);

namespace {

using platform::registry::Hive;

CWinApp* g_app = nullptr;
// From the start of AfxWinMain's run of the application object until it
// returns (see AfxExitingUnderRun).
bool g_underRun = false;

// What the application object leaves when exit() ends the program under
// its run: kept for the rest of the process, where the leak check finds it
// (which is all that reads it: volatile keeps the compiler's hands off).
struct LeftAtExit {
    std::vector<std::unique_ptr<CDocTemplate>> templates;
    std::unique_ptr<QPrinter> printer;
};
LeftAtExit* volatile g_leftAtExit = nullptr;

// The close signals (SIGTERM, and a terminal's SIGINT and SIGHUP: its
// Ctrl+C and its end) and SIGUSR1 wake the GUI thread through this pair,
// with a byte that says which; the handler only writes.
int g_closeSignal[2] = {-1, -1};
constexpr char kCloseRequest = 1;
constexpr char kShowRequest = 2;

void onCloseSignal(int signal) {
    const char byte = signal == SIGUSR1 ? kShowRequest : kCloseRequest;
    [[maybe_unused]] const ssize_t written = ::write(g_closeSignal[1], &byte, 1);
}

}  // namespace

CWinApp::CWinApp(const QString& appName) : m_strAppName(appName), m_strProfileName(appName) {
    Q_ASSERT_X(!g_app, "CWinApp", "a second application object");
    g_app = this;
    MapCommand(ID_FILE_NEW, &CWinApp::OnFileNew);
    MapCommand(ID_FILE_OPEN, &CWinApp::OnFileOpen);
    MapCommand(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup);
    MapCommand(ID_APP_EXIT, &CWinApp::OnAppExit);
    for (UINT nID = ID_FILE_MRU_FIRST; nID <= ID_FILE_MRU_LAST; ++nID) {
        MapCommand(nID, [this, nID] { OnOpenRecentFile(nID); });
        MapCommandUpdate(nID, &CWinApp::OnUpdateRecentFileMenu);
    }
}

CWinApp::~CWinApp() {
    if (AfxExitingUnderRun()) {
        // What Qt needs to tear windows down has gone before this object:
        // the documents with their windows, the printer and the close
        // signal's notifier stay as they are, unsaved, and go with the
        // process.
        g_leftAtExit = new LeftAtExit{std::move(m_templates), std::move(m_pPrinter)};
    } else {
        // Its handler calls this object: a later application takes the signals.
        delete m_pCloseSignal;
        m_templates.clear();
    }
    if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() {
    return g_app;
}

bool AfxExitingUnderRun() {
    return g_underRun;
}

CWnd* AfxGetMainWnd() {
    return g_app ? g_app->m_pMainWnd : nullptr;
}

bool CWinApp::InitInstance() {
    return true;
}

int CWinApp::ExitInstance() {
    platform::process::withdrawMainWindow();
    SaveStdProfileSettings();
    for (const auto& docTemplate : m_templates) docTemplate->CloseAllDocuments();
    m_pMainWnd = nullptr;
    m_pPrinter.reset();
    // Windows destroyed on the way are deleted now: no event loop runs to
    // delete them later.
    if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

int CWinApp::Run() {
    if (!m_pMainWnd) return ExitInstance();
    InstallCloseSignal();
    m_bRunning = true;
    Announce();
    // A close asked while the program started waits for its close; from
    // the loop, as a close that ends the program before the loop runs would
    // leave it running.
    if (framework::ModalRun::Closing())
        framework::postCall(m_pMainWnd->GetWidget(), [this] { OnCloseRequest(); });
    // Idle: the loop is about to wait after it has handled something.
    QObject idleHooks;
    bool idlePending = true;
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &idleHooks,
                         [&idlePending] { idlePending = true; });
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &idleHooks,
                         [this, &idlePending] {
                             // Idle work is the program's: after a wait, not inside it.
                             if (!idlePending || framework::ModalWait::Active()) return;
                             idlePending = false;
                             for (long lCount = 0; OnIdle(lCount); ++lCount) {
                             }
                         });
    }
    const int code = QCoreApplication::exec();
    m_bRunning = false;
    const int exitCode = ExitInstance();
    return code ? code : exitCode;
}

bool CWinApp::OnIdle(long lCount) {
    if (lCount == 0)
        if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd)) frame->UpdateCmdUI();
    return false;
}

void CWinApp::InstallCloseSignal() {
    if (m_pCloseSignal) return;
    if (g_closeSignal[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_closeSignal))
        return;
    struct sigaction action = {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) ::sigaction(signal, &action, nullptr);
    m_pCloseSignal =
        new QSocketNotifier(g_closeSignal[0], QSocketNotifier::Read, QCoreApplication::instance());
    // A close that comes while the program waits on another program's
    // dialog cancels that wait, which holds the close until it is over.
    framework::ModalWait::LetThrough(*m_pCloseSignal);
    QObject::connect(m_pCloseSignal, &QSocketNotifier::activated, [this] {
        char bytes[16];
        bool close = false, show = false;
        for (ssize_t n; (n = ::read(g_closeSignal[0], bytes, sizeof bytes)) > 0;)
            for (ssize_t i = 0; i < n; ++i) (bytes[i] == kShowRequest ? show : close) = true;
        if (show) ShowMainWindow();
        if (close) OnCloseRequest();
    });
}

void CWinApp::OnCloseRequest() {
    // Starting, what the start shows from now on ends as its Cancel would,
    // and the close follows in Run(), as the main window may not be whole yet.
    if (!m_bRunning) return framework::ModalRun::CloseAtStart();
    if (!m_pMainWnd) return;
    // The close box's path, with the program's questions, once what the
    // program shows or waits for has ended one level at a time: the code
    // that showed it may be a change's handler that records its change
    // only after its box, and the close asks about it then.
    QWidget* window = m_pMainWnd->GetWidget();
    framework::ModalRun::CloseAll(window, [window] { window->close(); });
}

void CWinApp::ShowMainWindow() {
    QWidget* window = m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr;
    if (!window) return;
    if (window->isMinimized()) window->showNormal();
    // What is in front of it (its last active pop-up) comes to the front with it.
    QWidget* front = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : window;
    front->raise();
    front->activateWindow();
}

void CWinApp::Announce() {
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    if (m_bRunning && frame && frame->isVisible())
        platform::process::announceMainWindow(frame->windowTitle().toStdString(),
                                              frame->GetWindowClass().toStdString());
}

void CWinApp::OnFrameDestroyed(CFrameWnd* pFrame) {
    if (pFrame != m_pMainWnd) return;
    m_pMainWnd = nullptr;
    platform::process::withdrawMainWindow();
    if (m_bRunning) QCoreApplication::exit(0);
}

void CWinApp::OnMainWindowTitleChanged(CFrameWnd* pFrame) {
    if (pFrame == m_pMainWnd) Announce();
}

// --- Profile ---------------------------------------------------------------------

void CWinApp::SetRegistryKey(const QString& key) {
    m_strRegistryKey = key;
}

QString CWinApp::ProfileKey(const QString& section) const {
    return "Software\\" + m_strRegistryKey + "\\" + m_strProfileName + "\\" + section;
}

QString CWinApp::GetProfileString(const QString& section, const QString& entry,
                                  const QString& defaultValue) const {
    if (m_strRegistryKey.isEmpty()) return defaultValue;
    const auto value = platform::registry::getString(Hive::CurrentUser, ProfileKey(section).toStdString(),
                                                     entry.toStdString());
    return value ? QString::fromStdString(*value) : defaultValue;
}

int CWinApp::GetProfileInt(const QString& section, const QString& entry, int defaultValue) const {
    if (m_strRegistryKey.isEmpty()) return defaultValue;
    const auto value = platform::registry::getDword(Hive::CurrentUser, ProfileKey(section).toStdString(),
                                                    entry.toStdString());
    return value ? static_cast<int>(*value) : defaultValue;
}

bool CWinApp::WriteProfileString(const QString& section, const QString& entry, const QString& value) {
    if (m_strRegistryKey.isEmpty()) return false;
    return platform::registry::setValue(Hive::CurrentUser, ProfileKey(section).toStdString(),
                                        entry.toStdString(),
                                        value.toStdString()) == platform::registry::Status::Ok;
}

bool CWinApp::WriteProfileInt(const QString& section, const QString& entry, int value) {
    if (m_strRegistryKey.isEmpty()) return false;
    return platform::registry::setValue(Hive::CurrentUser, ProfileKey(section).toStdString(),
                                        entry.toStdString(),
                                        static_cast<uint32_t>(value)) == platform::registry::Status::Ok;
}

bool CWinApp::WriteProfileString(const QString& section, const QString& entry, std::nullptr_t) {
    if (m_strRegistryKey.isEmpty()) return false;
    const platform::registry::Status status = platform::registry::deleteValue(
        Hive::CurrentUser, ProfileKey(section).toStdString(), entry.toStdString());
    return status == platform::registry::Status::Ok || status == platform::registry::Status::NotFound;
}

QByteArray CWinApp::GetProfileBinary(const QString& section, const QString& entry) const {
    if (m_strRegistryKey.isEmpty()) return {};
    const auto value = platform::registry::getBinary(Hive::CurrentUser, ProfileKey(section).toStdString(),
                                                     entry.toStdString());
    if (!value) return {};
    return QByteArray(reinterpret_cast<const char*>(value->data()), static_cast<qsizetype>(value->size()));
}

bool CWinApp::WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& value) {
    if (m_strRegistryKey.isEmpty()) return false;
    const platform::registry::Binary bytes(value.begin(), value.end());
    return platform::registry::setValue(Hive::CurrentUser, ProfileKey(section).toStdString(),
                                        entry.toStdString(), bytes) == platform::registry::Status::Ok;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    m_pRecentFileList.reset();
    if (nMaxMRU == 0) return;
    m_pRecentFileList = std::make_unique<CRecentFileList>(ID_FILE_MRU_FIRST, "Recent File List", "File%1",
                                                          static_cast<int>(nMaxMRU));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

// --- Documents -------------------------------------------------------------------

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate) {
    m_templates.push_back(std::move(pTemplate));
}

CDocTemplate* CWinApp::GetFirstDocTemplate() const {
    return m_templates.empty() ? nullptr : m_templates.front().get();
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
    return m_templates.empty() ? 0 : 1;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& rPos) const {
    CDocTemplate* docTemplate = m_templates[rPos - 1].get();
    rPos = rPos < m_templates.size() ? rPos + 1 : 0;
    return docTemplate;
}

CDocument* CWinApp::OpenDocumentFile(const QString& path) {
    CDocTemplate* docTemplate = GetFirstDocTemplate();
    return docTemplate ? docTemplate->OpenDocumentFile(path) : nullptr;
}

void CWinApp::AddToRecentFileList(const QString& path) {
    if (m_pRecentFileList) m_pRecentFileList->Add(path);
}

bool CWinApp::SaveAllModified() {
    for (const auto& docTemplate : m_templates)
        if (!docTemplate->SaveAllModified()) return false;
    return true;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) const {
    info.ParseArguments(QCoreApplication::arguments().mid(1));
}

bool CWinApp::ProcessShellCommand(const CCommandLineInfo& info) {
    CDocTemplate* docTemplate = GetFirstDocTemplate();
    switch (info.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            return docTemplate && docTemplate->OpenDocumentFile(QString());
        case CCommandLineInfo::FileOpen:
            return docTemplate && docTemplate->OpenDocumentFile(info.m_strFileName);
        case CCommandLineInfo::FileNothing:
            return true;
    }
    return false;
}

QPrinter& CWinApp::GetPrinter() {
    if (!m_pPrinter) m_pPrinter = std::make_unique<QPrinter>();
    return *m_pPrinter;
}

void CWinApp::OnFileNew() {
    if (CDocTemplate* docTemplate = GetFirstDocTemplate()) docTemplate->OpenDocumentFile(QString());
}

void CWinApp::OnFileOpen() {
    CDocTemplate* docTemplate = GetFirstDocTemplate();
    if (!docTemplate) return;
    CFileDialog dialog(true, docTemplate->GetDefaultExt(), QString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       docTemplate->GetFileFilter(), m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr);
    if (dialog.DoModal() == IDOK) docTemplate->OpenDocumentFile(dialog.GetPathName());
}

void CWinApp::OnFilePrintSetup() {
    framework::ModalLoop::printDialog({m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr, &GetPrinter(), true});
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd) m_pMainWnd->GetWidget()->close();
}

void CWinApp::OnOpenRecentFile(UINT nID) {
    if (!m_pRecentFileList) return;
    const int nIndex = static_cast<int>(nID - ID_FILE_MRU_FIRST);
    if (nIndex >= m_pRecentFileList->GetSize()) return;
    const QString path = (*m_pRecentFileList)[nIndex];
    if (!path.isEmpty() && !OpenDocumentFile(path)) m_pRecentFileList->Remove(nIndex);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
    const int nIndex = static_cast<int>(pCmdUI->m_nID - ID_FILE_MRU_FIRST);
    pCmdUI->Enable(m_pRecentFileList && nIndex < m_pRecentFileList->GetSize() &&
                   !(*m_pRecentFileList)[nIndex].isEmpty());
}

void CWinApp::WinHelp(uintptr_t, UINT) {}

int AfxWinMain(int argc, char** argv) {
    platform::process::ignoreBrokenPipes();
    QApplication application(argc, argv);
    framework::placeQtSettings();
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    // The name, not a display name: Qt appends a display name to the title
    // of every window, which cuts short titles and names the program twice
    // in its own caption. Message boxes take the name as their caption.
    QGuiApplication::setApplicationName(app->m_strAppName);
    framework::QueuePump::install();
    AfxLoadSystemToolkitTranslation();
    app->InstallCloseSignal();
    g_underRun = true;
    const int code = app->InitInstance() ? app->Run() : app->ExitInstance();
    g_underRun = false;
    return code;
}
