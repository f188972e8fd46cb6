// A program that loads the library for a while and frees it again: four
// threads open an instance each and call for 300 ms (a project opened with
// a procedure and closed, the system's configuration), end their instances
// and are joined; then the library is freed (the first argument: its path;
// the second: a folder for the projects). The server (the third argument:
// its process) is held stopped from just before the instances end until the
// library has been freed, so that its releases of the library's objects
// come after that, as a busy server's may. They then run (this program
// keeps the platform's code, which reads them, loaded itself): it writes
// "unloaded" once they have, or "bad <what>". A crash ends it with its
// signal.

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/remote/Connection.h"
#include "platform/loader/Library.h"
#include "platform/process/Process.h"
#include "rlyapi.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kThreads = 4;

void say(const std::string& line) {
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line.data(), line.size());
}

void heard(const char*, intptr_t) {}

struct Exports {
    decltype(&::RLYInitialize) initialize;
    decltype(&::RLYUninitialize) uninitialize;
    decltype(&::RLYOpenProjectEx) open;
    decltype(&::RLYCloseProject) close;
    decltype(&::RLYGetSystemConfig) systemConfig;
};

// Calls until `until`, and ends the instance once the server has been
// stopped (`ending`'s second phase); false when a call fails.
bool callFor(const Exports& rly, std::string path, Clock::time_point until, std::barrier<>& ending) {
    bool ok = rly.initialize() == 0;
    path.resize(1025);
    while (ok && Clock::now() < until) {
        uint16_t h = 0;
        uint32_t clients = 0;
        ok = rly.open(nullptr, path.data(), 5, &h, &heard, 0) == 0x0500 && rly.close(h) == 0x0500 &&
             rly.systemConfig(5, &clients) == 0x0500;
    }
    ending.arrive_and_wait();
    ending.arrive_and_wait();
    return rly.uninitialize() == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 1;
    const pid_t server = static_cast<pid_t>(std::stol(argv[3]));
    {
        platform::loader::Library library(argv[1]);
        if (!library.isLoaded()) {
            say("bad load " + library.error() + "\n");
            return 1;
        }
        const Exports rly{library.function<decltype(&::RLYInitialize)>("RLYInitialize"),
                          library.function<decltype(&::RLYUninitialize)>("RLYUninitialize"),
                          library.function<decltype(&::RLYOpenProjectEx)>("RLYOpenProjectEx"),
                          library.function<decltype(&::RLYCloseProject)>("RLYCloseProject"),
                          library.function<decltype(&::RLYGetSystemConfig)>("RLYGetSystemConfig")};
        const auto until = Clock::now() + std::chrono::milliseconds(300);
        std::atomic<int> failed{0};
        std::barrier<> ending(kThreads + 1);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                const std::string path = std::string(argv[2]) + "/Unloading" + std::to_string(i) + ".rly";
                if (!callFor(rly, path, until, ending)) failed.fetch_add(1);
            });
        ending.arrive_and_wait();
        ::kill(server, SIGSTOP);
        for (const auto limit = Clock::now() + std::chrono::seconds(10);
             !platform::process::isStopped(server) && Clock::now() < limit;)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ending.arrive_and_wait();
        for (std::thread& thread : threads) thread.join();
        if (failed) say("bad calls\n");
    }
    ::kill(server, SIGCONT);
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (platform::com::remote::heldForPeers() != 0) {
        if (Clock::now() > deadline) {
            say("bad: the releases did not come\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    say("unloaded\n");
    return 0;
}
