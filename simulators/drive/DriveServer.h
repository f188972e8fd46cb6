#pragma once

// The simulated drive on a serial line: a pseudo-terminal registered as a
// COM port (the one a simulator that ended had, else the first free one;
// PortMap.h), served by a thread of its own from construction to
// destruction. Once constructed with isOpen() true the drive answers: a
// client may open the port at once (bytes written before the thread looks
// wait in the line).
//
// The thread holds the drive while it answers; tests reach it through
// withDrive(), which takes the same lock, and read the frame log, which
// guards itself, at any time.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/serial/PseudoTerminal.h"
#include "simulators/drive/Drive.h"

namespace drivesim {

class DriveServer {
public:
    explicit DriveServer(const DriveOptions& options);
    DriveServer(const DriveServer&) = delete;
    DriveServer& operator=(const DriveServer&) = delete;
    // Stops serving; then the port is unregistered and the line closed.
    ~DriveServer();

    // The line is open, registered and served; error() tells why not.
    bool isOpen() const { return thread_.joinable(); }
    const std::string& error() const { return error_; }
    // "COM3" and "/dev/pts/4".
    const std::string& portName() const { return pty_.portName(); }
    const std::filesystem::path& devicePath() const { return pty_.devicePath(); }

    // Runs `f` on the drive while the serving thread keeps off it.
    template <typename F>
    decltype(auto) withDrive(F&& f) {
        std::lock_guard lock(driveMutex_);
        return f(drive_);
    }
    FrameLog& log() { return drive_.log(); }

    // The hold fault: true once a reply is held back (within `limit`);
    // release() lets it go. A held reply goes anyway after 10 s or when the
    // server stops.
    bool waitUntilHolding(std::chrono::milliseconds limit);
    void release();

private:
    void serve();
    // Waits until the stop event is set or `timeout` passes; true when stopped.
    bool waitForStop(int timeoutMs) const;
    void send(const Drive::Output& output);
    // Waits until release() or the stop; true when stopped.
    bool hold();

    platform::serial::PseudoTerminal pty_;
    std::mutex driveMutex_;  // guards drive_ (its frame log guards itself)
    Drive drive_;
    int stopEvent_ = -1;
    std::mutex holdMutex_;  // guards holding_, released_ and stopping_
    std::condition_variable holdChanged_;
    bool holding_ = false;
    bool released_ = false;
    bool stopping_ = false;
    std::string error_;
    std::thread thread_;
};

}  // namespace drivesim
