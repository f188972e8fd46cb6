// The small families against the simulated drive: jog, the alarm reset and
// traceback, the adjustments, online autotuning, product reservation, the
// origin search, the parameter initialisation, the absolute encoder reset,
// NCT and the reserved NCT gain tuning.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "servolib/StatusStore.h"
#include "servolib/tests/DriveFixture.h"

namespace tvz::test {
namespace {

using namespace std::chrono_literals;

// Each test starts with a servo selected, calls the exports on axis 0 or on the dummy, and checks
// both sides: what the export reported and what the simulated drive's registers hold afterwards.
// Register 0x2000 carries the function the drive is in, 0 for none, and 0x2001 the command to it.
// Exports that hand their work to a worker return at once, and the tests then poll the matching
// Complete or Monitor export.
class Functions : public DriveFixture {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        selectServo();
    }
    // An address the model does not have reads as 0xDEAD, so the comparison in the test fails
    // instead of an empty optional being opened.
    uint16_t reg(uint16_t address) {
        return withDrive([&](drivesim::Drive& d) { return d.model().read(address).value_or(0xDEAD); });
    }
    // Stores straight into the register table, not through model().write. The tests use it to
    // plant values that a poller or a worker is then expected to find.
    void set(uint16_t address, uint16_t value) {
        withDrive([&](drivesim::Drive& d) {
            d.model().registers().set(address, value);
            return 0;
        });
    }
    // The drive acknowledges the next write of `address` without taking it.
    void ignoreWrite(uint16_t address) {
        withDrive([&](drivesim::Drive& d) {
            d.faults().ignoredWrite.once();
            d.faults().ignoredWriteRegister = address;
            return 0;
        });
    }
    // Unlike ignoreWrite this stays armed for the rest of the test, so it is called only after the
    // steps on that register that must succeed. There is one refusal register, so a second call
    // moves the refusal instead of adding to it.
    void refuse(uint16_t address) {
        withDrive([&](drivesim::Drive& d) {
            d.faults().refusal.always();
            d.faults().refusalRegister = address;
            return 0;
        });
    }
    // The export's own result is dropped. A call that fails without writing leaves the -1 in
    // place, which the caller then sees as the state.
    static int32_t stateOf(TvBool (*complete)(int16_t, int32_t*)) {
        int32_t state = -1;
        complete(0, &state);
        return state;
    }
    // The same for the monitors that fill a whole record: value and state both start at -1, so an
    // untouched record can be told from a written one.
    static TvStatusRecord statusOf(TvBool (*monitor)(int16_t, TvStatusRecord*)) {
        TvStatusRecord s{-1, -1};
        monitor(0, &s);
        return s;
    }
};

// Takes the jog through its whole life: refused under write protection, refused when the drive
// does not follow, then entered, started both ways, stopped and ended. Each failure is followed by
// a look at the register or the flag, since a failed begin may leave neither behind.
TEST_F(Functions, Jog) {
    EXPECT_FALSE(TvJogBegin(0)) << "the drive's parameters are protected";
    EXPECT_EQ(lastError(), TV_ERR_WRITE_PROTECTED);
    EXPECT_EQ(reg(0x2000), 0);
    unprotect();
    // The fault is armed once, so it swallows this attempt alone and the begin further down meets
    // a drive that takes the write. The write is acknowledged, so the reply by itself would look
    // like a success.
    ignoreWrite(0x2000);
    EXPECT_FALSE(TvJogBegin(0)) << "the drive did not take the jog";
    EXPECT_EQ(lastError(), TV_ERR_MODE_NOT_ENTERED);
    EXPECT_FALSE(TestStateFlag(kFlagJog));

    ASSERT_TRUE(TvJogBegin(0)) << std::hex << lastError();
    EXPECT_EQ(reg(0x2000), 0x1002);
    int32_t id = 0;
    ASSERT_TRUE(TvJogGetJogSpeedPrmID(0, &id));
    // The export gives the number of the parameter that holds the speed, not the speed.
    EXPECT_EQ(id, 0x304);
    EXPECT_FALSE(TvJogStart(0, 2));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    EXPECT_EQ(reg(0x2001), 0) << "nothing written";
    // The argument lands in bit 0 beside a fixed bit 1: 1 is written as 3 and 0 as 2. Stop writes
    // 0, which clears both.
    ASSERT_TRUE(TvJogStart(0, 1));
    EXPECT_EQ(reg(0x2001), 3);
    ASSERT_TRUE(TvJogStart(0, 0));
    EXPECT_EQ(reg(0x2001), 2);
    ASSERT_TRUE(TvJogStop(0));
    EXPECT_EQ(reg(0x2001), 0);
    // While the drive answers but stays in the function, End fails and keeps the jog flag, so that
    // End can be called again.
    ignoreWrite(0x2000);
    EXPECT_FALSE(TvJogEnd(0)) << "the drive stays in the jog";
    EXPECT_EQ(lastError(), TV_ERR_MODE_NOT_ENTERED);
    EXPECT_TRUE(TestStateFlag(kFlagJog));
    // With no answer at all End succeeds and gives up the exclusive flag. If it failed here too, a
    // lost link would keep the flag set and block the other exclusive families.
    silence();
    EXPECT_TRUE(TvJogEnd(0)) << "a link that is down ends the jog all the same";
    EXPECT_FALSE(TestStateFlag(kFlagExclusive));
}

TEST_F(Functions, AlarmResetAndTraceback) {
    // The one alarm shows up in two places: as entry 0 of the traceback, and in 0x850A, which the
    // reset has to bring back to 0.
    withDrive([](drivesim::Drive& d) {
        d.model().raiseAlarm(0x51);
        return 0;
    });
    ASSERT_TRUE(TvAlarmBegin(0));
    int16_t count = 0;
    int32_t code = 0;
    ASSERT_TRUE(TvAlarmGetATBNumber(0, &count));
    EXPECT_EQ(count, 10);
    ASSERT_TRUE(TvAlarmGetATBAlarmID(0, 0, &code));
    EXPECT_EQ(code, 0x51);
    // Ten entries mean indices 0 to 9. Index 9 is the last one taken, and 10 is refused as the
    // second argument.
    ASSERT_TRUE(TvAlarmGetATBAlarmID(0, 9, &code));
    EXPECT_FALSE(TvAlarmGetATBAlarmID(0, 10, &code));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);

