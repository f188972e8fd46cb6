// The server process against clients that misbehave: connections that never
// greet, peers that never read what they are sent, frames larger than
// anything the link carries, and a socket file removed under a running
// server; and how the server ends: in order on a stop signal, and at once
// when its folder is removed. One misbehaving program must neither stall the
// user's others nor make a second server.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frame/ServerDataView.h"
#include "platform/com/Creation.h"
#include "platform/com/IConnectionPoint.h"
#include "platform/com/IConnectionPointContainer.h"
#include "platform/com/remote/Activation.h"
#include "platform/com/remote/Connection.h"
#include "platform/com/remote/Endpoint.h"
#include "platform/com/remote/Proxy.h"
#include "platform/ipc/SharedObject.h"
#include "platform/places/Places.h"
#include "platform/process/Process.h"
#include "protocol/IRLYDbms.h"
#include "protocol/IRLYProjectEvents.h"
#include "protocol/IRLYStatistics.h"
#include "protocol/Remoting.h"
#include "protocol/ServerIds.h"
#include "rlyapi.h"
#include "rlyapi/tests/ServerProcess.h"
#include "testing/TestRoot.h"
#include "testing/WireClient.h"

namespace fs = std::filesystem;
namespace com = platform::com;
namespace remote = platform::com::remote;
using Clock = std::chrono::steady_clock;

namespace {

fs::path endpoint() {
    return remote::sharedEndpoint(kivo::testing::binDir() / "kivo-middleware").value_or(fs::path());
}

using kivo::testing::WireClient;

// What a well-behaved client's call may take, however loaded the machine and
// slow the sanitizers: a call that a misbehaving peer holds up waits for the
// server's silence time, here a minute (rlytest::installServer).
constexpr auto kPrompt = std::chrono::seconds(15);

// The time a well-behaved client of this process takes for a call that
// reaches the server's main thread.
Clock::duration callTime() {
    const auto start = Clock::now();
    uint32_t clients = 0;
    EXPECT_EQ(RLYGetSystemConfig(3, &clients), 0x0500);
    return Clock::now() - start;
}

// An event sink whose program never answers when the server asks it for an
// interface: the question holds up the thread that reads its link (until
// the test lets it go, with no interface).
class MuteSink final : public com::IUnknown {
public:
    com::HRESULT QueryInterface(const com::Guid&, void** out) override {
        *out = nullptr;
        std::unique_lock lock(mutex_);
        asked_ = true;
        free_.wait_for(lock, std::chrono::seconds(30), [&] { return freed_; });
        return com::E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 2; }  // on the test's stack
    uint32_t Release() override { return 1; }

