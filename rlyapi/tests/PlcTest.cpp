// PLC connections, commands and operating modes against the recording fake
// (which answers as the server does, with its virtual PLCs in this process).

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "common/config/ConfigString.h"
#include "frame/CallbackInfo.h"
#include "platform/modal/PlcDialogs.h"
#include "rlyapi/tests/PlcFixture.h"
#include "testing/PumpUntil.h"

using rlytest::itf;

namespace {

const std::string kMx = "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:2000;[DRVR]PORT:VIRTUAL1;";

uint16_t word(const void* block, std::size_t at) {
    uint16_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(block) + at, 2);
    return v;
}

struct ModeReports {
    std::vector<uint32_t> modes;
};

void modeProc(uint16_t, uint32_t mode, intptr_t lParam) {
    reinterpret_cast<ModeReports*>(lParam)->modes.push_back(mode);
}

class Plcs : public rlytest::PlcFixture {};

}  // namespace

TEST_F(Plcs, OpensByNameOrKeyMarksTheDefinitionAndRecordsTheOpenMode) {
    const std::string key = addPlc("Line1", kMx);
    fake->clearCalls();
    const uint16_t byName = open("Line1");
    EXPECT_EQ(fake->calls(), (std::vector<std::string>{
                                 "Dbms.GetProject(" + std::to_string(project) + ")",
                                 "Project.Translate(Line1, 0)",
                                 "Project.ReadItem(0:" + key + ":)",
                                 "ItemFactory.CreateItem(" + kMx + ")",
                                 "Comms.OpenPLC(" + kMx + ", 0005)",
                                 "Project.ReadItem(1::Line1)",
                                 "Project.WriteItem(1:" + key + ":Line1, 80004)",
                             }));
    uint16_t status = 0;
    EXPECT_EQ(RLYGetPLCStatus(project, "Line1", &status), 0x0500);
    EXPECT_EQ(status, 1) << "open";
    uint32_t mode = 0;
    EXPECT_EQ(RLYGetPLCMode(byName, &mode, nullptr, 0), 0x0800);
    EXPECT_EQ(mode, 5u) << "the open mode until a report comes";

    fake->clearCalls();
    const uint16_t byKey = open(key, 2);
    EXPECT_TRUE(fake->callsOf("Project.Translate").empty()) << "a key is not translated";
    EXPECT_EQ(fake->callsOf("Project.WriteItem").size(), 1u) << "a PLC opened by key is marked too";
    uint16_t project2 = 0;
    char openKey[8] = {};
    EXPECT_EQ(RLYGetOpenPLCInfo(byKey, &project2, openKey), 0x0800);
    EXPECT_EQ(std::string(openKey), key);
    EXPECT_EQ(project2, 0) << "no [PROJECT] HANDLE in its configuration";
    EXPECT_NE(byName, byKey) << "each open its own handle";
    EXPECT_EQ(RLYClosePLC(byName), 0x0800);
    EXPECT_EQ(RLYClosePLC(byKey), 0x0800);
    EXPECT_EQ(RLYGetPLCStatus(project, "Line1", &status), 0x0500);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(RLYGetPLCMode(byName, &mode, nullptr, 0), 0x880E);
}

TEST_F(Plcs, OpeningIsRefusedBeforeTheServerIsAsked) {
    addPlc("Line1", kMx);
    fake->clearCalls();
    uint16_t h = 0;
    char name[] = "Line1";
    EXPECT_EQ(RLYOpenPLC(project, name, 0, &h), 0x800B);
    EXPECT_EQ(RLYOpenPLC(project, name, 3, &h), 0x800B);
    EXPECT_TRUE(fake->calls().empty());
    EXPECT_EQ(RLYOpenPLC(999, name, 1, &h), 0x850F);
    char unknown[] = "Nowhere";
    EXPECT_EQ(RLYOpenPLC(project, unknown, 1, &h), 0x850E);
    char longKey[] = "!0000001";
    EXPECT_EQ(RLYOpenPLC(project, longKey, 1, &h), 0x850E)
        << "a key too long for its field names no definition";
    EXPECT_TRUE(fake->callsOf("Comms.OpenPLC").empty());
}