    ASSERT_TRUE(TvAlarmResetAlarm(0));
    // The first call has only started the reset, so the second one meets it still running. This
    // holds only as long as the test gets here within the 200 ms.
    EXPECT_FALSE(TvAlarmResetAlarm(0)) << "the first still waits its 200 ms";
    EXPECT_EQ(lastError(), TV_ERR_BUSY);
    EXPECT_EQ(finalState([] { return stateOf(TvAlarmResetAlarmComplete); }), TV_STATE_DONE);
    EXPECT_EQ(reg(0x850A), 0);
    // Entry 0 read 0x51 before the clear and has to read 0 after it.
    ASSERT_TRUE(TvAlarmClearATB(0));
    EXPECT_EQ(finalState([] { return stateOf(TvAlarmClearATBComplete); }), TV_STATE_DONE);
    ASSERT_TRUE(TvAlarmGetATBAlarmID(0, 0, &code));
    EXPECT_EQ(code, 0);
    refuse(0x2000);
    // The start still returns true: the refusal is met later and appears only in the polled state.
    // It is reported as TV_STATE_REFUSED here, where the automatic offsets below report
    // TV_STATE_REFUSED_AT_START.
    ASSERT_TRUE(TvAlarmResetAlarm(0));
    EXPECT_EQ(finalState([] { return stateOf(TvAlarmResetAlarmComplete); }), TV_STATE_REFUSED);
    ASSERT_TRUE(TvAlarmEnd(0));
}

