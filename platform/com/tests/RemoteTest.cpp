// Objects of local servers, reached from another process: the shared server
// that every client of the user uses, and a process per object; one call,
// one event, automation, and what happens when a side goes.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <latch>
#include <numeric>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/Creation.h"
#include "platform/com/IDispatch.h"
#include "platform/com/Registration.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/remote/Activation.h"
#include "platform/com/remote/Connection.h"
#include "platform/com/remote/Endpoint.h"
#include "platform/com/remote/ServerLock.h"
#include "platform/com/tests/RemoteTestInterfaces.h"
#include "platform/places/Places.h"
#include "platform/process/Process.h"
#include "platform/queue/MessageQueue.h"
#include "testing/ForkedChildren.h"
#include "testing/PumpUntil.h"
#include "testing/TestRoot.h"

namespace com = platform::com;
namespace remote = platform::com::remote;
namespace process = platform::process;
using comtest::IRemoteTest;
using kivo::testing::pumpUntil;
using std::chrono::milliseconds;

namespace {

void registerClass(const com::Guid& classId, std::filesystem::path program, com::Instancing instancing) {
    com::ClassRegistration r;
    r.classId = classId;
    r.name = "Remote test";
    r.server = std::move(program);
    r.kind = com::ServerKind::LocalServer;
    r.instancing = instancing;
    ASSERT_EQ(com::registerClass(r), com::S_OK);
}

bool waitForExit(pid_t pid) {
    return process::waitForExit(pid, std::chrono::seconds(10));
}

class Remote : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KIVO_COM_LINGER_MS", "200", 1);
        // Room for a loaded machine, where a server answers slowly (a test
        // of the silence sets its own).
        setenv("KIVO_COM_SILENCE_MS", "60000", 1);
        comtest::registerRemoteTestInterfaces();
        server_ = kivo::testing::binDir() / comtest::kRemoteServer;
        registerClass(comtest::kSharedClassId, server_, com::Instancing::Shared);
        registerClass(comtest::kPerObjectClassId, server_, com::Instancing::PerObject);
    }
    void TearDown() override { remote::disconnectSharedServers(); }

    int32_t pidOf(IRemoteTest* object) {
        int32_t pid = 0;
        EXPECT_EQ(object->ProcessId(&pid), com::S_OK);
        return pid;
    }

    std::filesystem::path server_;
};

}  // namespace

TEST_F(Remote, SharedServerStartsOnFirstUseAnswersCallsAndEndsAfterItsLastClient) {
    com::ComPtr<IRemoteTest> first, second;
    ASSERT_EQ(com::createInstance(comtest::kSharedClassId, first), com::S_OK);
    ASSERT_EQ(com::createInstance(comtest::kSharedClassId, second), com::S_OK);
    const pid_t server = pidOf(first.get());
    EXPECT_NE(server, ::getpid());
    EXPECT_EQ(pidOf(second.get()), server);

    int32_t sum = 0;
    EXPECT_EQ(first->Add(2, 40, &sum), com::S_OK);
    EXPECT_EQ(sum, 42);
    char16_t* copy = nullptr;
    EXPECT_EQ(first->Echo(u"Grüße", &copy), com::S_OK);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::u16string(copy), u"Grüße!");
    com::taskFree(copy);
    int32_t live = 0;
    EXPECT_EQ(first->LiveObjects(&live), com::S_OK);
    EXPECT_EQ(live, 2);
    int32_t caller = 0;
    EXPECT_EQ(first->CallerProcessId(&caller), com::S_OK);
    EXPECT_EQ(caller, ::getpid()) << "the server knows whose call it runs";
    int32_t window = -1;
    {
        const remote::CallerWindow from(0x2a00007);
        EXPECT_EQ(first->CallingWindow(&window), com::S_OK);
        EXPECT_EQ(window, 0x2a00007) << "and the window it came from";
    }
    EXPECT_EQ(first->CallingWindow(&window), com::S_OK);
    EXPECT_EQ(window, 0);

    first.reset();
    second.reset();
    remote::disconnectSharedServers();
    EXPECT_TRUE(waitForExit(server));
}

