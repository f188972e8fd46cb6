#pragma once

// KivoStudio offscreen, on the real clock and the real event loop, on line
// with the simulated drive on a pseudo-terminal, set to its port as
// scripts/run.sh sets it, or reaching it through the middleware's direct
// link (the middleware server's own serial line on the same port). Frames
// are counted in the drive's frame log.

#include <QCoreApplication>
#include <chrono>
#include <memory>
#include <string>

#include "bench/RunUntil.h"
#include "framework/modal/ModalScript.h"
#include "simulators/drive/DriveServer.h"
#include "studio/app/PVLApp.h"

class CMainFrame;
class CTerminalDlg;

namespace benchstudio {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// Only a failure guard: a run that needs it has failed.
inline constexpr auto kGuard = std::chrono::seconds(20);

class OnLineStudio {
public:
    // Empty when on line (or, with `online` false, started and off line);
    // else why not.
    enum class Route { Serial, Middleware };
    std::string Start(bool online = true, Route route = Route::Serial);
    ~OnLineStudio();

    CPVLApp& App() { return m_app; }
    CMainFrame& Frame() { return *m_frame; }
    CTerminalDlg& Link();
    drivesim::FrameLog& DriveLog() { return m_server->log(); }
    drivesim::DriveServer& DriveServer() { return *m_server; }
    const std::string& PortName() const { return m_server->portName(); }

    bool LinkIdle();

    // Runs the event loop until `done` or `guard` has passed; whether done.
    template <typename Done>
    static bool RunUntil(Done done, Clock::duration guard) {
        return kivo::bench::RunUntil(done, guard);
    }

private:
    std::unique_ptr<drivesim::DriveServer> m_server;
    framework::ModalScript m_script;
    CPVLApp m_app;
    CMainFrame* m_frame = nullptr;
};

}  // namespace benchstudio