// Both adjustments run as start and poll. The first succeeds and its two offsets are read back;
// the second meets a drive that refuses the function and must leave its offset register at 0.
TEST_F(Functions, AutomaticOffsets) {
    ASSERT_TRUE(TvAdjAnalogRefAutoBegin(0));
    ASSERT_TRUE(TvAdjAnalogRefAutoStart(0));
    EXPECT_FALSE(TvAdjAnalogRefAutoStart(0));
    EXPECT_EQ(lastError(), TV_ERR_BUSY);
    EXPECT_EQ(finalState([] { return stateOf(TvAdjAnalogRefAutoStartComplete); }), TV_STATE_DONE);
    int32_t a = 0, b = 0;
    ASSERT_TRUE(TvAdjAnalogRefAutoGetOffset(0, &a, &b));
    EXPECT_EQ(a, 12);
    // The 16-bit word is passed on without sign extension: 0x10000 - 7 is 0xFFF9, so the caller
    // gets 65529 and has to make it negative itself.
    EXPECT_EQ(b, 0xFFF9) << "-7 as the drive's word";
    ASSERT_TRUE(TvAdjAnalogRefAutoEnd(0));

    ASSERT_TRUE(TvAdjCurrentDetectAutoBegin(0));
    refuse(0x2000);
    ASSERT_TRUE(TvAdjCurrentDetectAutoStart(0));
    EXPECT_EQ(finalState([] { return stateOf(TvAdjCurrentDetectAutoStartComplete); }),
              TV_STATE_REFUSED_AT_START)
        << "a drive that refuses to start the function";
    EXPECT_EQ(reg(0x8512), 0);
    ASSERT_TRUE(TvAdjCurrentDetectAutoEnd(0));
}

// Steps the offset by hand, then does so again while a poller reads the speed over the same link,
// and checks that End does not return before the poller has finished.
TEST_F(Functions, ReferenceOffsetWithThePoller) {
    ASSERT_TRUE(TvAdjSpeedRefManualBegin(0));
    int32_t offset = -1;
    ASSERT_TRUE(TvAdjSpeedRefManualSetData(0, 1, &offset));
    EXPECT_EQ(offset, 1);
    // Argument 1 steps up and 2 steps down. From 1 the two calls go to 0 and then to -1, which is
    // returned as the word 0xFFFF.
    ASSERT_TRUE(TvAdjSpeedRefManualSetData(0, 2, &offset));
    ASSERT_TRUE(TvAdjSpeedRefManualSetData(0, 2, &offset));
    EXPECT_EQ(offset, 0xFFFF);
    EXPECT_EQ(reg(0x2000), 0) << "the drive left the function after each step";
    EXPECT_FALSE(TvAdjSpeedRefManualSetData(0, 3, &offset));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);

    set(0x8001, 1234);
    // This call only starts the poller; the speed itself comes through the monitor export. A
    // second start is refused with TV_ERR_STATE, not with the TV_ERR_BUSY that a repeated start of
    // an automatic adjustment gets.
    ASSERT_TRUE(TvAdjSpeedRefManualGetSpeed(0));
    EXPECT_FALSE(TvAdjSpeedRefManualGetSpeed(0)) << "polling already";
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    ASSERT_TRUE(waitFor([] { return statusOf(TvAdjSpeedRefManualGetSpeedMonitor).value == 1234; }));
    EXPECT_EQ(statusOf(TvAdjSpeedRefManualGetSpeedMonitor).state, TV_STATE_RUNNING);
    ASSERT_TRUE(TvAdjSpeedRefManualSetData(0, 0, &offset)) << "a step while the poller reads";
    ASSERT_TRUE(TvAdjSpeedRefManualEnd(0));
    // The slot is read once, without waiting. Were End to return early, the poller could still
    // show as running here and go on using the link after the family was closed.
    EXPECT_EQ(GetSlotState(kSlotSpeedPoller), TV_STATE_DONE) << "End returns after the poller ended";
    EXPECT_FALSE(TestStateFlag(kFlagAdjustPoller));
}