TEST_F(Plcs, DialogListsTheDefinitionsAndOpensTheOneChosen) {
    addPlc("Zeta", kMx);
    addPlc("Alpha", "[DEV]DEV:RV50;[NET]NET:SPMA;GATE:Gateway1;[DRVR]PORT:VIRTUAL2;");
    platform::modal::OpenPlcDialogRequest shown;
    std::string opened;
    platform::modal::setPlcDialogProviders(
        [&](const platform::modal::OpenPlcDialogRequest& r) -> std::optional<std::size_t> {
            shown = r;
            opened = r.open(1);
            return opened.empty() ? std::optional<std::size_t>(1) : std::nullopt;
        },
        nullptr);
    char name[1024] = "";
    uint16_t h = 0;
    EXPECT_EQ(RLYOpenPLC(project, name, 2, &h), 0x0100);
    platform::modal::setPlcDialogProviders(nullptr, nullptr);
    EXPECT_EQ(shown.caption, "Open PLC [Read Only]");
    ASSERT_EQ(shown.rows.size(), 2u);
    EXPECT_EQ(shown.rows[0].name, "Alpha") << "sorted by name";
    EXPECT_EQ(shown.rows[0].device, "RV50");
    EXPECT_EQ(shown.rows[0].network, "[Gateway1]") << "the route when there is one";
    EXPECT_EQ(shown.rows[1].device, "MX7G-H");
    EXPECT_EQ(shown.rows[1].network, "VEXTOR LINK");
    EXPECT_EQ(std::string(name), "Zeta");
    EXPECT_NE(h, 0);
    uint16_t status = 0;
    EXPECT_EQ(RLYGetPLCStatus(project, "Zeta", &status), 0x0500);
    EXPECT_EQ(status, 1);
    h = 0;
    EXPECT_EQ(RLYOpenPLC(project, nullptr, 1, &h), 0x0601) << "no provider: cancelled";
    EXPECT_EQ(h, 0);
}

TEST_F(Plcs, WaitingCommandDeliversTheReplyBlockOrTheError) {
    addPlc("Line1", kMx);
    const uint16_t h = open("Line1");
    void* ask = nullptr;
    void* data = nullptr;
    ASSERT_EQ(RLYCreateParameterBlock(1, 2, &ask, &data), 0);
    const uint16_t sixteen = 16;
    std::memcpy(data, &sixteen, 2);
    RLYPARAMETERBLOCK* reply = nullptr;
    EXPECT_EQ(RLYPLCCommandEx(h, 19, static_cast<RLYPARAMETERBLOCK*>(ask), &reply), 0x0A00);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(word(reply, 4), 226) << "the status sub-block";
    EXPECT_EQ(word(reply, 8 + 2), 3) << "running (the status form of the mode)";
    EXPECT_EQ(RLYDeleteParameterBlock(reply), 0);

    RLYPARAMETERBLOCK* untouched = reinterpret_cast<RLYPARAMETERBLOCK*>(0x1);
    EXPECT_EQ(RLYPLCCommandEx(h, 4711, static_cast<RLYPARAMETERBLOCK*>(ask), &untouched), 0x8A09)
        << "a command the PLC does not model: invalid command";
    EXPECT_EQ(untouched, reinterpret_cast<RLYPARAMETERBLOCK*>(0x1));
    static_cast<uint16_t*>(ask)[0] = 0xFFFE;
    fake->clearCalls();
    EXPECT_EQ(RLYPLCCommandEx(h, 19, static_cast<RLYPARAMETERBLOCK*>(ask), &reply), 0x810D);
    EXPECT_TRUE(fake->callsOf("Comms.SendCommand").empty());
    static_cast<uint16_t*>(ask)[0] = 0xFFFF;
    RLYDeleteParameterBlock(ask);
}

