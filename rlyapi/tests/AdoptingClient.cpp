// A second client process of a project another client opened: takes the
// project's handle (the first argument), opens its PLC (the second), watches
// and sets the PLC's operating mode, and ends its use of the project.
// Writes a line per step: the step's name and its result in hexadecimal, and
// for a mode report the mode.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/queue/MessageQueue.h"
#include "rlyapi.h"

namespace {

void report(const char* step, unsigned value) {
    std::printf("%s %04X\n", step, value);
    std::fflush(stdout);
}

void modeProc(uint16_t, uint32_t mode, intptr_t lParam) {
    reinterpret_cast<std::vector<uint32_t>*>(lParam)->push_back(mode);
}

// Mode reports come through this thread's queue; a report not there within
// ten seconds is reported missing.
bool awaitReports(const std::vector<uint32_t>& modes, std::size_t count) {
    auto& queue = platform::queue::MessageQueue::current();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (modes.size() < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        queue.waitAny({}, std::chrono::milliseconds(20));
        queue.pumpPending();
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || RLYInitialize() != 0) return 1;
    const auto hProject = static_cast<uint16_t>(std::strtoul(argv[1], nullptr, 10));
    std::string name = argv[2];
    uint16_t hPLC = 0;
    report("open", RLYOpenPLC(hProject, name.data(), 1, &hPLC));
    std::vector<uint32_t> modes;
    uint32_t mode = 0;
    report("watch", RLYGetPLCMode(hPLC, &mode, modeProc, reinterpret_cast<intptr_t>(&modes)));
    if (awaitReports(modes, 1)) report("mode", modes.back());
    report("set", RLYSetPLCMode(hPLC, 0));
    if (awaitReports(modes, 2)) report("mode", modes.back());
    report("uninitialize", RLYUninitialize());
    return 0;
}
