// The library as its caller meets it: loaded by absolute path, every export
// bound by name, the working copy made from the shipped master, the five
// builders run for a servo and for the off-line dummy, and every query
// answered; freed with its database open, and loaded again.
// Number fields of the packed records are read by value ("+field"): a
// reference to one may be misaligned.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/loader/Library.h"
#include "servodb/include/tvdbase.h"
#include "testing/LibraryLife.h"
#include "testing/TestRoot.h"

namespace {

// Looks up every export when constructed and keeps the pointers as members named like the
// functions. It only refers to the library, so the library must outlive it; after the library is
// freed the pointers lead nowhere, and a second load needs a new Exports.
struct Exports {
    explicit Exports(platform::loader::Library& library) : lib(library) {}

    template <typename Fn>
    Fn bind(const char* name) {
        // A missing export is reported by name and leaves a null pointer. The check cannot be an
        // ASSERT, because that returns without a value and this function has to return one; so the
        // remaining names are still looked up and reported in the same run.
        Fn fn = lib.function<Fn>(name);
        EXPECT_NE(fn, nullptr) << name << ": " << lib.error();
        return fn;
    }

    // Must stay above the bound members. Members are initialised in the order of their
    // declaration, and each of those below calls bind, which uses this reference.
    platform::loader::Library& lib;
// One name gives the pointer type, the member and the text to look up, so the three cannot drift
// apart. The leading :: reaches the function declared in the header and not the member of the same
// name. Inside decltype the function is only named, not used, so the test does not need to link
// against the library.
#define TVDB_BIND(name) decltype(&::name) name = bind<decltype(&::name)>(#name)
    TVDB_BIND(TvdbCopy);
    TVDB_BIND(TvdbOpen);
    TVDB_BIND(TvdbClose);
    TVDB_BIND(TvdbRemove);
    TVDB_BIND(TvdbUparaCreate);
    TVDB_BIND(TvdbMonCreate);
    TVDB_BIND(TvdbAlarmCreate);
    TVDB_BIND(TvdbModelInfoCreate);
    TVDB_BIND(TvdbSFuncCreate);
    TVDB_BIND(TvdbGetModelNumber);
    TVDB_BIND(TvdbGetServocellId);
    TVDB_BIND(TvdbGetModelOnName);
    TVDB_BIND(TvdbGetModelOffName);
    TVDB_BIND(TvdbGetModelNameInfo);
    TVDB_BIND(TvdbGetModelValueInfo);
    TVDB_BIND(TvdbGetServoPowerNum);
    TVDB_BIND(TvdbGetServoPowerId);
    TVDB_BIND(TvdbGetPRateNum);
    TVDB_BIND(TvdbGetPRateId);
    TVDB_BIND(TvdbGetServoPower);
    TVDB_BIND(TvdbGetServoVoltageNum);
    TVDB_BIND(TvdbGetServoVoltageId);
    TVDB_BIND(TvdbGetServoVoltage);
    TVDB_BIND(TvdbGetUserQmodNum);
    TVDB_BIND(TvdbGetUserQmodId);
    TVDB_BIND(TvdbGetMotorNumber);
    TVDB_BIND(TvdbGetMotorId);
    TVDB_BIND(TvdbGetMotorName);
    TVDB_BIND(TvdbGetMotorInfo);
    TVDB_BIND(TvdbGetMotorPowerNum);
    TVDB_BIND(TvdbGetMotorPowerId);
    TVDB_BIND(TvdbGetMotorPower);
    TVDB_BIND(TvdbGetMotorVoltageNum);
    TVDB_BIND(TvdbGetMotorVoltageId);
    TVDB_BIND(TvdbGetMotorVoltage);
    TVDB_BIND(TvdbGetEncodor);
    TVDB_BIND(TvdbGetAlarmInfo);
    TVDB_BIND(TvdbGetFuncSupportNum);
    TVDB_BIND(TvdbGetFuncSupport);
    TVDB_BIND(TvdbGetUParaNum);
    TVDB_BIND(TvdbGetUParaId);
    TVDB_BIND(TvdbGetUParaInfo);
    TVDB_BIND(TvdbGetAllUParaInfo);
    TVDB_BIND(TvdbGetFixedId);
    TVDB_BIND(TvdbGetNibbleInfo);
    TVDB_BIND(TvdbGetMonitorNumber);
    TVDB_BIND(TvdbGetMonitorId);
    TVDB_BIND(TvdbGetMonitorInfo);
    TVDB_BIND(TvdbGetAllMonitorInfo);
    TVDB_BIND(TvdbGetIONum);
    TVDB_BIND(TvdbGetIOAddress);
    TVDB_BIND(TvdbGetIOSelectAddress);
    TVDB_BIND(TvdbGetIOInfo);
    TVDB_BIND(TvdbGetZR10IOInfo);
#undef TVDB_BIND
};

// The drive of the mechanical analysis: family 2 at firmware 3, 200 W,
// motor 1 with its 17-bit absolute encoder.
constexpr int16_t kAxis = 0;

// Runs the five builders with the same drive and axis, since the queries of answersTheAxis read
// what all of them prepare. TvdbModelInfoCreate differs: it takes no language, and it also takes
// the motor (1) and the encoder (273). The checks are not fatal, so one failing builder does not
// hide the result of the next.
void buildAxis(Exports& x, int16_t axis) {
    const int16_t lang = TVDB_LANGUAGE_ENGLISH;
    EXPECT_EQ(x.TvdbUparaCreate(lang, 2, 3, 0, 4, TVDB_NO_OPTION, 0xFFFF, 0xFFFF, axis), 0);
    EXPECT_EQ(x.TvdbMonCreate(lang, 2, 3, 0, 4, TVDB_NO_OPTION, 0xFFFF, 0xFFFF, axis), 0);
    EXPECT_EQ(x.TvdbAlarmCreate(lang, 2, 3, 0, 4, TVDB_NO_OPTION, 0xFFFF, 0xFFFF, axis), 0);
    EXPECT_EQ(x.TvdbModelInfoCreate(2, 3, 0, 4, TVDB_NO_OPTION, 0xFFFF, 0xFFFF, 1, 273, 0xFFFF, axis), 0);
    EXPECT_EQ(x.TvdbSFuncCreate(lang, 2, 3, 0, 4, TVDB_NO_OPTION, 0xFFFF, 0xFFFF, axis), 0);
}

// These queries take no axis and need only an open database, which is why the test calls this
// before any builder has run. Ids are found by a position counted from 0 and then used as keys in
// the queries for names and symbols.
void answersTheCatalogue(Exports& x) {
    int16_t count = -1;
    int32_t id = -1;
    char name[30] = {};
    EXPECT_EQ(x.TvdbGetModelNumber(1, 1, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(x.TvdbGetServocellId(1, 2, 1, &id), 0);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(x.TvdbGetModelOnName(1, 2, name), 0);
    EXPECT_STREQ(name, "KD20-ccvE");
    EXPECT_EQ(x.TvdbGetModelOffName(2, 16, name), 0);
    EXPECT_STREQ(name, "UNKNOWN(xxxxH)");
    EXPECT_EQ(x.TvdbGetServoPowerNum(2, &count), 0);
    EXPECT_EQ(count, 4);
    // Position 2 is the third of the four powers and holds id 4. That id, not the position, is
    // what TvdbGetServoPower takes below to give the symbol "02".
    EXPECT_EQ(x.TvdbGetServoPowerId(2, 2, &id), 0);
    EXPECT_EQ(id, 4);
    EXPECT_EQ(x.TvdbGetPRateNum(3, &count), 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(x.TvdbGetPRateId(3, 0, &id), 0);
    EXPECT_EQ(id, 4);
    char symbol[20] = {};
    EXPECT_EQ(x.TvdbGetServoPower(4, symbol), 0);
    EXPECT_STREQ(symbol, "02");
    EXPECT_EQ(x.TvdbGetServoVoltageNum(2, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(x.TvdbGetServoVoltageId(2, 0, &id), 0);
    char voltage[4] = {};
    EXPECT_EQ(x.TvdbGetServoVoltage(id, voltage), 0);
    EXPECT_STREQ(voltage, "A");
    // TvdbGetUserQmodNum writes two counts, so the caller has to provide both elements.
    int16_t qmods[2] = {-1, -1};
    EXPECT_EQ(x.TvdbGetUserQmodNum(2, qmods), 0);
    EXPECT_EQ(qmods[0], 1);
    EXPECT_EQ(qmods[1], 1);
    int16_t qmod = 0;
    EXPECT_EQ(x.TvdbGetUserQmodId(2, 2, 0, &qmod), 0);
    EXPECT_EQ(qmod, 2);

    EXPECT_EQ(x.TvdbGetMotorNumber(&count), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(x.TvdbGetMotorId(0, &id), 0);
    EXPECT_EQ(id, 1);
    TvdbMotorNameRecord motor{};
    EXPECT_EQ(x.TvdbGetMotorName(1, &motor), 0);
    EXPECT_STREQ(motor.motor_name, "KMA-ccvee");
    EXPECT_EQ(+motor.create_type, 1);
    EXPECT_EQ(x.TvdbGetMotorPowerNum(1, &count), 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(x.TvdbGetMotorPowerId(1, 2, &id), 0);
    EXPECT_EQ(id, 4);
    EXPECT_EQ(x.TvdbGetMotorPower(1, 4, symbol), 0);
    EXPECT_STREQ(symbol, "02");
    EXPECT_EQ(x.TvdbGetMotorVoltageNum(&count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(x.TvdbGetMotorVoltageId(1, &id), 0);
    EXPECT_EQ(id, 2);
    char motorVoltage[3] = {};
    EXPECT_EQ(x.TvdbGetMotorVoltage(1, motorVoltage), 0);
    EXPECT_STREQ(motorVoltage, "A");
    TvdbEncoderRecord encoder{};
    EXPECT_EQ(x.TvdbGetEncodor(3, 273, 2, &encoder), 0);
    EXPECT_EQ(+encoder.encodor_ability, 17);
    EXPECT_STREQ(encoder.encodor_type, "W2");
}

// Needs buildAxis to have run for the same axis. The expected values are the same for the servo
// and the off-line dummy because both are built for the same drive; the trace tells which of the
// two failed.
void answersTheAxis(Exports& x, int16_t axis) {
    SCOPED_TRACE(axis);
    int16_t count = -1;
    int32_t id = -1;
    TvdbModelNameRecord modelName{};
    EXPECT_EQ(x.TvdbGetModelNameInfo(1, axis, &modelName), 0);
    EXPECT_STREQ(modelName.name, "KD20 Servo Drive");
    EXPECT_STREQ(modelName.help, "servocell.chm::/zr20/1201.htm");
    int32_t values[3] = {};
    EXPECT_EQ(x.TvdbGetModelValueInfo(1, axis, values), 0);
    // The 3 and the 4 are the ones that buildAxis passed to TvdbModelInfoCreate, so the values
    // come back from the tables of this axis.
    EXPECT_EQ(values[0], 3);
    EXPECT_EQ(values[2], 4);
    TvdbMotorInfoRecord motorInfo{};
    EXPECT_EQ(x.TvdbGetMotorInfo(axis, &motorInfo), 0);
    EXPECT_STREQ(motorInfo.encodor_type, "W");
    EXPECT_EQ(+motorInfo.encodor_ability, 17);

    TvdbAlarmRecord alarm{};
    EXPECT_EQ(x.TvdbGetAlarmInfo(axis, 0x71, &alarm), 0);
    EXPECT_STREQ(alarm.alarm_name, "Overload: instantaneous maximum load");
    EXPECT_EQ(+alarm.alo, 2);
    EXPECT_EQ(x.TvdbGetFuncSupportNum(axis, &count), 0);
    EXPECT_EQ(count, 21);
    TvdbFunctionRecord function{};
    // The position counts from 0 and is not the id: position 12 holds function 13.
    EXPECT_EQ(x.TvdbGetFuncSupport(axis, 12, &function), 0);
    EXPECT_EQ(+function.sfunction_id, 13);
    EXPECT_STREQ(function.sfunction_name, "Mechanical analysis");

    EXPECT_EQ(x.TvdbGetUParaNum(axis, &count), 0);
    EXPECT_EQ(count, 27);
    // The caller owns the buffer and must size it from the count first, as TvdbGetAllUParaInfo
    // fills one record for each parameter asked for. The check of position 0 below shows that the
    // single query and the bulk query use the same order.
    std::vector<TvdbParameterRecord> parameters(static_cast<size_t>(count));
    EXPECT_EQ(x.TvdbGetAllUParaInfo(axis, count, parameters.data()), 0);
    EXPECT_EQ(x.TvdbGetUParaId(axis, 0, &id), 0);
    EXPECT_EQ(id, parameters[0].parameter_id);
    TvdbParameterRecord parameter{};
    EXPECT_EQ(x.TvdbGetUParaInfo(axis, 0x103, &parameter), 0);
    EXPECT_STREQ(parameter.parameter_name, "Moment of inertia ratio");
    EXPECT_EQ(x.TvdbGetFixedId(axis, 0x304, &id), 0);
    EXPECT_EQ(id, 0x304);
    TvdbNibbleRecord nibble{};
    EXPECT_EQ(x.TvdbGetNibbleInfo(axis, 6, &nibble), 0);
    EXPECT_STREQ(nibble.digits[1].nibble_str, "/S-ON signal terminal");

    // TvdbGetMonitorNumber counts one category at a time, but TvdbGetAllMonitorInfo takes no
    // category, so its buffer has to hold the sum over all four. The cast is there because adding
    // two int16_t values gives an int.
    int16_t monitors = 0;
    for (int16_t category = 1; category <= 4; ++category) {
        EXPECT_EQ(x.TvdbGetMonitorNumber(axis, category, &count), 0);
        monitors = static_cast<int16_t>(monitors + count);
    }
    EXPECT_EQ(monitors, 22);
    std::vector<TvdbMonitorRecord> records(static_cast<size_t>(monitors));
    EXPECT_EQ(x.TvdbGetAllMonitorInfo(axis, monitors, records.data()), 0);
    // The id found here, 20, is carried into TvdbGetMonitorInfo below, which takes an id and not a
    // position.
    EXPECT_EQ(x.TvdbGetMonitorId(axis, 2, 0, &id), 0);
    EXPECT_EQ(id, 20);
    TvdbMonitorRecord monitor{};
    EXPECT_EQ(x.TvdbGetMonitorInfo(axis, id, &monitor), 0);
    EXPECT_STREQ(monitor.monitor_name, "SI0");

    EXPECT_EQ(x.TvdbGetIONum(axis, 1, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(x.TvdbGetIOAddress(axis, 1, 1, &id), 0);
    EXPECT_EQ(id, 0x50B);
    EXPECT_EQ(x.TvdbGetIOSelectAddress(axis, 2, &id), 0);
    EXPECT_EQ(id, 0x512);
    int16_t fixed = -1;
    TvdbIOEntry entries[7] = {};
    // The lowest digit of the select value 0x2100 is 0, which means the fixed allocation, so the
    // flag comes back as 1. The signals of that allocation come from TvdbGetZR10IOInfo, whose
    // first argument is 0 for both axes.
    EXPECT_EQ(x.TvdbGetIOInfo(axis, 1, 0x50A, 0x2100, 0x2100, &fixed, entries), 0);
    EXPECT_EQ(fixed, 1);
    EXPECT_EQ(x.TvdbGetZR10IOInfo(0, entries), 0);
    EXPECT_STREQ(entries[6].logical_name, "/N-CL");
}

TEST(TvdbaseLibrary, LoadsByAbsolutePathAndAnswersEveryQueryOnTheShippedMaster) {
    const std::filesystem::path file = kivo::testing::binDir() / "libtvdbase.so";
    ASSERT_TRUE(file.is_absolute());
    platform::loader::Library library(file);
    // Fatal, because binding the exports of a library that did not load would only add a failure
    // for every name and leave null pointers to call.
    ASSERT_TRUE(library.isLoaded()) << library.error();
    Exports x(library);

    // Clears what an earlier test in the same process may have left. The results are ignored,
    // since there is usually no copy to remove.
    x.TvdbClose();
    x.TvdbRemove();
    ASSERT_EQ(x.TvdbCopy(TVDB_LANGUAGE_ENGLISH), 0);
    ASSERT_EQ(x.TvdbOpen(), 0);
    answersTheCatalogue(x);
    buildAxis(x, kAxis);
    // Both axes are built before either is questioned, so a build for -1 that overwrote the tables
    // of axis 0 would show in the first round of answers.
    buildAxis(x, -1);
    answersTheAxis(x, kAxis);
    answersTheAxis(x, -1);
    EXPECT_EQ(x.TvdbClose(), 0);
    EXPECT_EQ(x.TvdbRemove(), 0);
}

// The servo drive library loads and frees this library with every host's
// dialog: freeing it takes it out of the process with its open working copy,
// and a second load starts with nothing open.
TEST(TvdbaseLibrary, FreedWithItsDatabaseOpenLeavesNothingBehind) {
    const std::filesystem::path file = kivo::testing::binDir() / "libtvdbase.so";
    // Taken before the load, so that it is the count to which the process must return once the
    // library is freed.
    const std::size_t threads = kivo::testing::threadCount();
    {
        // There is no TvdbClose in this block on purpose. At its end the Exports goes first and
        // then the library, which is freed while its database is open and its tables are built.
        platform::loader::Library library(file);
        ASSERT_TRUE(library.isLoaded()) << library.error();
        Exports x(library);
        ASSERT_EQ(x.TvdbCopy(TVDB_LANGUAGE_ENGLISH), 0);
        ASSERT_EQ(x.TvdbOpen(), 0);
        buildAxis(x, kAxis);
    }
    // If the file stayed mapped, the second load would get the old image with its open connection,
    // and the not-open check below would fail. A thread left behind would run code that is no
    // longer there.
    EXPECT_FALSE(kivo::testing::isResident(file));
    EXPECT_TRUE(kivo::testing::threadCountReturnsTo(threads));

    platform::loader::Library library(file);
    ASSERT_TRUE(library.isLoaded()) << library.error();
    Exports x(library);
    int16_t count = -1;
    EXPECT_EQ(x.TvdbGetMotorNumber(&count), 0x2A000030) << "nothing is open after a load";
    ASSERT_EQ(x.TvdbCopy(TVDB_LANGUAGE_ENGLISH), 0);
    ASSERT_EQ(x.TvdbOpen(), 0);
    EXPECT_EQ(x.TvdbGetMotorNumber(&count), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(x.TvdbClose(), 0);
    EXPECT_EQ(x.TvdbRemove(), 0);
}

}  // namespace
