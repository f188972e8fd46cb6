/*
 * Builds a servo record in two halves, servo and motor, each from drive registers first and then
 * from name templates of the model database. A template holds runs of the letters c, v and e,
 * which SubstituteRun overwrites with capacity, voltage and encoder texts. The codes read in the
 * first step are the keys of the lookups in the second, so that order must stay.
 */
#include "servolib/Identification.h"

#include <cstring>

#include "platform/text/Text.h"
#include "servolib/DriveRegisters.h"
#include "servolib/ModelDatabase.h"

namespace tvz {
namespace {

constexpr std::size_t kServoNameLimit = 64;
constexpr std::size_t kMotorNameLimit = 30;

// What a field shows when its register is not read or gives no value; 0xFFFF then also serves as
// the lookup key.
TvServoRecord defaults(int16_t axis) {
    TvServoRecord r{};
    r.axis = axis;
    r.servo_id = TV_SERVO_UNKNOWN;
    r.servo_qmod = r.servo_firm = r.capacity_code = 0xFFFF;
    r.option_id = TV_NO_OPTION;
    r.option_qmod = r.option_firm = 0xFFFF;
    r.motor_id = 0;
    r.encoder_code = r.encoder_firm = 0xFFFF;
    return r;
}

// The length is bounded by the field, as a text that fills it may have no terminating zero.
std::string textOf(const char* field, std::size_t size) {
    return std::string(field, strnlen(field, size));
}

// Needs both the model name and the capacity text, else the name stays empty. A missing voltage
// text is tolerated: the letters v then remain in the name.
void servoName(TvServoRecord& r, int32_t voltageCode) {
    const DbFunctions& db = DbFns();
    char name[30] = {};
    char capacity[20] = {};
    if (Db(db.TvdbGetModelOnName, int16_t{1}, r.servo_id, name) != TV_OK ||
        Db(db.TvdbGetServoPower, r.capacity_code, capacity) != TV_OK)
        return;
    std::string text = textOf(name, sizeof name);
    SubstituteRun(text, 'c', textOf(capacity, sizeof capacity), kServoNameLimit);
    char voltage[4] = {};
    if (Db(db.TvdbGetServoVoltage, voltageCode, voltage) == TV_OK)
        SubstituteRun(text, 'v', textOf(voltage, sizeof voltage), kServoNameLimit);
    platform::text::copyToField(r.servo_name, sizeof r.servo_name, text);
}

// Type 0 names are copied as they are, type 1 gets capacity, voltage and encoder, and other types
// capacity and encoder. A failed lookup ends the work but keeps the name as far as it was filled
// in.
void motorName(TvServoRecord& r, int32_t motorCapacity, int32_t motorVoltage) {
    const DbFunctions& db = DbFns();
    TvdbMotorNameRecord motor{};
    if (Db(db.TvdbGetMotorName, r.motor_id, &motor) != TV_OK) return;
    std::string text = textOf(motor.motor_name, sizeof motor.motor_name);
    const auto done = [&] { platform::text::copyToField(r.motor_name, sizeof r.motor_name, text); };
    if (motor.create_type != 0) {
        char power[20] = {};
        if (Db(db.TvdbGetMotorPower, r.motor_id, motorCapacity, power) != TV_OK) return done();
        SubstituteRun(text, 'c', textOf(power, sizeof power), kMotorNameLimit);
    }
    if (motor.create_type == 1) {
        char voltage[3] = {};
        if (Db(db.TvdbGetMotorVoltage, motorVoltage, voltage) != TV_OK) return done();
        SubstituteRun(text, 'v', textOf(voltage, sizeof voltage), kMotorNameLimit);
    }
    if (motor.create_type != 0) {
        TvdbEncoderRecord encoder{};
        if (Db(db.TvdbGetEncodor, r.motor_id, r.encoder_code, r.encoder_firm, &encoder) != TV_OK)
            return done();
        SubstituteRun(text, 'e', textOf(encoder.encodor_type, sizeof encoder.encodor_type), kMotorNameLimit);
    }
    done();
}

}  // namespace

// With "ABccDv" and placeholder c, the symbol "75" gives "AB75Dv", "750" is cut to the same, and
// "5" gives "AB5" with the rest dropped. An empty symbol cuts the name at the run.
void SubstituteRun(std::string& name, char placeholder, std::string_view symbol, std::size_t limit) {
    const std::size_t end = std::min(name.size(), limit);
    const std::size_t start = name.find(placeholder);
    if (start == std::string::npos || start >= end) return;
    std::size_t runEnd = start;
    while (runEnd < end && name[runEnd] == placeholder) ++runEnd;
    const std::size_t run = runEnd - start;
    if (symbol.size() < run) {
        // The symbol's terminating zero lands inside the run: the name ends there.
        name.replace(start, std::string::npos, symbol);
    } else {
        name.replace(start, run, symbol.substr(0, run));
    }
}

// One identification value, or `fallback` when it cannot be read. (The
// packed record's fields may not be aligned for a pointer.)
template <typename Read>
int32_t readOr(Read&& read, int16_t axis, int32_t fallback) {
    int32_t value = fallback;
    read(axis, &value);
    return value;
}

// Works on a local record and copies it out at the end, so a failure leaves the caller's record
// untouched.
int32_t IdentifyServo(int16_t axis, TvServoRecord* out) {
    TvServoRecord r = defaults(axis);
    int32_t option = TV_NO_OPTION;
    if (const int32_t code = ReadOptionId(axis, &option)) return code;
    r.option_id = option;
    int32_t family = TV_SERVO_UNKNOWN;
    if (const int32_t code = ReadServoId(axis, &family)) return code;
    r.servo_id = family;
    // An absent servo skips its own registers only; the encoder is still asked, so the motor half
    // can be filled in.
    if (family != TV_SERVO_ABSENT) {
        int32_t voltageCode = 0xFFFF;
        r.servo_qmod = readOr(ReadServoQmod, axis, r.servo_qmod);
        r.servo_firm = readOr(ReadServoFirmware, axis, r.servo_firm);
        r.capacity_code = readOr(ReadCapacityCode, axis, r.capacity_code);
        ReadVoltageCode(axis, &voltageCode);
        servoName(r, voltageCode);
    }
    int32_t resolution = 0;
    if (const int32_t code = ReadEncoderResolution(axis, &resolution)) return code;
    // A resolution of 0 means there is no encoder to ask: the motor fields keep their defaults and
    // the name stays empty.
    if (resolution != 0) {
        int32_t motorCapacity = 0xFFFF, motorVoltage = 0xFFFF;
        r.motor_id = readOr(ReadMotorId, axis, r.motor_id);
        ReadMotorCapacityCode(axis, &motorCapacity);
        ReadMotorVoltageCode(axis, &motorVoltage);
        r.encoder_code = readOr(ReadEncoderCode, axis, r.encoder_code);
        r.encoder_firm = readOr(ReadEncoderFirmware, axis, r.encoder_firm);
        motorName(r, motorCapacity, motorVoltage);
    }
    *out = r;
    return TV_OK;
}

}  // namespace tvz