TEST_F(Plcs, WaitEndedByQuitReturnsAnErrorAndTheLateReplyGoesNowhere) {
    addPlc("Slow", "[DEV]DEV:MX7G-H;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL1;[VPLC]DELAY:100;");
    const uint16_t h = open("Slow");
    platform::queue::MessageQueue::current().postQuit(0);
    RLYPARAMETERBLOCK* reply = reinterpret_cast<RLYPARAMETERBLOCK*>(0x1);
    EXPECT_EQ(RLYPLCCommandEx(h, 212, nullptr, &reply), 0x801C);
    EXPECT_EQ(reply, reinterpret_cast<RLYPARAMETERBLOCK*>(0x1));
    // The reply comes later and finds its request ended (ASan watches the
    // record that was on the stack).
    uint32_t open = 0;
    EXPECT_TRUE(kivo::testing::pumpUntil(
        [&] { return fake->server().data().blocksInUse() == 0 && RLYGetSystemConfig(4, &open) == 0x0500; }));
    EXPECT_EQ(RLYPLCCommandEx(h, 212, nullptr, &reply), 0x0A00) << "and the next command works";
    RLYDeleteParameterBlock(reply);
}

namespace {

// The descriptors of a kind ("timerfd", "eventpoll") the process holds.
int descriptorsOf(const std::string& kind) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const auto target = std::filesystem::read_symlink(entry.path(), ec);
        if (!ec && target.string() == "anon_inode:[" + kind + "]") ++count;
    }
    return count;
}

// An echo of one word (the virtual PLC's test command 0xF000); the word the
// reply holds, or -1.
int echo(uint16_t hPLC, uint16_t value) {
    void* ask = nullptr;
    void* data = nullptr;
    if (RLYCreateParameterBlock(1, 2, &ask, &data) != 0) return -1;
    std::memcpy(data, &value, 2);
    RLYPARAMETERBLOCK* reply = nullptr;
    const RLYRESULT result = RLYPLCCommandEx(hPLC, 0xF000, static_cast<RLYPARAMETERBLOCK*>(ask), &reply);
    RLYDeleteParameterBlock(ask);
    if (result != 0x0A00 || !reply) return -1;
    const int echoed = word(reply, 8);
    RLYDeleteParameterBlock(reply);
    return echoed;
}

}  // namespace

TEST_F(Plcs, WaitingCommandsKeepTheirWaitObjectsUntilTheLibraryEnds) {
    addPlc("Line1", kMx);
    const uint16_t h = open("Line1");
    const int timers = descriptorsOf("timerfd"), sets = descriptorsOf("eventpoll");
    ASSERT_EQ(echo(h, 1), 1);
    EXPECT_EQ(descriptorsOf("timerfd"), timers + 1);
    EXPECT_EQ(descriptorsOf("eventpoll"), sets + 1);
    for (uint16_t i = 0; i < 300; ++i) ASSERT_EQ(echo(h, i), i);
    EXPECT_EQ(descriptorsOf("timerfd"), timers + 1) << "one wait's objects serve the next";
    EXPECT_EQ(descriptorsOf("eventpoll"), sets + 1);
    EXPECT_EQ(RLYClosePLC(h), 0x0800);
    EXPECT_EQ(RLYUninitialize(), 0);
    EXPECT_EQ(descriptorsOf("timerfd"), timers);
    EXPECT_EQ(descriptorsOf("eventpoll"), sets);
}

// A handler that the wait runs waits for a command of its own; the outer
// command's reply comes meanwhile and waits for the outer wait. (PLCs of
// their own: a virtual PLC keeps its delay for the process's life.)
TEST_F(Plcs, AWaitWithinAWaitTakesOnlyItsOwnReply) {
    addPlc("Outer", "[DEV]DEV:MX7G-H;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL5;[VPLC]DELAY:50;");
    addPlc("Inner", "[DEV]DEV:MX7G-H;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL6;[VPLC]DELAY:200;");
    const uint16_t outer = open("Outer"), inner = open("Inner");
    int innerEcho = 0;
    auto innerEnded = std::chrono::steady_clock::time_point();
    platform::queue::MessageQueue::current().post({0, 0, 0, [&] {
                                                       innerEcho = echo(inner, 2);
                                                       innerEnded = std::chrono::steady_clock::now();
                                                   }});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(echo(outer, 1), 1);
    EXPECT_EQ(innerEcho, 2);
    EXPECT_GE(innerEnded - start, std::chrono::milliseconds(200))
        << "the inner wait waited for its own reply";
}

