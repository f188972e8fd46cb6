// PLCs through the library's exports against the server process and its
// virtual PLCs: opening, commands and their replies, operating modes,
// enumerations, validation, two client processes contending for one PLC,
// a client that fills a PLC while others are served, and a server that
// ends under its client.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <latch>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "common/config/ConfigString.h"
#include "middleware/devices/PlcCommands.h"
#include "platform/com/remote/Activation.h"
#include "platform/modal/PlcDialogs.h"
#include "platform/places/Places.h"
#include "platform/process/Process.h"
#include "rlyapi.h"
#include "rlyapi/tests/ChildProgram.h"
#include "rlyapi/tests/ServerProcess.h"
#include "simulators/plc/VirtualNetwork.h"
#include "testing/PumpUntil.h"
#include "testing/TestRoot.h"

namespace {

const std::string kLine =
    "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:2000;[ADDRESS]DA1:1;[DRVR]PORT:VIRTUAL1;";

uint16_t word(const void* block, std::size_t at) {
    uint16_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(block) + at, 2);
    return v;
}

// A memory request: area, first word, count, then the words written.
RLYPARAMETERBLOCK* memoryBlock(const char* area, uint32_t first, uint16_t count,
                               const std::vector<uint16_t>& words = {}) {
    void* block = nullptr;
    void* data = nullptr;
    RLYCreateParameterBlock(101, static_cast<int32_t>(14 + 2 * words.size()), &block, &data);
    auto* bytes = static_cast<uint8_t*>(data);
    std::strncpy(reinterpret_cast<char*>(bytes), area, 8);
    std::memcpy(bytes + 8, &first, 4);
    std::memcpy(bytes + 12, &count, 2);
    if (!words.empty()) std::memcpy(bytes + 14, words.data(), 2 * words.size());
    return static_cast<RLYPARAMETERBLOCK*>(block);
}

struct Replies {
    int calls = 0;
    uint16_t result = 0;
    std::vector<uint32_t> modes;
};

int32_t commandProc(uint16_t, uint16_t, void*, uint16_t result, intptr_t lParam) {
    auto& r = *reinterpret_cast<Replies*>(lParam);
    ++r.calls;
    r.result = result;
    return 1;
}

int32_t ignoredReply(uint16_t, uint16_t, void*, uint16_t, intptr_t) {
    return 1;
}

void modeProc(uint16_t, uint32_t mode, intptr_t lParam) {
    reinterpret_cast<Replies*>(lParam)->modes.push_back(mode);
}

// Sends `command` with a block of one sub-block and waits for the reply.
RLYRESULT commandWith(uint16_t h, uint16_t command, uint16_t type, const void* data, int32_t size) {
    void* block = nullptr;
    void* room = nullptr;
    if (RLYCreateParameterBlock(type, size, &block, &room) != 0) return 0;
    std::memcpy(room, data, static_cast<std::size_t>(size));
    RLYPARAMETERBLOCK* reply = nullptr;
    const RLYRESULT result = RLYPLCCommandEx(h, command, static_cast<RLYPARAMETERBLOCK*>(block), &reply);
    if (reply) RLYDeleteParameterBlock(reply);
    RLYDeleteParameterBlock(block);
    return result;
}

// Writes an empty program of `name` in one go.
RLYRESULT writeEmptyProgram(uint16_t h, const std::string& name) {
    namespace plc = middleware::plc;
    plc::ProgramRequest r{};
    std::strncpy(r.name, name.c_str(), sizeof r.name);
    r.flags = plc::kProgramFirst | plc::kProgramLast;
    return commandWith(h, plc::kCmdWriteProgram, plc::kStructProgram, &r, sizeof r);
}

class PlcProcess : public ::testing::Test {
protected:
    void SetUp() override {
        rlytest::installServer();
        ASSERT_EQ(RLYInitialize(), 0);
        path = (platform::places::homeDir() / "Network.rly").string();
        std::string name = path;
        name.resize(1025);
        ASSERT_EQ(RLYOpenProject(0, nullptr, name.data(), 5, &project), 0x0500);
        std::string plc = "Line1", config = kLine, comment = "press";
        config.resize(4097);
        ASSERT_EQ(RLYAddPLC(project, plc.data(), config.data(), comment.data(), key), 0x0500);
    }
    void TearDown() override {
        while (RLYUninitialize() == 0) {
        }
        platform::com::remote::disconnectSharedServers();
        EXPECT_TRUE(rlytest::waitForNoServer());
    }

