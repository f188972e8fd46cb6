#include "platform/process/ProcessEnd.h"

#include <atomic>
#include <cstdlib>

namespace platform::process {
namespace {

// Trivially destroyed: there for every at-exit handler and every thread.
std::atomic<bool> ended{false};
// The starts under way (startUnlessEnding). A start counts itself in before
// it looks at the end, and the end is marked before it looks at the
// count: either the start sees the end, or the end waits for the start.
std::atomic<int> starting{0};

}  // namespace

bool ending() {
    return ended.load(std::memory_order_acquire);
}

void markEnding() {
    ended.store(true, std::memory_order_seq_cst);
    for (int under = starting.load(std::memory_order_seq_cst); under != 0;
         under = starting.load(std::memory_order_seq_cst))
        starting.wait(under);
}

namespace detail {

bool enterStart() {
    starting.fetch_add(1, std::memory_order_seq_cst);
    if (!ended.load(std::memory_order_seq_cst)) return true;
    leaveStart();
    return false;
}

void leaveStart() {
    if (starting.fetch_sub(1, std::memory_order_seq_cst) == 1) starting.notify_all();
}

}  // namespace detail

void markEndAtExit() {
    std::atexit(&markEnding);
}

}  // namespace platform::process