// Nothing waits for ever: a reply that never comes (the server stopped)
// ends the wait at the PLC's time-out and the link's silence time.
TEST_F(Plcs, WaitingCommandWhoseReplyNeverComesEndsAtItsLimit) {
    addPlc("Line1", "[DEV]DEV:MX7G-H;[NET]NET:SPMA;TMO:100;[DRVR]PORT:VIRTUAL1;");
    const uint16_t h = open("Line1");
    ::setenv("KIVO_COM_SILENCE_MS", "200", 1);
    fake->script("Comms.SendCommand", rlytest::itf(0x0800));  // taken, and never answered
    RLYPARAMETERBLOCK* reply = reinterpret_cast<RLYPARAMETERBLOCK*>(0x1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RLYPLCCommandEx(h, 212, nullptr, &reply), 0x8107);
    const auto waited = std::chrono::steady_clock::now() - start;
    ::unsetenv("KIVO_COM_SILENCE_MS");
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_EQ(reply, reinterpret_cast<RLYPARAMETERBLOCK*>(0x1));
    EXPECT_EQ(RLYPLCCommandEx(h, 212, nullptr, &reply), 0x0A00) << "and the next command works";
    RLYDeleteParameterBlock(reply);
}

TEST_F(Plcs, PlainCommandSendsTheBlocksOwnLength) {
    addPlc("Line1", kMx);
    const uint16_t h = open("Line1");
    fake->clearCalls();
    struct Seen {
        int calls = 0;
        uint16_t result = 0;
    } seen;
    auto proc = [](uint16_t, uint16_t, void*, uint16_t result, intptr_t lParam) -> int32_t {
        auto& s = *reinterpret_cast<Seen*>(lParam);
        ++s.calls;
        s.result = result;
        return 1;
    };
    void* block = nullptr;
    ASSERT_EQ(RLYCreateParameterBlock(1, 2, &block, nullptr), 0);
    EXPECT_EQ(RLYPLCCommand(h, 19, static_cast<RLYPARAMETERBLOCK*>(block), 999, proc,
                            reinterpret_cast<intptr_t>(&seen)),
              0x0800);
    EXPECT_EQ(RLYPLCCommand(h, 212, nullptr, 0, proc, reinterpret_cast<intptr_t>(&seen)), 0x0800);
    RLYDeleteParameterBlock(block);
    EXPECT_EQ(fake->callsOf("Comms.SendCommand"),
              (std::vector<std::string>{"Comms.SendCommand(" + std::to_string(h) + ", 19, 10)",
                                        "Comms.SendCommand(" + std::to_string(h) + ", 212, 0)"}));
    EXPECT_TRUE(kivo::testing::pumpUntil([&] { return seen.calls == 2; }));
    EXPECT_EQ(seen.result, 0x0A00);
}

// Another thread's call may take up a project's number at the server, and
// open a PLC in it, while the project is still being opened: the record
// the opener enters after takes the PLC over, and closing the project
// closes both, leaving nothing open at the server.
TEST_F(Plcs, RecordOfANumberTakenUpWhileItIsOpenedGivesWayToTheOpeners) {
    platform::com::ComPtr<middleware::IRLYProject> opened;
    ASSERT_EQ(CRlyapiApp::Get().GetDbms()->NewProject(opened.put()), itf(0x0500));
    uint16_t h = 0;
    opened->GetHandle(&h);
    addPlcTo(h, "Line1", kMx);
    char name[] = "Line1";
    uint16_t plc = 0;
    ASSERT_EQ(RLYOpenPLC(h, name, 5, &plc), 0x0800);
    // What the opener does once the server has given the number.
    auto* record = new COpenProject(opened, h);
    record->Connect(nullptr, 0);
    CRlyapiApp::Get().AddProject(h, record);
    opened.reset();

    uint16_t owner = 0;
    char key[8] = {};
    EXPECT_EQ(RLYGetOpenPLCInfo(plc, &owner, key), 0x0800);
    EXPECT_EQ(RLYCloseProject(h), 0x0500);
    EXPECT_EQ(RLYCloseProject(h), 0x800F) << "one record";
    uint32_t open = 9;
    EXPECT_EQ(RLYGetSystemConfig(3, &open), 0x0500);
    EXPECT_EQ(open, 1u) << "the fixture's";
    EXPECT_EQ(RLYGetSystemConfig(4, &open), 0x0500);
    EXPECT_EQ(open, 0u);
}

