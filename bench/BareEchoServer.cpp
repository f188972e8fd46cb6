/*
 * Runs a minimal request-and-answer exchange over a Unix-domain stream socket, as a baseline for
 * timings. The constructor sets up the listener and epoll and then starts one thread, which
 * accepts clients, counts the bytes each has sent and answers every complete request. Clients
 * connect and make round trips through static functions that need no server object, only its path.
 * The destructor sets the stop flag and joins the thread before it closes the descriptors they
 * share.
 */
#include "bench/BareEchoServer.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <unordered_map>

namespace kivo::bench {
namespace {

// The frames of a small RLYPLCCommandEx: the call, then its answer and the
// reply together.
constexpr std::size_t kRequest = 72;
constexpr std::size_t kAnswer = 62;
constexpr int kServeTick = 100;      // ms: how soon the thread sees that it is to stop
constexpr int kAnswerLimit = 10000;  // ms: a client waits no longer for its answer

sockaddr_un addressOf(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy stops one byte short of the zeroed array, so the path always ends in a null.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

}  // namespace

BareEchoServer::BareEchoServer(std::filesystem::path path) : path_(std::move(path)) {
    const sockaddr_un address = addressOf(path_);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = listener_;
    if (listener_ < 0 || epoll_ < 0 ||
        ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0 || ::epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_, &e) != 0) {
        // Without a listener no thread starts, and the -1 makes listening() return false. The
        // epoll descriptor is left to the destructor.
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
        return;
    }
    // Started last, so that serve() finds both descriptors ready.
    thread_ = std::thread(&BareEchoServer::serve, this);
}

BareEchoServer::~BareEchoServer() {
    stop_ = true;
    // The wait for the thread lasts about one kServeTick when no client is active, since serve()
    // tests the flag only between waits.
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
    if (epoll_ >= 0) ::close(epoll_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

void BareEchoServer::serve() {
    // The clients, each with the bytes of its request that are not complete yet.
    std::unordered_map<int, std::size_t> partial;
    char buffer[4096];
    const std::string answer(kAnswer, 'a');
    while (!stop_) {
        epoll_event ready[64];
        const int n = ::epoll_wait(epoll_, ready, 64, kServeTick);
        // A failed wait gives -1, so the loop is skipped and the stop flag is tested again.
        for (int i = 0; i < n; ++i) {
            const int fd = ready[i].data.fd;
            if (fd == listener_) {
                const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                epoll_event e{};
                e.events = EPOLLIN;
                e.data.fd = client;
                if (client >= 0 && ::epoll_ctl(epoll_, EPOLL_CTL_ADD, client, &e) == 0)
                    partial[client] = 0;
                else if (client >= 0)
                    ::close(client);
                continue;
            }
            // One read per event is enough: epoll is level-triggered here and reports the
            // descriptor again while bytes remain.
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
                ::close(fd);
                partial.erase(fd);
                continue;
            }
            std::size_t& taken = partial[fd];
            // A stream keeps no message borders, so only bytes are counted. With 100 bytes in, one
            // answer goes out and 28 stay counted; the next 44 complete another request.
            for (taken += static_cast<std::size_t>(got); taken >= kRequest; taken -= kRequest)
                ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
    }
    for (const auto& [fd, taken] : partial) ::close(fd);
}

int BareEchoServer::connectTo(const std::filesystem::path& path) {
    const sockaddr_un address = addressOf(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

bool BareEchoServer::roundTrip(int fd) {
    char buffer[kRequest] = {};
    if (::send(fd, buffer, kRequest, MSG_NOSIGNAL) != static_cast<ssize_t>(kRequest)) return false;
    // The answer may come in pieces, so reads add up until 62 bytes are in. The time limit applies
    // to each wait, not to the whole answer.
    for (std::size_t got = 0; got < kAnswer;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kAnswerLimit) <= 0) return false;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace kivo::bench
