#include "platform/process/Forked.h"

#include <pthread.h>
#include <unistd.h>

#include <bit>
#include <new>

namespace platform::process {

namespace detail {
std::atomic<uint64_t> forks{0};
}  // namespace detail

namespace {

// The descriptors a forked child closes, a bit each. Trivially destroyed,
// like the two tables below: there for a fork at any moment.
constexpr int kMarkable = 1 << 16;
std::atomic<uint64_t> marked[kMarkable / 64];

constexpr int kMutexes = 256;
std::atomic<ForkSafeMutex*> mutexes[kMutexes];

// In a forked child, before fork() returns there.
void beginForkedChild() {
    detail::forks.fetch_add(1, std::memory_order_relaxed);
    for (std::atomic<ForkSafeMutex*>& slot : mutexes)
        if (ForkSafeMutex* mutex = slot.load(std::memory_order_acquire)) mutex->forgetHolder();
    for (int word = 0; word < kMarkable / 64; ++word)
        for (uint64_t bits = marked[word].exchange(0, std::memory_order_relaxed); bits != 0; bits &= bits - 1)
            ::close(word * 64 + std::countr_zero(bits));
}

// As the library loads, before anything of it can be made.
[[maybe_unused]] const int registered = ::pthread_atfork(nullptr, nullptr, beginForkedChild);

}  // namespace

void setCloseOnFork(int fd, bool close) {
    if (fd < 0 || fd >= kMarkable) return;
    const uint64_t bit = uint64_t{1} << (fd % 64);
    if (close)
        marked[fd / 64].fetch_or(bit, std::memory_order_relaxed);
    else
        marked[fd / 64].fetch_and(~bit, std::memory_order_relaxed);
}

ForkSafeMutex::ForkSafeMutex() {
    for (std::atomic<ForkSafeMutex*>& slot : mutexes) {
        ForkSafeMutex* free = nullptr;
        if (slot.compare_exchange_strong(free, this, std::memory_order_acq_rel)) return;
    }
}

ForkSafeMutex::~ForkSafeMutex() {
    for (std::atomic<ForkSafeMutex*>& slot : mutexes) {
        ForkSafeMutex* self = this;
        if (slot.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel)) return;
    }
}

// A thread of the parent's may have held it: none of the child's does.
void ForkSafeMutex::forgetHolder() {
    new (&mutex_) std::mutex;
}

}  // namespace platform::process