    std::string path;
    uint16_t project = 0;
    char key[8] = {};
};

}  // namespace

TEST_F(PlcProcess, OpensByNameKeyAndDialog) {
    char name[] = "Line1";
    uint16_t byName = 0, byKey = 0, chosen = 0;
    ASSERT_EQ(RLYOpenPLC(project, name, 5, &byName), 0x0800);
    ASSERT_EQ(RLYOpenPLC(project, key, 1, &byKey), 0x0800);
    std::vector<std::string> rows;
    platform::modal::setPlcDialogProviders(
        [&](const platform::modal::OpenPlcDialogRequest& r) -> std::optional<std::size_t> {
            for (const auto& row : r.rows)
                rows.push_back(row.name + "|" + row.device + "|" + (row.open ? "open" : ""));
            return r.open(0).empty() ? std::optional<std::size_t>(0) : std::nullopt;
        },
        nullptr);
    char picked[1024] = "";
    EXPECT_EQ(RLYOpenPLC(project, picked, 1, &chosen), 0x0100);
    platform::modal::setPlcDialogProviders(nullptr, nullptr);
    EXPECT_EQ(rows, std::vector<std::string>{"Line1|MX7G-H|open"});
    EXPECT_STREQ(picked, "Line1");
    uint32_t open = 0;
    EXPECT_EQ(RLYGetSystemConfig(4, &open), 0x0500);
    EXPECT_EQ(open, 3u);
    for (uint16_t h : {byName, byKey, chosen}) EXPECT_EQ(RLYClosePLC(h), 0x0800);
    EXPECT_EQ(RLYCloseProject(project), 0x0500);
}

TEST_F(PlcProcess, CommandsWithReplies) {
    char name[] = "Line1";
    uint16_t h = 0;
    ASSERT_EQ(RLYOpenPLC(project, name, 1, &h), 0x0800);
    RLYPARAMETERBLOCK* write = memoryBlock("D", 100, 3, {11, 22, 33});
    RLYPARAMETERBLOCK* reply = nullptr;
    EXPECT_EQ(RLYPLCCommandEx(h, 258, write, &reply), 0x0A00);
    RLYDeleteParameterBlock(reply);
    RLYDeleteParameterBlock(write);
    RLYPARAMETERBLOCK* read = memoryBlock("D", 100, 3);
    ASSERT_EQ(RLYPLCCommandEx(h, 257, read, &reply), 0x0A00);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(word(reply, 4), 101);
    EXPECT_EQ(word(reply, 8 + 14), 11);
    EXPECT_EQ(word(reply, 8 + 18), 33);
    RLYDeleteParameterBlock(reply);

    Replies replies;
    EXPECT_EQ(RLYPLCCommand(h, 257, read, 0, commandProc, reinterpret_cast<intptr_t>(&replies)), 0x0800);
    EXPECT_EQ(RLYPLCCommand(h, 4711, nullptr, 0, commandProc, reinterpret_cast<intptr_t>(&replies)), 0x0800);
    EXPECT_EQ(replies.calls, 0) << "never inside the call";
    ASSERT_TRUE(kivo::testing::pumpUntil([&] { return replies.calls == 2; }));
    EXPECT_EQ(replies.result, 0x8A09) << "a command the PLC does not model: an honest invalid command";
    RLYDeleteParameterBlock(read);

    // Another node of the network, and one that is not there.
    char config[4097] = {};
    uint32_t runMode = 0;
    EXPECT_EQ(RLYChangePLCNode(h, 4, &runMode, config), 0x0500);
    EXPECT_EQ(rly::GetConfigEntryString(config, "ADDRESS", "DA1"), "4");
    std::string absent = kLine;
    rly::SetConfigEntryInPlace(absent, "ADDRESS", "DA1", "9");
    rly::SetConfigEntryInPlace(absent, "NET", "TMO", "300");
    ASSERT_EQ(RLYChangePLCOnline(h, absent.c_str(), nullptr, 0, nullptr), 0x0500);
    EXPECT_EQ(RLYPLCCommandEx(h, 19, nullptr, &reply), 0x891B)
        << "an absent node stays silent until its time-out";
}

