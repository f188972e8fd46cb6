#pragma once

// KivoStudio offscreen, on the real clock and the real event loop, on line
// with the simulated drive on a pseudo-terminal, set to its port as
// scripts/run.sh sets it. Frames are counted in the drive's frame log.

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <memory>
#include <string>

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
    // Empty when on line; else why not.
    std::string Start();
    ~OnLineStudio();

    CPVLApp& App() { return m_app; }
    CMainFrame& Frame() { return *m_frame; }
    CTerminalDlg& Link();
    drivesim::FrameLog& DriveLog() { return m_server->log(); }

    bool LinkIdle();

    // Runs the event loop until `done` or `guard` has passed; whether done.
    template <typename Done>
    static bool RunUntil(Done done, Clock::duration guard) {
        const auto end = Clock::now() + guard;
        while (!done()) {
            if (Clock::now() > end) return false;
            // The link's tick wakes the loop at least every 10 ms.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

private:
    std::unique_ptr<drivesim::DriveServer> m_server;
    framework::ModalScript m_script;
    CPVLApp m_app;
    CMainFrame* m_frame = nullptr;
};

}  // namespace benchstudio
