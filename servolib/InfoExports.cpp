// What a host reads about the selected (or dummy) servo and the model
// catalogue, and switching the servo on and off.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/text/Text.h"
#include "servolib/DriveRegisters.h"
#include "servolib/Exported.h"
#include "servolib/Families.h"
#include "servolib/Gates.h"
#include "servolib/Identification.h"
#include "servolib/LibraryState.h"
#include "servolib/ModelDatabase.h"
#include "servolib/ModelTables.h"

using namespace tvz;

namespace {

constexpr int kServoSwitchSettleMs = 100;
constexpr int32_t kFunction14 = 14;

// Bounded by the array size, so a field filled to its last byte without a terminator still ends
// there.
template <std::size_t N>
std::string textOf(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

void copyOut(char* out, std::size_t room, const std::string& text) {
    platform::text::copyToField(out, room, text);
}

// Family 8 with page "1201.htm" gives "servocell.chm::/zr40/1201.htm". A family without a series
// returns TV_ERR_NOT_FOUND and leaves text as it was.
int32_t helpByFamily(int16_t axis, const char* page, std::string& text) {
    const int32_t family = GetModelFamily(axis);
    const char* series = family == 0 || family == 1                                 ? "zr30"
                         : family == 2                                              ? "zr20"
                         : family == 3 || family == 7 || family == 8 || family == 9 ? "zr40"
                                                                                    : nullptr;
    if (!series) return TV_ERR_NOT_FOUND;
    text = std::string("servocell.chm::/") + series + "/" + page;
    return TV_OK;
}

// Names come from the stored servo record and help paths from the model family, while items 23 and
// 24 ask the drive itself and can therefore fail with a read error. The dummy axis has no drive to
// ask and gets "*" for those two.
int32_t productName(int16_t axis, int16_t item, std::string& text) {
    const TvServoRecord record = ServoRecordOf(axis);
    switch (item) {
        case 1:
            text = textOf(record.servo_name);
            return TV_OK;
        case 11:
            text = textOf(record.option_name);
            return TV_OK;
        case 21:
            text = textOf(record.motor_name);
            return TV_OK;
        case 14:
            text.clear();
            return TV_OK;
        case 4:
            return helpByFamily(axis, "1201.htm", text);
        case 22:
            return helpByFamily(axis, "1101.htm", text);
        case 23: {
            if (IsDummyAxis(axis)) {
                text = "*";
                return TV_OK;
            }
            int32_t bits = 0;
            if (const int32_t code = ReadEncoderResolution(axis, &bits)) return code;
            char buffer[64];
            // Shows the resolution in bits and in counts: 20 gives "20bit (1048576)". From 63 bits
            // on the shift would no longer fit a signed 64-bit value, so the count is shown as 0.
            std::snprintf(buffer, sizeof buffer, "%dbit (%lld)", bits, bits < 63 ? (1LL << bits) : 0LL);
            text = buffer;
            return TV_OK;
        }
        case 24: {
            if (IsDummyAxis(axis)) {
                text = "*";
                return TV_OK;
            }
            const int16_t language = GetLanguage();
            // Checked before the drive is read, so an unsupported language costs no register
            // access.
            if (language != TV_LANGUAGE_JAPANESE && language != TV_LANGUAGE_ENGLISH) return TV_ERR_LANGUAGE;
            int32_t incremental = 0;
            if (const int32_t code = ReadIncrementalEncoder(axis, &incremental)) return code;
            if (language == TV_LANGUAGE_JAPANESE)
                text = incremental ? "インクリメンタル" : "アブソリュート";
            else
                text = incremental ? "Incremental" : "Absolute";
            return TV_OK;
        }
        default:
            return TV_ERR_ARG2;
    }
}

// Items 2 and 13 both concern the servo firmware: 13 returns the stored record's value, while 2
// reads it from the drive and falls back to the record only for the dummy axis. Item 23 is the
// bare bit count that productName formats as text.
int32_t productValue(int16_t axis, int16_t item, int32_t* value) {
    const TvServoRecord record = ServoRecordOf(axis);
    switch (item) {
        case 2:
            if (IsDummyAxis(axis)) {
                *value = record.servo_firm;
                return TV_OK;
            }
            return ReadServoFirmware(axis, value);
        case 13:
            *value = record.servo_firm;
            return TV_OK;
        case 3:
            *value = record.servo_qmod;
            return TV_OK;
        case 12:
            *value = record.option_qmod;
            return TV_OK;
        case 25:
            *value = record.encoder_firm;
            return TV_OK;
        case 23:
            if (IsDummyAxis(axis)) {
                *value = 0;
                return TV_OK;
            }
            return ReadEncoderResolution(axis, value);
        default:
            return TV_ERR_ARG2;
    }
}

// Switches the servo to `wanted` unless it is so already, then reads it back.
int32_t switchServo(int16_t axis, int32_t wanted, int32_t* on) {
    int32_t state = 0;
    if (const int32_t code = ReadServoOnState(axis, &state)) return code;
    // On and off send the same command value, 4, so the comparison with the state just read is
    // what keeps a servo that is already as wanted from receiving it.
    if (state != wanted)
        if (const int32_t code = WriteCommandRegister(axis, 4)) return code;
    // The wait and the second read happen even when no command was sent. The state read back is
    // reported as it is: TV_OK says that the reads and any write succeeded, not that the servo
    // reached the wanted state.
    std::this_thread::sleep_for(std::chrono::milliseconds(kServoSwitchSettleMs));
    return ReadServoOnState(axis, on);
}

// Fills the caller's array from the catalogue's function records. Entries without a record keep
// the value the caller put there, so clear the array first if that matters. When a call fails
// midway, the entries already written stay.
int32_t functionSupport(int16_t axis, int16_t supported[]) {
    const DbFunctions& db = DbFns();
    if (const int32_t code = DbRequire(db.TvdbGetFuncSupportNum, db.TvdbGetFuncSupport)) return code;
    int16_t count = 0;
    if (const int32_t code = db.TvdbGetFuncSupportNum(axis, &count)) return code;
    for (int16_t i = 0; i < count; ++i) {
        TvdbFunctionRecord record{};
        if (const int32_t code = db.TvdbGetFuncSupport(axis, i, &record)) return code;
        const int id = record.sfunction_id;
        // Function ids count from one and the array from zero, so id 14 lands in supported[13].
        // Ids beyond the array are skipped, which keeps the write below in bounds.
        if (id < 1 || id > TV_FUNCTION_SUPPORT_SIZE) continue;
        int16_t flag = record.use_flag;
        // The dummy has no drive to test: there the function counts as offered.
        if (id == kFunction14 && flag == 1 && !IsDummyAxis(axis)) {
            int32_t test = 1;  // a failed test counts as 1
            if (ReadFunction14Test(axis, &test) != TV_OK) test = 1;
            // The test reads 0 when the drive offers the function, hence the inversion. A flag the
            // catalogue does not set to 1 is never tested and passes through unchanged.
            flag = test == 0 ? 1 : 0;
        }
        supported[id - 1] = flag;
    }
    return TV_OK;
}

}  // namespace

extern "C" {

// The axis gate runs before the pointer check, so a refused axis is reported even when info is
// null as well. The number in TV_ERR_ARG3 is the position of the refused argument, a pattern the
// other exports follow.
TVZ_API TvBool TvGetAlarmInfo(int16_t axis, int32_t alarmCode, TvAlarmInfo* info) {
    return exported([&]() -> int32_t {
        if (const int32_t code = ServoGate(axis)) return code;
        if (!info) return TV_ERR_ARG3;
        // Filled locally and copied only after success, so a failed lookup leaves the caller's
        // structure untouched.
        TvAlarmInfo record{};
        if (const int32_t code = Db(DbFns().TvdbGetAlarmInfo, axis, alarmCode, &record)) return code;
        *info = record;
        return TV_OK;
    });
}

// The value is a constant and does not depend on the axis, yet the axis must still pass the gate.
TVZ_API TvBool TvGetAlarmNormalID(int16_t axis, int32_t* code) {
    return exported([&]() -> int32_t {
        if (const int32_t result = ServoGate(axis)) return result;
        if (!code) return TV_ERR_ARG2;
        *code = kAlarmNormalCode;
        return TV_OK;
    });
}

TVZ_API TvBool TvGetCapacityNumber(int32_t servoId, int16_t* count) {
    return exported([&]() -> int32_t {
        if (!count) return TV_ERR_ARG2;
        return Db(DbFns().TvdbGetServoPowerNum, servoId, count);
    });
}

// The caller's array needs room for as many entries as TvGetCapacityNumber reports for the same
// servoId, as both take the count from TvdbGetServoPowerNum. No axis is involved, so there is no
// servo gate.
TVZ_API TvBool TvGetCapacityList(int32_t servoId, TvCapacityEntry entries[]) {
    return exported([&]() -> int32_t {
        if (!entries) return TV_ERR_ARG3;
        const DbFunctions& db = DbFns();
        if (const int32_t code =
                DbRequire(db.TvdbGetServoPowerNum, db.TvdbGetServoPowerId, db.TvdbGetServoPower))
            return code;
        int16_t count = 0;
        if (const int32_t code = db.TvdbGetServoPowerNum(servoId, &count)) return code;
        for (int16_t i = 0; i < count; ++i) {
            int32_t powerId = 0;
            char symbol[20] = {};
            // Two lookups per entry: the index gives a power id, and the id gives the symbol. A
            // failure in either ends the call, with the earlier entries already filled in.
            if (const int32_t code = db.TvdbGetServoPowerId(servoId, i, &powerId)) return code;
            if (const int32_t code = db.TvdbGetServoPower(powerId, symbol)) return code;
            platform::text::copyToField(entries[i].symbol, sizeof entries[i].symbol, textOf(symbol));
            entries[i].power_id = powerId;
        }
        return TV_OK;
    });
}

TVZ_API TvBool TvGetServocellNumber(int16_t* count) {
    return exported([&]() -> int32_t {
        if (!count) return TV_ERR_ARG1;
        return Db(DbFns().TvdbGetModelNumber, int16_t{1}, int16_t{2}, count);
    });
}

// The array must hold the count from TvGetServocellNumber. Both exports pass the same 1 and 2 to
// TvdbGetModelNumber, and the id lookup repeats them; change them together, or count and list stop
// matching.
TVZ_API TvBool TvGetServocellIdList(int32_t ids[]) {
    return exported([&]() -> int32_t {
        if (!ids) return TV_ERR_ARG1;
        const DbFunctions& db = DbFns();
        if (const int32_t code = DbRequire(db.TvdbGetModelNumber, db.TvdbGetServocellId)) return code;
        int16_t count = 0;
        if (const int32_t code = db.TvdbGetModelNumber(1, 2, &count)) return code;
        for (int16_t i = 0; i < count; ++i)
            if (const int32_t code = db.TvdbGetServocellId(1, 2, i, &ids[i])) return code;
        return TV_OK;
    });
}

// Builds the name from the catalogue's model text, putting the capacity in for the run of 'c' and
// the voltage for the run of 'v'. All three lookups come first, so name is written only when each
// has succeeded.
TVZ_API TvBool TvGetServocellName(int32_t servoId, int32_t powerId, char* name) {
    return exported([&]() -> int32_t {
        if (!name) return TV_ERR_ARG3;
        const DbFunctions& db = DbFns();
        char model[30] = {};
        char capacity[20] = {};
        char voltage[4] = {};
        if (const int32_t code = Db(db.TvdbGetModelOffName, int16_t{1}, servoId, model)) return code;
        if (const int32_t code = Db(db.TvdbGetServoPower, powerId, capacity)) return code;
        if (const int32_t code = Db(db.TvdbGetServoVoltage, int32_t{0xFFFF}, voltage)) return code;
        std::string text = textOf(model);
        // The limit of one less than the field size keeps a place for the terminator in the
        // caller's buffer.
        SubstituteRun(text, 'c', textOf(capacity), TV_SERVOCELL_NAME_SIZE - 1);
        SubstituteRun(text, 'v', textOf(voltage), TV_SERVOCELL_NAME_SIZE - 1);
        copyOut(name, TV_SERVOCELL_NAME_SIZE, text);
        return TV_OK;
    });
}

TVZ_API TvBool TvGetQmodNumber(int32_t servoId, int16_t counts[2]) {
    return exported([&]() -> int32_t {
        if (!counts) return TV_ERR_ARG2;
        return Db(DbFns().TvdbGetUserQmodNum, servoId, counts);
    });
}

// Lists the ids of one kind, with room needed for counts[kind] from TvGetQmodNumber. The kind is
// checked first because it indexes the two-element count array.
TVZ_API TvBool TvGetQmodList(int32_t servoId, int16_t kind, int32_t ids[]) {
    return exported([&]() -> int32_t {
        if (!ids) return TV_ERR_ARG3;
        if (kind != 0 && kind != 1) return TV_ERR_ARG2;
        const DbFunctions& db = DbFns();
        if (const int32_t code = DbRequire(db.TvdbGetUserQmodNum, db.TvdbGetUserQmodId)) return code;
        int16_t counts[2] = {};
        if (const int32_t code = db.TvdbGetUserQmodNum(servoId, counts)) return code;
        for (int16_t i = 0; i < counts[kind]; ++i) {
            int16_t id = 0;
            // The count array is indexed from zero but the lookup numbers the kinds from one: kind
            // 1 uses counts[1] and passes 2.
            if (const int32_t code = db.TvdbGetUserQmodId(servoId, static_cast<int16_t>(kind + 1), i, &id))
                return code;
            // Going through uint16_t keeps the upper half of the range positive: a stored -1 comes
            // out as 65535 rather than being sign-extended.
            ids[i] = static_cast<uint16_t>(id);
        }
        return TV_OK;
    });
}

// The axis is accepted but ignored, so no gate applies and the topic alone decides the path. The
// buffer must hold TV_HELP_PATH_SIZE bytes and is left alone when the topic lookup fails.
TVZ_API TvBool TvGetHelpID(int16_t, int16_t topic, char* path) {
    return exported([&]() -> int32_t {
        if (!path) return TV_ERR_ARG3;
        std::string text;
        if (const int32_t code = HelpTopicPath(topic, text)) return code;
        copyOut(path, TV_HELP_PATH_SIZE, text);
        return TV_OK;
    });
}

// Open to the dummy axis too, for which functionSupport relies on the catalogue alone.
TVZ_API TvBool TvGetFunctionSupport(int16_t axis, int16_t supported[]) {
    return exported([&]() -> int32_t {
        if (const int32_t code = ServoOrDummyGate(axis)) return code;
        if (!supported) return TV_ERR_ARG2;
        return functionSupport(axis, supported);
    });
}

// The caller's buffer must hold TV_PRODUCT_TEXT_SIZE bytes. The text is built in a string first,
// so an unknown item or a failed drive read leaves the buffer as it was.
TVZ_API TvBool TvGetProductName(int16_t axis, int16_t item, char* text) {
    return exported([&]() -> int32_t {
        if (const int32_t code = ServoOrDummyGate(axis)) return code;
        if (!text) return TV_ERR_ARG3;
        std::string value;
        if (const int32_t code = productName(axis, item, value)) return code;
        copyOut(text, TV_PRODUCT_TEXT_SIZE, value);
        return TV_OK;
    });
}

TVZ_API TvBool TvGetProductValue(int16_t axis, int16_t item, int32_t* value) {
    return exported([&]() -> int32_t {
        if (const int32_t code = ServoOrDummyGate(axis)) return code;
        if (!value) return TV_ERR_ARG3;
        return productValue(axis, item, value);
    });
}

TVZ_API TvBool TvGetRotationDir(int16_t axis, int16_t* direction) {
    return exported([&]() -> int32_t {
        if (const int32_t code = ServoGate(axis)) return code;
        if (!direction) return TV_ERR_ARG2;
        return ReadRotationDirection(axis, direction);
    });
}

TVZ_API TvBool TvGetServoOn(int16_t axis, int32_t* on) {
    return exported([&]() -> int32_t {
        if (const int32_t code = ServoGate(axis)) return code;
        if (!on) return TV_ERR_ARG2;
        return ReadServoOnState(axis, on);
    });
}

// Check the value returned in on as well as the result, since it holds the state read after the
// settling time. The call blocks for at least that 100 ms once the first read succeeds and any
// command has been written.
TVZ_API TvBool TvServoOn(int16_t axis, int32_t* on) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = ServoGate(axis)) return code;
        if (!on) return TV_ERR_ARG2;
        return switchServo(axis, 1, on);
    });
}

// Mirrors TvServoOn with 0 as the wanted state; on then reads 0 when the servo has really switched
// off.
TVZ_API TvBool TvServoOff(int16_t axis, int32_t* on) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = ServoGate(axis)) return code;
        if (!on) return TV_ERR_ARG2;
        return switchServo(axis, 0, on);
    });
}

}  // extern "C"
