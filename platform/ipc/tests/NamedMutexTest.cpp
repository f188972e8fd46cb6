/*
 * Checks NamedMutex between the threads of one process and between real processes. In the
 * cross-process tests a ChildProcess runs a lambda up to a known state and signals it, and the
 * parent acts only after awaitReady(). The child reports its own checks through its exit code,
 * non-zero for a failed step. create() and open() give an error code that is true on failure, so
 * ASSERT_FALSE there means success.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ChildProcess.h"
#include "platform/ipc/Error.h"
#include "platform/ipc/NamedMutex.h"

using namespace platform::ipc;
using namespace std::chrono_literals;
using kivo::testing::ChildProcess;

TEST(NamedMutex, FirstFreeNameGuardsOneInstance) {
    // Another instance holds DIRECT1; this one must end up with DIRECT2.
    ChildProcess other([](ChildProcess& self) {
        NamedMutex guard;
        // Starts as true, so a create() that never wrote the flag would count as a failure.
        bool existed = true;
        if (guard.create("DIRECT1", &existed) || existed) return 1;
        self.signalReady();
        self.awaitRelease();
        return 0;
    });
    ASSERT_TRUE(other.awaitReady());
    NamedMutex mine;
    int n = 1;
    // One object tries name after name: DIRECT1 exists, so n becomes 2; DIRECT2 is new, so the
    // loop ends with n at 3, and n - 1 is the number of the name it got.
    for (bool existed = true; existed; ++n) ASSERT_FALSE(mine.create("DIRECT" + std::to_string(n), &existed));
    EXPECT_EQ(n - 1, 2);

    other.release();
    EXPECT_EQ(other.exitCode(), 0);
    NamedMutex later;
    // The attempt that found DIRECT1 must not have left `mine` holding it, or the name would
    // outlive the child here.
    EXPECT_EQ(later.open("DIRECT1"), Error::NotFound);
}

TEST(NamedMutex, ExcludesOtherProcessesUntilUnlocked) {
    NamedMutex mutex;
    ASSERT_FALSE(mutex.create("_RLY_TraceMutex"));
    ASSERT_EQ(mutex.lock(), WaitResult::Signalled);
    ChildProcess writer([](ChildProcess& self) {
        NamedMutex m;
        if (m.open("_RLY_TraceMutex")) return 1;
        // Both timeouts come before the ready signal, and the parent unlocks only after that
        // signal, so the mutex is surely held during them.
        if (m.tryLock() != WaitResult::Timeout || m.lock(10ms) != WaitResult::Timeout) return 2;
        self.signalReady();
        if (m.lock() != WaitResult::Signalled) return 3;
        return m.unlock() ? 0 : 4;
    });
    ASSERT_TRUE(writer.awaitReady());
    EXPECT_TRUE(mutex.unlock());
    EXPECT_EQ(writer.exitCode(), 0);
}

TEST(NamedMutex, OnlyTheOwningThreadUnlocksAndMayLockAgain) {
    NamedMutex mutex;
    ASSERT_FALSE(mutex.create("Owned"));
    ASSERT_EQ(mutex.lock(), WaitResult::Signalled);
    // Locks by the owner are counted: two locks need the two unlocks below, and the third unlock
    // is refused.
    ASSERT_EQ(mutex.lock(1s), WaitResult::Signalled);
    std::thread([&] {
        EXPECT_EQ(mutex.tryLock(), WaitResult::Timeout);
        EXPECT_FALSE(mutex.unlock());
    }).join();
    EXPECT_TRUE(mutex.unlock());
    EXPECT_TRUE(mutex.unlock());
    EXPECT_FALSE(mutex.unlock());
    std::thread([&] {
        EXPECT_EQ(mutex.tryLock(), WaitResult::Signalled);
        EXPECT_TRUE(mutex.unlock());
    }).join();
}

TEST(NamedMutex, HolderKilledLeavesItAbandonedToTheNextLocker) {
    NamedMutex mutex;
    ASSERT_FALSE(mutex.create("_RLY_TraceMutex"));
    ChildProcess holder([](ChildProcess& self) {
        NamedMutex m;
        if (m.open("_RLY_TraceMutex") || m.lock() != WaitResult::Signalled) return 1;
        self.signalReady();
        self.awaitRelease();
        return 0;
    });
    ASSERT_TRUE(holder.awaitReady());
    EXPECT_EQ(mutex.tryLock(), WaitResult::Timeout);
    EXPECT_EQ(mutex.lock(20ms), WaitResult::Timeout);

    // A killed process runs no unlock. Abandoned still makes the caller the owner, so it has to
    // unlock as usual.
    holder.kill();
    EXPECT_EQ(mutex.lock(10s), WaitResult::Abandoned);
    EXPECT_TRUE(mutex.unlock());
    // Made consistent again: an ordinary mutex from here on.
    EXPECT_EQ(mutex.tryLock(), WaitResult::Signalled);
    EXPECT_TRUE(mutex.unlock());
}