TEST_F(Remote, EventsArriveThroughTheSubscribersQueueNeverInsideTheCall) {
    com::ComPtr<IRemoteTest> object;
    ASSERT_EQ(com::createInstance(comtest::kSharedClassId, object), com::S_OK);
    auto* sink = new comtest::EventSink;
    ASSERT_EQ(object->Subscribe(sink), com::S_OK);
    ASSERT_EQ(object->Fire(7), com::S_OK);
    ASSERT_EQ(object->Fire(8), com::S_OK);
    EXPECT_TRUE(sink->received.empty());  // nothing is delivered until this thread pumps
    EXPECT_TRUE(pumpUntil([&] { return sink->received.size() == 2; }));
    EXPECT_EQ(sink->received, (std::vector<int32_t>{7, 8}));
    sink->Release();
}

TEST_F(Remote, AnotherThreadsEventsWaitForThatThread) {
    com::ComPtr<IRemoteTest> object;
    ASSERT_EQ(com::createInstance(comtest::kSharedClassId, object), com::S_OK);
    std::vector<int32_t> seen;
    std::thread other([&] {
        auto* sink = new comtest::EventSink;
        ASSERT_EQ(object->Subscribe(sink), com::S_OK);
        ASSERT_EQ(object->Fire(3), com::S_OK);
        EXPECT_TRUE(pumpUntil([&] { return !sink->received.empty(); }));
        seen = sink->received;
        object->Subscribe(nullptr);
        sink->Release();
    });
    other.join();
    EXPECT_EQ(seen, std::vector<int32_t>{3});
}

// Threads that call over one link at once read it in turns, each for the
// others too: every answer reaches its caller, every event its own thread.
TEST_F(Remote, ThreadsCallingAtOnceGetTheirAnswersAndTheirOwnEvents) {
    constexpr int kThreads = 4, kCalls = 500;
    std::vector<com::ComPtr<IRemoteTest>> objects(kThreads);
    for (auto& object : objects) ASSERT_EQ(com::createInstance(comtest::kSharedClassId, object), com::S_OK);
    std::latch ready(kThreads);
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            IRemoteTest* object = objects[t].get();
            auto* sink = new comtest::EventSink;
            EXPECT_EQ(object->Subscribe(sink), com::S_OK);
            ready.arrive_and_wait();
            std::vector<int32_t> fired;
            for (int i = 0; i < kCalls; ++i) {
                int32_t sum = 0;
                ASSERT_EQ(object->Add(t, i, &sum), com::S_OK);
                ASSERT_EQ(sum, t + i);
                if (i % 10 == 0) {
                    ASSERT_EQ(object->Fire(t * 1000 + i), com::S_OK);
                    fired.push_back(t * 1000 + i);
                }
            }
            EXPECT_TRUE(pumpUntil([&] { return sink->received.size() == fired.size(); }));
            EXPECT_EQ(sink->received, fired);
            object->Subscribe(nullptr);
            sink->Release();
            ++good;
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(good, kThreads);
}

// What the server lets go of a thread's object goes without that thread's
// pumping: here the thread that handed the sink over waits for good (as a
// console program's worker that only calls), while this thread's call reads
// the server's release of it.
TEST_F(Remote, ASinkTheServerLetsGoOfGoesWithoutItsThreadsPumping) {
    com::ComPtr<IRemoteTest> object;
    ASSERT_EQ(com::createInstance(comtest::kSharedClassId, object), com::S_OK);
    auto sink = com::ComPtr<comtest::EventSink>::adopt(new comtest::EventSink);
    std::latch subscribed(1), done(1);
    std::thread owner([&] {
        EXPECT_EQ(object->Subscribe(sink.get()), com::S_OK);
        subscribed.count_down();
        done.wait();
    });
    subscribed.wait();
    EXPECT_EQ(object->Subscribe(nullptr), com::S_OK);
    const auto references = [&] {
        sink->AddRef();
        return sink->Release();
    };
    EXPECT_TRUE(pumpUntil([&] { return references() == 1; })) << "the link still holds the sink";
    done.count_down();
    owner.join();
}

