// A program whose end has begun (as exit() marks it), where nothing may
// start any more: a link it opens then (over a socket pair, both sides in
// this process) is refused on both sides once they have greeted, and no
// reader thread starts; a call of the library that would show a server's
// dialog from a thread of its own answers as for a lost server, and its
// thread never starts. It writes "nothing started", or "bad <what>".

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "frame/DialogCall.h"
#include "platform/com/remote/Connection.h"
#include "platform/process/ProcessEnd.h"

namespace {

namespace remote = platform::com::remote;

void say(const std::string& line) {
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line.data(), line.size());
}

std::size_t threadCount() {
    std::error_code ec;
    std::size_t threads = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++threads;
    return threads;
}

// Whether the threads come back to `count` within moments: a thread that
// has been joined may be listed a little longer.
bool threadsReturnTo(std::size_t count) {
    for (const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         std::chrono::steady_clock::now() < limit; std::this_thread::sleep_for(std::chrono::milliseconds(10)))
        if (threadCount() == count) return true;
    return false;
}

}  // namespace

int main() {
    bool good = true;
    const auto bad = [&](const std::string& what) {
        say("bad " + what + "\n");
        good = false;
    };
    platform::process::markEnding();

    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 1;
    std::shared_ptr<remote::Connection> server, client;
    std::thread serverSide([&] { server = remote::Connection::open(fds[0], remote::Role::Server, {}); });
    // Counted once a thread has started (a sanitizer starts one of its own
    // with the first), without that one.
    const std::size_t threads = threadCount() - 1;
    client = remote::Connection::open(fds[1], remote::Role::Client, {});
    serverSide.join();
    if (client) bad("client link");
    if (server) bad("server link");
    if (!threadsReturnTo(threads)) bad("reader thread");

    bool ran = false;
    const platform::com::HRESULT answer = CallShowingDialog([&] {
        ran = true;
        return platform::com::S_OK;
    });
    if (ran || answer != platform::com::RPC_E_DISCONNECTED) bad("dialog call");

    if (good) say("nothing started\n");
    return 0;
}