// The server gives a PLC's number again once it has closed the PLC, which
// may happen behind the library's back: another thread's second close of
// the number while it was being opened, or the end of the instance that
// opened it in another thread's project. The project the number was
// recorded in first no longer closes it.
TEST_F(Plcs, PlcNumberGivenAgainLeavesTheProjectThatHadItBefore) {
    addPlc("Line1", kMx);
    uint16_t other = 0;
    ASSERT_EQ(RLYOpenProjectEx(nullptr, nullptr, 0x101, &other, nullptr, 0), 0x0500);
    addPlcTo(other, "Line1", kMx);
    const uint16_t plc = open("Line1");
    ASSERT_TRUE(recordOpenPlc(other, plc, "Line1"));

    fake->clearCalls();
    EXPECT_EQ(RLYCloseProject(project), 0x0500);
    EXPECT_TRUE(fake->callsOf("Comms.ClosePLC").empty());
    uint16_t owner = 0;
    char key[8] = {};
    EXPECT_EQ(RLYGetOpenPLCInfo(plc, &owner, key), 0x0800);
    EXPECT_EQ(RLYCloseProject(other), 0x0500);
    EXPECT_EQ(fake->callsOf("Comms.ClosePLC"),
              std::vector<std::string>{"Comms.ClosePLC(" + std::to_string(plc) + ")"});
}

// A number closed while a call holds its project (closed by another
// thread, or by a handler run in the call's wait) is not taken up again,
// neither by that call nor by a call made while this process still holds
// the project: such a call answers as for a closed number, and the project
// and the PLC opened meanwhile close at the server.
TEST_F(Plcs, ANumberClosedWhileACallHoldsItIsNotTakenUpAgain) {
    char name[] = "Line1";
    uint16_t hProject = 0, hPLC = 0;
    const auto openWithAPlc = [&] {
        ASSERT_EQ(RLYOpenProjectEx(nullptr, nullptr, 0x101, &hProject, nullptr, 0), 0x0500);
        addPlcTo(hProject, "Line1", kMx);
    };
    const auto onlyTheFixturesOpen = [] {
        uint32_t projects = 0, plcs = 9;
        EXPECT_EQ(RLYGetSystemConfig(3, &projects), 0x0500);
        EXPECT_EQ(RLYGetSystemConfig(4, &plcs), 0x0500);
        EXPECT_EQ(projects, 1u);
        EXPECT_EQ(plcs, 0u);
    };

    // Closed while a PLC is opened in it.
    openWithAPlc();
    fake->interrupt("Comms.OpenPLC", [&] { EXPECT_EQ(RLYCloseProject(hProject), 0x0500); });
    EXPECT_EQ(RLYOpenPLC(hProject, name, 5, &hPLC), 0x850F);
    onlyTheFixturesOpen();

    // Closed, and a PLC opened in it, while another call (a point added to
    // it) still holds it.
    openWithAPlc();
    RLYRESULT named = 0;
    fake->interrupt("Item.CheckLocation", [&] {
        EXPECT_EQ(RLYCloseProject(hProject), 0x0500);
        named = RLYOpenPLC(hProject, name, 5, &hPLC);
    });
    char point[] = "P1", address[1049] = "Line1/D100", key[8] = {};
    RLYAddPoint(hProject, point, address, nullptr, nullptr, key);
    EXPECT_EQ(named, 0x850F);
    onlyTheFixturesOpen();
}

