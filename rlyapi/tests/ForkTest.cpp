// A program that forks without exec (a daemon, a worker pool) while its
// threads are inside the library's calls: each child ends at once, leaves
// its parent's project as it was, and one that uses the library has a
// link and an instance of its own.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/remote/Activation.h"
#include "platform/places/Places.h"
#include "rlyapi.h"
#include "rlyapi/tests/ServerProcess.h"
#include "testing/ForkedChildren.h"

namespace {

constexpr RLYRESULT kDone = 0x0500;

// Opens the project `name` in the test's home (made when missing) on the
// calling thread; its handle, or 0.
uint16_t openProject(const std::string& name) {
    std::string path = (platform::places::homeDir() / name).string();
    path.resize(1025);
    uint16_t h = 0;
    return RLYOpenProjectEx(nullptr, path.data(), 5, &h, nullptr, 0) == kDone ? h : 0;
}

bool named(uint16_t h, const std::string& name) {
    char title[256];
    return RLYGetProjectName(h, title) == kDone && title == name;
}

// The parent: a project open on the main thread, and threads with
// instances of their own until the test ends.
class Fork : public ::testing::Test {
protected:
    void SetUp() override {
        rlytest::installServer();
        ASSERT_EQ(RLYInitialize(), 0);
        project_ = openProject("Plant.rly");
        ASSERT_NE(project_, 0);
    }
    void TearDown() override {
        stop_ = true;
        for (std::thread& thread : threads_) thread.join();
        EXPECT_EQ(failed_.load(), 0) << "calls of the parent's threads that failed";
        while (RLYUninitialize() == 0) {
        }
        platform::com::remote::disconnectSharedServers();
        EXPECT_TRUE(rlytest::waitForNoServer());
    }

    // Threads that call with the project's handle, and one that begins and
    // ends instances of its own (which make and let go of their server
    // objects on the shared link), over and over.
    void keepCalling() {
        for (int i = 0; i < 2; ++i)
            threads_.emplace_back([this] {
                if (RLYInitialize() != 0) ++failed_;
                for (uint32_t clients = 0; !stop_;)
                    if (!named(project_, "Plant.rly") || RLYGetSystemConfig(5, &clients) != kDone) ++failed_;
                RLYUninitialize();
            });
        threads_.emplace_back([this] {
            while (!stop_) {
                std::thread instance([this] {
                    if (RLYInitialize() != 0 || !named(project_, "Plant.rly")) ++failed_;
                    RLYUninitialize();
                });
                instance.join();
            }
        });
    }

    // Threads whose instances have called once and are then left idle.
    void keepInstances() {
        std::atomic<int> called{0};
        for (int i = 0; i < 2; ++i)
            threads_.emplace_back([this, &called] {
                if (RLYInitialize() != 0 || !named(project_, "Plant.rly")) ++failed_;
                ++called;
                called.notify_all();
                while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                RLYUninitialize();
            });
        for (int now = 0; now < 2; now = called) called.wait(now);
        // What the server sends after the calls' answers (the releases of
        // the instances' objects) has been handled meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

    uint16_t project_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> failed_{0};
    std::vector<std::thread> threads_;
};

}  // namespace

// The library's end in each child waits on nothing its parent's threads
// held at the fork, and touches none of the parent's links: the parent's
// project answers after each. (Where the parent's threads may not be
// busy at a fork, see ForkedChildren.h, they hold their instances idle.)
TEST_F(Fork, ChildrenThatExitLeaveTheParentsProjectAlone) {
    if (kivo::testing::kForkWhileAllocating)
        keepCalling();
    else
        keepInstances();
    int hung = 0, lost = 0;
    kivo::testing::runForkedChildren(
        kivo::testing::kForkWhileAllocating ? 100 : 30, 4, std::chrono::seconds(30), [](int) { return 0; },
        [&](int, int code) {
            hung += code == kivo::testing::kChildHung;
            lost += !named(project_, "Plant.rly");
            return hung + lost < 3;
        });
    EXPECT_EQ(hung, 0) << "children that hung at their exit";
    EXPECT_EQ(lost, 0) << "children whose exit lost their parent's project";
}

// A child's first call starts afresh, on a link of its own, whatever its
// parent has (a link, instances on its threads and on the forking one, an
// open project): it opens a project of its own and calls; and its end
// leaves its parent's project alone.
TEST_F(Fork, AChildUsesTheLibraryOnItsOwnLink) {
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "the thread sanitizer ends a forked process that starts a thread";
#endif
    keepInstances();
    const auto nameOf = [](int child) { return "Child" + std::to_string(child) + ".rly"; };
    kivo::testing::runForkedChildren(
        12, 2, std::chrono::seconds(60),
        [&](int child) {
            if (RLYInitialize() != 0) return 1;
            const uint16_t h = openProject(nameOf(child));
            if (h == 0) return 2;
            if (!named(h, nameOf(child))) return 3;
            if (RLYCloseProject(h) != kDone) return 4;
            return RLYUninitialize() == 0 ? 0 : 5;
        },
        [&](int child, int code) {
            EXPECT_EQ(code, 0) << "child " << child << " (-1: hung)";
            EXPECT_TRUE(named(project_, "Plant.rly")) << "after child " << child;
            return !HasFailure();
        });
}
