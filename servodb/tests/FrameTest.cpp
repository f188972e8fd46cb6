// The working copy and its connection: copying, opening, closing, removing,
// one copy per process, and the not-open result of every other export.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/database/Database.h"
#include "platform/places/Places.h"
#include "platform/process/ProcStat.h"
#include "servodb/WorkingCopy.h"
#include "servodb/include/tvdbase.h"
#include "servodb/tests/WorkingCopyFixture.h"

namespace {

namespace fs = std::filesystem;
using tvdb::WorkingCopy;

// Each test starts and ends with no open database and no working copy, whatever the test before it
// left. The close comes before the remove so that the file is no longer in use when it is deleted.
// Both results are ignored on purpose, because TvdbRemove reports ENOENT when there is no copy,
// which is the usual case here.
struct Frame : ::testing::Test {
    void SetUp() override {
        TvdbClose();
        TvdbRemove();
    }
    void TearDown() override {
        TvdbClose();
        TvdbRemove();
    }
};

// The master's own mark: the Japanese one names its models in Japanese.
std::string onlineNameOfServo2() {
    // Reads through the fixture's helper and not through an export, so the language test can look
    // into the copy without calling TvdbOpen first.
    return tvdb_test::valueOf("SELECT [on_servo_name_string] FROM [model] WHERE [servo_id] = 2");
}

// The values 0 and -1 show that the choice is a plain test for 1 with one fallback, not a range
// check or an index. The rounds follow one another without a remove, so TvdbCopy must also replace
// a copy that already exists; otherwise the second round would still read the Japanese name.
TEST_F(Frame, CopyTakesTheJapaneseMasterForLanguage1AndTheOtherForAnyOtherValue) {
    const struct {
        int16_t language;
        const char* name;
    } cases[] = {{1, "KD20 サーボドライブ"},
                 {2, "KD20 Servo Drive"},
                 {0, "KD20 Servo Drive"},
                 {-1, "KD20 Servo Drive"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_EQ(TvdbCopy(c.language), 0);
        EXPECT_EQ(onlineNameOfServo2(), c.name);
        // A copy that took over a read-only mode from its master would fail here. The permissions
        // are a bit mask, so the owner's write bit is singled out and compared with none.
        const auto perms = fs::status(WorkingCopy::path()).permissions();
        EXPECT_NE(perms & fs::perms::owner_write, fs::perms::none);
    }
}

TEST_F(Frame, OpenCloseAndRemoveFollowTheWorkingCopy) {
    // An error code carries the failing call in its high word and the cause in its low word. With
    // no file, opening gives 0x2B01 with the database's own cause, and removing gives 0x2B81 with
    // errno, so ENOENT (2 on Linux) makes 0x2B810002. Closing with nothing open is no error.
    EXPECT_EQ(TvdbOpen(), 0x2B010000 + TVDB_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(TvdbRemove(), 0x2B810000 + ENOENT);
    EXPECT_EQ(TvdbClose(), 0);

    ASSERT_EQ(TvdbCopy(TVDB_LANGUAGE_ENGLISH), 0);
    EXPECT_EQ(TvdbOpen(), 0);
    EXPECT_EQ(TvdbOpen(), 0);  // closes and opens again
    int16_t count = 0;
    // The count itself does not matter here; the call shows that the database still answers after
    // the second open.
    EXPECT_EQ(TvdbGetMotorNumber(&count), 0);
    EXPECT_EQ(TvdbClose(), 0);
    EXPECT_EQ(TvdbClose(), 0);
    // The file is still on disk at this point, so the not-open answer depends on the connection
    // and not on whether a copy exists. The remove that follows succeeds for the same reason,
    // unlike the one at the start of the test.
    EXPECT_EQ(TvdbGetMotorNumber(&count), 0x2A000030);
    EXPECT_EQ(TvdbRemove(), 0);
    EXPECT_FALSE(fs::exists(WorkingCopy::path()));
}

// A copy is named TempIdeInfo-<process id>-<start time>.mdb. The id alone is not enough, because
// the system gives ids out again; the start time tells the present owner of an id from an earlier
// one.
TEST_F(Frame, EachProcessHasItsOwnCopyInTheWritableFolderAndStaleCopiesGo) {
    const fs::path home = platform::places::homeDir();
    EXPECT_EQ(WorkingCopy::path().parent_path(), home);
    EXPECT_NE(WorkingCopy::path().filename().string().find(std::to_string(::getpid())), std::string::npos);

    // A copy of a process that has ended, one whose id now names another
    // process, and one of a process that still runs.
    const pid_t init = 1;
    const auto initStart = platform::process::readProcStat(init);
    ASSERT_TRUE(initStart);
    // Linux never gives out an id this high, so no running process can own this file.
    const fs::path ended = home / "TempIdeInfo-999999999-5.mdb";
    // Same id as the live process but a start time one higher: if process 1 started at 5, this
    // name ends in -6 and has to be taken for a stale copy.
    const fs::path reused = home / ("TempIdeInfo-1-" + std::to_string(initStart->startTime + 1) + ".mdb");
    const fs::path running = home / ("TempIdeInfo-1-" + std::to_string(initStart->startTime) + ".mdb");
    // Has the prefix and the extension of a copy but no id and start time between them, so the
    // clean-up must leave it alone.
    const fs::path unrelated = home / "TempIdeInfo-notes.mdb";
    // The four files hold the same single letter, so only their names can decide which of them go.
    for (const auto& file : {ended, reused, running, unrelated}) std::ofstream(file) << "x";

    // This is the only library call between writing the files and checking them, so it is the copy
    // that clears away stale files, before or after it makes its own.
    ASSERT_EQ(TvdbCopy(TVDB_LANGUAGE_ENGLISH), 0);
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_FALSE(fs::exists(reused));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(unrelated));
    EXPECT_TRUE(fs::exists(WorkingCopy::path()));
}

// The second call runs in another thread because a lock that its owner may take again would let
// the same thread pass and hide the mistake. If the failing call kept the lock, the join below
// would never return and the test would hang instead of failing.
TEST_F(Frame, ADatabaseFailureReleasesTheLockForTheNextCallOfAnotherThread) {
    tvdb_test::openMaster();
    int32_t id = 0;
    // The master has four motors, so index 100 lies past the last row and the query fails inside
    // the database, after the open check has passed.
    EXPECT_EQ(TvdbGetMotorId(100, &id), 0x2B5F0000 + TVDB_ERR_NO_CURRENT_RECORD);
    int16_t count = 0;
    // Starts at -1 so that a 0 can only come from the call. The join orders the thread's writes
    // before the reads below, so neither variable needs a lock.
    int32_t result = -1;
    std::thread other([&] { result = TvdbGetMotorNumber(&count); });
    other.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(count, 4);
}

// Every query and builder before TvdbOpen: its own not-open code, and
// nothing written (but the fixed flag of TvdbGetIOInfo, cleared first).
TEST_F(Frame, EveryExportAnswersItsNotOpenCodeBeforeOpen) {
    // The outputs start with values that no call should leave changed: 7 for numbers, "x" for text
    // and zeros for the records. The lambdas below capture them by reference and share them.
    int16_t s = 7;
    int16_t pair[2] = {7, 7};
    int32_t l = 7;
    int32_t three[3] = {7, 7, 7};
    char text[30] = "x";
    TvdbModelNameRecord modelName{};
    TvdbMotorNameRecord motorName{};
    TvdbMotorInfoRecord motorInfo{};
    TvdbEncoderRecord encoder{};
    TvdbAlarmRecord alarm{};
    TvdbFunctionRecord function{};
    TvdbParameterRecord parameter{};
    TvdbNibbleRecord nibble{};
    TvdbMonitorRecord monitor{};
    // Seven entries, as many as TvdbGetZR10IOInfo fills when it succeeds.
    TvdbIOEntry entries[7] = {};
    // Wrapping each call in std::function puts exports with different parameters into one table.
    // The codes are not unique: TvdbGetMonitorNumber and the I/O queries all answer 0x2A00002C, so
    // the trace by name is what identifies a failing row. A new export needs a row here and a
    // higher count below.
    const struct {
        const char* name;
        std::function<int32_t()> call;
        int32_t code;
    } cases[] = {
        {"TvdbUparaCreate", [] { return TvdbUparaCreate(2, 2, 3, 0, 4, 0xFFFD, 0xFFFF, 0xFFFF, 0); },
         0x2A000002},
        {"TvdbMonCreate", [] { return TvdbMonCreate(2, 2, 3, 0, 4, 0xFFFD, 0xFFFF, 0xFFFF, 0); }, 0x2A000075},
        {"TvdbAlarmCreate", [] { return TvdbAlarmCreate(2, 2, 3, 0, 4, 0xFFFD, 0xFFFF, 0xFFFF, 0); },
         0x2A00000B},
        {"TvdbModelInfoCreate",
         [] { return TvdbModelInfoCreate(2, 3, 0, 4, 0xFFFD, 0xFFFF, 0xFFFF, 1, 273, 0xFFFF, 0); },
         0x2A000072},
        {"TvdbSFuncCreate", [] { return TvdbSFuncCreate(2, 2, 3, 0, 4, 0xFFFD, 0xFFFF, 0xFFFF, 0); },
         0x2A000009},
        {"TvdbGetModelNumber", [&] { return TvdbGetModelNumber(1, 1, &s); }, 0x2A00001E},
        {"TvdbGetServocellId", [&] { return TvdbGetServocellId(1, 1, 0, &l); }, 0x2A000057},
        {"TvdbGetModelOnName", [&] { return TvdbGetModelOnName(3, 1, text); }, 0x2A00001A},
        {"TvdbGetModelOffName", [&] { return TvdbGetModelOffName(1, 1, text); }, 0x2A00001A},
        {"TvdbGetModelNameInfo", [&] { return TvdbGetModelNameInfo(1, 0, &modelName); }, 0x2A00001C},
        {"TvdbGetModelValueInfo", [&] { return TvdbGetModelValueInfo(1, 0, three); }, 0x2A000020},
        {"TvdbGetServoPowerNum", [&] { return TvdbGetServoPowerNum(2, &s); }, 0x2A00004D},
        {"TvdbGetServoPowerId", [&] { return TvdbGetServoPowerId(2, 0, &l); }, 0x2A00004F},
        {"TvdbGetPRateNum", [&] { return TvdbGetPRateNum(2, &s); }, 0x2A00004B},
        {"TvdbGetPRateId", [&] { return TvdbGetPRateId(2, 0, &l); }, 0x2A000047},
        {"TvdbGetServoPower", [&] { return TvdbGetServoPower(4, text); }, 0x2A00005B},
        {"TvdbGetServoVoltageNum", [&] { return TvdbGetServoVoltageNum(2, &s); }, 0x2A000053},
        {"TvdbGetServoVoltageId", [&] { return TvdbGetServoVoltageId(2, 0, &l); }, 0x2A000054},
        {"TvdbGetServoVoltage", [&] { return TvdbGetServoVoltage(1, text); }, 0x2A00005D},
        {"TvdbGetUserQmodNum", [&] { return TvdbGetUserQmodNum(2, pair); }, 0x2A00006D},
        {"TvdbGetUserQmodId", [&] { return TvdbGetUserQmodId(2, 1, 0, &s); }, 0x2A00006A},
        {"TvdbGetMotorNumber", [&] { return TvdbGetMotorNumber(&s); }, 0x2A000030},
        {"TvdbGetMotorId", [&] { return TvdbGetMotorId(0, &l); }, 0x2A000031},
        {"TvdbGetMotorName", [&] { return TvdbGetMotorName(1, &motorName); }, 0x2A00003F},
        {"TvdbGetMotorInfo", [&] { return TvdbGetMotorInfo(0, &motorInfo); }, 0x2A00003E},
        {"TvdbGetMotorPowerNum", [&] { return TvdbGetMotorPowerNum(1, &s); }, 0x2A000033},
        {"TvdbGetMotorPowerId", [&] { return TvdbGetMotorPowerId(1, 0, &l); }, 0x2A000034},
        {"TvdbGetMotorPower", [&] { return TvdbGetMotorPower(1, 4, text); }, 0x2A000040},
        {"TvdbGetMotorVoltageNum", [&] { return TvdbGetMotorVoltageNum(&s); }, 0x2A000037},
        {"TvdbGetMotorVoltageId", [&] { return TvdbGetMotorVoltageId(0, &l); }, 0x2A000038},
        {"TvdbGetMotorVoltage", [&] { return TvdbGetMotorVoltage(1, text); }, 0x2A00003B},
        {"TvdbGetEncodor", [&] { return TvdbGetEncodor(1, 273, 2, &encoder); }, 0x2A000074},
        {"TvdbGetAlarmInfo", [&] { return TvdbGetAlarmInfo(0, 16, &alarm); }, 0x2A000008},
        {"TvdbGetFuncSupportNum", [&] { return TvdbGetFuncSupportNum(0, &s); }, 0x2A000017},
        {"TvdbGetFuncSupport", [&] { return TvdbGetFuncSupport(0, 0, &function); }, 0x2A000012},
        {"TvdbGetUParaNum", [&] { return TvdbGetUParaNum(0, &s); }, 0x2A000067},
        {"TvdbGetUParaId", [&] { return TvdbGetUParaId(0, 0, &l); }, 0x2A00005F},
        {"TvdbGetUParaInfo", [&] { return TvdbGetUParaInfo(0, 0, &parameter); }, 0x2A000064},
        {"TvdbGetAllUParaInfo", [&] { return TvdbGetAllUParaInfo(0, 1, &parameter); }, 0x2A000064},
        {"TvdbGetFixedId", [&] { return TvdbGetFixedId(0, 1, &l); }, 0x2A00000D},
        {"TvdbGetNibbleInfo", [&] { return TvdbGetNibbleInfo(0, 1, &nibble); }, 0x2A000041},
        {"TvdbGetMonitorNumber", [&] { return TvdbGetMonitorNumber(0, 9, &s); }, 0x2A00002C},
        {"TvdbGetMonitorId", [&] { return TvdbGetMonitorId(0, 1, 0, &l); }, 0x2A000022},
        {"TvdbGetMonitorInfo", [&] { return TvdbGetMonitorInfo(0, 1, &monitor); }, 0x2A000028},
        {"TvdbGetAllMonitorInfo", [&] { return TvdbGetAllMonitorInfo(0, 1, &monitor); }, 0x2A000028},
        {"TvdbGetIONum", [&] { return TvdbGetIONum(0, 1, &s); }, 0x2A00002C},
        {"TvdbGetIOAddress", [&] { return TvdbGetIOAddress(0, 1, 0, &l); }, 0x2A00002C},
        {"TvdbGetIOSelectAddress", [&] { return TvdbGetIOSelectAddress(0, 1, &l); }, 0x2A00002C},
        {"TvdbGetIOInfo", [&] { return TvdbGetIOInfo(0, 1, 0x50A, 0, 0, &s, entries); }, 0x2A00002C},
        {"TvdbGetZR10IOInfo", [&] { return TvdbGetZR10IOInfo(0, entries); }, 0x2A00002C},
    };
    EXPECT_EQ(std::size(cases), 50u);  // the five builders and the 45 queries
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row because TvdbGetIOInfo clears it. Without this, the row after it,
        // TvdbGetZR10IOInfo, would find 0 and fail although it wrote nothing.
        s = 7;
        EXPECT_EQ(c.call(), c.code);
        EXPECT_EQ(s, std::string(c.name) == "TvdbGetIOInfo" ? 0 : 7);
    }
    // These outputs are checked once after the loop, since no row may change them. A failure here
    // therefore does not say which export wrote.
    EXPECT_EQ(l, 7);
    EXPECT_EQ(three[0], 7);
    EXPECT_EQ(pair[0], 7);
    EXPECT_STREQ(text, "x");
    const TvdbParameterRecord cleared{};
    // Comparing the bytes catches a write to any field of the record without naming the fields.
    EXPECT_EQ(std::memcmp(&parameter, &cleared, sizeof parameter), 0);
}

}  // namespace