// A handled event's answer leaves even when the client sends nothing after
// it: the server fires each event only once the one before was answered.
// An answer that only tidies up may wait for the client's next message, but
// not for long.
TEST_F(Remote, AnswersToEventsLeaveWhenTheClientSendsNothingMore) {
    com::ComPtr<IRemoteTest> object;
    ASSERT_EQ(com::createInstance(comtest::kSharedClassId, object), com::S_OK);
    for (const int32_t tidy : {0, 1}) {
        SCOPED_TRACE(tidy ? "tidy answers" : "awaited answers");
        auto* sink = new comtest::EventSink;
        ASSERT_EQ(object->Subscribe(sink), com::S_OK);
        ASSERT_EQ(object->FireInTurn(20, tidy), com::S_OK);
        EXPECT_TRUE(pumpUntil([&] { return sink->received.size() == 20; }));
        std::vector<int32_t> all(20);
        std::iota(all.begin(), all.end(), 1);
        EXPECT_EQ(sink->received, all);
        object->Subscribe(nullptr);
        sink->Release();
    }
}

TEST_F(Remote, PerObjectServerHasAProcessForEachObjectThatEndsWithIt) {
    com::ComPtr<IRemoteTest> a, b;
    ASSERT_EQ(com::createInstance(comtest::kPerObjectClassId, a), com::S_OK);
    ASSERT_EQ(com::createInstance(comtest::kPerObjectClassId, b), com::S_OK);
    const pid_t pa = pidOf(a.get()), pb = pidOf(b.get());
    EXPECT_NE(pa, pb);

    // Automation by dispatch id across the boundary.
    com::ComPtr<com::IDispatch> automation;
    ASSERT_EQ(a.as(automation), com::S_OK);
    std::string_view names[] = {"Greet"};
    com::DispId id = 0;
    ASSERT_EQ(automation->GetIDsOfNames(names, &id), com::S_OK);
    EXPECT_EQ(id, 1);
    const com::Variant args[] = {com::Variant("Kivo")};
    com::Variant result;
    ASSERT_EQ(automation->Invoke(id, com::InvokeKind::Method, args, &result, nullptr), com::S_OK);
    std::string text;
    result.toString(text);
    EXPECT_EQ(text, "Hello, Kivo");
    EXPECT_EQ(automation->Invoke(9, com::InvokeKind::Method, {}, nullptr, nullptr),
              com::DISP_E_MEMBERNOTFOUND);

    automation.reset();
    a.reset();
    EXPECT_TRUE(waitForExit(pa));
    EXPECT_TRUE(process::isRunning(pb));
    b.reset();
    EXPECT_TRUE(waitForExit(pb));
}