    bool asked() {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    void letGo() {
        std::lock_guard lock(mutex_);
        freed_ = true;
        free_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable free_;
    bool asked_ = false;
    bool freed_ = false;
};

// The server's counts of client instances, open projects and open PLCs.
std::array<uint32_t, 3> counts() {
    com::ComPtr<middleware::IRLYStatistics> statistics;
    middleware::ServerCounters c{};
    EXPECT_EQ(com::createInstance(middleware::CLSID_RLYStatistics, statistics), com::S_OK);
    if (statistics) {
        EXPECT_TRUE(com::succeeded(statistics->GetCounters(&c)));
    }
    return {c.clients, c.projects, c.plcs};
}

// A new object of the server's class `classId` through `link`.
template <typename I>
com::ComPtr<I> created(remote::Connection& link, const com::Guid& classId) {
    void* raw = nullptr;
    EXPECT_EQ(link.create(classId, I::iid, &raw), com::S_OK);
    return com::ComPtr<I>::adopt(static_cast<I*>(raw));
}

class MisbehavingClients : public ::testing::Test {
protected:
    void SetUp() override {
        rlytest::installServer();
        ASSERT_EQ(RLYInitialize(), 0);
    }
    void TearDown() override {
        while (RLYUninitialize() == 0) {
        }
        remote::disconnectSharedServers();
        EXPECT_TRUE(rlytest::waitForNoServer());
    }
};

}  // namespace

TEST_F(MisbehavingClients, ConnectionsThatNeverGreetDelayNoOne) {
    std::vector<std::unique_ptr<WireClient>> silent;
    for (int i = 0; i < 3; ++i) {
        silent.push_back(std::make_unique<WireClient>(endpoint()));
        ASSERT_TRUE(silent.back()->connected());
    }
    // A new program's link, made and used while they keep silent.
    const auto start = Clock::now();
    const int fd = remote::connectTo(endpoint());
    ASSERT_GE(fd, 0);
    const auto link = remote::Connection::open(fd, remote::Role::Client, {});
    ASSERT_TRUE(link);
    void* raw = nullptr;
    ASSERT_EQ(link->create(middleware::CLSID_RLYDbms, middleware::IRLYDbms::iid, &raw), com::S_OK);
    auto dbms = com::ComPtr<middleware::IRLYDbms>::adopt(static_cast<middleware::IRLYDbms*>(raw));
    uint32_t clients = 0;
    EXPECT_EQ(com::codeOf(dbms->GetSystemConfig(3, &clients)), 0x0500);
    EXPECT_LT(Clock::now() - start, kPrompt);
    dbms.reset();
    link->close();
}

TEST_F(MisbehavingClients, PeersThatNeverReadStallOnlyThemselves) {
    // Each asks for more answers than its socket takes (some 200 KiB), and
    // reads none.
    std::string pings;
    for (int i = 0; i < 60000; ++i) remote::appendFrame(pings, remote::FrameKind::Ping, {});
    WireClient first(endpoint()), second(endpoint());
    ASSERT_TRUE(first.greet());
    ASSERT_TRUE(second.greet());
    ASSERT_TRUE(first.send(pings));
    ASSERT_TRUE(second.send(pings));
    for (int i = 0; i < 20; ++i) EXPECT_LT(callTime(), kPrompt) << "call " << i;
}

TEST_F(MisbehavingClients, FrameLargerThanTheLinkCarriesBreaksThatLinkAlone) {
    WireClient big(endpoint());
    ASSERT_TRUE(big.greet());
    const uint32_t size = 200u << 20;
    std::string header(reinterpret_cast<const char*>(&size), 4);
    big.send(header + std::string(1 << 20, '\x04'));  // cut off half way, as it should be
    EXPECT_TRUE(big.closedWithin(kPrompt));
    EXPECT_LT(callTime(), kPrompt);
}

// Whatever removed it, a running server is found again: the next program
// reaches it rather than starting a second server, which would share out
// the same reply memory.
TEST_F(MisbehavingClients, ServerWhoseSocketWasRemovedStaysTheOnlyOne) {
    const auto first = rlytest::serverPids();
    ASSERT_EQ(first.size(), 1u);
    std::string name = (platform::places::homeDir() / "Plant.rly").string();
    const std::string path = name;
    name.resize(1025);
    uint16_t h = 0;
    ASSERT_EQ(RLYOpenProject(0, nullptr, name.data(), 5, &h), 0x0500);
    ASSERT_TRUE(fs::remove(endpoint()));

    std::error_code ec;
    const pid_t client = platform::process::start({"rlyapi_project_client", {path}, {}, {}}, ec);
    ASSERT_GT(client, 0);
    ASSERT_TRUE(platform::process::waitForExit(client, std::chrono::seconds(30)));
    EXPECT_EQ(platform::process::exitCode(client), 0) << "it found this process's open of the project";
    EXPECT_EQ(rlytest::serverPids(), first);
    EXPECT_TRUE(fs::exists(endpoint())) << "listening again";
    EXPECT_EQ(RLYCloseProject(h), 0x0500);
}

TEST_F(MisbehavingClients, StopSignalEndsTheServerInOrderAndItsFolderGoingEndsItAtOnce) {
    // The library's view of the reply memory would keep it alive; this
    // process holds a plain link only.
    while (RLYUninitialize() == 0) {
    }
    remote::disconnectSharedServers();
    ASSERT_TRUE(rlytest::waitForNoServer());
    CloseServerData();
    middleware::registerRemoteInterfaces();
    const fs::path shm = "/dev/shm" + platform::ipc::SharedObject::systemName(
                                          platform::ipc::SharedObject::Kind::Memory, "RLY_SERVER_DATA");
    com::ComPtr<middleware::IRLYDbms> dbms;
    ASSERT_EQ(com::createInstance(middleware::CLSID_RLYDbms, dbms), com::S_OK);
    ASSERT_EQ(rlytest::serverPids().size(), 1u);
    EXPECT_TRUE(fs::exists(shm));
    EXPECT_TRUE(fs::exists(remote::serverLockOf(endpoint())));
    platform::process::requestClose(rlytest::serverPids()[0]);  // SIGTERM
    ASSERT_TRUE(rlytest::waitForNoServer());
    EXPECT_FALSE(fs::exists(endpoint()));
    EXPECT_FALSE(fs::exists(remote::serverLockOf(endpoint())));
    EXPECT_FALSE(fs::exists(shm));
    dbms.reset();
    remote::disconnectSharedServers();

    ASSERT_EQ(com::createInstance(middleware::CLSID_RLYDbms, dbms), com::S_OK);
    const fs::path folder = endpoint().parent_path();
    fs::remove_all(folder);
    // Else it would stay as long as the client holds its object.
    ASSERT_TRUE(rlytest::waitForNoServer()) << "a client still holds an object";
    EXPECT_FALSE(fs::exists(folder)) << "nothing was made again";
    dbms.reset();
    remote::disconnectSharedServers();
}

// A program that connects its project's event sink as a bare object, and
// then never answers the server's question about it, keeps nobody waiting:
// the server asks nothing, and its Advise alone fails. Once it has gone,
// nothing of it is left in the server.
TEST_F(MisbehavingClients, ClientThatWouldNeverAnswerAboutItsSinkDelaysNoOne) {
    const auto before = counts();
    const int fd = remote::connectTo(endpoint());
    ASSERT_GE(fd, 0);
    const auto link = remote::Connection::open(fd, remote::Role::Client, {});
    ASSERT_TRUE(link);
    const auto dbms = created<middleware::IRLYDbms>(*link, middleware::CLSID_RLYDbms);
    ASSERT_TRUE(dbms);
    com::ComPtr<middleware::IRLYProject> project;
    ASSERT_EQ(com::codeOf(dbms->NewProject(project.put())), 0x0500);
    com::ComPtr<com::IConnectionPointContainer> container;
    ASSERT_EQ(project.as(container), com::S_OK);
    com::ComPtr<com::IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(middleware::IRLYProjectEvents::iid, point.put()), com::S_OK);

    MuteSink sink;
    remote::Connection::Answer advised;
    std::thread advising([&] {
        remote::WireWriter args;
        link->writeInterface(args, &sink, com::IUnknown::iid);
        uint32_t cookie = 0;
        remote::Marshal<uint32_t*>::writeIn(*link, args, &cookie);
        advised = link->call(remote::ProxyBase::of(point.get())->objectId(),
                             remote::slotOf(&com::IConnectionPoint::Advise), args);
    });
    // A server that asked would wait for the answer until the sink lets go
    // (after the calls, or in 30 s), and hold these calls up as long.
    for (const auto start = Clock::now(); Clock::now() - start < std::chrono::milliseconds(1500);) {
        EXPECT_LT(callTime(), kPrompt);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    sink.letGo();
    advising.join();
    EXPECT_FALSE(sink.asked());
    EXPECT_EQ(advised.transport, com::S_OK);
    EXPECT_EQ(advised.result, com::CONNECT_E_CANNOTCONNECT);
    point.reset();
    container.reset();
    project.reset();
    link->close();
    const auto start = Clock::now();
    while (counts() != before && Clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(counts(), before) << "clients, projects, PLCs";
}
