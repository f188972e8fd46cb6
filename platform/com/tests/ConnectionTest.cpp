// One link in this process, its server side run by this thread through its
// queue: what a client asked for and then went away from is never done; a
// call its caller cancels, or goes away from, hears of it while it runs.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/remote/Connection.h"
#include "platform/com/tests/RemoteTestInterfaces.h"
#include "platform/ipc/Event.h"
#include "platform/queue/MessageQueue.h"
#include "testing/PumpUntil.h"

namespace com = platform::com;
namespace remote = platform::com::remote;
using comtest::ITestEvents;
using Clock = std::chrono::steady_clock;

namespace {

constexpr com::Guid kSinkClass = com::Guid::literal("{0E7A6C11-52D4-4B0F-A3E8-7C19D2B64F02}");

class Link : public ::testing::Test {
protected:
    void SetUp() override {
        comtest::registerRemoteTestInterfaces();
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        remote::Connection::Events events;
        // The server's side posts its work to this thread's queue, which
        // must be there before the first request can arrive.
        platform::queue::MessageQueue::current();
        events.mainThread = platform::queue::currentThreadId();
        events.create = [this](const com::Guid&, const com::Guid& id, void** out) {
            ++made;
            return sink->QueryInterface(id, out);
        };
        // Each side greets the other before it is ready: one opens beside.
        std::thread serverSide(
            [&] { server = remote::Connection::open(fds[0], remote::Role::Server, events); });
        client = remote::Connection::open(fds[1], remote::Role::Client, {});
        serverSide.join();
        ASSERT_TRUE(server && client);
    }
    void TearDown() override {
        client->close();
        server->close();
        platform::queue::MessageQueue::current().pumpPending();
    }

    // Runs `ask` on a thread of the client's until what it asked for waits
    // on this thread's queue, then ends the client's side; what waited runs.
    void askAndGo(const std::function<void()>& ask) {
        auto& queue = platform::queue::MessageQueue::current();
        queue.pumpPending();
        std::thread asking(ask);
        EXPECT_TRUE(within([&] { return queue.peek(false).has_value(); }));
        client->close();
        asking.join();
        // Not a message handled before the server's side has seen it go.
        ASSERT_TRUE(within([&] { return !server->isOpen(); }));
        queue.pumpPending();
    }
    static bool within(const std::function<bool()>& done) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The sink the client made, called through the link.
    com::ComPtr<ITestEvents> madeSink() {
        void* raw = nullptr;
        std::thread creating(
            [&] { EXPECT_EQ(client->create(kSinkClass, ITestEvents::iid, &raw), com::S_OK); });
        EXPECT_TRUE(kivo::testing::pumpUntil([&] { return made == 1; }));
        creating.join();
        return com::ComPtr<ITestEvents>::adopt(static_cast<ITestEvents*>(raw));
    }

    int made = 0;
    com::ComPtr<comtest::EventSink> sink = com::ComPtr<comtest::EventSink>::adopt(new comtest::EventSink);
    std::shared_ptr<remote::Connection> server, client;
};

}  // namespace

TEST_F(Link, NothingIsMadeForAClientThatHasGone) {
    askAndGo([&] {
        void* raw = nullptr;
        EXPECT_EQ(client->create(kSinkClass, ITestEvents::iid, &raw), com::RPC_E_DISCONNECTED);
    });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(comtest::refsOf(sink.get()), 1u) << "held by nothing but the test";
}

TEST_F(Link, NoCallRunsForAClientThatHasGone) {
    auto events = madeSink();
    ASSERT_TRUE(events);

    askAndGo([&] { EXPECT_EQ(events->Fired(7), com::RPC_E_DISCONNECTED); });
    EXPECT_TRUE(sink->received.empty());
    events.reset();
}

namespace {

// When the caller gives up the call that the sink runs.
enum class GivenUp { BeforeItIsSent, WhileItRuns, ByGoing };

class CancelledCall : public Link, public ::testing::WithParamInterface<GivenUp> {};

std::string GivenUpName(const ::testing::TestParamInfo<GivenUp>& info) {
    constexpr const char* kNames[] = {"BeforeItIsSent", "WhileItRuns", "ByGoing"};
    return kNames[static_cast<int>(info.param)];
}

}  // namespace

