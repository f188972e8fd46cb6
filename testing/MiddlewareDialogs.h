#pragma once

// The middleware's dialogs held open for a test. Their script file
// (KIVO_MIDDLEWARE_DIALOGS) is replaced by a pipe, which the middleware
// reads when a dialog opens: the dialog stays open until the test writes
// the answers into it (the whole script, as the middleware counts the
// lines it has used). The file comes back afterwards.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/Files.h"

namespace kivo::testing {

class MiddlewareDialogPipe {
public:
    MiddlewareDialogPipe(std::filesystem::path file, std::string script)
        : m_file(std::move(file)), m_script(std::move(script)) {
        std::error_code ec;
        std::filesystem::remove(m_file, ec);
        m_bMade = ::mkfifo(m_file.c_str(), 0600) == 0;
    }
    ~MiddlewareDialogPipe() {
        if (m_fd >= 0) ::close(m_fd);
        std::error_code ec;
        std::filesystem::remove(m_file, ec);
        platform::files::writeFileAtomic(m_file, m_script, ec);
    }
    MiddlewareDialogPipe(const MiddlewareDialogPipe&) = delete;
    MiddlewareDialogPipe& operator=(const MiddlewareDialogPipe&) = delete;

    bool Made() const { return m_bMade; }
    // Opened once the middleware reads it: its dialog is open then.
    bool Open() {
        std::lock_guard lock(m_mutex);
        if (m_fd < 0) m_fd = ::open(m_file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return m_fd >= 0;
    }
    // Whether the answers went: false while no dialog is open (yet), true
    // once they went.
    bool Answer() {
        if (!Open()) return false;
        std::lock_guard lock(m_mutex);
        if (m_fd < 0) return true;
        [[maybe_unused]] const ssize_t written = ::write(m_fd, m_script.data(), m_script.size());
        ::close(m_fd);
        m_fd = -1;
        return true;
    }

private:
    std::filesystem::path m_file;
    std::string m_script;
    bool m_bMade = false;
    std::mutex m_mutex;
    int m_fd = -1;
};

// A user who, once the middleware's dialog shows, closes the program's
// windows with the window system (their close boxes) and answers the
// dialog when the program has had the closes, or after ten seconds. On a
// thread of its own, while the test runs the program's command.
class ClosingUser {
public:
    ClosingUser(MiddlewareDialogPipe& pipe, std::vector<QWindow*> closeBoxes)
        : m_thread([this, &pipe, closeBoxes = std::move(closeBoxes)] { Run(pipe, closeBoxes); }) {}
    ~ClosingUser() { Finish(); }
    ClosingUser(const ClosingUser&) = delete;
    ClosingUser& operator=(const ClosingUser&) = delete;

    // Waits for the user's end; whether the dialog showed and the program
    // had the closes while it did.
    bool Finish() {
        if (m_thread.joinable()) m_thread.join();
        return m_bShown && *m_pReached;
    }

private:
    void Run(MiddlewareDialogPipe& pipe, const std::vector<QWindow*>& closeBoxes) {
        using std::chrono::milliseconds;
        for (int i = 0; i < 200 && !pipe.Open(); ++i) std::this_thread::sleep_for(milliseconds(50));
        m_bShown = pipe.Open();
        if (m_bShown) {
            for (QWindow* window : closeBoxes) QCoreApplication::postEvent(window, new QCloseEvent);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [reached = m_pReached] { *reached = true; },
                Qt::QueuedConnection);
        }
        for (int i = 0; i < 100 && m_bShown && !*m_pReached; ++i)
            std::this_thread::sleep_for(milliseconds(100));
        for (int i = 0; i < 200 && !pipe.Answer(); ++i) std::this_thread::sleep_for(milliseconds(50));
    }

    std::atomic<bool> m_bShown{false};
    std::shared_ptr<std::atomic<bool>> m_pReached = std::make_shared<std::atomic<bool>>(false);
    std::thread m_thread;
};

// A user who, once the middleware's dialog shows, has the program asked to
// close (`ask`, on the user's own thread) and leaves the dialog open (the
// pipe's script ends with an "open" answer). When the program's call has
// not come back ten seconds later, `giveUp` ends the wait (it ends the
// middleware, say), so that a program that keeps the dialog open fails its
// test instead of hanging it.
class CloseAskingUser {
public:
    using Clock = std::chrono::steady_clock;
    CloseAskingUser(MiddlewareDialogPipe& pipe, std::function<void()> ask, std::function<void()> giveUp)
        : m_thread(
              [this, &pipe, ask = std::move(ask), giveUp = std::move(giveUp)] { Run(pipe, ask, giveUp); }) {}
    ~CloseAskingUser() { Returned(); }
    CloseAskingUser(const CloseAskingUser&) = delete;
    CloseAskingUser& operator=(const CloseAskingUser&) = delete;

    // The program's call has come back: when the close was asked for
    // (none: the dialog never showed).
    std::optional<Clock::time_point> Returned() {
        m_bReturned = true;
        if (m_thread.joinable()) m_thread.join();
        return m_asked;
    }

private:
    void Run(MiddlewareDialogPipe& pipe, const std::function<void()>& ask,
             const std::function<void()>& giveUp) {
        using std::chrono::milliseconds;
        for (int i = 0; i < 200 && !pipe.Open() && !m_bReturned; ++i)
            std::this_thread::sleep_for(milliseconds(50));
        if (!pipe.Open()) return;
        m_asked = Clock::now();
        ask();
        for (int i = 0; i < 200 && !pipe.Answer(); ++i) std::this_thread::sleep_for(milliseconds(50));
        for (int i = 0; i < 100 && !m_bReturned; ++i) std::this_thread::sleep_for(milliseconds(100));
        if (!m_bReturned) giveUp();
    }

    std::atomic<bool> m_bReturned{false};
    std::optional<Clock::time_point> m_asked;  // the user's thread's until it is joined
    std::thread m_thread;
};

}  // namespace kivo::testing