TEST_F(PlcProcess, ModeWatchingAndSetting) {
    char name[] = "Line1";
    uint16_t h = 0;
    char config[4097] = {};
    uint32_t runMode = 0;
    ASSERT_EQ(RLYOpenPLCEx(project, name, 5, &h, &runMode, config), 0x0500);
    EXPECT_EQ(runMode, 3u) << "running";
    EXPECT_EQ(rly::GetConfigEntryString(config, "NET", "RNET"), "VEXLINK");
    Replies replies;
    uint32_t mode = 0;
    ASSERT_EQ(RLYGetPLCMode(h, &mode, modeProc, reinterpret_cast<intptr_t>(&replies)), 0x0800);
    ASSERT_TRUE(kivo::testing::pumpUntil([&] { return replies.modes.size() == 1; }));
    EXPECT_EQ(replies.modes[0], 1u);
    ASSERT_EQ(RLYSetPLCMode(h, 0), 0x0800);
    ASSERT_TRUE(kivo::testing::pumpUntil([&] { return replies.modes.size() == 2; }));
    EXPECT_EQ(replies.modes[1], 0u) << "program";
    EXPECT_EQ(RLYSetPLCMode(h, 7), 0x880B);
    EXPECT_EQ(RLYGetPLCMode(h, nullptr, modeProc, 0), 0x0800);
}

TEST_F(PlcProcess, EnumerationsAndValidation) {
    std::vector<std::string> names;
    auto plcs = [](const char*, const char* n, const char*, const char*, intptr_t l) -> int32_t {
        reinterpret_cast<std::vector<std::string>*>(l)->push_back(n);
        return 1;
    };
    EXPECT_EQ(RLYEnumPLCs(project, plcs, reinterpret_cast<intptr_t>(&names)), 0);
    EXPECT_EQ(names, std::vector<std::string>{"Line1"});
    names.clear();
    auto networks = [](const char* n, const char*, intptr_t l) -> int32_t {
        reinterpret_cast<std::vector<std::string>*>(l)->push_back(n);
        return 1;
    };
    EXPECT_EQ(RLYEnumNetworkTypes(networks, reinterpret_cast<intptr_t>(&names), nullptr), 0);
    for (const char* id : {"VEXLINK", "TESSELLINK", "VEXNET", "ETHERNET", "ETNTCPFINS", "DEVICENET", "VEXWAY",
                           "RVTAP", "KTAPBUS", "SPMA", "GATEWISE"})
        EXPECT_NE(std::find(names.begin(), names.end(), id), names.end()) << id;
    names.clear();
    auto devices = [](const char* n, intptr_t l) -> int32_t {
        reinterpret_cast<std::vector<std::string>*>(l)->push_back(n);
        return 1;
    };
    EXPECT_EQ(RLYEnumPLCDeviceTypes(devices, reinterpret_cast<intptr_t>(&names)), 0);
    EXPECT_NE(std::find(names.begin(), names.end(), "K20HX"), names.end()) << "V1_2: every PLC";

    char address[1049] = "Line1/b:em20/4/dint";
    EXPECT_EQ(RLYValidateAddress(project, address), 0);
    EXPECT_STREQ(address, "Line1/B:EM20/4/DINT");
    char name[] = "Line1";
    uint16_t h = 0;
    ASSERT_EQ(RLYOpenPLC(project, name, 1, &h), 0x0800);
    EXPECT_EQ(RLYValidateCommand(h, 423, nullptr, 0), 0x0800);
    EXPECT_EQ(RLYValidateCommand(h, 4711, nullptr, 0), 0x0802);
}