// While the close of a PLC tells the project that the PLC is closed, a call
// made meanwhile (another thread's, or a handler's that a wait runs) may
// close the PLC again or close its project: it finds the tables whole, the
// outer close goes on with nothing of them in hand, and nothing stays open.
// An end of the library asked there answers 0x8007: the close still uses
// the thread's instance.
TEST_F(Plcs, CloseReenteredWhileItTellsTheProjectFindsTheTablesWhole) {
    struct Case {
        const char* name;
        std::function<RLYRESULT(uint16_t hProject, uint16_t hPLC)> handler;
        RLYRESULT answered;
    };
    const Case cases[] = {
        {"the same PLC", [](uint16_t, uint16_t hPLC) { return RLYClosePLC(hPLC); }, 0x880E},
        {"its project", [](uint16_t hProject, uint16_t) { return RLYCloseProject(hProject); }, 0x0500},
        {"the library", [](uint16_t, uint16_t) { return RLYUninitialize(); }, 0x8007},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t hProject = 0, hPLC = 0;
        ASSERT_EQ(RLYOpenProjectEx(nullptr, nullptr, 0x101, &hProject, nullptr, 0), 0x0500);
        addPlcTo(hProject, "Line1", kMx);
        char name[] = "Line1";
        ASSERT_EQ(RLYOpenPLC(hProject, name, 5, &hPLC), 0x0800);
        RLYRESULT answered = 0xFFFF;
        fake->interrupt("Project.WriteItem", [&] { answered = c.handler(hProject, hPLC); });
        EXPECT_EQ(RLYClosePLC(hPLC), 0x0800);
        EXPECT_EQ(answered, c.answered);
        uint32_t open = 9;
        EXPECT_EQ(RLYGetSystemConfig(4, &open), 0x0500);
        EXPECT_EQ(open, 0u);
        uint16_t owner = 0;
        char key[8] = {};
        EXPECT_EQ(RLYGetOpenPLCInfo(hPLC, &owner, key), 0x8814);
        RLYCloseProject(hProject);
    }
}

// The wait of a waiting call serves the thread's messages. A handler run
// there that closes the PLC takes it away under the call, which holds
// nothing of it and ends as the close answers its command (aborted). The
// end of the library the handler asks for next answers 0x8007: the call
// still uses the thread's instance.
TEST_F(Plcs, HandlerInsideAWaitingCallClosesItsPlcButCannotEndTheLibrary) {
    struct Case {
        const char* name;
        const char* config;
        std::function<RLYRESULT(uint16_t hPLC)> call;
        RLYRESULT answered;
    };
    const Case cases[] = {
        {"a command", "[DEV]DEV:MX7G-H;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL1;[VPLC]DELAY:100;",
         [](uint16_t hPLC) {
             RLYPARAMETERBLOCK* reply = nullptr;
             const RLYRESULT result = RLYPLCCommandEx(hPLC, 212, nullptr, &reply);
             RLYDeleteParameterBlock(reply);
             return result;
         },
         0x891C},
        {"the expansion question of an upload",
         "[DEV]DEV:K20HX;CPU:CPU42;[NET]NET:VEXLINK;[DRVR]PORT:VIRTUAL2;[VPLC]EM:2;DELAY:100;",
         [](uint16_t hPLC) {
             uint8_t buffer[8] = {};
             return RLYUploadMemory(hPLC, "DM7000", nullptr, buffer, 0, 8, nullptr, 0);
         },
         0x8808},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t hProject = 0, hPLC = 0;
        ASSERT_EQ(RLYOpenProjectEx(nullptr, nullptr, 0x101, &hProject, nullptr, 0), 0x0500);
        addPlcTo(hProject, "Slow", c.config);
        char name[] = "Slow";
        ASSERT_EQ(RLYOpenPLC(hProject, name, 5, &hPLC), 0x0800);
        RLYRESULT closed = 0xFFFF, ended = 0xFFFF;
        platform::queue::MessageQueue::current().post({0, 0, 0, [&] {
                                                           closed = RLYClosePLC(hPLC);
                                                           ended = RLYUninitialize();
                                                       }});
        EXPECT_EQ(c.call(hPLC), c.answered);
        EXPECT_EQ(closed, 0x0800);
        EXPECT_EQ(ended, 0x8007);
    }
}

