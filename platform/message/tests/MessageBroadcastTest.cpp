/*
 * Checks message numbering and broadcasting between real processes: a ChildProcess plays the other
 * program, while this one registers, listens and broadcasts. Handlers run only when the listening
 * thread pumps its MessageQueue, so the tests broadcast first, then pump, and read what the
 * handler noted in a Seen. Where a child listens, the parent waits for its ready signal before
 * broadcasting, as a message sent earlier would not reach it.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "ChildProcess.h"
#include "platform/message/MessageListener.h"
#include "platform/message/RegisteredMessage.h"
#include "platform/places/Places.h"
#include "platform/queue/MessageQueue.h"

using namespace platform::message;
using namespace std::chrono_literals;
using kivo::testing::ChildProcess;
using platform::queue::MessageQueue;

namespace {

constexpr const char* kName = "WM_VEXTOR_RLY_NETWORK_MESSAGE";

struct Seen {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    int count = 0;
};

// The handler keeps a reference, so `seen` must outlive the listening. Each message overwrites the
// last one's values, while the count carries on: the old count is read before the assignment.
MessageListener::Handler recordInto(Seen& seen) {
    return [&seen](uint32_t m, uintptr_t w, intptr_t l) { seen = {m, w, l, seen.count + 1}; };
}

// Pumps the calling thread's queue until `done`, for at most a generous bound.
template <typename Done>
bool pumpUntil(Done done) {
    MessageQueue& queue = MessageQueue::current();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The condition is tested before the deadline, so one that already holds succeeds without
    // waiting.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // The short wait lets the condition be tried again even when no message arrives, which a
        // condition that does not depend on this queue needs.
        queue.waitAny({}, 100ms);
        queue.pumpPending();
    }
    return true;
}

// Paths only, so that two snapshots differ when a file was left behind or removed, not when its
// content changed.
std::set<std::filesystem::path> runtimeFiles() {
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(platform::places::runtimeDir()))
        files.insert(entry.path());
    return files;
}

}  // namespace

TEST(RegisteredMessage, ANameHasOneNumberInEveryProcessWhateverItsCase) {
    const uint32_t number = registerMessage(kName);
    ASSERT_GE(number, kFirstRegistered);
    EXPECT_EQ(registerMessage("wm_vextor_rly_network_message"), number);
    EXPECT_NE(registerMessage("WM_SOMETHING_ELSE"), number);
    EXPECT_EQ(registerMessage(""), 0u);
    ChildProcess other([number](ChildProcess&) {
        return registerMessage("WM_ONLY_IN_THE_CHILD") != 0 && registerMessage(kName) == number ? 0 : 1;
    });
    EXPECT_EQ(other.exitCode(), 0);
    // Numbers are given out in order across processes: kName has n, WM_SOMETHING_ELSE n + 1 and
    // the child's name n + 2. The lower-case spelling and the empty name used none up.
    EXPECT_EQ(registerMessage("WM_ONLY_IN_THE_CHILD"), number + 2);
}

TEST(MessageBroadcast, ReachesEveryListenerThroughItsQueueNeverInsideTheCall) {
    const uint32_t number = registerMessage(kName);
    ChildProcess listener([number](ChildProcess& self) {
        // Stays 1, a failure, unless the listener starts and the message arrives in time with all
        // three values intact.
        int result = 1;
        // A thread of its own, so that its queue is not the forked copy of
        // the parent thread's.
        std::thread([&] {
            Seen seen;
            MessageListener ear;
            if (ear.listen(recordInto(seen))) return;
            self.signalReady();
            if (pumpUntil([&] { return seen.count > 0; }) && seen.message == number && seen.wParam == 3 &&
                seen.lParam == -7)
                result = 0;
        }).join();
        return result;
    });
    ASSERT_TRUE(listener.awaitReady());
    Seen mine;
    MessageListener ear;
    ASSERT_FALSE(ear.listen(recordInto(mine)));
    // Two listeners are reached: the child's and this process's own.
    EXPECT_EQ(broadcastMessage(number, 3, -7), 2);
    // Our listener is counted already, yet its handler has not run, as nothing has pumped this
    // thread's queue.
    EXPECT_EQ(mine.count, 0);
    ASSERT_TRUE(pumpUntil([&] { return mine.count > 0; }));
    EXPECT_EQ(mine.wParam, 3u);
    EXPECT_EQ(listener.exitCode(), 0);
}

TEST(MessageBroadcast, StoppedOrKilledListenersHoldNobodyUpAndLeaveNothingBehind) {
    // Taken before either listener exists, to be compared once both are gone.
    const auto before = runtimeFiles();
    ChildProcess listener([](ChildProcess& self) {
        std::thread([&] {
            MessageListener ear;
            if (ear.listen([](uint32_t, uintptr_t, intptr_t) {})) return;
            self.signalReady();
            ::raise(SIGSTOP);  // reads nothing from now on
        }).join();
        return 0;
    });
    ASSERT_TRUE(listener.awaitReady());
    Seen mine;
    MessageListener ear;
    ASSERT_FALSE(ear.listen(recordInto(mine)));
    // The stopped listener's socket fills up; every later broadcast goes on
    // without it instead of waiting.
    int least = 2;
    // Nothing pumps our own queue during the loop, so our listener may miss messages too and the
    // count may fall to 0; hence at most 1 below.
    for (int i = 0; i < 2000; ++i) least = std::min(least, broadcastMessage(kFirstRegistered, i, 0));
    EXPECT_LE(least, 1);
    listener.kill();
    listener.exitCode();
    // Our own socket may still be full of the messages above until our ear
    // has drained it; the killed listener never counts again.
    EXPECT_TRUE(pumpUntil([] { return broadcastMessage(kFirstRegistered, 0, 0) == 1; }));
    ear.close();
    EXPECT_EQ(broadcastMessage(kFirstRegistered, 0, 0), 0);
    EXPECT_EQ(runtimeFiles(), before);
}

TEST(MessageBroadcast, ClosingDropsWhatIsStillQueued) {
    Seen seen;
    MessageListener ear;
    ASSERT_FALSE(ear.listen(recordInto(seen)));
    ASSERT_EQ(broadcastMessage(kFirstRegistered, 1, 0), 1);
    MessageQueue& queue = MessageQueue::current();
    // Waits for it to be queued, without handling it.
    ASSERT_EQ(queue.waitAny({}, 10s), platform::queue::WaitResult::Message);
    ear.close();
    // Would run the handler if closing had left the message in the queue.
    queue.pumpPending();
    EXPECT_EQ(seen.count, 0);
    EXPECT_FALSE(ear.isListening());
}
