/*
 * Drives the studio's main window through its link to a drive, with the clock under manual control
 * so that time passes only when a test advances it. The far end is either a simulated drive
 * server, whose log shows the frames it received, or a scripted line that a test reads frame by
 * frame. Start must succeed before the other steps use the frame, the chosen port has to be set
 * before the link opens, and Finish gives the clock back. Sending follows the manual clock, while
 * replies arrive in real time, so the helpers combine clock steps with guarded waits.
 */
#include "studio/tests/DriveLinkFixture.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>

#include "framework/clock/Clock.h"
#include "framework/modal/ModalScript.h"
#include "platform/places/Places.h"
#include "platform/process/Process.h"
#include "rlyapi.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/link/DriveRequests.h"
#include "studio/link/TerminalDlg.h"
#include "studio/support/DriveModes.h"
#include "studio/support/SettingsFile.h"
#include "studio/tests/StudioTestApp.h"
#include "testing/TestRoot.h"

using framework::Clock;

namespace linktest {

const std::vector<std::string> kIdentification = {
    "W0002C6000038\r",  // reply checksums
    "N06006A90\r",      // name
    "N06003FBB\r",      // version
    "N06007882\r",      // build
    "W000000000000\r",  // Pn000: control mode
    "N0600483B77\r",    // configuration
    "N0600620098\r",    // the watch values, none watched yet
};
// The carriage return belongs to the constant because SendPoll compares it with a frame from
// ReadFrame, which keeps the terminator.
const char* const kStatusPoll = "N0100FF\r";
const QString kGateway = QStringLiteral("Gateway");

// The wait applies to each read, so a frame arriving in pieces can take longer in total. When a
// read brings nothing the result is empty, but the bytes so far stay in m_pending for the next
// call.
std::string ScriptedLine::ReadFrame(std::chrono::milliseconds wait) {
    while (m_pending.find('\r') == std::string::npos) {
        char buffer[256];
        const auto result = m_line.read(buffer, wait);
        if (result.count == 0) return {};
        m_pending.append(buffer, result.count);
    }
    // With "N0100FF\rN06" pending, the terminator is at 7 and end is 8: the first eight characters
    // are returned and "N06" stays.
    const std::size_t end = m_pending.find('\r') + 1;
    std::string frame = m_pending.substr(0, end);
    m_pending.erase(0, end);
    return frame;
}

// Skips the first frames of the log: with five received and first at 3, the last two are returned.
// The clamp keeps the start iterator within the vector, so a larger first gives an empty result.
std::vector<std::string> ReceivedAfter(drivesim::DriveServer& drive, std::size_t first) {
    const auto received = drive.log().received();
    return {received.begin() + static_cast<std::ptrdiff_t>(std::min(first, received.size())), received.end()};
}

GatewayHolder::GatewayHolder(const QString& config) {
    const std::filesystem::path file = platform::places::homeDir() / "Holder.rly";
    std::string name = "Holder";
    // An existing project file is reused as it stands, so config only matters when the file is
    // first created.
    if (!std::filesystem::exists(file)) {
        std::string project = file.string();
        project.resize(1025);
        uint16_t hProject = 0;
        if (RLYOpenProject(0, nullptr, project.data(), RLY_PROJECT_READWRITE | RLY_PROJECT_CREATE,
                           &hProject) != 0x0500)
            return;
        // Every field given: the definition is written without the middleware's dialog.
        std::string text = config.toStdString(), comment = "Held";
        text.resize(4097);
        comment.resize(255);
        char key[8] = {};
        const bool added = RLYAddPLC(hProject, name.data(), text.data(), comment.data(), key) == 0x0500;
        // Closed before the result is checked, so a failed add doesn't leave the project open, and
        // a successful one is closed before the client process is given the file.
        RLYCloseProject(hProject);
        if (!added) return;
    }
    uint32_t open = 0;
    if (RLYGetSystemConfig(4, &open) != 0x0500) return;
    // The baseline for the wait below: if two were open already, the holder counts as holding only
    // once three are.
    const uint32_t others = open;
    std::error_code ec;
    m_pid = platform::process::start({"rlyapi_plc_client", {file.string(), name}, {}, {}}, ec);
    m_bHolding = m_pid > 0 && QTest::qWaitFor(
                                  [&] {
                                      return platform::process::isRunning(m_pid) &&
                                             RLYGetSystemConfig(4, &open) == 0x0500 && open > others;
                                  },
                                  kGuardMs);
}

// Clearing the pid makes a repeated call return true at once, as does a holder that never started.
// False means the process outlasted the guard time.
bool GatewayHolder::LetGo() {
    m_bHolding = false;
    if (m_pid <= 0) return true;
    platform::process::terminate(m_pid);
    const bool ended = platform::process::waitForExit(m_pid, kGuard);
    m_pid = 0;
    return ended;
}

bool DriveLinkFixture::Start() {
    // Set before the studio starts, so that its start-up already runs on the manual clock.
    Clock::setManual(true);
    framework::ModalScript script;
    if (!studiotest::StartStudio(app, script, studiotest::ChooseVersion(326))) return false;
    frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    return script.unexpected().empty() && frame && frame->m_pComm;
}

void GiveWorkedExampleValues(drivesim::DriveServer& drive) {
    drive.withDrive([](drivesim::Drive& d) {
        drivesim::DriveModel& m = d.model();
        m.registers().set(0x0103, 100);
        m.registers().set(0x0F07, 100);
        m.registers().set(0x0F0C, 100);
        m.registers().set(0x0190, 0x0102);
    });
}

bool DriveLinkFixture::InstallMiddleware() {
    // The server ends soon after its last client, so that a test's end waits little.
    qputenv("KIVO_COM_LINGER_MS", "200");
    platform::process::Command install;
    install.program = kivo::testing::binDir() / "kivo-middleware";
    install.arguments = {"-RegServer"};
    std::error_code ec;
    // The child inherits the environment set above. Its exit code is read only after the wait has
    // seen it end.
    const pid_t pid = platform::process::start(install, ec);
    return pid != 0 && platform::process::waitForExit(pid, kGuard) && platform::process::exitCode(pid) == 0;
}

bool DriveLinkFixture::StartWithMiddleware(bool remote) {
    if (!InstallMiddleware()) return false;
    // Written before Start, so the settings are in place when the application comes up; the flags
    // checked afterwards confirm the result.
    CSettingsFile::Program().WriteAll({{settings::CompoWayF, "1"}, {settings::Remote, remote ? "1" : "0"}});
    return Start() && frame->m_nNetInitResult == 0 && frame->m_bCompoWayF;
}

void DriveLinkFixture::Finish() {
    if (frame) {
        frame->close();
        // Deferred deletions are not carried out by a plain processEvents call, so they are
        // flushed here, before the application exits its instance.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.ExitInstance();
    }
    Clock::setManual(false);
}

CTerminalDlg& DriveLinkFixture::Link() {
    return frame->m_dlgTerminal;
}

QString DriveLinkFixture::PaneText(unsigned nID) {
    return frame->m_wndStatusBar.GetPaneText(frame->m_wndStatusBar.CommandToIndex(nID));
}

bool DriveLinkFixture::PaneHasIcon(unsigned nID) {
    return !frame->m_wndStatusBar.GetPaneIcon(frame->m_wndStatusBar.CommandToIndex(nID)).isNull();
}

void DriveLinkFixture::UsePort(const QString& port) {
    if (!frame->m_bCompoWayF) {
        frame->m_dlgCommSettings.m_strPort = port;
        frame->m_dlgCommSettings.ApplyToPort();
        return;
    }
    CQFServer& middleware = frame->m_qfServer;
    // A port named COM3 gives "COM3,9600,Even,7,1".
    const QString line = port + ",9600,Even,7,1";
    if (middleware.m_bDirect) {
        CQFServer::SetConfigEntry(middleware.m_direct.config, "DRVR", "PORT", line);
        middleware.ChangeDirectPLCConfig(middleware.m_direct.name, middleware.m_direct.config);
        return;
    }
    middleware.m_strRemoteDefaultConfig =
        "[DEV]DEV:MX7G-H;[DRVR]PORT:VIRTUAL1;[NET]NET:SPMA;TMO:2000;[VPLC]SERIAL128:" + line + ";";
    // An earlier gateway is removed first, so a second call with another port replaces it.
    if (middleware.RemotePLCExists(kGateway)) middleware.DeleteRemotePLC(kGateway);
    middleware.AddRemotePLC(kGateway);
    middleware.m_remote.name = kGateway;
    middleware.m_remote.unitAddress = "128";
}

// The caller owns the drive. The studio is pointed at its port only once the drive is open; on
// failure the result is null and the studio's port is unchanged.
std::unique_ptr<drivesim::DriveServer> DriveLinkFixture::StartDrive(const drivesim::DriveIdentity& identity) {
    std::string error;
    auto catalog = drivesim::DriveCatalog::load(drivesim::DriveCatalog::shippedFile(), error);
    if (!catalog) return nullptr;
    auto drive =
        std::make_unique<drivesim::DriveServer>(drivesim::DriveOptions{identity, std::move(*catalog)});
    if (!drive->isOpen()) return nullptr;
    UsePort(QString::fromStdString(drive->portName()));
    return drive;
}

void DriveLinkFixture::Tick() {
    // Both spies are attached before the clock moves, because the advance itself may emit the
    // signals.
    QSignalSpy sent(&Link(), &CTerminalDlg::FrameSent);
    QSignalSpy received(&Link(), &CTerminalDlg::LineReceived);
    Clock::advance(std::chrono::milliseconds(kTerminalTickMs));
    // A tick that sent nothing returns without waiting. Otherwise the wait ends with a reply, with
    // the ticks stopping, or at the guard time, which is not reported.
    if (!sent.isEmpty())
        (void)QTest::qWaitFor([&] { return !received.isEmpty() || !Link().IsTicking(); }, kGuardMs);
    QCoreApplication::processEvents();
}

bool DriveLinkFixture::RunUntil(const std::function<bool()>& done, int ticks) {
    // The condition is tested before each tick, so a state already reached costs none, and once
    // more after the last.
    for (int i = 0; i < ticks && !done(); ++i) Tick();
    return done();
}

// Stops with the request still outstanding: unlike Tick, it neither waits for a reply nor
// processes events itself.
bool DriveLinkFixture::TickUntilSent(int ticks) {
    for (int i = 0; i < ticks && Link().m_bLineFree; ++i)
        Clock::advance(std::chrono::milliseconds(kTerminalTickMs));
    return !Link().m_bLineFree;
}

void DriveLinkFixture::Advance(int ms) {
    // Rounds up to whole ticks: if a tick were 100 ms, 250 would advance 300.
    for (int elapsed = 0; elapsed < ms; elapsed += static_cast<int>(kTerminalTickMs))
        Clock::advance(std::chrono::milliseconds(kTerminalTickMs));
}

bool DriveLinkFixture::Identified() {
    // Being online is not enough, since requests may still be queued or awaiting a reply.
    return frame->m_bOnline && Link().m_queue.empty() && Link().m_bLineFree;
}

bool DriveLinkFixture::GoOnline(drivesim::DriveServer& drive) {
    // Cleared first, so the log afterwards holds only the frames of this connection.
    drive.log().clear();
    frame->OnCommand(ID_ONLINE);
    return RunUntil([this] { return Identified(); });
}

bool DriveLinkFixture::Poll() {
    // Emptied so that a word left from an earlier poll can't end the wait.
    frame->m_strStatusWord.clear();
    return RunUntil([this] { return !frame->m_strStatusWord.isEmpty(); }, 200);
}

bool DriveLinkFixture::OpenScriptedLine(ScriptedLine& line) {
    if (!line.IsOpen()) return false;
    UsePort(line.Port());
    if (!frame->m_pComm->SetPortOpen(true)) return false;
    frame->m_nReplyChecksum = 1;
    // Leftovers of an earlier exchange are dropped and the line marked free before ticks start, so
    // the first tick finds nothing old to send or finish.
    Link().m_queue.clear();
    Link().m_strReply.clear();
    Link().m_bLineFree = true;
    Link().StartTicks();
    return true;
}

void DriveLinkFixture::CloseScriptedLine() {
    frame->GoOffline();
    frame->m_nRequest = REQ_IDLE;
}

bool DriveLinkFixture::SendPoll(ScriptedLine& line) {
    frame->m_nRequest = REQ_IDLE;
    frame->SetMode(MODE_STATUS);
    Link().SendCodedRequest(CMD_STATUS, QString(), 0, false, "00000000");
    // The clock is manual, so this step supplies the tick on which the request goes out; ReadFrame
    // then collects it from the other end.
    Clock::advance(std::chrono::milliseconds(kTerminalTickMs));
    return line.ReadFrame() == kStatusPoll;
}

}  // namespace linktest