TEST_F(Plcs, OpenPLCExNamesTheNetworkAndReadsTheRunMode) {
    addPlc("Node3", "[DEV]DEV:MX7G-H;[NET]NET:VEXNET;[ADDRESS]DA1:3;[DRVR]PORT:VIRTUAL1;");
    char name[] = "Node3";
    char config[4097] = {};
    uint16_t h = 0;
    uint32_t runMode = 0;
    EXPECT_EQ(RLYOpenPLCEx(project, name, 1, &h, &runMode, config), 0x0500);
    EXPECT_EQ(rly::GetConfigEntryString(config, "NET", "RNET"), "VEXNET") << "asked of the PLC: node 3";
    EXPECT_EQ(rly::GetConfigEntryString(config, "DEV", "DEV"), "MX7G-H");
    EXPECT_EQ(runMode, 3u);
    RLYClosePLC(h);

    // A PC-side device has no operating modes: its failed status read is no failure.
    addPlc("Gateway", "[DEV]DEV:PKC;[NET]NET:TESSELLINK;[ADDRESS]DA1:2;[DRVR]PORT:VIRTUAL2;");
    char gateway[] = "Gateway";
    EXPECT_EQ(RLYOpenPLCEx(project, gateway, 1, &h, &runMode, config), 0x0800);
    EXPECT_EQ(runMode, 0xFFFFu);
    EXPECT_EQ(rly::GetConfigEntryString(config, "NET", "RNET"), "TESSELLINK");
    RLYClosePLC(h);
}

TEST_F(Plcs, OpenPLCExClosesThePlcWhenALaterStepFails) {
    addPlc("Refusing", "[DEV]DEV:MX7G-H;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL1;[VPLC]REFUSE:8A1D;");
    char name[] = "Refusing";
    char config[4097] = "untouched";
    uint16_t h = 0;
    uint32_t runMode = 7;
    fake->clearCalls();
    EXPECT_EQ(RLYOpenPLCEx(project, name, 1, &h, &runMode, config), 0x8A1D);
    EXPECT_EQ(fake->callsOf("Comms.ClosePLC").size(), 1u);
    uint32_t open = 9;
    EXPECT_EQ(RLYGetSystemConfig(4, &open), 0x0500);
    EXPECT_EQ(open, 0u) << "nothing left open";
    EXPECT_EQ(std::string(config), "untouched");
    EXPECT_EQ(runMode, 7u);
}

TEST_F(Plcs, ChangePLCNodeRetargetsAndKeepsOnlyTheGatewayDevice) {
    addPlc("Net", "[DEV]DEV:MX7G-H;GDEV:MX7H;CPU:CPU67;[NET]NET:VEXLINK;[ADDRESS]DA1:1;[DRVR]PORT:VIRTUAL1;");
    const uint16_t h = open("Net");
    fake->clearCalls();
    uint32_t runMode = 0;
    char config[4097] = {};
    EXPECT_EQ(RLYChangePLCNode(h, 2, &runMode, config), 0x0500);
    const auto online = fake->callsOf("Comms.OnlineConfig");
    ASSERT_GE(online.size(), 2u);
    EXPECT_NE(online[1].find("[DEV]DEV:RV50;GDEV:MX7H;"), std::string::npos) << online[1];
    EXPECT_NE(online[1].find("DA1:2;"), std::string::npos);
    EXPECT_EQ(rly::GetConfigEntryString(config, "DEV", "DEV"), "MX7G-H") << "what node 2 says it is";
    EXPECT_EQ(RLYChangePLCNode(h, 0, &runMode, config), 0x0500);
    EXPECT_EQ(rly::GetConfigEntryString(config, "ADDRESS", "DA1"), "") << "node 0 removes the entry";

    char old[4097] = {};
    uint16_t oldMode = 0;
    EXPECT_EQ(RLYChangePLCOnline(h, nullptr, old, 0, &oldMode), 0x0500);
    EXPECT_EQ(std::string(old), config) << "reading changes nothing";
    EXPECT_EQ(oldMode, 5);
}

