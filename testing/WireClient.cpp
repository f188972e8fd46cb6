/*
 * Speaks the link's frames over a raw socket, with poll bounding the waits once connected.
 * Received bytes gather in inbox_, from which frame() takes one frame at a time; greet() and
 * serve() both read through it, so what arrives behind the welcome is kept for serve().
 * closedWithin() reads the socket directly and drops the bytes, so it belongs at the end of an
 * exchange.
 */
#include "testing/WireClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/com/remote/Endpoint.h"
#include "testing/LinkMessages.h"

namespace kivo::testing {
namespace {

namespace remote = platform::com::remote;
using remote::FrameKind;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kSendTime{5000};
constexpr milliseconds kWelcomeTime{5000};
constexpr int32_t kNoInterface = static_cast<int32_t>(0x80004002u);

// Never negative, as poll would take that as a wait without end. Rounds down: 0.9 ms left counts
// as 0.
int msLeft(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

WireClient::WireClient(const std::filesystem::path& endpoint) : fd_(remote::connectTo(endpoint)) {}

WireClient::~WireClient() {
    if (fd_ >= 0) ::close(fd_);
}

bool WireClient::greet() {
    if (!connected() || !send(remote::greetingFrame(remote::Role::Client))) return false;
    const std::optional<std::string> welcome = frame(kWelcomeTime);
    return welcome && remote::greeterOf(*welcome) == remote::Role::Server;
}

bool WireClient::send(std::string_view bytes) {
    const auto end = Clock::now() + kSendTime;
    for (std::size_t sent = 0; sent < bytes.size();) {
        // MSG_NOSIGNAL makes a broken link an error instead of a SIGPIPE that ends the process;
        // MSG_DONTWAIT keeps a full socket buffer from blocking past the deadline, so the waiting
        // is left to poll.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        pollfd p{fd_, POLLOUT, 0};
        if (msLeft(end) == 0 || ::poll(&p, 1, msLeft(end)) < 0) return false;
    }
    return true;
}

bool WireClient::send(FrameKind kind, const remote::WireWriter& payload) {
    std::string bytes;
    remote::appendFrame(bytes, kind, payload.data());
    return send(bytes);
}

std::optional<std::string> WireClient::serve(milliseconds time, uint64_t callId, bool answerQueries) {
    const auto end = Clock::now() + time;
    // Even with no time left, frame() hands out a frame already in inbox_, so buffered frames are
    // still answered after the deadline.
    while (const std::optional<std::string> got = frame(milliseconds(msLeft(end)))) {
        remote::WireReader r(*got);
        const auto kind = static_cast<FrameKind>(r.u8());
        const uint64_t id = r.u64();
        if (kind == FrameKind::Return && callId != 0 && id == callId) {
            // Read only to step over it: the outputs behind it are returned whatever its value.
            r.i32();
            return std::string(r.bytes());
        }
        remote::WireWriter answer;
        if (kind == FrameKind::Ping) {
            answer.u8(1);  // alive
            send(FrameKind::Pong, answer);
        } else if (kind == FrameKind::Post || kind == FrameKind::PostTidy) {
            answer.u64(id);
            answer.i32(0);
            send(FrameKind::Done, answer);
        } else if (kind == FrameKind::Query && answerQueries) {
            answer.u64(id);
            answer.i32(kNoInterface);
            answer.bytes("", 0);
            send(FrameKind::Return, answer);
        }
    }
    return std::nullopt;
}

bool WireClient::closedWithin(milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (msLeft(end) > 0) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, msLeft(end)) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        // recv gives 0 when the peer has closed; a reset counts as closed too, while EAGAIN and
        // EINTR only mean another round.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return true;
    }
    return false;
}

std::optional<std::string> WireClient::frame(milliseconds time) {
    const auto end = Clock::now() + time;
    for (;;) {
        // Comes before the poll because one recv may have brought several frames, and the socket
        // may stay silent after them.
        if (std::optional<std::string> got = takeLinkFrame(inbox_)) return got;
        pollfd p{fd_, POLLIN, 0};
        if (msLeft(end) == 0 || ::poll(&p, 1, msLeft(end)) <= 0) return std::nullopt;
        char buffer[65536];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) return std::nullopt;
        inbox_.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace kivo::testing