// Follows one manual step down to the frames on the line, and checks that a channel must be
// selected first and that the selection does not outlive the family.
TEST_F(Functions, AnalogMonitorGainStepsChannel2) {
    ASSERT_TRUE(TvAdjAnalogMonGainManualBegin(0));
    int32_t value = -1;
    EXPECT_FALSE(TvAdjAnalogMonGainManualSetData(0, 1, &value)) << "no channel selected";
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    char name[TV_SIGNAL_NAME_SIZE] = {};
    ASSERT_TRUE(TvAdjAnalogMonGainManualGetName(0, 1, name));
    EXPECT_STREQ(name, "Torque reference : 1V/100%") << "Pn003 digit 0: 2";
    ASSERT_TRUE(TvAdjAnalogMonGainManualGetName(0, 2, name));
    EXPECT_STREQ(name, "Motor speed : 1V/1000r/min");
    EXPECT_FALSE(TvAdjAnalogMonGainManualSelectCh(0, 3));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    ASSERT_TRUE(TvAdjAnalogMonGainManualSelectCh(0, 2));
    // Emptied so that the comparison below sees the frames of this one step and nothing from the
    // calls before it.
    server->log().clear();
    ASSERT_TRUE(TvAdjAnalogMonGainManualSetData(0, 1, &value));
    EXPECT_EQ(value, 1);
    // The whole list is compared, so an extra frame or another order fails as well. The channel is
    // sent before the direction, and the function is left before 8511 is read; the value returned
    // is thus the drive's own and not a count kept by the library.
    EXPECT_EQ(server->log().received(), (std::vector<std::string>{
                                            "W012000100DC2\r",  // 2000 := 100D
                                            "W0120010006D8\r",  // 2001 := 6, channel 2
                                            "W0120010002DC\r",  // 2001 := 2, up
                                            "W0120000000DF\r",  // 2000 := 0
                                            "W00851100006A\r",  // read 8511
                                        }));
    ASSERT_TRUE(TvAdjAnalogMonGainManualEnd(0));
    ASSERT_TRUE(TvAdjCurrentDetectManualBegin(0));
    // The channel 2 chosen for the monitor gain must not carry over: without a selection of its
    // own this family would otherwise step a channel its caller never chose.
    EXPECT_FALSE(TvAdjCurrentDetectManualSetData(0, 0, &value)) << "End cleared the channel";
    ASSERT_TRUE(TvAdjCurrentDetectManualSelectCh(0, 1));
    ASSERT_TRUE(TvAdjCurrentDetectManualSetData(0, 2, &value));
    // One step down from 0, stored as the 16-bit word for -1.
    EXPECT_EQ(reg(0x8512), 0xFFFF);
    ASSERT_TRUE(TvAdjCurrentDetectManualEnd(0));
}