TEST_F(PlcProcess, AnotherClientsExclusiveOpenLocksThePlcUntilItEnds) {
    std::error_code ec;
    const pid_t other = platform::process::start({"rlyapi_plc_client", {path, "Line1"}, {}, {}}, ec);
    ASSERT_GT(other, 0);
    uint32_t open = 0;
    ASSERT_TRUE(
        kivo::testing::pumpUntil([&] { return RLYGetSystemConfig(4, &open) == 0x0500 && open == 1; }));

    char name[] = "Line1";
    uint16_t h = 0;
    ASSERT_EQ(RLYOpenPLC(project, name, 5, &h), 0x0800) << "opening is allowed";
    RLYPARAMETERBLOCK* reply = nullptr;
    EXPECT_EQ(RLYPLCCommandEx(h, 19, nullptr, &reply), 0x8812);
    EXPECT_EQ(RLYChangePLCOnline(h, kLine.c_str(), nullptr, 0, nullptr), 0x8812);
    char current[4097];
    EXPECT_EQ(RLYChangePLCOnline(h, nullptr, current, 0, nullptr), 0x0500) << "reading is";
    EXPECT_EQ(RLYSetPLCMode(h, 0), 0x8812);
    // Handles are small numbers: the other program's (opened just before
    // ours) is named easily, and is still closed only by that program.
    EXPECT_EQ(RLYClosePLC(h - 1), 0x8812);
    EXPECT_EQ(RLYGetSystemConfig(4, &open), 0x0500);
    EXPECT_EQ(open, 2u);

    platform::process::terminate(other);
    ASSERT_TRUE(platform::process::waitForExit(other, std::chrono::seconds(10)));
    ASSERT_TRUE(kivo::testing::pumpUntil(
        [&] { return RLYChangePLCOnline(h, kLine.c_str(), nullptr, 0, nullptr) == 0x0500; }));
    EXPECT_EQ(RLYPLCCommandEx(h, 212, nullptr, &reply), 0x0A00);
    RLYDeleteParameterBlock(reply);
    EXPECT_EQ(RLYSetPLCMode(h, 0), 0x0800);
}

// A client may hand its project handle to another: the other's PLCs in it
// are that client's own (their modes are watched and set there), and its
// end ends only its own use of the project.
TEST_F(PlcProcess, ProjectHandedToAnotherClientServesItsPlcsAndStaysOpenForItsOwner) {
    rlytest::ChildProgram other((kivo::testing::binDir() / "rlyapi_adopting_client").string(),
                                {std::to_string(project), "Line1"});
    EXPECT_EQ(other.readLine(), "open 0800");
    EXPECT_EQ(other.readLine(), "watch 0800");
    EXPECT_EQ(other.readLine(), "mode 0001") << "running";
    EXPECT_EQ(other.readLine(), "set 0800");
    EXPECT_EQ(other.readLine(), "mode 0000") << "program";
    EXPECT_EQ(other.readLine(), "uninitialize 0000");
    EXPECT_EQ(other.wait(), std::optional<int>(0));

    std::vector<std::string> names;
    auto plcs = [](const char*, const char* n, const char*, const char*, intptr_t l) -> int32_t {
        reinterpret_cast<std::vector<std::string>*>(l)->push_back(n);
        return 1;
    };
    EXPECT_EQ(RLYEnumPLCs(project, plcs, reinterpret_cast<intptr_t>(&names)), 0);
    EXPECT_EQ(names, std::vector<std::string>{"Line1"});
    char name[] = "Line1";
    uint16_t h = 0;
    ASSERT_EQ(RLYOpenPLC(project, name, 1, &h), 0x0800);
    EXPECT_EQ(RLYSetPLCMode(h, 1), 0x0800);
    EXPECT_EQ(RLYCloseProject(project), 0x0500);
}

// A program that asks for large replies and never takes them holds no more
// than its share of the reply memory: the others' replies still fit.
TEST_F(PlcProcess, ClientThatTakesNoRepliesLeavesRoomForTheOthers) {
    rlytest::ChildProgram hog((kivo::testing::binDir() / "rlyapi_hogging_client").string(), {"45"});
    ASSERT_EQ(hog.readLine(std::chrono::seconds(30)), "sent");
    char name[] = "Line1";
    uint16_t h = 0;
    ASSERT_EQ(RLYOpenPLC(project, name, 1, &h), 0x0800);
    void* fill = nullptr;
    void* count = nullptr;
    ASSERT_EQ(RLYCreateParameterBlock(1, 4, &fill, &count), 0);
    const uint32_t bytes = 65528;
    std::memcpy(count, &bytes, 4);
    for (int i = 0; i < 10; ++i) {
        RLYPARAMETERBLOCK* reply = nullptr;
        ASSERT_EQ(RLYPLCCommandEx(h, 0xF001, static_cast<RLYPARAMETERBLOCK*>(fill), &reply), 0x0A00) << i;
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(word(reply, 2), 65532);
        RLYDeleteParameterBlock(reply);
    }
    RLYDeleteParameterBlock(fill);
}

