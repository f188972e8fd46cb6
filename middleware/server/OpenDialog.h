#pragma once

// One of the server's dialogs while it is open: shown by the dialog program
// kivo-middleware-config on the display of the program that asked for it,
// or held open by a script (see DialogHost). A thread of its own waits for
// the dialog's end, so that the server's main thread goes on serving
// meanwhile, and tells the main thread when it has come.
//
// close() closes it unanswered, as its Cancel would: the program is asked
// to end (as a Child, which reaches it and no later holder of its number,
// with or without a process descriptor), and killed when it has not ended
// within a moment (stopped, or deaf to the request), so that no close waits
// on it for long and none is left running or unreaped. A dialog program
// that cannot be started or held is said in the server's log.
//
// Made and used on the server's main thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "middleware/server/ClientDisplay.h"
#include "middleware/server/DialogExchange.h"
#include "platform/ipc/Event.h"
#include "platform/process/Child.h"
#include "platform/queue/MessageQueue.h"

namespace middleware {

class OpenDialog : public std::enable_shared_from_this<OpenDialog> {
public:
    // How long a dialog program asked to end may take before it is killed,
    // and how long a killed one may take to go.
    static constexpr std::chrono::milliseconds kCloseTime{1000};
    static constexpr std::chrono::milliseconds kKillTime{1000};

    // The dialog program showing `request` on `display`; null when it
    // cannot be started (the server's log says why).
    static std::shared_ptr<OpenDialog> show(const DialogRequest& request, const ClientDisplay& display);
    // A dialog shown by the program `command` starts, which passes no files.
    static std::shared_ptr<OpenDialog> start(const platform::process::Command& command);
    // A dialog its (scripted) user leaves open until it is closed, or
    // answers with `answer` after `delay`.
    static std::shared_ptr<OpenDialog> held(std::optional<DialogAnswer> answer,
                                            std::chrono::milliseconds delay);

    // Closes it and waits until its thread has gone.
    ~OpenDialog();
    OpenDialog(const OpenDialog&) = delete;
    OpenDialog& operator=(const OpenDialog&) = delete;

    // The dialog program's process (0 for a dialog held by a script).
    pid_t pid() const { return program_.pid(); }
    // Runs on this thread, through its queue, once the dialog has ended
    // (unless the dialog has gone first).
    void onEnded(std::function<void()> ended) { ended_ = std::move(ended); }
    // Closes it unanswered; it ends within kCloseTime + kKillTime.
    void close();
    // Once it has ended: what its user answered (nothing when it was
    // closed unanswered).
    DialogAnswer answer();
    // Waits until it has ended, serving this thread's messages meanwhile
    // (not the clients'): for a call made within the server, which is
    // answered only when it returns. A quit message closes the dialog, and
    // is posted again for the loop.
    DialogAnswer wait();

private:
    OpenDialog() = default;
    std::error_code startWatching();
    void watch();
    // The program, asked to end; killed when it does not.
    void endProgram();
    void removeFiles();

    platform::process::Child program_;
    std::filesystem::path requestFile_, answerFile_;
    std::optional<DialogAnswer> scripted_;  // a held dialog's answer, due at deadline_
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    bool due_ = false;  // the scripted answer was given (written by the thread before it ends)
    platform::ipc::Event closing_, done_;
    // The maker's queue is made now, so that the end is told to it even when
    // the program ends before anything else of that thread uses its queue.
    platform::queue::ThreadId owner_ = platform::queue::MessageQueue::current().owner();
    std::function<void()> ended_;
    std::thread watcher_;
};

}  // namespace middleware
