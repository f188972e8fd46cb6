// Commands from the library through the server process to a virtual PLC and
// back, and what happens when either side goes in the middle.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "frame/RlyapiApp.h"
#include "platform/com/remote/Activation.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "rlyapi.h"
#include "rlyapi/tests/ServerProcess.h"
#include "testing/LibraryLife.h"
#include "testing/PumpUntil.h"

namespace {

struct Seen {
    int calls = 0;
    uint16_t result = 0;
    std::vector<uint8_t> block;
    platform::queue::ThreadId thread = 0;
};

int32_t commandProc(uint16_t, uint16_t, void* results, uint16_t result, intptr_t lParam) {
    Seen& seen = *reinterpret_cast<Seen*>(lParam);
    ++seen.calls;
    seen.result = result;
    seen.thread = platform::queue::currentThreadId();
    if (results) {
        uint16_t length;
        std::memcpy(&length, static_cast<uint8_t*>(results) + 2, 2);
        seen.block.assign(static_cast<uint8_t*>(results), static_cast<uint8_t*>(results) + length + 4);
    }
    return 1;
}

class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        rlytest::installServer();
        ASSERT_EQ(RLYInitialize(), 0);
        instance = CRlyapiApp::Get().GetInstance();
    }
    void TearDown() override {
        while (RLYUninitialize() == 0) {
        }
        platform::com::remote::disconnectSharedServers();
        EXPECT_TRUE(rlytest::waitForNoServer());
    }

    // Through the client instance of this thread (`of`) or the fixture's.
    uint16_t openPlc(const char* config, CRLYInstance* of = nullptr) {
        uint16_t h = 0;
        uint32_t scratch = 0;
        EXPECT_EQ(CRlyapiApp::MapServerResult(
                      (of ? of : instance)
                          ->m_spComms->OpenPLC(platform::text::toUtf16(config).c_str(), 5, &h, &scratch)),
                  0x0800);
        return h;
    }
    RLYRESULT send(uint16_t h, uint16_t command, const std::vector<uint8_t>& block, Seen& seen,
                   CRLYInstance* of = nullptr) {
        if (!of) of = instance;
        RLYCALLBACKINFO* info = of->NewRequest(RLYCALLBACKINFO{1, reinterpret_cast<void*>(&commandProc),
                                                               reinterpret_cast<intptr_t>(&seen), nullptr, h,
                                                               command, nullptr, 0});
        return CRlyapiApp::MapServerResult(of->m_spComms->SendCommand(h, command, block, info));
    }

    CRLYInstance* instance = nullptr;
};

// The virtual PLCs' test command that answers with the block it was sent.
constexpr uint16_t kEcho = 0xF000;
const std::vector<uint8_t> kBlock = {0xFF, 0xFF, 0x06, 0x00, 0x05, 0x00, 0x02, 0x00, 0xAA, 0xBB};

// Waits, without taking it, until something is posted to this thread (a
// reply, here): false after the guard time.
bool somethingWaits() {
    pollfd p{platform::queue::MessageQueue::current().readyFd(), POLLIN, 0};
    return ::poll(&p, 1, 10000) == 1;
}

}  // namespace

TEST_F(Commands, ReplyComesThroughTheSharedMemoryOnTheCallersThreadWhenItPumps) {
    ASSERT_EQ(rlytest::serverPids().size(), 1u) << "started on first use";
    const uint16_t h = openPlc("[DRVR]PORT:VIRTUAL1;");
    Seen seen;
    ASSERT_EQ(send(h, kEcho, kBlock, seen), 0x0800);
    EXPECT_EQ(seen.calls, 0) << "never inside the call";
    ASSERT_TRUE(kivo::testing::pumpUntil([&] { return seen.calls == 1; }));
    EXPECT_EQ(seen.result, 0x0A00);
    EXPECT_EQ(seen.block, kBlock);
    EXPECT_EQ(seen.thread, platform::queue::currentThreadId());

    // A 64 KiB reply.
    Seen big;
    const std::vector<uint8_t> fill = {0xFF, 0xFF, 0x08, 0x00, 0x01, 0x00,
                                       0x04, 0x00, 0xF8, 0xFF, 0x00, 0x00};
    ASSERT_EQ(send(h, 0xF001, fill, big), 0x0800);
    ASSERT_TRUE(kivo::testing::pumpUntil([&] { return big.calls == 1; }));
    ASSERT_EQ(big.block.size(), 65536u);
    EXPECT_EQ(big.block[8 + 300], 300 % 256);
}