// Covers the inertia monitor with its start, stop and restart, then the rigidity levels, and last
// the product reservation, which shows that one exclusive family keeps others out.
TEST_F(Functions, OnlineInertiaAndRigidity) {
    ASSERT_TRUE(TvOnlineATInertiaBegin(0));
    int32_t value = 0;
    // Source and destination are register addresses, not values: 0x850B holds the identified
    // ratio, and 0x103 is where SetInertia has it stored.
    ASSERT_TRUE(TvOnlineATInertiaGetSource(0, &value));
    EXPECT_EQ(value, 0x850B);
    ASSERT_TRUE(TvOnlineATInertiaGetDestination(0, &value));
    EXPECT_EQ(value, 0x103);
    TvMonitorInfo info{};
    ASSERT_TRUE(TvOnlineATInertiaGetMonitorInfo(0, &info));
    EXPECT_STREQ(info.monitor_name, "Identified Inertia Ratio");
    TvStatusRecord status{};
    EXPECT_FALSE(TvOnlineATInertiaGetMonitor(0, &status));
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    set(0x850B, 250);
    ASSERT_TRUE(TvOnlineATInertiaStartMonitor(0));
    ASSERT_TRUE(waitFor([] { return statusOf(TvOnlineATInertiaGetMonitor).value == 250; }));
    // Called while the monitor still polls, so the two have to share the link. The 250 planted in
    // 0x850B must come back as the stored value.
    ASSERT_TRUE(TvOnlineATInertiaSetInertia(0, &value));
    EXPECT_EQ(value, 250) << "the drive stored it into Pn103";
    ASSERT_TRUE(TvOnlineATInertiaStopMonitor(0));
    // Read without waiting: StopMonitor returns only once the monitor has ended, which is also
    // what lets the next line start it again.
    EXPECT_EQ(GetSlotState(kSlotInertiaMonitor), TV_STATE_DONE);
    ASSERT_TRUE(TvOnlineATInertiaStartMonitor(0)) << "again";
    ASSERT_TRUE(TvOnlineATInertiaEnd(0)) << "End stops it";
    EXPECT_FALSE(TestStateFlag(kFlagInertiaMonitor));

    ASSERT_TRUE(TvOnlineATRigidityBegin(0));
    int32_t ids[6] = {};
    // The caller says how many numbers it wants, and may ask for fewer than the six that fit.
    // Seven is refused, which also keeps the export within ids.
    ASSERT_TRUE(TvOnlineATRigidityGetPrmIdList(0, 3, ids));
    EXPECT_EQ(std::vector<int32_t>(ids, ids + 3), (std::vector<int32_t>{0x100, 0x101, 0x102}));
    EXPECT_FALSE(TvOnlineATRigidityGetPrmIdList(0, 7, ids));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    TvRigiditySetting setting{};
    // The index counts from 0 and the level from 1: index 9 describes level 10 and index 10 is
    // refused. SetRigidity takes the level itself, so there 10 is the last one taken and 11 is
    // refused.
    ASSERT_TRUE(TvOnlineATRigidityGetSettingInfo(0, 9, &setting));
    EXPECT_EQ(+setting.level, 10);
    EXPECT_STREQ(setting.text, "High Rigidity[10/10]");
    EXPECT_FALSE(TvOnlineATRigidityGetSettingInfo(0, 10, &setting));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    EXPECT_FALSE(TvOnlineATRigiditySetRigidity(0, 11));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    ASSERT_TRUE(TvOnlineATRigiditySetRigidity(0, 10));
    EXPECT_EQ(finalState([] { return stateOf(TvOnlineATRigiditySetComplete); }), TV_STATE_DONE);
    EXPECT_EQ(reg(0x2003), 10);
    EXPECT_EQ(reg(0x0100), 160) << "the drive set the level's gains";
    ASSERT_TRUE(TvOnlineATRigidityEnd(0));

    ASSERT_TRUE(TvProductBegin(0));
    // The reservation is not counted: a second begin fails even for the family that holds it, so
    // one End is enough to release it.
    EXPECT_FALSE(TvProductBegin(0));
    EXPECT_FALSE(TvOnlineATRigidityBegin(0)) << "the axis is reserved";
    ASSERT_TRUE(TvProductEnd(0));
}

// This family has no worker. The caller asks for completion itself, and CompleteCheck looks at the
// drive once for each call.
TEST_F(Functions, OriginSearch) {
    EXPECT_FALSE(TvOriginSearchBegin(0));
    EXPECT_EQ(lastError(), TV_ERR_WRITE_PROTECTED);
    EXPECT_EQ(reg(0x2000), 0) << "nothing written";
    unprotect();
    ASSERT_TRUE(TvOriginSearchBegin(0));
    EXPECT_EQ(reg(0x2000), 0x1003);
    EXPECT_FALSE(TvOriginSearchStart(0, 2));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    ASSERT_TRUE(TvOriginSearchStart(0, 1));
    int32_t done = -1, reads = 0;
    // The limit of 10 turns a search that never ends into a failed test instead of a hang. Done
    // turns non-zero at the third look, so reads stops at 3.
    do {
        ASSERT_TRUE(TvOriginSearchCompleteCheck(0, &done));
        ++reads;
    } while (!done && reads < 10);
    EXPECT_EQ(reads, 3) << "the simulated search ends after three looks";
    // The abort is accepted after the search has ended as well, and brings the command register
    // back to 0.
    ASSERT_TRUE(TvOriginSearchAbort(0));
    EXPECT_EQ(reg(0x2001), 0);
    ASSERT_TRUE(TvOriginSearchEnd(0));
    EXPECT_EQ(reg(0x2000), 0);
}

