// A program whose end has begun (as exit() marks it), where nothing may
// start any more: a link it opens then (over a socket pair, both sides in
// this process) is refused on both sides once they have greeted, and no
// reader thread starts; a call of the library that would show a server's
// dialog from a thread of its own answers as for a lost server, and its
// thread never starts. It writes "nothing started", or "bad <what>".

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "frame/DialogCall.h"
#include "platform/com/remote/Connection.h"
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

    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 1;
    std::shared_ptr<remote::Connection> server, client;
    std::thread serverSide([&] { server = remote::Connection::open(fds[0], remote::Role::Server, {}); });
    // Counted once a thread has started (a sanitizer starts one of its own
    // with the first), without that one.
    const std::size_t threads = kivo::testing::threadCount() - 1;
    client = remote::Connection::open(fds[1], remote::Role::Client, {});
    serverSide.join();
    if (client) bad("client link");
    if (server) bad("server link");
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