// A runtime folder so deep down that its sockets' paths are longer than a
// socket's address holds: the shared server and a process per object are
// reached all the same, their sockets lying in the checked folder.
TEST_F(Remote, ServersAreReachedThroughARuntimeFolderOfAnyLength) {
    const std::filesystem::path root = kivo::testing::testRoot() / std::string(150, 'r');
    const std::filesystem::path registry = platform::places::registryDir();
    setenv("KIVO_ROOT", root.c_str(), 1);
    setenv("KIVO_REGISTRY", registry.c_str(), 1);
    const struct Restored {
        ~Restored() {
            setenv("KIVO_ROOT", kivo::testing::testRoot().c_str(), 1);
            unsetenv("KIVO_REGISTRY");
        }
    } restored;
    const auto folder = remote::socketFolder();
    ASSERT_TRUE(folder);
    ASSERT_GT(folder->string().size(), 108u);

    com::ComPtr<IRemoteTest> shared, own;
    ASSERT_EQ(com::createInstance(comtest::kSharedClassId, shared), com::S_OK);
    ASSERT_EQ(com::createInstance(comtest::kPerObjectClassId, own), com::S_OK);
    int32_t sum = 0;
    EXPECT_EQ(shared->Add(2, 40, &sum), com::S_OK);
    EXPECT_EQ(own->Add(sum, 1, &sum), com::S_OK);
    EXPECT_EQ(sum, 43);
    EXPECT_TRUE(std::filesystem::is_socket(*remote::sharedEndpoint(server_)));

    const pid_t servers[] = {pidOf(shared.get()), pidOf(own.get())};
    shared.reset();
    own.reset();
    remote::disconnectSharedServers();
    for (const pid_t pid : servers) EXPECT_TRUE(waitForExit(pid));
}

TEST_F(Remote, ServerThatCannotStartFailsAtOnce) {
    // Long enough that a wait for the start time could not pass for at once
    // on a loaded machine.
    setenv("KIVO_COM_START_MS", "120000", 1);
    registerClass(comtest::kSharedClassId, "/nonexistent/kivo-server", com::Instancing::Shared);
    registerClass(comtest::kPerObjectClassId, "/bin/false", com::Instancing::PerObject);
    com::ComPtr<IRemoteTest> object;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(com::createInstance(comtest::kSharedClassId, object), com::CO_E_SERVER_EXEC_FAILURE);
    EXPECT_EQ(com::createInstance(comtest::kPerObjectClassId, object), com::CO_E_SERVER_EXEC_FAILURE);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    unsetenv("KIVO_COM_START_MS");
}

TEST_F(Remote, ServerKilledMidCallFailsTheCallAndTheNextCreationStartsAnother) {
    com::ComPtr<IRemoteTest> object;
    ASSERT_EQ(com::createInstance(comtest::kSharedClassId, object), com::S_OK);
    const pid_t first = pidOf(object.get());
    EXPECT_EQ(object->Die(), com::RPC_E_DISCONNECTED);
    int32_t sum = 0;
    EXPECT_EQ(object->Add(1, 1, &sum), com::RPC_E_DISCONNECTED);
    EXPECT_TRUE(waitForExit(first));

    com::ComPtr<IRemoteTest> again;
    ASSERT_EQ(com::createInstance(comtest::kSharedClassId, again), com::S_OK);
    EXPECT_NE(pidOf(again.get()), first);
}

// Of two threads waiting on one link, one reads it and the other waits on
// that reading: both hear at once that the server died.
TEST_F(Remote, ServerKilledWhileTwoThreadsWaitFailsBothCalls) {
    // A thread that did not hear of the death would wait the silence time
    // (a minute).
    com::ComPtr<IRemoteTest> object;
    ASSERT_EQ(com::createInstance(comtest::kSharedClassId, object), com::S_OK);
    const pid_t server = pidOf(object.get());
    std::latch calling(2);
    std::vector<com::HRESULT> results(2);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&] {
            calling.arrive_and_wait();
            // Longer than the test may last, shorter than the silence time.
            result = object->Stall(40000);
        });
    calling.wait();
    std::this_thread::sleep_for(milliseconds(200));  // either way, both calls must fail
    const auto killed = std::chrono::steady_clock::now();
    ::kill(server, SIGKILL);
    for (auto& thread : threads) thread.join();
    EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::seconds(20));
    EXPECT_EQ(results, (std::vector<com::HRESULT>{com::RPC_E_DISCONNECTED, com::RPC_E_DISCONNECTED}));
    EXPECT_TRUE(waitForExit(server));
}