// One server thread serves every client: one that writes empty programs
// (which fit in any room) is refused once the PLC's program table is full,
// and the others are served meanwhile as at any other time.
TEST_F(PlcProcess, ClientFillingAProgramTableIsRefusedWhenItIsFullWhileOthersAreServed) {
    constexpr RLYRESULT kDone = 0x0A00, kNoRoom = 0x8A1E;
    std::atomic<bool> filling = true;
    std::vector<RLYRESULT> writes;
    RLYRESULT again = 0, main = 0;
    std::thread filler([&] {
        uint16_t memory = 0, h = 0;
        std::string plc = "Small", config = kLine + "[VPLC]UM:1000;", comment = "one";
        rly::SetConfigEntryInPlace(config, "DRVR", "PORT", "VIRTUAL3");
        config.resize(4097);
        char made[8] = {};
        if (RLYInitialize() == 0 &&
            RLYOpenProjectEx(nullptr, nullptr, 0x101, &memory, nullptr, 0) == 0x0500 &&
            RLYAddPLC(memory, plc.data(), config.data(), comment.data(), made) == 0x0500 &&
            RLYOpenPLC(memory, plc.data(), 1, &h) == 0x0800) {
            while (writes.size() < vplc::kProgramEntries + 16 && (writes.empty() || writes.back() == kDone))
                writes.push_back(writeEmptyProgram(h, "P" + std::to_string(writes.size())));
            again = writeEmptyProgram(h, "P0");
            main = writeEmptyProgram(h, "");
        }
        RLYUninitialize();
        filling = false;
    });
    char name[] = "Line1";
    uint16_t line = 0;
    EXPECT_EQ(RLYOpenPLC(project, name, 1, &line), 0x0800);
    const uint16_t word = 0x1234;
    int servedWhileFilling = 0;
    do {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(commandWith(line, 0xF000, 1, &word, sizeof word), kDone);
        // With room for a loaded machine; a server that served the filler
        // alone until its table was full would answer next to none of these
        // while it fills.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
        if (filling) ++servedWhileFilling;
    } while (filling);
    filler.join();
    EXPECT_GE(servedWhileFilling, 3) << "served in turn with the filler";

    std::vector<RLYRESULT> expected(vplc::kProgramEntries - 1, kDone);  // the main program's entry kept
    expected.push_back(kNoRoom);
    EXPECT_EQ(writes, expected);
    EXPECT_EQ(again, kDone) << "in the place of its older self";
    EXPECT_EQ(main, kDone) << "in the main program's own entry";
}

namespace {

// Two threads open projects or PLCs and close them again and again, while
// a third closes and a fourth names (with calls that take up what they find
// at the server) the numbers just given: the last one, the one before and
// the next few. Most opens so meet a second close or a use of their number
// while they are under way, as with a program that closes or uses a number
// again after it was given again (its mistake). Such a call may close or
// use another thread's project or PLC, but never frees a record under the
// thread that opens it, never leaves a second one that nobody closes, and
// never takes up again a number that is being closed: what the race closed
// is closed at the server while the namer lives on.
class NumbersJustGiven : public PlcProcess {
protected:
    static constexpr int kRounds = 40;

    struct Race {
        std::function<uint16_t()> open;  // a new number; 0 when refused
        RLYRESULT (*close)(uint16_t);
        std::function<void(uint16_t)> name;
        uint16_t above = 0;  // the numbers up to it are not the race's
    };

