// Any bytes as what a local server sends its client after its greeting:
// messages of [kind][length, 2 bytes][payload], each framed as a server
// frames it (with a first byte of 0xFF, the rest goes on the socket as it
// is). The client creates an object, calls it and hands it an object of its
// own; for each of its requests the server says what comes next, up to and
// with the next answer (kind 6), and after the last it stops talking. What
// the client reads never leads it outside what came, and every call ends
// once the server has nothing more to say.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/TaskMemory.h"
#include "platform/com/remote/Connection.h"
#include "platform/com/tests/RemoteTestInterfaces.h"
#include "platform/queue/MessageQueue.h"
#include "testing/Fuzz.h"
#include "testing/LinkMessages.h"

namespace remote = platform::com::remote;
using kivo::testing::fuzzCheck;

namespace {

using remote::FrameKind;

// Kinds of the client's frames that ask for an answer.
constexpr FrameKind kRequests[] = {FrameKind::Create, FrameKind::Call, FrameKind::Query};

// The server's turns: each up to and with an answer.
std::vector<std::string> turns(const uint8_t* data, size_t size) {
    if (size > 0 && data[0] == 0xFF) return {std::string(reinterpret_cast<const char*>(data) + 1, size - 1)};
    std::vector<std::string> out(1);
    kivo::testing::forEachLinkMessage(data, size, [&](FrameKind kind, std::string_view payload) {
        remote::appendFrame(out.back(), kind, payload);
        if (kind == FrameKind::Return) out.emplace_back();
    });
    return out;
}

// The server's side: a turn for each request the client sends, then
// silence; it reads until the client has gone.
void serve(int fd, std::vector<std::string> said) {
    std::size_t next = 0;
    std::string inbox;
    char buffer[65536];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        inbox.append(buffer, static_cast<std::size_t>(n));
        while (const std::optional<std::string> frame = kivo::testing::takeLinkFrame(inbox)) {
            if (frame->empty() || std::find(std::begin(kRequests), std::end(kRequests),
                                            static_cast<FrameKind>(frame->front())) == std::end(kRequests))
                continue;
            if (next < said.size()) ::send(fd, said[next].data(), said[next].size(), MSG_NOSIGNAL);
            if (++next >= said.size()) ::shutdown(fd, SHUT_WR);
        }
    }
}

void useObject(comtest::IRemoteTest& test) {
    int32_t value = 0;
    test.Add(1, 2, &value);
    char16_t* copy = nullptr;
    test.Echo(u"echo", &copy);
    platform::com::taskFree(copy);
    auto* sink = new comtest::EventSink;
    test.Subscribe(sink);
    sink->Release();
    test.ProcessId(&value);
    test.LiveObjects(&value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A request whose answer never comes fails after the silence time: a
    // short one, as the tests' servers have.
    static const bool registered =
        (setenv("KIVO_COM_SILENCE_MS", "20", 0), comtest::registerRemoteTestInterfaces(), true);
    (void)registered;
    int fds[2];
    fuzzCheck(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0, "no socket pair");
    const std::string greeting = remote::greetingFrame(remote::Role::Server);
    fuzzCheck(::send(fds[1], greeting.data(), greeting.size(), MSG_NOSIGNAL) ==
                  static_cast<ssize_t>(greeting.size()),
              "the greeting did not go");
    std::thread server(serve, fds[1], turns(data, size));

    remote::Connection::Events events;
    events.mainThread = platform::queue::currentThreadId();
    auto connection =
        remote::Connection::open(fds[0], remote::Role::Client, events, remote::Connection::Reading::ByOwner);
    if (connection) {
        void* raw = nullptr;
        if (platform::com::succeeded(
                connection->create(comtest::kSharedClassId, comtest::IRemoteTest::iid, &raw)) &&
            raw) {
            auto* test = static_cast<comtest::IRemoteTest*>(raw);
            useObject(*test);
            test->Release();
        }
        platform::queue::MessageQueue::current().pumpPending();
        connection->close();
        connection.reset();  // its socket goes with it: the server hears the client go
    }
    platform::queue::MessageQueue::current().pumpPending();
    server.join();
    ::close(fds[1]);
    return 0;
}
