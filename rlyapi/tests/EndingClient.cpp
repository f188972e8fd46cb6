// A program whose end has begun (as exit() marks it), where nothing may
// start any more: a link it opens then (over a socket pair) is refused on
// either side before it greets its peer, and no reader thread starts; a
// call of the library that would show a server's dialog from a thread of
// its own answers as for a lost server, and its thread never starts. It
// writes "nothing started", or "bad <what>".

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <latch>
#include <memory>
#include <string>
#include <thread>

#include "frame/DialogCall.h"
#include "platform/com/remote/Connection.h"
#include "platform/com/remote/Frame.h"
#include "platform/process/ProcessEnd.h"
#include "testing/LibraryLife.h"

namespace {

namespace remote = platform::com::remote;

void say(const std::string& line) {
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line.data(), line.size());
}

}  // namespace

int main() {
    bool good = true;
    const auto bad = [&](const std::string& what) {
        say("bad " + what + "\n");
        good = false;
    };
    platform::process::markEnding();

    std::latch checked(1);
    std::thread idle([&] { checked.wait(); });
    // Counted without it once it runs (a sanitizer starts a thread of its
    // own with the first).
    const std::size_t threads = kivo::testing::threadCount() - 1;
    for (const remote::Role role : {remote::Role::Client, remote::Role::Server}) {
        const bool client = role == remote::Role::Client;
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 1;
        // A client greets first; a server once it has been greeted.
        const std::string hello = remote::greetingFrame(remote::Role::Client);
        if (!client && ::write(fds[1], hello.data(), hello.size()) != static_cast<ssize_t>(hello.size()))
            return 1;
        if (remote::Connection::open(fds[0], role, {})) bad(client ? "client link" : "server link");
        char greeting = 0;
        if (::recv(fds[1], &greeting, 1, MSG_DONTWAIT) > 0)
            bad(client ? "client greeting" : "server greeting");
        ::close(fds[1]);
    }
    checked.count_down();
    idle.join();
    if (!kivo::testing::threadCountReturnsTo(threads, std::chrono::seconds(10))) bad("reader thread");

    bool ran = false;
    const platform::com::HRESULT answer = CallShowingDialog([&] {
        ran = true;
        return platform::com::S_OK;
    });
    if (ran || answer != platform::com::RPC_E_DISCONNECTED) bad("dialog call");

    if (good) say("nothing started\n");
    return 0;
}