// A mode watch's report: the PLC and the mode.
void modeProc(uint16_t hPLC, uint32_t mode, intptr_t lParam) {
    reinterpret_cast<std::vector<std::pair<uint16_t, uint32_t>>*>(lParam)->emplace_back(hPLC, mode);
}

TEST_F(Commands, ServerKilledMidCommandAnswersTheCommandInsteadOfLeavingItWaiting) {
    const uint16_t h = openPlc("[DRVR]PORT:VIRTUAL1;[VPLC]DELAY:5000;");
    Seen seen;
    ASSERT_EQ(send(h, kEcho, kBlock, seen), 0x0800);
    std::vector<std::pair<uint16_t, uint32_t>> modes;
    instance->NewRequest(RLYCALLBACKINFO{kReplyMode, reinterpret_cast<void*>(&modeProc),
                                         reinterpret_cast<intptr_t>(&modes), nullptr, h, 0, nullptr, 0});
    const auto pids = rlytest::serverPids();
    ASSERT_EQ(pids.size(), 1u);
    ::kill(pids[0], SIGKILL);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(kivo::testing::pumpUntil([&] { return seen.calls == 1; }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_EQ(seen.result, 0x8107);
    EXPECT_TRUE(seen.block.empty());
    const std::vector<std::pair<uint16_t, uint32_t>> watchEnded = {{h, 0xFFFFFFFFu}};
    EXPECT_EQ(modes, watchEnded) << "a mode watch hears that its mode is watched no more";
    uint32_t value = 0;
    EXPECT_EQ(CRlyapiApp::MapServerResult(instance->m_spDbms->GetSystemConfig(4, &value)), 0x8107)
        << "and the gone server's objects answer at once";
}

TEST_F(Commands, ClientKilledMidCommandReleasesItsPlcsAndOthersGoOn) {
    std::error_code ec;
    const pid_t client = platform::process::start({"rlyapi_command_client", {}, {}, {}}, ec);
    ASSERT_GT(client, 0);
    uint32_t open = 0;
    ASSERT_TRUE(
        kivo::testing::pumpUntil([&] { return RLYGetSystemConfig(4, &open) == 0x0500 && open == 1; }));
    platform::process::terminate(client);
    EXPECT_TRUE(platform::process::waitForExit(client, std::chrono::seconds(10)));
    EXPECT_TRUE(
        kivo::testing::pumpUntil([&] { return RLYGetSystemConfig(4, &open) == 0x0500 && open == 0; }));

    const uint16_t h = openPlc("[DRVR]PORT:VIRTUAL1;");
    Seen seen;
    ASSERT_EQ(send(h, kEcho, kBlock, seen), 0x0800);
    ASSERT_TRUE(kivo::testing::pumpUntil([&] { return seen.calls == 1; }));
    EXPECT_EQ(seen.result, 0x0A00);
}

// Commands in flight when their server ends, whose replies the client takes
// only afterwards: a reply the server announced lies in memory that is no
// longer its own (the server freed it as it went, or the next one emptied
// it and wrote another client's reply there). In every run, each command is
// answered as lost with its server, never with what the memory holds now;
// the other client gets its own.
TEST_F(Commands, CommandsInFlightWhenTheServerEndsAreAnsweredAsLostNeverWithReusedMemory) {
    const std::vector<uint8_t> theirBlock = {0xFF, 0xFF, 0x06, 0x00, 0x05, 0x00, 0x02, 0x00, 0x11, 0x22};
    constexpr int kRuns = 8;
    constexpr std::size_t kInFlight = 4;
    for (int run = 0; run < kRuns && !HasFailure(); ++run) {
        // A server ended by SIGTERM runs what it posted on its way out.
        const int signal = run % 4 == 3 ? SIGKILL : SIGTERM;
        SCOPED_TRACE(testing::Message() << "run " << run << ", signal " << signal);
        instance = CRlyapiApp::Get().GetInstance();  // on a server again
        ASSERT_TRUE(instance);
        const uint16_t h = openPlc("[DRVR]PORT:VIRTUAL1;");
        std::vector<Seen> late(kInFlight);
        for (Seen& seen : late) ASSERT_EQ(send(h, kEcho, kBlock, seen), 0x0800);
        ASSERT_TRUE(somethingWaits()) << "a reply is announced";
        ASSERT_TRUE(rlytest::endServer(signal));

        // Another thread's client starts the next server, whose reply waits
        // in that thread until this one has taken its own.
        std::promise<void> theirsWaits, taken;
        Seen theirs;
        std::thread other([&] {
            ASSERT_EQ(RLYInitialize(), 0);
            CRLYInstance* mine = CRlyapiApp::Get().GetInstance();
            const uint16_t hOther = openPlc("[DRVR]PORT:VIRTUAL1;", mine);
            EXPECT_EQ(send(hOther, kEcho, theirBlock, theirs, mine), 0x0800);
            EXPECT_TRUE(somethingWaits());
            theirsWaits.set_value();
            taken.get_future().wait();
            EXPECT_TRUE(kivo::testing::pumpUntil([&] { return theirs.calls == 1; }));
            RLYUninitialize();
        });
        const bool waits =
            theirsWaits.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        const auto allAnswered = [&] {
            return std::all_of(late.begin(), late.end(), [](const Seen& seen) { return seen.calls == 1; });
        };
        const bool answered = waits && kivo::testing::pumpUntil(allAnswered);
        taken.set_value();
        other.join();
        ASSERT_TRUE(answered);
        for (const Seen& seen : late) {
            EXPECT_EQ(seen.result, 0x8107);
            EXPECT_TRUE(seen.block.empty());
        }
        EXPECT_EQ(theirs.result, 0x0A00);
        EXPECT_EQ(theirs.block, theirBlock);
    }
}

// Each server that ends under the client leaves nothing of its link behind
// in the client (its socket, its reader's thread and what that waits on):
// after many servers, the client holds as much as after the first.
TEST_F(Commands, ServersReplacedUnderTheClientLeaveNoDescriptorsOrThreadsBehind) {
    const auto replace = [&] {
        ASSERT_TRUE(rlytest::endServer(SIGKILL));
        ASSERT_EQ(CRlyapiApp::Get().GetInstance(), instance) << "the instance went on a new server";
        uint32_t open = 1;
        EXPECT_EQ(RLYGetSystemConfig(4, &open), 0x0500);
        EXPECT_EQ(open, 0u);
    };
    replace();
    const std::size_t descriptors = kivo::testing::descriptorCount();
    const std::size_t threads = kivo::testing::threadCount();
    for (int i = 0; i < 50 && !HasFatalFailure(); ++i) replace();
    EXPECT_TRUE(kivo::testing::pumpUntil([&] {
        return kivo::testing::descriptorCount() == descriptors && kivo::testing::threadCount() == threads;
    })) << kivo::testing::descriptorCount()
        << " descriptors (" << descriptors << " before), " << kivo::testing::threadCount() << " threads ("
        << threads << " before)";
}

// A server that dies while a call of the client waits for its answer, the
// calling thread reading the link meanwhile, leaves nothing of its link
// behind either: the caller gives back the descriptors the link's reader
// left to it.
TEST_F(Commands, ServersThatDieUnderAWaitingCallLeaveNoDescriptorsOrThreadsBehind) {
    auto& queue = platform::queue::MessageQueue::current();
    // The call's wait, once it has waited a moment: the stopped server it
    // waits on dies. The thread's other waits paint as well (the next
    // call's, while the server it started makes its objects, on a busy
    // machine): that server lives on.
    pid_t stopped = 0;
    int died = 0;
    queue.setPaintHook([&](int fd, const std::function<void()>&) {
        if (stopped > 0 && ::kill(std::exchange(stopped, 0), SIGKILL) == 0) ++died;
        pollfd ready{fd, POLLIN, 0};
        return ::poll(&ready, 1, 10000) > 0;
    });
    const auto dieUnderACall = [&] {
        const std::vector<pid_t> servers = rlytest::serverPids();
        ASSERT_EQ(servers.size(), 1u);
        ASSERT_EQ(::kill(servers.front(), SIGSTOP), 0);
        stopped = servers.front();
        uint32_t open = 1;
        EXPECT_EQ(RLYGetSystemConfig(4, &open), 0x8107);
        ASSERT_TRUE(rlytest::waitForNoServer());
        EXPECT_EQ(RLYGetSystemConfig(4, &open), 0x0500) << "the next call has a new server";
    };
    dieUnderACall();
    const std::size_t descriptors = kivo::testing::descriptorCount();
    const std::size_t threads = kivo::testing::threadCount();
    for (int i = 0; i < 20 && !HasFatalFailure(); ++i) dieUnderACall();
    queue.setPaintHook(nullptr);
    EXPECT_EQ(died, 21) << "each server died under the call's wait";
    EXPECT_TRUE(kivo::testing::pumpUntil([&] {
        return kivo::testing::descriptorCount() == descriptors && kivo::testing::threadCount() == threads;
    })) << kivo::testing::descriptorCount()
        << " descriptors (" << descriptors << " before), " << kivo::testing::threadCount() << " threads ("
        << threads << " before)";
}
