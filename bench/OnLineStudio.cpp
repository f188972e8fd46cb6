#include "bench/OnLineStudio.h"

#include "framework/dialogs/Dialog.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/SettingsFile.h"
#include "studio/link/TerminalDlg.h"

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

}  // namespace

std::string OnLineStudio::Start(bool online) {
    std::string error;
    m_server = StartDrive(error);
    if (!m_server) return "no simulated drive: " + error;
    CSettingsFile::Program().Write(settings::Port, QString::fromStdString(m_server->portName().substr(3)));
    // The dialog's default is the version the simulated drive reports.
    m_script.runDialog(IDD_DRIVE_VERSION, [](CDialog& dialog) { dialog.OnOK(); });
    if (!m_app.InitInstance()) return "KivoStudio did not start";
    m_frame = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
    if (!online) return m_script.unexpected().empty() ? std::string() : "KivoStudio showed a message";
    m_frame->OnCommand(ID_ONLINE);
    if (!RunUntil([this] { return m_frame->m_bOnline && LinkIdle(); }, kGuard))
        return "KivoStudio did not go on line";
    return m_script.unexpected().empty() ? std::string() : "KivoStudio showed a message";
}

OnLineStudio::~OnLineStudio() {
    if (!m_frame) return;
    m_frame->GoOffline();
    m_frame->SetProjectModified(false);
    m_app.ExitInstance();
}

CTerminalDlg& OnLineStudio::Link() {
    return m_frame->m_dlgTerminal;
}

bool OnLineStudio::LinkIdle() {
    return Link().m_queue.empty() && Link().m_bLineFree && Link().m_strReply.isEmpty();
}

}  // namespace benchstudio