// First the lists on the dummy, which must not initialise anything, then the real initialisation
// on axis 0 with its progress, its end and a refusal.
TEST_F(Functions, ParameterInitialisation) {
    TvServoRecord dummy = servo;
    dummy.axis = TV_DUMMY_AXIS;
    ASSERT_TRUE(TvConnectSelectDummy(&dummy));
    ASSERT_TRUE(TvUserPrmBegin(TV_DUMMY_AXIS));
    int16_t count = 0;
    ASSERT_TRUE(TvUserPrmGetCtrlNumber(TV_DUMMY_AXIS, &count));
    // An assertion and not an expectation: GetCtrlInfo is given no length, so a larger count would
    // have it write past the 12 entries prepared below.
    ASSERT_EQ(count, 12);
    std::vector<TvControlModeEntry> modes(12);
    ASSERT_TRUE(TvUserPrmGetCtrlInfo(TV_DUMMY_AXIS, modes.data()));
    EXPECT_EQ(+modes[1].code, 4);
    EXPECT_STREQ(modes[5].text, "Internal Setting Speed Control<->Position Control");
    EXPECT_FALSE(TvUserPrmInitialPrm(TV_DUMMY_AXIS)) << "the dummy initialises nothing";
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    // The family was opened for the dummy, so axis 0 is refused too, although a servo is selected.
    EXPECT_FALSE(TvUserPrmInitialPrm(0));
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    ASSERT_TRUE(TvUserPrmEnd(TV_DUMMY_AXIS));

    // 99 differs from the default of 40, so the register shows whether the initialisation really
    // took place.
    withDrive([](drivesim::Drive& d) { return d.model().write(0x0100, 99); });
    ASSERT_TRUE(TvUserPrmBegin(0));
    // 7 is a marker: the call succeeds and yet leaves the output as it was, so a caller has to set
    // its variable beforehand.
    int32_t supported = 7;
    ASSERT_TRUE(TvUserPrmGetInitialSupport(0, &supported));
    EXPECT_EQ(supported, 7) << "nothing written";
    ASSERT_TRUE(TvUserPrmInitialPrm(0));
    // Waits for some progress, then expects the run to be still going. The monitor's value climbs
    // to 100 at the end.
    ASSERT_TRUE(waitFor([] { return statusOf(TvUserPrmInitialPrmMonitor).value >= 3; }));
    EXPECT_EQ(statusOf(TvUserPrmInitialPrmMonitor).state, TV_STATE_RUNNING);
    EXPECT_EQ(finalState([] { return statusOf(TvUserPrmInitialPrmMonitor).state; }), TV_STATE_DONE);
    EXPECT_EQ(statusOf(TvUserPrmInitialPrmMonitor).value, 100);
    EXPECT_EQ(reg(0x0100), 40) << "back to the default";
    // The function is accepted this time and the command to it refused, which also counts as a
    // refusal at the start.
    refuse(0x2001);
    ASSERT_TRUE(TvUserPrmInitialPrm(0));
    EXPECT_EQ(finalState([] { return statusOf(TvUserPrmInitialPrmMonitor).state; }),
              TV_STATE_REFUSED_AT_START);
    ASSERT_TRUE(TvUserPrmEnd(0));
}

// The lists of the user parameters on the dummy are an exclusive family as
// well: while another family holds flag 10 they wait, or their end would
// take the flag from it and let a second exclusive family begin.
TEST_F(Functions, TheDummysUserParametersWaitForAnotherExclusiveFamily) {
    TvServoRecord dummy = servo;
    dummy.axis = TV_DUMMY_AXIS;
    ASSERT_TRUE(TvConnectSelectDummy(&dummy));
    // The analysis holds the same flag whether it runs on the servo or on the dummy, so both have
    // to keep the dummy's parameters out.
    for (const int16_t analysed : {int16_t{0}, int16_t{TV_DUMMY_AXIS}}) {
        SCOPED_TRACE(analysed);
        ASSERT_TRUE(TvFFTBegin(analysed)) << std::hex << lastError();
        EXPECT_FALSE(TvUserPrmBegin(TV_DUMMY_AXIS));
        EXPECT_EQ(lastError(), TV_ERR_STATE);
        // An End without a successful begin has to fail and leave the flag alone, as the next line
        // checks.
        EXPECT_FALSE(TvUserPrmEnd(TV_DUMMY_AXIS));
        EXPECT_TRUE(TestStateFlag(kFlagExclusive)) << "still the analysis's";
        EXPECT_FALSE(TvProductBegin(0)) << "no second exclusive family";
        EXPECT_TRUE(TvFFTEnd(analysed)) << std::hex << lastError();
    }
    ASSERT_TRUE(TvUserPrmBegin(TV_DUMMY_AXIS));
    // The other way round: the dummy's parameters now hold the flag and the analysis has to wait.
    EXPECT_FALSE(TvFFTBegin(TV_DUMMY_AXIS));
    ASSERT_TRUE(TvUserPrmEnd(TV_DUMMY_AXIS));
    EXPECT_FALSE(TestStateFlag(kFlagExclusive));
}

