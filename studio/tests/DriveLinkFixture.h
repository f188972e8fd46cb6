#pragma once

// What the drive link's tests share: KivoStudio started offscreen with the
// framework clock moved by hand, the simulated drive on a pseudo-terminal,
// a bare pseudo-terminal on which a test plays the drive itself, and the
// ways to move the link's tick along.
//
// Helpers that can fail return false; callers check them with QVERIFY.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include <sys/types.h>

#include "platform/serial/PseudoTerminal.h"
#include "simulators/drive/DriveServer.h"
#include "studio/app/PVLApp.h"

class CMainFrame;
class CTerminalDlg;

namespace linktest {

// Generous guards for what the other thread or the event loop must do.
inline constexpr int kGuardMs = 20000;
inline constexpr auto kGuard = std::chrono::milliseconds(kGuardMs);

// The identification as the program sends it to node 0, and the watch
// request of the Variables window that follows once the drive is accepted.
extern const std::vector<std::string> kIdentification;
extern const char* const kStatusPoll;
// The virtual gateway PLC of the remote link.
extern const QString kGateway;

// The far end of a bare line, played by the test.
class ScriptedLine {
public:
    bool IsOpen() const { return !m_line.portName().empty(); }
    QString Port() const { return QString::fromStdString(m_line.portName()); }

    // The next frame the program sent, up to its CR; empty when none came.
    std::string ReadFrame(std::chrono::milliseconds wait = kGuard);
    bool NothingSent() { return ReadFrame(std::chrono::milliseconds(0)).empty(); }
    void Write(std::string_view bytes) { m_line.write(bytes, kGuard); }

private:
    platform::serial::PseudoTerminal m_line;
    std::string m_pending;
};

std::vector<std::string> ReceivedAfter(drivesim::DriveServer& drive, std::size_t first);

// The drive values that give the gains of autotuning's worked example: an
// inertia ratio of 100 %, 0F07 and 0F0C of 100, and the encoder flag set.
void GiveWorkedExampleValues(drivesim::DriveServer& drive);

// Another program holding a PLC of the remote link's gateway exclusively, as
// QF-Net holds the PLC it has open: a middleware client in a process of its
// own (rlyapi_plc_client) that keeps a PLC of that configuration open until
// it is let go.
class GatewayHolder {
public:
    explicit GatewayHolder(const QString& config);
    ~GatewayHolder() { LetGo(); }
    GatewayHolder(const GatewayHolder&) = delete;
    GatewayHolder& operator=(const GatewayHolder&) = delete;

    // The PLC is open in the other process.
    bool IsHolding() const { return m_bHolding; }
    // The other process ended, the PLC with it; false when it would not end.
    bool LetGo();

private:
    pid_t m_pid = 0;
    bool m_bHolding = false;
};

class DriveLinkFixture {
public:
    // Starts the program for drive version 3.26 with a manual clock.
    bool Start();
    // The same with the middleware server installed for the test and the
    // settings file asking for the middleware link (`remote`: through a
    // gateway PLC).
    bool StartWithMiddleware(bool remote = false);
    // The middleware server installed for the test, its link not chosen.
    bool InstallMiddleware();
    // Closes the program, unless a test has ended it (frame null).
    void Finish();

    CTerminalDlg& Link();
    QString PaneText(unsigned nID);
    bool PaneHasIcon(unsigned nID);

    // The port of the link in use: the program's own, or the middleware's
    // direct PLC's, or the line behind the serial unit of a virtual gateway
    // PLC "Gateway" (unit address 128), which becomes the link's PLC.
    void UsePort(const QString& port);
    // A simulated drive with the shipped catalog, set as the port of the link in use.
    std::unique_ptr<drivesim::DriveServer> StartDrive(const drivesim::DriveIdentity& identity = {});

    // One tick of the link; a frame it sends is answered (or its answer
    // dropped) before it returns, unless the link stops meanwhile.
    void Tick();
    // Ticks until `done`, at most `ticks` times.
    bool RunUntil(const std::function<bool()>& done, int ticks = 1000);
    // Ticks until a frame is in flight, without waiting for its reply.
    bool TickUntilSent(int ticks = 200);
    // Moves the clock on in ticks without waiting for replies (a silent or
    // talkative line).
    void Advance(int ms);

    bool Identified();
    // On line with the drive, its identification answered.
    bool GoOnline(drivesim::DriveServer& drive);
    // The next status poll, answered.
    bool Poll();

    // A bare line that the program has open with its tick running and reply
    // checksums enforced.
    bool OpenScriptedLine(ScriptedLine& line);
    void CloseScriptedLine();
    // Queues a coded status request and reads it off the line.
    bool SendPoll(ScriptedLine& line);

    CPVLApp app;
    CMainFrame* frame = nullptr;
};

}  // namespace linktest
