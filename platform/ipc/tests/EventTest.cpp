/*
 * Checks events across processes and threads: how many waiters a set lets through in each reset
 * mode, when the poll descriptor is readable, and what a name leads to when it is missing, in use
 * or left by a killed process. Waiters in other processes report that they have opened the event
 * before the parent sets it, and give their result as an exit code. Error codes convert to false
 * on success, so ASSERT_FALSE around create() or open() demands success.
 */
#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <thread>

#include "ChildProcess.h"
#include "platform/ipc/Error.h"
#include "platform/ipc/Event.h"

using namespace platform::ipc;
using namespace std::chrono_literals;
using kivo::testing::ChildProcess;

namespace {

// A process that opens the named event and exits 0 once a wait on it succeeds.
ChildProcess::Body waiterOn(const char* name) {
    // Exit code 1 means the open failed, 2 that the wait did not end as Signalled. The 30 s limit
    // turns a missed wake-up into a failure instead of a hang.
    return [name](ChildProcess& self) {
        Event event;
        if (event.open(name)) return 1;
        self.signalReady();
        return event.wait(30s) == WaitResult::Signalled ? 0 : 2;
    };
}

bool readable(const Event& event) {
    pollfd p{event.pollFd(), POLLIN, 0};
    // A zero timeout asks for the state at this moment, and polling takes nothing from the event.
    return ::poll(&p, 1, 0) == 1;
}

}  // namespace

TEST(Event, AutoResetReleasesOneWaiterPerSet) {
    Event event;
    ASSERT_FALSE(event.create("_RLY_TraceEvent", Event::Reset::Auto, false));
    ChildProcess a(waiterOn("_RLY_TraceEvent")), b(waiterOn("_RLY_TraceEvent"));
    ASSERT_TRUE(a.awaitReady());
    ASSERT_TRUE(b.awaitReady());

    // Readiness is signalled just before wait(), so this set may come before either child is
    // waiting; it has to stay pending until one of them takes it.
    ASSERT_TRUE(event.set());
    ChildProcess& first = ChildProcess::firstToEnd(a, b);
    // Either child may win, so the roles are given out by who ended first.
    ChildProcess& second = &first == &a ? b : a;
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(event.tryWait(), WaitResult::Timeout);  // the one set was taken
    EXPECT_FALSE(second.hasEnded());

    ASSERT_TRUE(event.set());
    EXPECT_EQ(second.exitCode(), 0);
}

TEST(Event, ManualResetReleasesEveryWaiterUntilReset) {
    Event event;
    ASSERT_FALSE(event.create("Quill", Event::Reset::Manual, false));
    ChildProcess a(waiterOn("Quill")), b(waiterOn("Quill"));
    ASSERT_TRUE(a.awaitReady());
    ASSERT_TRUE(b.awaitReady());

    // A child that reaches its wait only after this set must still pass, since nothing resets the
    // event until both have ended.
    ASSERT_TRUE(event.set());
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    EXPECT_EQ(event.tryWait(), WaitResult::Signalled);
    EXPECT_EQ(event.wait(0ms), WaitResult::Signalled);
    ASSERT_TRUE(event.reset());
    EXPECT_EQ(event.wait(10ms), WaitResult::Timeout);
}

