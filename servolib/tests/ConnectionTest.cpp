// Connecting to the simulated drive: the port, identification, the
// auto-detect scan, selecting the servo, and what the host then reads,
// writes and watches.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/serial/PortMap.h"
#include "servolib/DriveLink.h"
#include "servolib/DriveRegisters.h"
#include "servolib/StatusStore.h"
#include "servolib/tests/DriveFixture.h"
#include "testing/ForkedChildren.h"

namespace tvz::test {
namespace {

using namespace std::chrono_literals;

using Connection = DriveFixture;

// A port number 1 ... 9 that names no device.
int16_t absentPort() {
    // Gives the highest number without a device, or 0 when all nine are taken, which the caller
    // has to check before using it as a port.
    const platform::serial::PortMap map;
    for (int16_t n = 9; n >= 1; --n)
        if (!map.devicePath(platform::serial::portName(n))) return n;
    return 0;
}

// The port functions work before TvDLLInitialAPI, which this test never calls. With no port open,
// closing fails on the state; with one open, closing a different number fails on the number.
TEST_F(Connection, PortGates) {
    EXPECT_FALSE(TvConnectRSCloseComm(port));
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    EXPECT_FALSE(TvConnectRSOpenComm(0, 9600));
    EXPECT_EQ(lastError(), TV_ERR_ARG1);
    EXPECT_FALSE(TvConnectRSOpenComm(10, 9600));
    EXPECT_EQ(lastError(), TV_ERR_ARG1);
    ASSERT_TRUE(TvConnectRSOpenComm(port, 12345)) << "an odd baud rate becomes 9600";
    EXPECT_FALSE(TvConnectRSOpenComm(port, 9600));
    EXPECT_EQ(lastError(), TV_ERR_PORT_ALREADY_OPEN);
    // Picks a neighbour that stays within 1 to 9, so that the refusal comes from the port not
    // being the open one and not from the range check.
    EXPECT_FALSE(TvConnectRSCloseComm(port == 9 ? 8 : port + 1));
    EXPECT_EQ(lastError(), TV_ERR_NOT_OPEN_PORT);
    EXPECT_TRUE(TvConnectRSCloseComm(port));
    ASSERT_NE(absentPort(), 0);
    EXPECT_FALSE(TvConnectRSOpenComm(absentPort(), 9600)) << "no such port";
    EXPECT_EQ(lastError(), TV_ERR_PORT_OPEN_FAILED);
    // Opening the real port right after the failure shows that the failed attempt does not count
    // as an open port; otherwise this would end in TV_ERR_PORT_ALREADY_OPEN.
    EXPECT_TRUE(TvConnectRSOpenComm(port, 9600)) << "a failed open leaves nothing behind";
}

// Detection fills the whole record from the drive, and what is not there still gets a defined
// value: no option means TV_NO_OPTION, an empty name and 0xFFFF. The unary plus passes a promoted
// copy instead of a reference to the field, and makes one-byte fields print as numbers.
TEST_F(Connection, IdentifiesTheServo) {
    openLink();
    TvServoRecord record{};
    ASSERT_TRUE(TvConnectDetectServo(0, &record)) << std::hex << lastError();
    EXPECT_EQ(+record.axis, 0);
    EXPECT_EQ(+record.servo_id, 2);
    EXPECT_STREQ(record.servo_name, "KD20-02AE");
    EXPECT_EQ(+record.servo_qmod, 0xFFFF);
    EXPECT_EQ(+record.servo_firm, 3);
    EXPECT_EQ(+record.capacity_code, 4);
    EXPECT_EQ(+record.option_id, TV_NO_OPTION);
    EXPECT_STREQ(record.option_name, "");
    EXPECT_EQ(+record.option_qmod, 0xFFFF);
    EXPECT_EQ(+record.motor_id, 1);
    EXPECT_STREQ(record.motor_name, "KMA-02AW");
    EXPECT_EQ(+record.encoder_code, 0x0111);
    EXPECT_EQ(+record.encoder_firm, 0xFFFF);
    // An axis is a single hex digit in the frame, so 15 is the highest and 16 is refused as an
    // argument.
    EXPECT_FALSE(TvConnectDetectServo(16, &record));
    EXPECT_EQ(lastError(), TV_ERR_ARG1);
    EXPECT_FALSE(TvConnectDetectServo(0, nullptr));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
}

// An offset of 8 makes the drive answer a read of the servo id register with kind 8, "not
// available". Detection still returns true then, so a caller must look at servo_id to know whether
// there is a servo.
TEST_F(Connection, AServoIdThatIsNotAvailableIsNoFind) {
    openLink();
    withDrive([](drivesim::Drive& d) {
        d.faults().refusalRegister = 0x8800;
        d.faults().refusalOffset = 8;
        d.faults().refusal.always();
    });
    TvServoRecord record{};
    ASSERT_TRUE(TvConnectDetectServo(0, &record));
    EXPECT_EQ(+record.servo_id, TV_SERVO_ABSENT);
    EXPECT_STREQ(record.servo_name, "");
    TvServoRecord records[1] = {};
    // Starts at -1 so that the 0 expected at the end must come from the scan. Both found and
    // records are filled after the call has returned, so they have to outlive the scan.
    int16_t found = -1;
    ASSERT_TRUE(TvConnectAutoDetectServo(0, records, &found));
    TvStatusRecord status{};
    ASSERT_TRUE(
        waitFor([&] { return TvConnectAutoDetectServoMonitor(&status) && status.state >= TV_STATE_DONE; }));
    EXPECT_EQ(found, 0);
}

// The first argument is the last axis to scan, not a count: 1 covers axes 0 and 1 and needs room
// for two records. The scan runs in the background and holds the link until it is done, which is
// why a second scan and closing the port are both refused as busy.
TEST_F(Connection, AutoDetectScansEveryAxis) {
    openLink();
    TvServoRecord records[2] = {};
    int16_t found = -1;
    EXPECT_FALSE(TvConnectAutoDetectServo(16, records, &found));
    EXPECT_EQ(lastError(), TV_ERR_ARG1);
    EXPECT_FALSE(TvConnectAutoDetectServo(1, records, nullptr));
    EXPECT_EQ(lastError(), TV_ERR_ARG3);
    ASSERT_TRUE(TvConnectAutoDetectServo(1, records, &found));
    EXPECT_FALSE(TvConnectAutoDetectServo(1, records, &found));
    EXPECT_EQ(lastError(), TV_ERR_BUSY);
    EXPECT_FALSE(TvConnectRSCloseComm(port)) << "the scan uses the link";
    EXPECT_EQ(lastError(), TV_ERR_BUSY);
    TvStatusRecord status{};
    // Axis 1 has no drive: the scan is there for three time-outs, the
    // first of an answering drive's length; nothing answers after it.
    ASSERT_TRUE(waitFor([&] { return TvConnectAutoDetectServoMonitor(&status) && status.value == 1; }));
    EXPECT_EQ(+status.state, TV_STATE_RUNNING);
    // Shortened only once the scan has reached axis 1. Done earlier, a slow answer from the drive
    // on axis 0 could be missed and the count would be wrong.
    SetReplyTimeout(kSilentReplyTimeoutMs);
    ASSERT_TRUE(
        waitFor([&] { return TvConnectAutoDetectServoMonitor(&status) && status.state == TV_STATE_DONE; }));
    // The count is of servos found, not of axes scanned, so axis 1 adds nothing to it.
    EXPECT_EQ(found, 1);
    EXPECT_EQ(+records[0].axis, 0);
    EXPECT_EQ(+records[0].servo_id, 2);
    EXPECT_TRUE(TvConnectRSCloseComm(port));
}

// Selecting is refused while a servo is already selected. Afterwards the parameter list comes from
// the library, while values go over the link to the drive.
TEST_F(Connection, SelectsTheServoAndItsParameters) {
    selectServo();
    EXPECT_FALSE(TvConnectSelectServo(&servo));
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    int16_t count = 0;
    ASSERT_TRUE(TvGetPrmNumber(0, &count));
    ASSERT_GT(count, 0);
    // TvGetPrmIdList is told no buffer size, so the count must be asked for first and the buffer
    // made to match.
    std::vector<int32_t> ids(static_cast<std::size_t>(count));
    ASSERT_TRUE(TvGetPrmIdList(0, ids.data()));
    EXPECT_EQ(ids.front(), 0x000);
    TvPrmInfo info{};
    ASSERT_TRUE(TvGetPrmInfo(0, 0x103, &info));
    EXPECT_EQ(+info.nonvolatile_address, 0x0103);
    ASSERT_TRUE(TvSetPrmValue(0, 0, 0x103, 250));
    int32_t value = 0;
    // Written with selector 0 and read back with selector 1, the value is the same, and the
    // drive's own register 0x0103 confirms it. Selector 2 is refused below.
    ASSERT_TRUE(TvGetPrmValue(0, 1, 0x103, &value));
    EXPECT_EQ(value, 250);
    EXPECT_EQ(withDrive([](drivesim::Drive& d) { return *d.model().read(0x0103); }), 250);
    const auto frames = server->log().received().size();
    EXPECT_FALSE(TvGetPrmValue(0, 0, 0x999, &value));
    EXPECT_EQ(lastError(), TV_ERR_NOT_FOUND);
    EXPECT_EQ(server->log().received().size(), frames) << "an unknown id costs no traffic";
    EXPECT_FALSE(TvSetPrmValue(0, 2, 0x103, 1));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
}

// One item number can serve both the text and the value call: item 23 gives "17bit (131072)" as
// text and 17 as value, 131072 being 2 to the 17th. The option's name, item 11, is empty since the
// drive has no option, yet the call succeeds.
TEST_F(Connection, ProductInformation) {
    selectServo();
    char text[TV_PRODUCT_TEXT_SIZE];
    struct Case {
        int16_t item;
        const char* text;
    } cases[] = {{1, "KD20-02AE"},
                 {21, "KMA-02AW"},
                 {11, ""},
                 {4, "servocell.chm::/zr20/1201.htm"},
                 {22, "servocell.chm::/zr20/1101.htm"},
                 {23, "17bit (131072)"},
                 {24, "Absolute"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(TvGetProductName(0, c.item, text)) << c.item;
        EXPECT_STREQ(text, c.text) << c.item;
    }
    EXPECT_FALSE(TvGetProductName(0, 99, text));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    int32_t value = 0;
    ASSERT_TRUE(TvGetProductValue(0, 2, &value));
    EXPECT_EQ(value, 3);
    ASSERT_TRUE(TvGetProductValue(0, 23, &value));
    EXPECT_EQ(value, 17);
    int16_t supported[TV_FUNCTION_SUPPORT_SIZE] = {};
    ASSERT_TRUE(TvGetFunctionSupport(0, supported));
    EXPECT_EQ(supported[0], 1);
    // The table is indexed from 0, so function 17 is found at index 16.
    EXPECT_EQ(supported[16], 0) << "KD20 lists function 17 as not offered";
    int32_t code = 0;
    ASSERT_TRUE(TvGetAlarmNormalID(0, &code));
    EXPECT_EQ(code, 0x99);
}

TEST_F(Connection, RegisterCommands) {
    selectServo();
    // Reads the drive's model directly, without a frame on the link, so it shows what really
    // arrived in the register.
    const auto reg = [&](uint16_t address) {
        return withDrive([&](drivesim::Drive& d) { return *d.model().read(address); });
    };
    // The same type 7 is an error for the mode register but accepted for the command register.
    // There the frame reads axis 0, kind 1, register 2001, data 0002; the 11 characters compared
    // leave out the checksum.
    EXPECT_EQ(WriteModeRegister(0, 7), TV_ERR_INTERNAL);
    ASSERT_EQ(WriteCommandRegister(0, 7), TV_OK);
    EXPECT_EQ(server->log().received().back().substr(0, 11), "W0120010002")
        << "command type 7 is written as 2";
    withDrive([](drivesim::Drive& d) { d.model().registers().set(0x2000, 0x1004); });
    int32_t type = -1;
    EXPECT_EQ(ReadModeRegister(0, &type), TV_ERR_INTERNAL);
    withDrive([](drivesim::Drive& d) { d.model().registers().set(0x2000, 0x2006); });
    // The register's word is translated, not passed through: 0x2006 comes out as type 100, while
    // 0x1004 just before was an error.
    ASSERT_EQ(ReadModeRegister(0, &type), TV_OK);
    EXPECT_EQ(type, 100);
    int32_t option = 0;
    withDrive([](drivesim::Drive& d) { d.model().registers().set(0x8801, 0x0010); });
    ASSERT_EQ(ReadOptionId(0, &option), TV_OK);
    EXPECT_EQ(option, TV_NO_OPTION) << "whatever the register holds";
    // Gain kind 0 of a KD20 is Pn119 (10 ... 20000, both limits checked).
    double value = 12.9;
    // The fraction is cut off, not rounded, and then the limits apply: 12.9 becomes 12 and 30000.7
    // becomes 20000. The value is handed back through the pointer, so the caller's variable
    // afterwards holds what was written.
    ASSERT_EQ(WriteParameterClamped(0, 0, &value), TV_OK);
    EXPECT_EQ(value, 12.0);
    EXPECT_EQ(reg(0x0119), 12);
    value = 30000.7;
    ASSERT_EQ(WriteParameterClamped(0, 0, &value), TV_OK);
    EXPECT_EQ(value, 20000.0);
    ASSERT_EQ(WriteFixedParameter(0, 604, 7), TV_OK);
    EXPECT_EQ(reg(0x5006), 7) << "604 lies at 5006, out of order";
    // A number without a register of its own ends in an error instead of a write to some computed
    // address.
    EXPECT_EQ(WriteFixedParameter(0, 607, 7), TV_ERR_INTERNAL);
    withDrive([](drivesim::Drive& d) {
        d.model().registers().set(0x0F07, 300);
        d.model().registers().set(0x0F0C, 100);
    });
    double quotient = 0;
    // The quotient comes from the two registers just set: 300 / 100 = 3.0.
    ASSERT_EQ(ReadInertiaQuotient(0, &quotient), TV_OK);
    EXPECT_DOUBLE_EQ(quotient, 3.0);
}

// Switching on first reads the state, writes only if it differs and then reads it back, so the
// result handed out is the drive's answer and not the request.
TEST_F(Connection, ServoOnAndOff) {
    selectServo();
    int32_t on = -1;
    ASSERT_TRUE(TvServoOn(0, &on));
    EXPECT_EQ(on, 1);
    // Counting frames works here because selectServo has already waited for the keep-alive's read;
    // otherwise that frame could slip into the count.
    const auto frames = server->log().received().size();
    ASSERT_TRUE(TvServoOn(0, &on));
    EXPECT_EQ(on, 1);
    EXPECT_EQ(server->log().received().size(), frames + 2) << "read, no write, read back";
    ASSERT_TRUE(TvServoOff(0, &on));
    EXPECT_EQ(on, 0);
    ASSERT_TRUE(TvGetServoOn(0, &on));
    EXPECT_EQ(on, 0);
}

TEST_F(Connection, AlarmMonitorAndMonitorGroups) {
    selectServo();
    ASSERT_TRUE(TvStartAlarmMonitor(0));
    EXPECT_FALSE(TvStartAlarmMonitor(0));
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    withDrive([](drivesim::Drive& d) { d.model().raiseAlarm(0x51); });
    TvStatusRecord alarm{};
    // The alarm is raised in the model while the monitor polls on its own, so the new value
    // appears only after a later poll and has to be waited for.
    ASSERT_TRUE(waitFor([&] { return TvGetAlarmMonitor(0, &alarm) && alarm.value == 0x51; }));
    EXPECT_EQ(+alarm.state, 1);

    int32_t monitor = 0;
    ASSERT_TRUE(TvGetMonitorID(0, 1, 0, &monitor)) << std::hex << lastError();
    TvMonitorInfo info{};
    ASSERT_TRUE(TvGetMonitorInfo(0, monitor, &info));
    withDrive(
        [&](drivesim::Drive& d) { d.model().registers().set(static_cast<uint16_t>(info.address), 1500); });
    // The first field of an item switches its polling on. So the group holds one good item, one
    // with a monitor id the axis does not have, and one that is switched off.
    const TvMonitorItem items[] = {{1, 0, monitor}, {1, 0, 0x7777}, {0, 0, monitor}};
    // A count of 101 must be refused before any item is looked at, as the array holds only three.
    EXPECT_FALSE(TvAddMonitorGroup(1, 101, items));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    ASSERT_TRUE(TvAddMonitorGroup(1, 3, items));
    EXPECT_FALSE(TvModifyMonitorAction(1, 5, 1));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    // Stopping a group that was never started reports busy, the same code that redefining a group
    // gives while it is polled.
    EXPECT_FALSE(TvStopMonitor(1));
    EXPECT_EQ(lastError(), TV_ERR_BUSY);
    ASSERT_TRUE(TvStartMonitor(1));
    EXPECT_FALSE(TvAddMonitorGroup(1, 0, nullptr)) << "redefined while polled";
    EXPECT_EQ(lastError(), TV_ERR_BUSY);
    TvStatusRecord data[3] = {};
    // Waits for both switched-on items, since one may get its state before the other. The array
    // needs one record per item, as the call is told no size.
    ASSERT_TRUE(
        waitFor([&] { return TvGetMonitorData(1, data) && data[0].state == 1 && data[1].state != 0; }));
    EXPECT_EQ(+data[0].value, 1500);
    EXPECT_EQ(+data[1].state, TV_STATE_OTHER_ERROR) << "a monitor not in the axis's cache";
    EXPECT_EQ(+data[2].state, 0) << "not polled";

    // Closing the port stops the pollers before the link goes.
    ASSERT_TRUE(TvConnectRSCloseComm(port));
    ASSERT_TRUE(TvGetMonitorData(1, data));
    // After the stop the data can still be fetched, and the items all show state 2, even the one
    // that was never polled.
    for (const TvStatusRecord& d : data) EXPECT_EQ(+d.state, 2);
    EXPECT_FALSE(TvStopMonitor(1)) << "no longer polled";
    EXPECT_FALSE(TvGetAlarmMonitor(0, &alarm)) << "the alarm monitor stopped";
    // A read on the closed port fails, never with a stale value.
    int32_t on = 7;
    EXPECT_FALSE(TvGetServoOn(0, &on));
    EXPECT_EQ(on, 7);
    // A count of 0 with no items is accepted again now that polling has ended; the same call was
    // refused as busy before.
    EXPECT_TRUE(TvAddMonitorGroup(1, 0, nullptr));
    EXPECT_TRUE(TvConnectReleaseServo());
}

// Terminal names can be asked for only between making the table and clearing it. Outside that time
// the calls fail on the state, and so does a second clearing.
TEST_F(Connection, IoMonitorTablesNameTheTerminals) {
    selectServo();
    int16_t count = -1;
    EXPECT_FALSE(TvGetMonitorLogicalNameNumber(0, 3, 20, &count));
    EXPECT_EQ(lastError(), TV_ERR_STATE) << "no table yet";
    EXPECT_FALSE(TvMakeIOMonitorTable(0, 5));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    // Pn50A and Pn50B as shipped: /S-ON on SI0, /P-CON on SI1, P-OT on SI2,
    // N-OT on SI3, /ALRST on SI4.
    ASSERT_TRUE(TvMakeIOMonitorTable(0, 3)) << std::hex << lastError();
    ASSERT_TRUE(TvGetMonitorLogicalNameNumber(0, 3, 20, &count));
    EXPECT_EQ(count, 1);
    TvIOEntry entry{};
    ASSERT_TRUE(TvGetMonitorLogicalName(0, 3, 20, 0, &entry));
    EXPECT_STREQ(entry.logical_name, "/S-ON");
    EXPECT_STREQ(entry.physical_name, "SI0");
    TvIOEntry untouched{};
    std::strcpy(untouched.logical_name, "kept");
    // An index beyond the count of 1 is not an error: the call returns true and leaves the record
    // alone. Callers have to go by the count, not by the return value.
    ASSERT_TRUE(TvGetMonitorLogicalName(0, 3, 20, 5, &untouched));
    EXPECT_STREQ(untouched.logical_name, "kept");
    EXPECT_FALSE(TvGetMonitorLogicalName(0, 3, 20, 0, nullptr));
    EXPECT_EQ(lastError(), TV_ERR_ARG5);
    ASSERT_TRUE(TvClearIOMonitorTable(0, 3));
    EXPECT_FALSE(TvClearIOMonitorTable(0, 3));
    EXPECT_EQ(lastError(), TV_ERR_STATE);
}

// A program that forks while the library's link to the drive and its
// keep-alive run: each child starts with the library as after its load
// (nothing of its parent's open, selected or initialised: it initialises
// the library with a model database of its own), and its end waits on
// none of its parent's threads and leaves its parent's link alone.
TEST_F(Connection, AForkedChildHasTheLibraryAsAfterItsLoad) {
    selectServo();
    kivo::testing::runForkedChildren(
        6, 2, kPatience,
        [&](int) {
            // The child reports by its exit code, as test failures recorded in it would not reach
            // the parent: 1 means the servo release did not fail on the state, 2 the same for
            // closing the port, and 3 that initialising or leaving the library failed.
            if (TvConnectReleaseServo() || lastError() != TV_ERR_STATE) return 1;
            if (TvConnectRSCloseComm(port) || lastError() != TV_ERR_STATE) return 2;
            return TvDLLInitialAPI(TV_LANGUAGE_ENGLISH) && TvDLLExitAPI() ? 0 : 3;
        },
        [&](int child, int code) {
            EXPECT_EQ(code, 0) << "child " << child << " (-1: hung)";
            int32_t on = -1;
            // Asks the drive over the parent's link after each child, so damage is noticed at the
            // child that caused it.
            EXPECT_TRUE(TvGetServoOn(0, &on)) << "the parent's link after child " << child;
            return !HasFailure();
        });
}

// The record is filled by hand with the values that identification reads from the simulated drive,
// since there is no link to ask. The dummy lives at axis -1 only; axis 0 is refused. Catalog
// questions work for it, but what depends on a real encoder gives "*" or 0.
TEST_F(Connection, TheDummyServoNeedsNoPort) {
    ASSERT_TRUE(TvDLLInitialAPI(TV_LANGUAGE_ENGLISH));
    TvServoRecord record{};
    record.axis = 0;
    record.servo_id = 2;
    record.servo_firm = 3;
    record.servo_qmod = 0xFFFF;
    record.capacity_code = 4;
    record.option_id = TV_NO_OPTION;
    record.option_firm = record.option_qmod = 0xFFFF;
    record.motor_id = 1;
    record.encoder_code = 0x0111;
    record.encoder_firm = 0xFFFF;
    EXPECT_FALSE(TvConnectSelectDummy(&record));
    EXPECT_EQ(lastError(), TV_ERR_ARG1);
    record.axis = -1;
    ASSERT_TRUE(TvConnectSelectDummy(&record)) << std::hex << lastError();
    int16_t count = 0;
    ASSERT_TRUE(TvGetPrmNumber(-1, &count));
    EXPECT_GT(count, 0);
    char text[TV_PRODUCT_TEXT_SIZE];
    ASSERT_TRUE(TvGetProductName(-1, 23, text));
    EXPECT_STREQ(text, "*");
    int32_t value = -1;
    ASSERT_TRUE(TvGetProductValue(-1, 23, &value));
    EXPECT_EQ(value, 0);
    int32_t on = 0;
    EXPECT_FALSE(TvGetServoOn(-1, &on)) << "servo-only exports refuse the dummy";
    EXPECT_TRUE(TvConnectReleaseDummy());
}

}  // namespace
}  // namespace tvz::test
