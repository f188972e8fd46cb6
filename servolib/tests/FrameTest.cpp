// The frame every export stands on: the last error, the state flags, the
// status slots and the gates in their order.

#include <gtest/gtest.h>

#include "servolib/LibraryState.h"
#include "servolib/StatusStore.h"
#include "servolib/include/tvzelta.h"
#include "servolib/tests/DriveFixture.h"

namespace tvz::test {
namespace {

using Frame = LibraryFixture;

// The code survives the successful call in between, so it tells something only straight after a
// call that returned false.
TEST_F(Frame, LastErrorIsKeptAfterASuccess) {
    EXPECT_EQ(lastError(), 0) << "nothing failed since load";
    EXPECT_FALSE(TvDLLInitialAPI(3));
    EXPECT_EQ(lastError(), TV_ERR_ARG1);
    TvStatusRecord status{};
    EXPECT_TRUE(TvConnectAutoDetectServoMonitor(&status));
    EXPECT_EQ(lastError(), TV_ERR_ARG1) << "success leaves the store alone";
    // The output is this export's first parameter, hence the ARG1 for a null pointer.
    EXPECT_FALSE(TvConnectAutoDetectServoMonitor(nullptr));
    EXPECT_EQ(lastError(), TV_ERR_ARG1);
}

TEST_F(Frame, FlagsBeyondTheSetDoNothing) {
    // 255 is the last flag. Beyond it, and below 0, setting is dropped silently and testing
    // answers false, so a wrong number shows neither as an error nor as a set flag.
    SetStateFlag(255, true);
    EXPECT_TRUE(TestStateFlag(255));
    SetStateFlag(256, true);
    EXPECT_FALSE(TestStateFlag(256));
    EXPECT_FALSE(TestStateFlag(-1));
    SetStateFlag(255, false);
    EXPECT_FALSE(TestStateFlag(255));
}

TEST_F(Frame, SlotsBeyondTheStoreReadAsZero) {
    // Slot 31 is the last of the store. A write to 32 is lost without a report, and reading it
    // gives zeros.
    SetSlotStatus(31, 7, TV_STATE_RUNNING);
    EXPECT_EQ(GetSlotStatus(31).value, 7);
    SetSlotStatus(32, 7, TV_STATE_RUNNING);
    EXPECT_EQ(GetSlotStatus(32).value, 0);
    EXPECT_EQ(GetSlotState(32), 0);
    EXPECT_EQ(WorkerStateOf(TV_OK), TV_STATE_DONE);
    // A timeout and an unavailable link become the same state; a refusal by the drive keeps one of
    // its own, and TV_ERR_NOT_FOUND falls to the general error.
    EXPECT_EQ(WorkerStateOf(TV_ERR_TIMEOUT), TV_STATE_LINK_ERROR);
    EXPECT_EQ(WorkerStateOf(TV_ERR_NOT_AVAILABLE), TV_STATE_LINK_ERROR);
    EXPECT_EQ(WorkerStateOf(TV_ERR_REFUSED), TV_STATE_REFUSED);
    EXPECT_EQ(WorkerStateOf(TV_ERR_NOT_FOUND), TV_STATE_OTHER_ERROR);
}

// The servo gate in its order: flag, range, selected axis, then arguments.
TEST_F(Frame, GatesRefuseInTheirOrder) {
    int32_t value = 0;
    struct Step {
        const char* state;
        int16_t axis;
        int32_t* out;
        int32_t code;
    };
    // No servo selected: whatever the axis.
    for (const int16_t axis : {int16_t{0}, int16_t{-1}, int16_t{16}}) {
        // Axes -1 and 16 are out of range too, yet the answer is TV_ERR_STATE: the flag is tested
        // before the range.
        EXPECT_FALSE(TvGetServoOn(axis, &value));
        EXPECT_EQ(lastError(), TV_ERR_STATE) << axis;
    }

    TvServoRecord selected{};
    selected.axis = 3;
    // The selection is set up directly in the library's state, without a drive. That is enough
    // here, since each step below is turned away at a gate.
    SetSelectedServo(selected);
    SetAxisLimit(TV_MAX_AXIS);
    SetStateFlag(kFlagServoSelected, true);
    const Step steps[] = {
        {"axis -1 is out of range for a servo-only export", -1, &value, TV_ERR_ARG1},
        {"axis 16 is beyond the frame's digit", 16, &value, TV_ERR_ARG1},
        {"axis 15 passes the range test, but is not selected", 15, &value, TV_ERR_NOT_SELECTED_AXIS},
        {"the selected axis with a null output", 3, nullptr, TV_ERR_ARG2},
    };
    for (const Step& s : steps) {
        EXPECT_FALSE(TvGetServoOn(s.axis, s.out)) << s.state;
        EXPECT_EQ(lastError(), s.code) << s.state;
    }
}

TEST_F(Frame, TheDummyGateNeedsADummy) {
    int16_t count = 0;
    EXPECT_FALSE(TvGetPrmNumber(-1, &count));
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    // The flag alone opens the gate for axis -1. No record and no caches are needed, and the count
    // is then a valid 0.
    SetStateFlag(kFlagDummySelected, true);
    EXPECT_TRUE(TvGetPrmNumber(-1, &count));
    EXPECT_EQ(count, 0) << "no caches loaded";
    EXPECT_FALSE(TvGetPrmNumber(-1, nullptr));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    EXPECT_FALSE(TvGetPrmNumber(0, &count));
    EXPECT_EQ(lastError(), TV_ERR_STATE) << "a real axis still needs a servo";
}

TEST_F(Frame, ModelFamilyFollowsTheAxis) {
    TvServoRecord servo{};
    servo.axis = 2;
    servo.servo_id = 3;
    SetSelectedServo(servo);
    // The same record is reused for the dummy. Axis 2 must still report 3 afterwards, so the
    // selected servo has to be a copy, and axis 7 belongs to nobody because the dummy is stored as
    // -1.
    servo.axis = 7;  // kept as -1
    servo.servo_id = 1;
    SetDummyServo(servo);
    EXPECT_EQ(GetModelFamily(2), 3);
    EXPECT_EQ(GetModelFamily(-1), 1);
    EXPECT_EQ(GetModelFamily(7), 0xFFFF);
    EXPECT_EQ(GetDummyServo().axis, -1);
}

}  // namespace
}  // namespace tvz::test