TEST_F(Functions, AbsoluteEncoderReset) {
    ASSERT_TRUE(TvAbsoluteBegin(0));
    ASSERT_TRUE(TvAbsoluteReset(0));
    // The drive ends the function at the execute command; it is set again
    // after that, while the worker waits.
    ASSERT_TRUE(waitFor([&] { return reg(0x2001) == 1; }));
    // The drive still reports the function when the wait is over: it is cleared.
    set(0x2000, 0x1008);
    EXPECT_EQ(finalState([] { return stateOf(TvAbsoluteResetComplete); }), TV_STATE_DONE);
    // The function was put back while the worker waited, so this 0 is the worker's own write.
    // Without that step the drive would have cleared the register by itself and the check would
    // prove nothing.
    EXPECT_EQ(reg(0x2000), 0);
    ASSERT_TRUE(TvAbsoluteEnd(0));
}

TEST_F(Functions, TheNctGainTuningIsReserved) {
    TvGainControlType type{};
    char path[TV_HELP_PATH_SIZE];
    int32_t value = 0;
    int16_t count = 0;
    // A braced list is evaluated from left to right, so SetKnownRes is the last call made and the
    // one whose error is read below. The results of all the calls are checked in the loop.
    const bool results[] = {
        TvNCTGainBegin(0) != 0,
        TvNCTGainEnd(0) != 0,
        TvNCTGainSetUnknownRes(0) != 0,
        TvNCTGainGetControlType(0, &type) != 0,
        TvNCTGainGetHelpID(0, path) != 0,
        TvNCTGainGetOnePrmTuning(0, &value) != 0,
        TvNCTGainSetKnownResComplete(0, &value) != 0,
        TvNCTGainSetOnePrmTuning(0, 5) != 0,
        TvNCTGainSetOnePrmTuningComplete(0, &value) != 0,
        TvNCTGainSetUnknownResComplete(0, &value) != 0,
        TvNCTGainGetParameter(0, &count, &value) != 0,
        TvNCTGainSetKnownRes(0, 1, 2) != 0,
    };
    for (const bool result : results) EXPECT_FALSE(result);
    EXPECT_EQ(lastError(), TV_ERR_STATE);
}

class Nct : public Functions {
protected:
    void SetUp() override {
        // The identity has to be in place before the base SetUp runs, because that already selects
        // the servo.
        identity.servoId = 3;
        Functions::SetUp();
    }
};

TEST_F(Nct, RunsTheDrivesFunction) {
    ASSERT_TRUE(TvNCTBegin(0));
    int32_t id = 0;
    ASSERT_TRUE(TvNCTGetInertia(0, &id));
    // A parameter number again, the same 0x103 the online inertia stores into, and not a ratio.
    EXPECT_EQ(id, 0x103);
    ASSERT_TRUE(TvNCTExecute(0));
    EXPECT_FALSE(TvNCTExecute(0));
    EXPECT_EQ(lastError(), TV_ERR_BUSY);
    EXPECT_EQ(finalState([] { return statusOf(TvNCTExecuteMonitor).state; }), TV_STATE_DONE);
    EXPECT_EQ(statusOf(TvNCTExecuteMonitor).value, 100);
    const std::vector<std::string> frames = server->log().received();
    // The frame is searched for anywhere in the log, since the other frames of the run surround it
    // and their number is not fixed by the test.
    EXPECT_NE(std::find(frames.begin(), frames.end(), "W0120001015BA\r"), frames.end()) << "2000 := 1015";
    ASSERT_TRUE(TvNCTEnd(0));
    EXPECT_FALSE(TestStateFlag(kFlagExclusive));
}

}  // namespace
}  // namespace tvz::test