    // Runs the race. Every thread of it keeps its client instance until
    // `whileTheyLive` has run.
    void run(const Race& race, const std::function<void()>& whileTheyLive) {
        std::atomic<uint16_t> last = static_cast<uint16_t>(race.above + 1);
        std::atomic<int> opening = 2;
        std::latch raced(4), mayEnd(1);
        uint16_t highest[2] = {};
        const auto aimed = [&](const std::function<void(uint16_t)>& call) {
            for (int offset = -1; offset <= 6; ++offset)
                if (const int h = last + offset; h > race.above && h <= 0xFFFF)
                    call(static_cast<uint16_t>(h));
        };
        std::vector<std::thread> threads;
        for (uint16_t& mine : highest)
            threads.emplace_back([&] {
                EXPECT_EQ(RLYInitialize(), 0);
                for (int round = 0; round < kRounds; ++round)
                    if (const uint16_t h = race.open()) {
                        last = h;
                        mine = std::max(mine, h);
                        race.close(h);
                    }
                --opening;
                raced.count_down();
                mayEnd.wait();
                EXPECT_EQ(RLYUninitialize(), 0);
            });
        threads.emplace_back([&] {
            EXPECT_EQ(RLYInitialize(), 0);
            while (opening > 0) aimed([&](uint16_t h) { race.close(h); });
            raced.count_down();
            mayEnd.wait();
            EXPECT_EQ(RLYUninitialize(), 0);
        });
        threads.emplace_back([&] {
            EXPECT_EQ(RLYInitialize(), 0);
            while (opening > 0) aimed(race.name);
            raced.count_down();
            mayEnd.wait();
            EXPECT_EQ(RLYUninitialize(), 0);
        });
        raced.wait();
        given = std::max(highest[0], highest[1]);
        whileTheyLive();
        mayEnd.count_down();
        for (std::thread& thread : threads) thread.join();
    }

    uint32_t openAtServer(uint16_t kind) {
        uint32_t count = 0;
        EXPECT_EQ(RLYGetSystemConfig(kind, &count), 0x0500);
        return count;
    }

    uint16_t given = 0;  // the highest number the race gave
};

constexpr uint16_t kOpenProjects = 3, kOpenPlcs = 4;

}  // namespace

TEST_F(NumbersJustGiven, PlcsClosedOrNamedWhileTheyAreOpened) {
    run({[&] {
             char name[] = "Line1";
             uint16_t h = 0;
             return RLYOpenPLC(project, name, 1, &h) == 0x0800 ? h : uint16_t{0};
         },
         RLYClosePLC,
         [](uint16_t h) {
             uint16_t owner = 0;
             char plcKey[8] = "";
             RLYGetOpenPLCInfo(h, &owner, plcKey);
             char config[4097] = "";
             RLYChangePLCOnline(h, nullptr, config, 0, nullptr);
         }},
        [&] {
            EXPECT_EQ(openAtServer(kOpenPlcs), 0u);
            EXPECT_EQ(openAtServer(kOpenProjects), 1u);
        });
    EXPECT_EQ(RLYCloseProject(project), 0x0500);
}

// A record the namer entered for a number still being opened, with the PLC
// it opened in it, gives way to the opener's record and closes with it; a
// number the namer names while it is being closed, or after, is not taken
// up again, and a PLC the namer opens in it meanwhile is closed with it or
// at once: while the namer lives on, nothing of the race is open at the
// server. A number that another thread closed leaves its opener's books:
// once the server has been replaced and has given the race's numbers
// again, to projects of this thread, the other threads' ends leave these
// open.
TEST_F(NumbersJustGiven, ProjectsClosedOrNamedWhileTheyAreOpened) {
    std::vector<uint16_t> mine;
    run({[&] {
             std::string name = path;
             name.resize(1025);
             uint16_t h = 0;
             return RLYOpenProject(0, nullptr, name.data(), 1, &h) == 0x0500 ? h : uint16_t{0};
         },
         RLYCloseProject,
         [](uint16_t h) {
             char address[1049] = "Line1/b:em20/4/dint";
             RLYValidateAddress(h, address);
             char name[] = "Line1";
             uint16_t plc = 0;
             RLYOpenPLC(h, name, 1, &plc);
         },
         project},
        [&] {
            EXPECT_EQ(openAtServer(kOpenProjects), 1u) << "the fixture's";
            EXPECT_EQ(openAtServer(kOpenPlcs), 0u);
            ASSERT_TRUE(rlytest::endServer(SIGKILL));
            while (mine.empty() || mine.back() < given) {
                uint16_t h = 0;
                ASSERT_EQ(RLYOpenProjectEx(nullptr, nullptr, 0x101, &h, nullptr, 0), 0x0500);
                mine.push_back(h);
            }
        });
    uint32_t config = 0;
    for (uint16_t h : mine) EXPECT_EQ(RLYGetProjectConfig(h, 0, &config), 0x0500) << h;
    EXPECT_EQ(openAtServer(kOpenProjects), mine.size());
}

