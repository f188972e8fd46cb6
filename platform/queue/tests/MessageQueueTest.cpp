/*
 * Exercises the per-thread message queue with real threads, eventfds and poll(). The tests take
 * the queue of the thread they run on from current(), so tests run on one thread share one queue:
 * each has to leave it empty and without a dispatcher or hook, or the next would meet the remains.
 * Several queued calls also capture locals by reference, so they must be run or removed before
 * their test returns. Helper threads reach the queue by its owner id through postTo(), and
 * promises and joins fix the order where a check depends on it.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <future>
#include <thread>
#include <vector>

#include "platform/queue/MessageQueue.h"

using namespace platform::queue;
using namespace std::chrono_literals;

namespace {

Message numbered(uint32_t id, uintptr_t w = 0) {
    return Message{id, w, 0, {}};
}

// Polls with a zero time-out, so it never blocks, and reads nothing, so the descriptor's count
// stays as it was.
bool isReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

// An event as a library would make one: an eventfd set by another party.
struct Event {
    // Nothing here reads the counter back, so an event once set stays readable until it is
    // destroyed.
    int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ~Event() { ::close(fd); }
    void set() const {
        const uint64_t one = 1;
        ASSERT_EQ(::write(fd, &one, sizeof one), 8);
    }
};

}  // namespace

TEST(MessageQueue, PostsFromOtherThreadsArriveInOrder) {
    MessageQueue& queue = MessageQueue::current();
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([owner = queue.owner(), t] {
            // The id names the poster and wParam carries its running number, so the receiver can
            // check each poster's order by itself.
            for (int i = 0; i < kEach; ++i) ASSERT_TRUE(MessageQueue::postTo(owner, numbered(kApp + t, i)));
        });
    // next[t] is the number due from poster t; how the posters interleave is left open. A message
    // kApp + 2 with wParam 5 passes only while next[2] is 5, which then becomes 6.
    std::vector<uintptr_t> next(kThreads, 0);
    for (int n = 0; n < kThreads * kEach; ++n) {
        const Message m = queue.get();  // blocks until a poster has caught up
        const int t = static_cast<int>(m.id - kApp);
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(m.wParam, next[t]++);
    }
    for (auto& p : posters) p.join();
    EXPECT_FALSE(queue.peek(false));
}

TEST(MessageQueue, GetBlocksUntilAPostArrives) {
    MessageQueue& queue = MessageQueue::current();
    std::promise<void> waiting;
    std::thread poster([owner = queue.owner(), ready = waiting.get_future()]() mutable {
        ready.wait();
        MessageQueue::postTo(owner, numbered(kApp + 7));
    });
    EXPECT_FALSE(queue.peek(false));
    // Lets the poster go only after the queue was seen empty; an earlier post could make that
    // check fail. Whether the message lands before or during get()'s poll does not matter.
    waiting.set_value();
    EXPECT_EQ(queue.get().id, kApp + 7);
    poster.join();
}

TEST(MessageQueue, ReadyFdIsReadableExactlyWhileMessagesArePending) {
    MessageQueue& queue = MessageQueue::current();
    EXPECT_FALSE(isReadable(queue.readyFd()));
    queue.post(numbered(kApp));
    // Only the post that makes the queue non-empty writes to the eventfd, so its count is 1 here
    // with two messages pending. Only removing the last one reads it back to 0.
    queue.post(numbered(kApp + 1));
    EXPECT_TRUE(isReadable(queue.readyFd()));
    EXPECT_TRUE(isReadable(queue.readyFd()));  // polling consumes nothing
    EXPECT_EQ(queue.peek(false)->id, kApp);
    EXPECT_EQ(queue.peek(true)->id, kApp);
    EXPECT_TRUE(isReadable(queue.readyFd()));
    EXPECT_EQ(queue.peek(true)->id, kApp + 1);
    EXPECT_FALSE(isReadable(queue.readyFd()));
    EXPECT_FALSE(queue.peek(true));
}

TEST(MessageQueue, DispatchPrefersTheCallOverTheDispatcher) {
    MessageQueue& queue = MessageQueue::current();
    std::vector<uint32_t> seen;
    queue.setDispatcher([&](const Message& m) { seen.push_back(m.id); });
    queue.post(numbered(kApp + 1));
    queue.post(Message{kApp + 2, 0, 0, [&] { seen.push_back(1000); }});
    queue.post(numbered(kApp + 3));
    EXPECT_TRUE(queue.pumpPending());
    EXPECT_EQ(seen, (std::vector<uint32_t>{kApp + 1, 1000, kApp + 3}));
    // The dispatcher refers to the local seen, and the queue lives on after this test.
    queue.setDispatcher(nullptr);
}

TEST(MessageQueue, WaitAnyReportsWhatBecameReady) {
    MessageQueue& queue = MessageQueue::current();
    Event a, b;
    const int fds[] = {a.fd, b.fd};
    std::size_t which = 99;

    EXPECT_EQ(queue.waitAny(fds, 20ms, &which), WaitResult::Timeout);
    // With no descriptors given, only the queue's own readyFd is polled, and 0ms makes that a
    // single look.
    EXPECT_EQ(queue.waitAny({}, 0ms), WaitResult::Timeout);

    queue.post(numbered(kApp));
    EXPECT_EQ(queue.waitAny(fds, std::nullopt), WaitResult::Message);
    EXPECT_TRUE(queue.peek(false)) << "waiting leaves the message queued";

    // An object that is set wins over a waiting message.
    b.set();
    EXPECT_EQ(queue.waitAny(fds, std::nullopt, &which), WaitResult::Signalled);
    EXPECT_EQ(which, 1u);
    // With the message gone, the next wait can end only through an event.
    queue.peek(true);

    // Set from another thread while this one waits.
    std::thread setter([&] { a.set(); });
    Event c;
    // a stands second here, so the expected 1 is its position in this array. b is left out because
    // it is still set.
    const int fresh[] = {c.fd, a.fd};
    EXPECT_EQ(queue.waitAny(fresh, std::nullopt, &which), WaitResult::Signalled);
    EXPECT_EQ(which, 1u);
    setter.join();

    // A bare descriptor, since an Event would close the number a second time. poll() marks it
    // POLLNVAL, which waitAny() reports as Failed.
    const int stale = ::eventfd(0, EFD_CLOEXEC);
    ::close(stale);
    const int closed[] = {stale};
    EXPECT_EQ(queue.waitAny(closed, 0ms), WaitResult::Failed);
}

TEST(MessageQueue, WaitPumpingHandlesMessagesUntilTheEventIsSet) {
    MessageQueue& queue = MessageQueue::current();
    Event done;
    std::vector<int> handled;
    // Another thread posts the work and, last, the reply that sets the event:
    // the reply runs inside the wait, on this thread.
    std::thread server([&, owner = queue.owner(), self = std::this_thread::get_id()] {
        for (int i = 0; i < 3; ++i)
            MessageQueue::postTo(owner, Message{kApp, 0, 0, [&, self, i] {
                                                    // self was captured where the server's lambda was
                                                    // built, so it is the waiting thread's id. As the
                                                    // calls run there, handled needs no lock.
                                                    EXPECT_EQ(std::this_thread::get_id(), self);
                                                    handled.push_back(i);
                                                }});
        MessageQueue::postTo(owner, Message{kApp, 0, 0, [&] { done.set(); }});
    });
    EXPECT_TRUE(queue.waitPumping(done.fd));
    server.join();
    EXPECT_EQ(handled, (std::vector<int>{0, 1, 2}));
}

TEST(MessageQueue, WaitPumpingReturnsAtOnceWhenTheEventIsAlreadySet) {
    MessageQueue& queue = MessageQueue::current();
    Event done;
    done.set();
    bool ran = false;
    queue.post(Message{kApp, 0, 0, [&] { ran = true; }});
    EXPECT_TRUE(queue.waitPumping(done.fd));
    EXPECT_FALSE(ran);
    // Takes out the message whose call refers to the local ran.
    EXPECT_TRUE(queue.peek(true));
}

TEST(MessageQueue, QuitEndsTheWaitAndIsConsumed) {
    MessageQueue& queue = MessageQueue::current();
    Event never;
    bool before = false, after = false;
    queue.post(Message{kApp, 0, 0, [&] { before = true; }});
    queue.postQuit(3);
    queue.post(Message{kApp + 1, 0, 0, [&] { after = true; }});
    // waitAny() reports Message, then pumpPending() runs the first call, consumes the quit and
    // returns false, which leaves kApp + 1 queued.
    EXPECT_FALSE(queue.waitPumping(never.fd));
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    const auto rest = queue.peek(true);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->id, kApp + 1) << "the quit is gone, later messages stay";
    EXPECT_FALSE(queue.peek(false));

    // get() hands a quit over like any other message.
    queue.postQuit(7);
    const Message quit = queue.get();
    EXPECT_EQ(quit.id, kQuit);
    EXPECT_EQ(quit.wParam, 7u);
}

TEST(MessageQueue, WaitHookReplacesThePump) {
    MessageQueue& queue = MessageQueue::current();
    Event never;
    int hookedFd = -1;
    queue.setWaitHook([&](int fd) {
        hookedFd = fd;
        return true;
    });
    bool ran = false;
    queue.post(Message{kApp, 0, 0, [&] { ran = true; }});
    EXPECT_TRUE(queue.waitPumping(never.fd));
    EXPECT_EQ(hookedFd, never.fd);
    EXPECT_FALSE(ran);

    // Back on the plain wait, the message the hook left alone runs first and the quit behind it
    // ends the wait: hence false, with ran now true.
    queue.setWaitHook(nullptr);
    queue.postQuit(0);
    EXPECT_FALSE(queue.waitPumping(never.fd));
    EXPECT_TRUE(ran);
}

TEST(MessageQueue, PostingToAThreadWithoutAQueueFails) {
    EXPECT_FALSE(MessageQueue::postTo(0, numbered(kApp)));

    ThreadId noQueue = 0;
    // Asking for the id alone creates no queue, so this thread never enters the table.
    std::thread([&] { noQueue = currentThreadId(); }).join();
    EXPECT_FALSE(MessageQueue::postTo(noQueue, numbered(kApp)));

    // A queue outlives neither its thread nor its thread's id.
    ThreadId ended = 0;
    std::thread([&] {
        ended = MessageQueue::current().owner();
        EXPECT_EQ(ended, currentThreadId());
        EXPECT_TRUE(MessageQueue::postTo(ended, numbered(kApp)));  // left unhandled
    }).join();
    EXPECT_NE(ended, currentThreadId());
    EXPECT_FALSE(MessageQueue::postTo(ended, numbered(kApp)));
}

TEST(MessageQueue, ThreadsHaveQueuesOfTheirOwn) {
    MessageQueue& mine = MessageQueue::current();
    EXPECT_EQ(&mine, &MessageQueue::current());
    std::promise<ThreadId> started;
    std::promise<void> release;
    std::thread other([&] {
        MessageQueue& queue = MessageQueue::current();
        // The id is handed out only after current() has made the queue; a post before that would
        // be refused.
        started.set_value(queue.owner());
        const Message m = queue.get();
        EXPECT_EQ(m.id, kApp + 5);
        release.set_value();
    });
    const ThreadId otherId = started.get_future().get();
    EXPECT_NE(otherId, mine.owner());
    EXPECT_TRUE(MessageQueue::postTo(otherId, numbered(kApp + 5)));
    release.get_future().wait();
    other.join();
    EXPECT_FALSE(mine.peek(false));
}