TEST_F(Plcs, ModeIsSetOnlyToListedModesAndCachedOnceTheWriteWentThrough) {
    addPlc("Line1", kMx);
    const uint16_t h = open("Line1");
    fake->clearCalls();
    EXPECT_EQ(RLYSetPLCMode(h, 9), 0x880B);
    EXPECT_TRUE(fake->callsOf("Comms.SetData").empty());
    fake->script("Comms.SetData", itf(0x8812));
    EXPECT_EQ(RLYSetPLCMode(h, 0), 0x8812);
    uint32_t mode = 0;
    EXPECT_EQ(RLYGetPLCMode(h, &mode, nullptr, 0), 0x0800);
    EXPECT_EQ(mode, 5u) << "a refused write leaves the cached mode";
    EXPECT_EQ(RLYSetPLCMode(h, 0), 0x0800);
    EXPECT_EQ(fake->callsOf("Comms.SetData").back(),
              "Comms.SetData(@" + std::to_string(h) + "{[POINT]ADDRESS:SPEC1;}, 136)");
    EXPECT_EQ(RLYGetPLCMode(h, &mode, nullptr, 0), 0x0800);
    EXPECT_EQ(mode, 0u);

    std::optional<platform::modal::PlcModeDialogRequest> asked;
    platform::modal::setPlcDialogProviders(nullptr, [&](const platform::modal::PlcModeDialogRequest& r) {
        asked = r;
        return std::optional<std::size_t>();
    });
    EXPECT_EQ(RLYSetPLCMode(h, 0xFFFF), 0x0801) << "cancelled";
    platform::modal::setPlcDialogProviders(nullptr, nullptr);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->modes, (std::vector<std::string>{"Program", "Monitor", "Run", "Debug"}));
    EXPECT_EQ(asked->current, 0u) << "the current mode preselected";
}

TEST_F(Plcs, ModeWatchReportsChangesUntilStopped) {
    // A PLC of its own: the mode it starts in is not one another test left.
    addPlc("Line1", "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:2000;[DRVR]PORT:VIRTUAL11;");
    const uint16_t h = open("Line1");
    fake->clearCalls();
    ModeReports reports;
    uint32_t mode = 0;
    EXPECT_EQ(RLYGetPLCMode(h, &mode, modeProc, reinterpret_cast<intptr_t>(&reports)), 0x0800);
    EXPECT_EQ(fake->callsOf("Comms.GetData").back(),
              "Comms.GetData(SPEC1@" + std::to_string(h) + "{[POINT]ADDRESS:SPEC1;}, 1000, 0030)");
    ASSERT_TRUE(kivo::testing::pumpUntil([&] { return reports.modes.size() == 1; }));
    EXPECT_EQ(reports.modes[0], 1u) << "running";
    EXPECT_EQ(RLYSetPLCMode(h, 2), 0x0800);
    ASSERT_TRUE(kivo::testing::pumpUntil([&] { return reports.modes.size() == 2; }, std::chrono::seconds(5)));
    EXPECT_EQ(reports.modes[1], 2u) << "monitor, seen at the next read";
    EXPECT_EQ(RLYGetPLCMode(h, &mode, nullptr, 0), 0x0800);
    EXPECT_EQ(mode, 2u);
    EXPECT_EQ(RLYGetPLCMode(h, nullptr, modeProc, reinterpret_cast<intptr_t>(&reports)), 0x0800);
    EXPECT_EQ(fake->callsOf("Comms.GetData").back().substr(fake->callsOf("Comms.GetData").back().size() - 5),
              "00B0)");
    EXPECT_EQ(RLYSetPLCMode(h, 1), 0x0800);
    EXPECT_FALSE(
        kivo::testing::pumpUntil([&] { return reports.modes.size() > 2; }, std::chrono::milliseconds(1500)))
        << "stopped";
}