TEST(Event, PollFdIsReadableWhileTheEventMayBeSet) {
    struct Case {
        const char* name;  // null: unnamed
        Event::Reset reset;
    };
    for (const Case& c : {Case{nullptr, Event::Reset::Auto}, Case{nullptr, Event::Reset::Manual},
                          Case{"PollAuto", Event::Reset::Auto}, Case{"PollManual", Event::Reset::Manual}}) {
        SCOPED_TRACE(std::string(c.name ? c.name : "unnamed") +
                     (c.reset == Event::Reset::Auto ? " auto" : " manual"));
        Event event;
        ASSERT_FALSE(c.name ? event.create(c.name, c.reset, false) : event.create(c.reset, false));
        EXPECT_FALSE(readable(event));
        EXPECT_EQ(event.tryWait(), WaitResult::Timeout);

        // A thread blocked in poll() wakes when another sets the event.
        std::thread poller([&] {
            pollfd p{event.pollFd(), POLLIN, 0};
            EXPECT_EQ(::poll(&p, 1, 30000), 1);
        });
        event.set();
        // Joined before tryWait(), which would clear an auto-reset event and could leave the
        // poller blocked until its 30 s ran out.
        poller.join();

        EXPECT_EQ(event.tryWait(), WaitResult::Signalled);
        const bool manual = c.reset == Event::Reset::Manual;
        // In auto mode the tryWait() above took the set, so the descriptor is quiet and the next
        // try times out; in manual mode both still show the event set until reset().
        EXPECT_EQ(readable(event), manual);
        EXPECT_EQ(event.tryWait(), manual ? WaitResult::Signalled : WaitResult::Timeout);
        event.reset();
        EXPECT_FALSE(readable(event));
    }
}

TEST(Event, InitialStateAndSetsBeforeAnyWait) {
    Event unnamed;
    ASSERT_FALSE(unnamed.create(Event::Reset::Auto, true));
    // Uses up the initial set state, so that the two sets below start from an unset event.
    EXPECT_EQ(unnamed.wait(), WaitResult::Signalled);
    unnamed.set();
    unnamed.set();  // two sets with no waiter release one wait
    EXPECT_EQ(unnamed.wait(0ms), WaitResult::Signalled);
    EXPECT_EQ(unnamed.wait(0ms), WaitResult::Timeout);

    Event named;
    ASSERT_FALSE(named.create("Initial", Event::Reset::Auto, true));
    EXPECT_TRUE(readable(named));
    EXPECT_EQ(named.wait(1s), WaitResult::Signalled);
}

TEST(Event, OpenFindsOnlyExistingNamedEventsAndKeepsTheirMode) {
    Event opener;
    EXPECT_EQ(opener.open("_RLY_TraceEvent"), Error::NotFound);
    EXPECT_EQ(opener.pollFd(), -1);
    // A handle whose open failed must answer Failed rather than block, and can still be opened
    // later, as it is below.
    EXPECT_EQ(opener.wait(0ms), WaitResult::Failed);

    Event creator;
    ASSERT_FALSE(creator.create("_RLY_TraceEvent", Event::Reset::Manual, false));
    ASSERT_FALSE(opener.open("_RLY_TraceEvent"));
    Event late;
    bool existed = false;
    ASSERT_FALSE(late.create("_RLY_TraceEvent", Event::Reset::Auto, false, &existed));
    EXPECT_TRUE(existed);

    opener.set();
    // Still manual-reset, whatever the late creator asked for.
    EXPECT_EQ(late.tryWait(), WaitResult::Signalled);
    // Had the late creator's Auto been adopted, its tryWait() would have used up the set and this
    // one would time out.
    EXPECT_EQ(creator.tryWait(), WaitResult::Signalled);
}

TEST(Event, EventOfAKilledProcessIsReplaced) {
    ChildProcess owner([](ChildProcess& self) {
        Event event;
        if (event.create("Quill", Event::Reset::Manual, true)) return 1;
        self.signalReady();
        self.awaitRelease();
        return 0;
    });
    ASSERT_TRUE(owner.awaitReady());
    // The kill runs no destructors, so the child's event is left behind, set and manual-reset.
    owner.kill();

    Event event;
    bool existed = true;
    // Mode and initial state both differ from the dead owner's, so anything kept from it would
    // show below: as a readable descriptor, or as a second tryWait() that succeeds.
    ASSERT_FALSE(event.create("Quill", Event::Reset::Auto, false, &existed));
    EXPECT_FALSE(existed);
    EXPECT_FALSE(readable(event));
    event.set();
    EXPECT_EQ(event.tryWait(), WaitResult::Signalled);
    EXPECT_EQ(event.tryWait(), WaitResult::Timeout);
}
