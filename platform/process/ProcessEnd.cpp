#include "platform/process/ProcessEnd.h"

#include <atomic>
#include <cstdlib>

namespace platform::process {
namespace {

// Trivially destroyed: there for every at-exit handler and every thread.
std::atomic<bool> ended{false};

}  // namespace

bool ending() {
    return ended.load(std::memory_order_acquire);
}

void markEnding() {
    ended.store(true, std::memory_order_release);
}

void markEndAtExit() {
    std::atexit(&markEnding);
}

}  // namespace platform::process
