/*
 * Brings KivoStudio up against a simulated drive and shuts it down again. Start opens the drive
 * first, writes the port and link settings before InitInstance runs, and then goes on line if
 * asked; it returns an empty string or the reason it stopped. m_frame stays null until
 * InitInstance has succeeded, and the destructor and the link accessors depend on it.
 */
#include "bench/OnLineStudio.h"

#include <QCoreApplication>
#include <filesystem>

#include "framework/dialogs/Dialog.h"
#include "framework/queue/QueuePump.h"
#include "platform/process/Process.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/link/TerminalDlg.h"
#include "studio/support/SettingsFile.h"

namespace benchstudio {
namespace {

std::unique_ptr<drivesim::DriveServer> StartDrive(std::string& error) {
    auto catalog = drivesim::DriveCatalog::load(drivesim::DriveCatalog::shippedFile(), error);
    if (!catalog) return nullptr;
    auto server = std::make_unique<drivesim::DriveServer>(drivesim::DriveOptions{{}, std::move(*catalog)});
    if (server->isOpen()) return server;
    error = server->error();
    return nullptr;
}

// The middleware server installed for this root, as its users install it.
bool RegisterMiddleware() {
    platform::process::Command install;
    install.program =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "kivo-middleware";
    install.arguments = {"-RegServer"};
    std::error_code ec;
    const pid_t pid = platform::process::start(install, ec);
    // A pid of 0 counts as a failed start. The exit code is read only once the process has ended
    // within kGuard.
    return pid != 0 && platform::process::waitForExit(pid, kGuard) && platform::process::exitCode(pid) == 0;
}

}  // namespace

std::string OnLineStudio::Start(bool online, Route route) {
    std::string error;
    m_server = StartDrive(error);
    if (!m_server) return "no simulated drive: " + error;
    // The setting takes the port name without its first three characters: a name like COM5 would
    // be stored as 5.
    CSettingsFile::Program().Write(settings::Port, QString::fromStdString(m_server->portName().substr(3)));
    const bool middleware = route == Route::Middleware;
    if (middleware && !RegisterMiddleware()) return "the middleware server could not be installed";
    CSettingsFile::Program().WriteAll(
        {{settings::CompoWayF, middleware ? "1" : "0"}, {settings::Remote, "0"}});
    // As the program's start: the event loop serves the thread's queue,
    // where the middleware's replies arrive.
    framework::QueuePump::install();
    // The dialog's default is the version the simulated drive reports.
    m_script.runDialog(IDD_DRIVE_VERSION, [](CDialog& dialog) { dialog.OnOK(); });
    if (!m_app.InitInstance()) return "KivoStudio did not start";
    m_frame = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
    if (middleware) {
        if (!m_frame->m_bCompoWayF) return "the middleware link is not available";
        // The middleware's serial line goes to the simulated drive.
        CQFServer& server = m_frame->m_qfServer;
        // Here the port goes in under its full name, unlike in the settings above.
        CQFServer::SetConfigEntry(server.m_direct.config, "DRVR", "PORT",
                                  QString::fromStdString(m_server->portName()) + ",9600,Even,7,1");
        server.ChangeDirectPLCConfig(server.m_direct.name, server.m_direct.config);
    }
    if (!online) return m_script.unexpected().empty() ? std::string() : "KivoStudio showed a message";
    m_frame->OnCommand(ID_ONLINE);
    // The command alone does not prove the link is up, so the event loop runs until the frame
    // reports on line and no exchange is pending.
    if (!RunUntil([this] { return m_frame->m_bOnline && LinkIdle(); }, kGuard))
        return "KivoStudio did not go on line";
    return m_script.unexpected().empty() ? std::string() : "KivoStudio showed a message";
}

OnLineStudio::~OnLineStudio() {
    // Null when Start failed before the main window existed. m_server, declared first, is
    // destroyed last, so the drive outlives the application.
    if (!m_frame) return;
    m_frame->GoOffline();
    m_frame->SetProjectModified(false);
    m_app.ExitInstance();
}

CTerminalDlg& OnLineStudio::Link() {
    return m_frame->m_dlgTerminal;
}

bool OnLineStudio::LinkIdle() {
    // An empty queue is not enough: the last frame sent may still await its reply.
    return Link().m_queue.empty() && Link().m_bLineFree && Link().m_strReply.isEmpty();
}

}  // namespace benchstudio