// The server is killed (asked to end, or killed outright) under a client
// with a project and a PLC open and its mode watched. What was open in it is
// lost with it: its handles answer 0x8107 and never reach a new server,
// closing them succeeds, and the watch hears its end. The client's next call
// that needs a server starts a new one, before the client has pumped: it
// opens the project and the PLC again, with no new instance, and the new
// watch is not ended by the notice of the link that broke.
TEST_F(PlcProcess, ServerEndedUnderTheClientIsReplacedByItsNextCall) {
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        char name[] = "Line1";
        uint16_t plc = 0;
        uint32_t mode = 0;
        Replies lost, watched;
        ASSERT_EQ(RLYOpenPLC(project, name, 5, &plc), 0x0800);
        ASSERT_EQ(RLYGetPLCMode(plc, &mode, modeProc, reinterpret_cast<intptr_t>(&lost)), 0x0800);
        ASSERT_TRUE(kivo::testing::pumpUntil([&] { return !lost.modes.empty(); }));
        const std::vector<pid_t> ended = rlytest::serverPids();
        ASSERT_TRUE(rlytest::endServer(signal));

        char config[4097] = "";
        EXPECT_EQ(RLYChangePLCOnline(plc, "", config, 0, nullptr), 0x8107);
        EXPECT_EQ(RLYEnumPLCs(project, nullptr, 0), 0x8107);
        EXPECT_EQ(RLYClosePLC(plc), 0x0800);
        EXPECT_EQ(RLYCloseProject(project), 0x0500);

        std::string reopened = path;
        reopened.resize(1025);
        ASSERT_EQ(RLYOpenProject(0, nullptr, reopened.data(), 1, &project), 0x0500);
        const std::vector<pid_t> started = rlytest::serverPids();
        ASSERT_EQ(started.size(), 1u);
        EXPECT_NE(started, ended);
        ASSERT_EQ(RLYOpenPLC(project, name, 5, &plc), 0x0800);
        ASSERT_EQ(RLYGetPLCMode(plc, &mode, modeProc, reinterpret_cast<intptr_t>(&watched)), 0x0800);
        ASSERT_TRUE(kivo::testing::pumpUntil([&] { return !watched.modes.empty(); }));
        EXPECT_EQ(lost.modes.back(), 0xFFFFFFFFu) << "the watch of the lost PLC ended";
        EXPECT_EQ(std::count(watched.modes.begin(), watched.modes.end(), 0xFFFFFFFFu), 0);
        EXPECT_EQ(RLYChangePLCOnline(plc, "", config, 0, nullptr), 0x0500);
        EXPECT_EQ(RLYGetPLCMode(plc, nullptr, modeProc, 0), 0x0800);
        EXPECT_EQ(RLYClosePLC(plc), 0x0800);
    }
    EXPECT_EQ(RLYCloseProject(project), 0x0500);
}

