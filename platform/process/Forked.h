#pragma once

// A process made by fork() without exec (a daemon, a worker pool, a child
// that goes on with its parent's code): a copy of its parent's memory and
// descriptors, with the one thread that forked. Nothing of what it inherits
// of the libraries' state is its own. A lock may have been held at the fork
// by a thread it does not have, and would never be let go of; a link's
// socket is its parent's too, and ending it (shutdown) ends the parent's
// link, whose peer then drops what the parent holds; a wake-up descriptor
// would wake the parent. So a forked child locks, ends and frees nothing of
// what it inherited: it makes state of its own at its first use, and leaves
// its parent's copy in place.
//
// The tools for that: the fork generation, which state made in a process
// records and compares (a link, a lock of a file); PerProcess, for state a
// child makes afresh; ForkSafeMutex, for the lock of state a child goes on
// using (what the process has registered); and the descriptors that a
// child closes as it begins.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform::process {

namespace detail {
extern std::atomic<uint64_t> forks;
}  // namespace detail

// 0 in a process that was started, and one more than its parent's in a
// forked child, from the moment fork() returns there: what a process made
// under another number is a parent's.
inline uint64_t forkGeneration() {
    return detail::forks.load(std::memory_order_relaxed);
}

// While `fd` is marked, a forked child closes its copy of it as fork()
// returns there (its parent's stays as it is): for the socket of a link,
// which would otherwise keep the peer from seeing the parent go. Marked once
// it is open, unmarked before it is closed. Descriptors from 65536 on are
// not marked.
void setCloseOnFork(int fd, bool close);

// A lock over process-wide state that a forked child goes on using (what
// the process has registered, its settings): the child finds it free, as
// no thread of its own holds it. Held for moments, around state whole at
// every step of its holders (the state a child finds is what the holder
// had made of it at the fork). At most 256 of them are made at a time:
// one made beyond them stays locked in a child whose parent held it.
class ForkSafeMutex {
public:
    ForkSafeMutex();
    ~ForkSafeMutex();
    ForkSafeMutex(const ForkSafeMutex&) = delete;
    ForkSafeMutex& operator=(const ForkSafeMutex&) = delete;

    void lock() { mutex_.lock(); }
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() { mutex_.unlock(); }

    // In a forked child, before anything else: free again.
    void forgetHolder();

private:
    std::mutex mutex_;
};

// The calling process's own T, made (default-constructed) at its first use
// in each process: a forked child's first use makes a new one, and leaves
// its parent's as it was, never locked, ended or destroyed (kept where a
// leak check finds it, as it is kept, not lost). Any thread; the first use
// in a process waits for nothing but the making.
template <class T>
class PerProcess {
public:
    PerProcess() = default;
    // The own copy goes; a parent's stays where it was left.
    ~PerProcess();
    PerProcess(const PerProcess&) = delete;
    PerProcess& operator=(const PerProcess&) = delete;

    T& get();
    // The calling process's own T when it has made it, null otherwise:
    // nothing is made.
    T* find();

private:
    struct Copy {
        Copy(uint64_t made, Copy* left) : generation(made), parent(left) {}
        T value;
        const uint64_t generation;
        Copy* const parent;  // kept, so that it is found
    };

    std::atomic<Copy*> current_{nullptr};
    // One more than the generation of the process whose thread makes its
    // copy, 0 while none does: a maker of a parent's makes nothing here.
    std::atomic<uint64_t> making_{0};
};

template <class T>
PerProcess<T>::~PerProcess() {
    Copy* const copy = current_.load(std::memory_order_acquire);
    if (copy && copy->generation == forkGeneration()) delete copy;
}

template <class T>
T* PerProcess<T>::find() {
    Copy* const copy = current_.load(std::memory_order_acquire);
    return copy && copy->generation == forkGeneration() ? &copy->value : nullptr;
}

template <class T>
T& PerProcess<T>::get() {
    const uint64_t generation = forkGeneration();
    for (;;) {
        Copy* copy = current_.load(std::memory_order_acquire);
        if (copy && copy->generation == generation) return copy->value;
        uint64_t maker = making_.load(std::memory_order_acquire);
        if (maker == generation + 1 ||
            !making_.compare_exchange_strong(maker, generation + 1, std::memory_order_acq_rel)) {
            std::this_thread::yield();
            continue;
        }
        const struct Made {
            std::atomic<uint64_t>& making;
            ~Made() { making.store(0, std::memory_order_release); }
        } made{making_};
        copy = current_.load(std::memory_order_acquire);
        if (!copy || copy->generation != generation)
            current_.store(new Copy(generation, copy), std::memory_order_release);
    }
}

}  // namespace platform::process
