#include "platform/process/ProcessEnd.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace platform::process {
namespace {

// Trivially destroyed: there for every at-exit handler and every thread.
std::atomic<bool> ended{false};
// The starts under way (startUnlessEnding). A start counts itself in before
// it looks at the end, and the end is marked before it looks at the
// count: either the start sees the end, or the end waits for the start.
std::atomic<int> starting{0};
// The starts under way of the calling thread.
thread_local int startsOfThisThread = 0;
// How long the end waits for the starts under way: each is quick, and
// one that is not (hung) holds the end no longer.
constexpr std::chrono::seconds kStartBound{2};

// A forked child has none of its parent's other threads, and so none of
// their starts: its starts under way are those of the thread that forked,
// which may be inside one. Nor has its own end begun.
[[maybe_unused]] const int forgetOnFork = ::pthread_atfork(nullptr, nullptr, [] {
    starting.store(startsOfThisThread, std::memory_order_seq_cst);
    ended.store(false, std::memory_order_seq_cst);
});

}  // namespace

bool ending() {
    return ended.load(std::memory_order_acquire);
}

void markEnding() {
    ended.store(true, std::memory_order_seq_cst);
    const auto bound = std::chrono::steady_clock::now() + kStartBound;
    while (starting.load(std::memory_order_seq_cst) != 0 && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

namespace detail {

bool enterStart() {
    ++startsOfThisThread;
    starting.fetch_add(1, std::memory_order_seq_cst);
    if (!ended.load(std::memory_order_seq_cst)) return true;
    leaveStart();
    return false;
}

void leaveStart() {
    starting.fetch_sub(1, std::memory_order_seq_cst);
    --startsOfThisThread;
}

}  // namespace detail

void markEndAtExit() {
    std::atexit(&markEnding);
}

}  // namespace platform::process