// The program opens the project and its PLC again before it closes the
// handles it had in the server that ended. The new server numbers what it
// opens afresh, from the numbers the old one gave first: the old handles
// keep theirs, answer 0x8107 from every call and never reach what was
// opened since, which gets numbers of its own, and closing them leaves it
// open.
TEST_F(PlcProcess, HandlesLostWithTheirServerNeverNameWhatTheNextOneOpens) {
    char name[] = "Line1";
    uint16_t plc = 0;
    ASSERT_EQ(RLYOpenPLC(project, name, 5, &plc), 0x0800);
    ASSERT_TRUE(rlytest::endServer(SIGKILL));

    std::string reopened = path;
    reopened.resize(1025);
    uint16_t again = 0, againPlc = 0;
    ASSERT_EQ(RLYOpenProject(0, nullptr, reopened.data(), 1, &again), 0x0500);
    ASSERT_EQ(RLYOpenPLC(again, name, 5, &againPlc), 0x0800);
    EXPECT_NE(again, project);
    EXPECT_NE(againPlc, plc);
    char config[4097] = "";
    char plcKey[8] = "";
    uint16_t owner = 0;
    uint32_t mode = 0;
    // The calls with a project's or a PLC's handle, and what each answers
    // for one that is served (transfers with arguments the library refuses
    // itself).
    struct Call {
        const char* name;
        bool plc;
        std::function<RLYRESULT(uint16_t)> call;
        RLYRESULT served;
    };
    const Call calls[] = {
        {"EnumPLCs", false, [](uint16_t h) { return RLYEnumPLCs(h, nullptr, 0); }, 0},
        {"ValidateAddress", false,
         [](uint16_t h) {
             char address[1049] = "Line1/b:em20/4/dint";
             return RLYValidateAddress(h, address);
         },
         0},
        // The definition calls, with a name the library refuses itself.
        {"AddPLC", false, [&](uint16_t h) { return RLYAddPLC(h, nullptr, nullptr, nullptr, plcKey); },
         0x810C},
        {"AddDevice", false, [&](uint16_t h) { return RLYAddDevice(h, nullptr, nullptr, nullptr, plcKey); },
         0x810C},
        {"DeletePLC", false, [](uint16_t h) { return RLYDeletePLC(h, nullptr); }, 0x800D},
        {"ChangePLCOnline", true, [&](uint16_t h) { return RLYChangePLCOnline(h, "", config, 0, nullptr); },
         0x0500},
        {"ChangePLCNode", true, [&](uint16_t h) { return RLYChangePLCNode(h, 1, &mode, config); }, 0x0500},
        {"PLCCommand", true, [](uint16_t h) { return RLYPLCCommand(h, 19, nullptr, 0, ignoredReply, 0); },
         0x0800},
        {"PLCCommandEx", true,
         [](uint16_t h) {
             RLYPARAMETERBLOCK* reply = nullptr;
             const RLYRESULT result = RLYPLCCommandEx(h, 19, nullptr, &reply);
             RLYDeleteParameterBlock(reply);
             return result;
         },
         0x0A00},
        {"GetPLCMode", true, [&](uint16_t h) { return RLYGetPLCMode(h, &mode, nullptr, 0); }, 0x0800},
        {"SetPLCMode", true, [](uint16_t h) { return RLYSetPLCMode(h, 7); }, 0x880B},
        {"GetOpenPLCInfo", true, [&](uint16_t h) { return RLYGetOpenPLCInfo(h, &owner, plcKey); }, 0x0800},
        {"ValidateCommand", true, [](uint16_t h) { return RLYValidateCommand(h, 423, nullptr, 0); }, 0x0800},
        {"EnumDeviceData", true,
         [](uint16_t h) { return RLYEnumDeviceData(h, nullptr, nullptr, 1, nullptr, 0); }, 0},
        {"DownloadMemory", true,
         [](uint16_t h) { return RLYDownloadMemory(h, "", nullptr, nullptr, 0, 2, nullptr, 0); }, 0x8208},
        {"UploadMemory", true,
         [](uint16_t h) { return RLYUploadMemory(h, "D100", nullptr, nullptr, 0, 2, nullptr, 0); }, 0x820D},
        {"DownloadProgram", true,
         [](uint16_t h) { return RLYDownloadProgram(h, "", "P1", nullptr, 0, nullptr, 0); }, 0x820A},
        {"UploadProgram", true,
         [](uint16_t h) { return RLYUploadProgram(h, "P1", "", nullptr, 0, nullptr, 0); }, 0x820A},
    };
    const auto answers = [&](uint16_t hProject, uint16_t hPLC) {
        std::map<std::string, RLYRESULT> answered;
        for (const Call& c : calls) answered[c.name] = c.call(c.plc ? hPLC : hProject);
        return answered;
    };
    std::map<std::string, RLYRESULT> lost, served;
    for (const Call& c : calls) {
        lost[c.name] = 0x8107;
        served[c.name] = c.served;
    }
    EXPECT_EQ(answers(project, plc), lost);
    EXPECT_EQ(answers(again, againPlc), served);
    EXPECT_EQ(RLYClosePLC(plc), 0x0800);
    EXPECT_EQ(RLYCloseProject(project), 0x0500);
    EXPECT_EQ(answers(again, againPlc), served);
    EXPECT_EQ(RLYClosePLC(againPlc), 0x0800);
    project = again;  // closed with the instance
}