// A killed server's socket listens on while the system tears the server's
// threads down: a client that connects then is dropped unwelcomed, and
// starts the next server rather than fail.
TEST_F(Remote, ClientDroppedByAServerThatIsEndingStartsTheNextOne) {
    const auto endpoint = remote::sharedEndpoint(server_);
    ASSERT_TRUE(endpoint);
    ASSERT_FALSE(remote::ServerLock::isHeld(remote::serverLockOf(*endpoint)));
    ::unlink(endpoint->c_str());
    const int listener = remote::listenAt(*endpoint);
    ASSERT_GE(listener, 0);
    std::thread ending([listener] {
        pollfd knock{listener, POLLIN, 0};
        ::poll(&knock, 1, 10000);
        ::close(listener);  // the client's connection is reset, never accepted
    });
    com::ComPtr<IRemoteTest> object;
    const com::HRESULT created = com::createInstance(comtest::kSharedClassId, object);
    ending.join();
    ASSERT_EQ(created, com::S_OK);
    const pid_t server = pidOf(object.get());
    EXPECT_NE(server, ::getpid());
    object.reset();
    remote::disconnectSharedServers();
    EXPECT_TRUE(waitForExit(server));
}

// A server whose main thread is busy for longer than the silence time (here
// a second) times out the calls that wait for it, not the link: once it
// answers again, the same object serves on in the same server. A new object
// asked for meanwhile is made when the server gets to it, and let go of
// again at once, as nobody waits for it any more.
TEST_F(Remote, ServerThatGoesSilentTimesTheCallOutAndKeepsTheLink) {
    setenv("KIVO_COM_SILENCE_MS", "1000", 1);
    com::ComPtr<IRemoteTest> object;
    ASSERT_EQ(com::createInstance(comtest::kSharedClassId, object), com::S_OK);
    const pid_t server = pidOf(object.get());
    // A busy main thread that answers within the silence time is no silence.
    EXPECT_EQ(object->Stall(100), com::S_OK);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(object->Stall(8000), com::RPC_E_TIMEOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6)) << "not the whole stall";
    com::ComPtr<IRemoteTest> late;
    EXPECT_EQ(com::createInstance(comtest::kSharedClassId, late), com::RPC_E_TIMEOUT);
    EXPECT_FALSE(late);
    int32_t live = 0;
    const auto servesAlone = [&] { return object->LiveObjects(&live) == com::S_OK && live == 1; };
    EXPECT_TRUE(pumpUntil(servesAlone, std::chrono::seconds(60))) << live << " objects";
    EXPECT_EQ(pidOf(object.get()), server);
    ::kill(server, SIGKILL);
    EXPECT_TRUE(waitForExit(server));
    unsetenv("KIVO_COM_SILENCE_MS");
}

