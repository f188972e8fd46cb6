// A client whose main thread calls exit() while other threads are inside
// library calls: four threads open and close a project each (the first
// argument, with the thread's number added) and ask for the system's
// configuration, over and over. Once each has been round once, it writes
// "exiting" and calls exit(0).
//
// As the process ends, once the library has closed its links, it waits for
// every thread to finish a call begun after that, and writes "ended" when
// no socket is open then (nothing was started anew). A call that answers
// anything but success, or as for a lost server once the exit has begun
// (and only so once the links are closed), is written out as
// "bad <call> <result>".

#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "rlyapi.h"

namespace {

constexpr int kThreads = 4;
constexpr RLYRESULT kNoServer = 0x8107;
constexpr RLYRESULT kInitFail = 0x8007;

// Straight to the descriptor: stdio may be going with the process.
void say(const std::string& line) {
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line.data(), line.size());
}

void bad(const char* call, RLYRESULT result) {
    char line[64];
    std::snprintf(line, sizeof line, "bad %s %04X\n", call, static_cast<unsigned>(result));
    say(line);
}

std::size_t openSockets() {
    std::size_t sockets = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec))
        sockets += std::filesystem::read_symlink(entry.path(), ec).string().starts_with("socket:");
    return sockets;
}

std::atomic<bool> exiting{false};
std::atomic<int> rounds{0};

// Made before the library's first call: as the process ends, it goes after
// the library has closed its links (which that call made), and before the
// library's own objects.
class EndWatch {
public:
    ~EndWatch() {
        std::unique_lock lock(mutex_);
        ended_ = true;
        if (!answered_.wait_for(lock, std::chrono::seconds(10),
                                [this] { return answeredAfter_ == kThreads; }))
            say("bad: calls begun after the end did not come back\n");
        else if (const std::size_t sockets = openSockets())
            say("bad: " + std::to_string(sockets) + " sockets open after the end\n");
        else
            say("ended\n");
    }

    // Runs the call `call` of the thread `thread`, which answers `success`,
    // or `lost` as its server's loss would once the exit has begun, and
    // only that once the links are closed.
    template <class Call>
    RLYRESULT run(int thread, const char* name, RLYRESULT success, RLYRESULT lost, Call call) {
        const bool after = isEnded();
        const RLYRESULT result = call();
        if (after ? result != lost
                  : result != success && !(exiting && (result == lost || result == kNoServer)))
            bad(name, result);
        if (after && !std::exchange(answeredBy_[thread], true)) {
            std::lock_guard lock(mutex_);
            ++answeredAfter_;
            answered_.notify_one();
        }
        return result;
    }

private:
    bool isEnded() {
        std::lock_guard lock(mutex_);
        return ended_;
    }

    std::mutex mutex_;  // guards ended_ and answeredAfter_
    std::condition_variable answered_;
    bool ended_ = false;
    int answeredAfter_ = 0;
    std::array<bool, kThreads> answeredBy_{};  // each its thread's own
} watch;

void callForever(int thread, const std::string& path) {
    watch.run(thread, "RLYInitialize", 0, kInitFail, [] { return RLYInitialize(); });
    for (int round = 0;; ++round) {
        std::string name = path;
        name.resize(1025);
        uint16_t h = 0;
        const RLYRESULT opened = watch.run(thread, "RLYOpenProjectEx", 0x0500, kNoServer, [&] {
            return RLYOpenProjectEx(nullptr, name.data(), 5, &h, nullptr, 0);
        });
        // A project lost with its server closes all the same.
        if (opened == 0x0500)
            watch.run(thread, "RLYCloseProject", 0x0500, 0x0500, [&] { return RLYCloseProject(h); });
        uint32_t clients = 0;
        watch.run(thread, "RLYGetSystemConfig", 0x0500, kNoServer,
                  [&] { return RLYGetSystemConfig(5, &clients); });
        if (round == 0) {
            rounds.fetch_add(1);
            rounds.notify_one();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    for (int i = 0; i < kThreads; ++i)
        std::thread(callForever, i, std::string(argv[1]) + std::to_string(i) + ".rly").detach();
    for (int done = 0; done < kThreads; done = rounds.load()) rounds.wait(done);
    say("exiting\n");
    exiting = true;
    std::exit(0);
}
