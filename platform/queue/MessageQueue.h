#pragma once

// Per-thread message queues. A thread gets its queue on its first call of
// MessageQueue::current(); other threads post to it by its ThreadId. Posting
// never runs anything on the poster's stack: messages are handled only when
// the owning thread pumps.
//
// On a thread that runs a Qt event loop the framework serves the queue from
// that loop (through readyFd()) and installs a wait hook, so that a library
// without Qt that waits here keeps the thread's windows alive.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace platform::queue {

using ThreadId = uint64_t;  // 0 is no thread

// The calling thread's id (stable for the thread's life, never reused).
ThreadId currentThreadId();

constexpr uint32_t kQuit = 0x0012;  // WM_QUIT
constexpr uint32_t kApp = 0x8000;   // WM_APP

// The order of posting across the process: each message posted takes the
// next number, and so may calls queued elsewhere (the framework's), so that
// what is held from several queues can run in the order it came. Any thread.
uint64_t nextPostOrder();

struct Message {
    uint32_t id = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    // A queued call of a named handler; when set, dispatch() calls it instead
    // of the thread's dispatcher.
    std::function<void()> call;
    uint64_t order = 0;  // its nextPostOrder(), set as it is posted
};

enum class WaitResult { Signalled, Message, Timeout, Failed };

class MessageQueue {
public:
    // The calling thread's queue, created on first use.
    static MessageQueue& current();
    // Posts to another thread's queue; false when that thread has no queue
    // (never called current()) or has ended.
    static bool postTo(ThreadId thread, Message message);

    ThreadId owner() const;

    void post(Message message);   // any thread; dropped once the owner has ended
    void postQuit(int exitCode);  // any thread; queues a kQuit message with wParam = exitCode

    // Owner thread only.
    std::optional<Message> peek(bool remove);
    // Blocks until a message arrives; a kQuit message is returned like any other.
    Message get();
    // Handles one message: its call, or else the dispatcher.
    void dispatch(const Message& message);
    // Handles every pending message; returns false when a kQuit was met (it is
    // consumed and the messages after it stay queued).
    bool pumpPending();
    void setDispatcher(std::function<void(const Message&)> dispatcher);

    // Readable while messages are pending (level-triggered); for poll() and
    // for Qt socket notifiers. Owned by the queue.
    int readyFd() const;

    // Waits until one of `fds` is readable (Signalled, index in *which), a
    // message arrives (Message), or the time-out passes. A readable fd wins
    // over waiting messages; messages are not removed. No time-out waits for
    // ever. Failed when poll() fails or an fd is not open. Costs no CPU while
    // waiting.
    WaitResult waitAny(std::span<const int> fds, std::optional<std::chrono::milliseconds> timeout,
                       std::size_t* which = nullptr);

    // Waits for `fd` to become readable while this thread keeps handling its
    // messages (and, under the framework, its windows). Returns false when a
    // kQuit message arrives (consumed) or the wait fails.
    bool waitPumping(int fd);

    // Waits for `fd` to become readable while, under the framework, this
    // thread's windows keep painting and take no input; nothing else of the
    // program runs meanwhile (this queue's messages, the thread's timers,
    // the calls posted to its windows and objects wait their turn: the
    // framework's ModalWait.h says what runs where). The wait of a library
    // call for its server or for another program's window, which
    // may last as long as its user likes: `cancel` (may be empty) asks that
    // window to close unanswered, and runs, once, on this thread, when the
    // program is asked to close meanwhile; the wait goes on until `fd` is
    // readable. Without the framework a plain wait. False when the wait
    // fails.
    bool waitPainting(int fd, const std::function<void()>& cancel = {});

    // The framework's replacements for waitPumping and waitPainting on
    // threads that run a Qt event loop; null restores the plain waits.
    using WaitHook = std::function<bool(int fd)>;
    using PaintHook = std::function<bool(int fd, const std::function<void()>& cancel)>;
    void setWaitHook(WaitHook hook);
    void setPaintHook(PaintHook hook);

    // The native id of the window in front of this thread's windows: what
    // another program's dialog, shown for this thread while it waits
    // painting, stays in front of. 0 without the framework, or when none
    // of the thread's windows is active.
    uint64_t frontWindow() const;
    void setFrontWindowHook(std::function<uint64_t()> hook);

    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;
    ~MessageQueue();

private:
    MessageQueue();
    struct State;
    struct ThreadOwner;
    State* state_;
};

}  // namespace platform::queue