// A stopped server (kill -STOP) answers nothing until it is continued: its
// client's call times out within a few pings, long before the silence time
// (here a minute), and while it stays stopped the client's next calls, a new
// object's creation among them, time out at once. Once it goes on, the same
// object serves on in the same server, and the object made for the creation
// goes again.
TEST_F(Remote, StoppedServerTimesItsCallersOutSoonAndServesOnOnceContinued) {
    setenv("KIVO_COM_SILENCE_MS", "60000", 1);
    com::ComPtr<IRemoteTest> object;
    ASSERT_EQ(com::createInstance(comtest::kSharedClassId, object), com::S_OK);
    const pid_t server = pidOf(object.get());
    ASSERT_EQ(::kill(server, SIGSTOP), 0);
    int32_t sum = 0;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(object->Add(1, 2, &sum), com::RPC_E_TIMEOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

    start = std::chrono::steady_clock::now();
    EXPECT_EQ(object->Add(1, 2, &sum), com::RPC_E_TIMEOUT);
    com::ComPtr<IRemoteTest> other;
    EXPECT_EQ(com::createInstance(comtest::kSharedClassId, other), com::RPC_E_TIMEOUT);
    // Finding it stopped takes two pings (a second each) for a call that waits.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "waited again";

    ASSERT_EQ(::kill(server, SIGCONT), 0);
    EXPECT_EQ(object->Add(1, 2, &sum), com::S_OK);
    EXPECT_EQ(sum, 3);
    EXPECT_EQ(pidOf(object.get()), server);
    int32_t live = 0;
    const auto servesAlone = [&] { return object->LiveObjects(&live) == com::S_OK && live == 1; };
    EXPECT_TRUE(pumpUntil(servesAlone, std::chrono::seconds(60))) << live << " objects";
    object.reset();
    remote::disconnectSharedServers();
    EXPECT_TRUE(waitForExit(server));
    unsetenv("KIVO_COM_SILENCE_MS");
}

// A request larger than the socket holds goes to a server that is stopped:
// the caller finds it stopped within a few pings, long before the silence
// time (a minute here), and its windows paint while it waits. What the
// server has not taken yet waits for it: once it goes on, it takes the rest
// of the request, and the link serves on.
TEST_F(Remote, RequestAStoppedServerTakesNothingOfTimesOutSoonWhileTheWindowsPaint) {
    setenv("KIVO_COM_SILENCE_MS", "60000", 1);
    com::ComPtr<IRemoteTest> object;
    ASSERT_EQ(com::createInstance(comtest::kSharedClassId, object), com::S_OK);
    const pid_t server = pidOf(object.get());
    ASSERT_EQ(::kill(server, SIGSTOP), 0);
    auto& queue = platform::queue::MessageQueue::current();
    int painted = 0;
    queue.setPaintHook([&](int fd, const std::function<void()>&) {
        ++painted;
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, -1) > 0;
    });
    const std::u16string text(4 << 20, u'x');  // 8 MiB
    char16_t* copy = nullptr;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(object->Echo(text.c_str(), &copy), com::RPC_E_TIMEOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_GT(painted, 0);
    queue.setPaintHook(nullptr);

    ASSERT_EQ(::kill(server, SIGCONT), 0);
    int32_t sum = 0;
    EXPECT_EQ(object->Add(1, 2, &sum), com::S_OK);
    EXPECT_EQ(sum, 3);
    EXPECT_EQ(object->Echo(u"after", &copy), com::S_OK);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::u16string(copy), u"after!");
    com::taskFree(copy);
    ::kill(server, SIGKILL);
    EXPECT_TRUE(waitForExit(server));
    unsetenv("KIVO_COM_SILENCE_MS");
}

// A caller whose request does not fit the socket while another thread
// reads the link for its own answer, the server alive but reading nothing
// for a while (its main thread busy with that other call): its windows
// paint while its request waits to go (the other thread's pings, which
// would write it, included) and while it waits for its answer. Judged
// against the server's stall, of which the wait is most: what comes after
// it (the copies of the text on both sides) is work, not a wait, and takes
// the longer the more loaded the machine.
TEST_F(Remote, RequestThatWaitsToGoWhileAnotherThreadReadsPaints) {
    constexpr milliseconds kStall{5000};
    using Clock = std::chrono::steady_clock;
    com::ComPtr<IRemoteTest> object;
    ASSERT_EQ(com::createInstance(comtest::kSharedClassId, object), com::S_OK);
    // The other thread's wait paints once it reads the link for its answer.
    std::latch reading(1);
    std::thread other([&] {
        auto& queue = platform::queue::MessageQueue::current();
        bool told = false;
        const auto tell = [&] {
            if (!std::exchange(told, true)) reading.count_down();
        };
        queue.setPaintHook([&](int fd, const std::function<void()>&) {
            tell();
            pollfd p{fd, POLLIN, 0};
            return ::poll(&p, 1, -1) > 0;
        });
        EXPECT_EQ(object->Stall(static_cast<int32_t>(kStall.count())), com::S_OK);
        tell();
        queue.setPaintHook(nullptr);
    });
    reading.wait();
    auto& queue = platform::queue::MessageQueue::current();
    Clock::duration painting{};
    queue.setPaintHook([&](int fd, const std::function<void()>&) {
        const auto from = Clock::now();
        pollfd p{fd, POLLIN, 0};
        const bool ready = ::poll(&p, 1, -1) > 0;
        painting += Clock::now() - from;
        return ready;
    });
    const std::u16string text(4 << 20, u'x');  // 8 MiB
    char16_t* copy = nullptr;
    const auto start = Clock::now();
    EXPECT_EQ(object->Echo(text.c_str(), &copy), com::S_OK);
    const auto took = Clock::now() - start;
    queue.setPaintHook(nullptr);
    com::taskFree(copy);
    other.join();
    EXPECT_GT(painting, kStall * 2 / 5)
        << "painted " << std::chrono::duration_cast<milliseconds>(painting).count() << " ms of "
        << std::chrono::duration_cast<milliseconds>(took).count();
}

