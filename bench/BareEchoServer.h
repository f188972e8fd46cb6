#pragma once

// The baseline of the middleware's scaling benchmark: what the machine
// itself gives for the same round trips, with nothing of ours in the way.
// A server thread answers each request of its clients on a Unix-domain
// stream socket at once with a fixed answer, the sizes of the middleware's
// frames for a small command; a client sends, sleeps in poll() until the
// answer is there and reads it, as a client of the middleware does.

#include <atomic>
#include <filesystem>
#include <thread>

namespace kivo::bench {

class BareEchoServer {
public:
    // Listens at `path` (removed again at the end); the thread starts at once.
    explicit BareEchoServer(std::filesystem::path path);
    ~BareEchoServer();
    BareEchoServer(const BareEchoServer&) = delete;
    BareEchoServer& operator=(const BareEchoServer&) = delete;

    bool listening() const { return listener_ >= 0; }

    // A client's link to the server at `path`, or -1.
    static int connectTo(const std::filesystem::path& path);
    // One round trip on a client's link; false when the server is gone.
    static bool roundTrip(int fd);

private:
    void serve();

    std::filesystem::path path_;
    int listener_ = -1;
    int epoll_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace kivo::bench