// The sink's call waits, as for a dialog its user leaves open, until it
// hears that its caller gave it up; the caller has its answer then.
TEST_P(CancelledCall, IsToldOnceOnItsThreadAndAnswered) {
    auto events = madeSink();
    ASSERT_TRUE(events);
    remote::CallCancel cancel;
    int told = 0;
    bool ended = false;
    const auto runner = platform::queue::currentThreadId();
    sink->onFired = [&] {
        platform::ipc::Event givenUp;
        ASSERT_FALSE(givenUp.create(platform::ipc::Event::Reset::Manual, false));
        const remote::CancelWatch watch([&] {
            EXPECT_EQ(platform::queue::currentThreadId(), runner);
            ++told;
            givenUp.set();
        });
        if (GetParam() == GivenUp::WhileItRuns) cancel.cancel();
        if (GetParam() == GivenUp::ByGoing) client->close();
        ended = platform::queue::MessageQueue::current().waitPumping(givenUp.pollFd());
    };
    if (GetParam() == GivenUp::BeforeItIsSent) cancel.cancel();
    com::HRESULT hr = com::E_FAIL;
    std::thread calling([&] {
        const remote::CallCancel::Scope scope(cancel);
        hr = events->Fired(7);
    });
    EXPECT_TRUE(kivo::testing::pumpUntil([&] { return ended; }));
    calling.join();
    EXPECT_EQ(hr, GetParam() == GivenUp::ByGoing ? com::RPC_E_DISCONNECTED : com::S_OK);
    platform::queue::MessageQueue::current().pumpPending();
    EXPECT_EQ(told, 1);
    // A second cancel is nothing.
    cancel.cancel();
    platform::queue::MessageQueue::current().pumpPending();
    EXPECT_EQ(told, 1);
    sink->onFired = nullptr;
    events.reset();
}

INSTANTIATE_TEST_SUITE_P(Link, CancelledCall,
                         ::testing::Values(GivenUp::BeforeItIsSent, GivenUp::WhileItRuns, GivenUp::ByGoing),
                         GivenUpName);

// A call that is not given up never hears of a cancel, nor does a posted one.
TEST_F(Link, ACallNotGivenUpIsNeverTold) {
    auto events = madeSink();
    ASSERT_TRUE(events);
    remote::CallCancel cancel;
    int told = 0;
    std::vector<std::unique_ptr<remote::CancelWatch>> watches;
    sink->onFired = [&] { watches.push_back(std::make_unique<remote::CancelWatch>([&] { ++told; })); };
    std::thread calling([&] {
        const remote::CallCancel::Scope scope(cancel);
        EXPECT_EQ(events->Fired(1), com::S_OK);
    });
    EXPECT_TRUE(kivo::testing::pumpUntil([&] { return sink->received.size() == 1; }));
    calling.join();
    cancel.cancel();
    client->close();
    EXPECT_TRUE(within([&] { return !server->isOpen(); }));
    platform::queue::MessageQueue::current().pumpPending();
    EXPECT_EQ(told, 0);
    sink->onFired = nullptr;
    events.reset();
}

// The program may end inside a caller's wait that paints (Qt's exit when its
// display goes); its end breaks the link and joins the link's reader thread,
// which the waiting caller must not hold up. Here the wait ends the link as
// the program's end does, and the caller then has its answer.
TEST_F(Link, ALinkEndedInsideItsCallersWaitEndsAtOnce) {
    auto events = madeSink();
    ASSERT_TRUE(events);
    std::atomic<bool> ended{false};
    // The sink's call waits on this thread's queue, which is not pumped.
    std::thread calling([&] {
        auto& queue = platform::queue::MessageQueue::current();
        queue.setPaintHook([&](int, const std::function<void()>&) {
            client->close();
            ended = true;
            return false;
        });
        EXPECT_EQ(events->Fired(1), com::RPC_E_DISCONNECTED);
        queue.setPaintHook(nullptr);
    });
    if (!within([&] { return ended.load(); })) {
        calling.detach();  // held for good
        FAIL() << "the link's end waits on its caller's wait";
    }
    calling.join();
    events.reset();
}