TEST_F(Remote, ClientThatDiesReleasesWhatItHeld) {
    com::ComPtr<IRemoteTest> object;
    ASSERT_EQ(com::createInstance(comtest::kSharedClassId, object), com::S_OK);
    int32_t live = 0;
    auto liveIs = [&](int32_t n) {
        return pumpUntil([&] { return com::succeeded(object->LiveObjects(&live)) && live == n; });
    };
    std::error_code ec;
    const pid_t client = process::start({comtest::kRemoteClient, {}, {}, {}}, ec);
    ASSERT_GT(client, 0) << ec.message();
    EXPECT_TRUE(liveIs(2));
    process::terminate(client);
    EXPECT_TRUE(waitForExit(client));
    EXPECT_TRUE(liveIs(1));
}

// A program that forks (a daemon, a worker pool) while its threads call
// and another of its threads starts servers and links: each child that
// ends with exit() ends at once, waiting on no lock of its parent's, and
// leaves its parent's links and objects as they were, also the one whose
// last reference it lets go of. (Where the parent's threads may not be
// busy at a fork, see ForkedChildren.h, it holds its link idle.)
TEST_F(Remote, AForkedChildsExitLeavesItsParentsLinksAlone) {
    com::ComPtr<IRemoteTest> object, inherited;
    ASSERT_EQ(com::createInstance(comtest::kSharedClassId, object), com::S_OK);
    ASSERT_EQ(com::createInstance(comtest::kSharedClassId, inherited), com::S_OK);
    std::atomic<bool> stop{false};
    std::atomic<int> failedCalls{0}, starts{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2 && kivo::testing::kForkWhileAllocating; ++i)
        threads.emplace_back([&, i] {
            for (int32_t sum = 0; !stop; sum = 0)
                if (object->Add(i, 1, &sum) != com::S_OK || sum != i + 1) ++failedCalls;
        });
    if (kivo::testing::kForkWhileAllocating)
        threads.emplace_back([&] {
            while (!stop) {
                com::ComPtr<IRemoteTest> own;
                if (com::createInstance(comtest::kPerObjectClassId, own) == com::S_OK) ++starts;
            }
        });
    int hung = 0, cut = 0;
    kivo::testing::runForkedChildren(
        kivo::testing::kForkWhileAllocating ? 100 : 30, 4, std::chrono::seconds(30),
        [&](int) {
            inherited.reset();
            return 0;
        },
        [&](int child, int code) {
            hung += code == kivo::testing::kChildHung;
            int32_t sum = 0;
            cut += inherited->Add(child, 1, &sum) != com::S_OK || sum != child + 1;
            return hung + cut < 3;
        });
    stop = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(hung, 0) << "children that hung at their exit";
    EXPECT_EQ(cut, 0) << "children whose exit cut their parent's link";
    EXPECT_EQ(failedCalls.load(), 0);
    EXPECT_EQ(starts.load() > 0, kivo::testing::kForkWhileAllocating);
}
