/*
 * Turns questions about the drive and commands to it into register exchanges over the link. A
 * function settles an address, from a constant, a table or the axis's parameter record, passes it
 * to the link, which blocks until the answer comes, and cuts the wanted bits out of the word.
 * Identification, parameter and status reads use the synchronous queue through readAs and
 * readWord; the offset, gain, traceback and keep-alive reads use the asynchronous one. No state is
 * kept here and nothing is locked, so another thread's request may fall between the two exchanges
 * of one function.
 */
#include "servolib/DriveRegisters.h"

#include <cmath>

#include "servolib/AxisCaches.h"
#include "servolib/DriveLink.h"
#include "servolib/ModelTables.h"
#include "servolib/include/tvzelta.h"

namespace tvz {
namespace {

// Used directly as a register address, whereas kParameter003 below is a parameter number that must
// first be resolved through the axis's records.
constexpr uint16_t kParameter002 = 0x0002;
constexpr int32_t kParameter003 = 0x003;
constexpr uint16_t kVoltageRegister = 0x0E11;
constexpr uint16_t kCapacityRegister = 0x0E12;
constexpr uint16_t kInertiaNumerator = 0x0F07;
constexpr uint16_t kInertiaDenominator = 0x0F0C;
constexpr uint16_t kMotorRegister = 0x8514;
constexpr uint16_t kMotorCapacityRegister = 0x8515;
constexpr uint16_t kEncoderRegister = 0x8516;
constexpr uint16_t kServoQmodRegister = 0x8517;
constexpr uint16_t kServoFirmwareRegister = 0x8518;
constexpr uint16_t kEncoderFirmwareRegister = 0x8519;
// Valid family codes are 0 to 11, so a low byte of 12 is the first one reported as unknown.
constexpr int32_t kFamilyCount = 12;

// Pairs the operation type callers use with the word the mode register holds. The table is
// searched in both directions, so a new row needs a type and a code that no other row has. Type 7
// has no row and is refused.
struct ModeCode {
    int32_t type;
    int32_t code;
};
constexpr ModeCode kModeCodes[] = {{0, 0x0000},  {1, 0x1002},  {2, 0x1006},  {3, 0x2001},  {4, 0x1003},
                                   {5, 0x1008},  {6, 0x1007},  {8, 0x1005},  {9, 0x1015},  {10, 0x2000},
                                   {11, 0x1009}, {12, 0x100A}, {13, 0x100B}, {14, 0x100C}, {15, 0x100D},
                                   {16, 0x100E}, {17, 0x100F}, {100, 0x2006}};

// A setting number with its fixed register address, found without the axis's parameter records.
// The table is searched by number only, so numbers must be unique while an address may also be in
// use elsewhere, as 0x8516 of number 608 is for the encoder word.
struct FixedSetting {
    int32_t number;
    uint16_t address;
};
constexpr FixedSetting kFixedSettings[] = {
    {11, 0x0203},  {12, 0x0202},  {48, 0x8700},  {49, 0x8701},  {50, 0x8702},  {51, 0x8703},
    {600, 0x5000}, {601, 0x5001}, {602, 0x5002}, {603, 0x5003}, {604, 0x5006}, {605, 0x5004},
    {606, 0x5005}, {608, 0x8516}, {700, 0x5007}, {701, 0x5008}, {702, 0x2006}};
// Start addresses indexed by area. Offsets count registers from the start, so offset 0x800 in area
// 0 is already the first address of area 1.
constexpr uint16_t kTraceAreas[] = {0x3000, 0x3800, 0x3C00};

// One read; `transform` makes the stored value of the word.
template <typename Transform>
int32_t readAs(int16_t axis, uint16_t address, int32_t* out, Transform&& transform) {
    // The word lands in a local first, so a failed exchange leaves *out untouched.
    int32_t word = 0;
    const int32_t code = LinkReadRegister(axis, address, &word);
    if (code == TV_OK) *out = transform(word);
    return code;
}

int32_t readWord(int16_t axis, uint16_t address, int32_t* out) {
    return readAs(axis, address, out, [](int32_t w) { return w; });
}

// The counterpart of readWord on the asynchronous queue, which the comm thread serves only after
// the synchronous one; *out again changes on success alone.
int32_t readAsync(int16_t axis, uint16_t address, int32_t* out) {
    int32_t word = 0;
    const int32_t code = LinkReadRegisterAsync(axis, address, &word);
    if (code == TV_OK) *out = word;
    return code;
}

int32_t lowByte(int32_t w) {
    return w & 0xFF;
}
int32_t highByte(int32_t w) {
    // Masking after the shift drops everything above bit 15, including copies of the sign bit:
    // 0x1234 gives 0x12.
    return (w >> 8) & 0xFF;
}

// Finds the parameter's record for this axis and picks one of its two addresses. Callers return a
// lookup failure before they touch the parameter's register.
int32_t parameterAddress(int16_t axis, int target, int32_t parameterId, uint16_t* address) {
    TvPrmInfo info{};
    if (const int32_t code = FindParameterRecord(axis, parameterId, &info)) return code;
    *address = static_cast<uint16_t>(target == 0 ? info.nonvolatile_address : info.volatile_address);
    return TV_OK;
}

// A number outside the table gives TV_ERR_INTERNAL, and the callers then send nothing.
int32_t fixedAddress(int32_t number, uint16_t* address) {
    for (const FixedSetting& s : kFixedSettings)
        if (s.number == number) {
            *address = s.address;
            return TV_OK;
        }
    return TV_ERR_INTERNAL;
}

// Channels count from 1 and the array from 0, so channel 2 takes registers[1]. The reference to an
// array of exactly two makes a table of another size fail to compile instead of being read past
// its end.
int32_t channelRegister(const uint16_t (&registers)[2], int channel, uint16_t* address) {
    if (channel != 1 && channel != 2) return TV_ERR_NOT_FOUND;
    *address = registers[channel - 1];
    return TV_OK;
}

}  // namespace

int32_t ReadServoId(int16_t axis, int32_t* family) {
    int32_t word = 0;
    const int32_t code = LinkReadRegister(axis, kServoIdRegister, &word);
    // A drive that answers not-available is a valid finding here, so it becomes a family value and
    // success; other failures pass through and leave *family alone.
    if (code == TV_ERR_NOT_AVAILABLE) {
        *family = TV_SERVO_ABSENT;
        return TV_OK;
    }
    // The high byte is ignored: 0x0105 gives family 5, while 0x000C gives 12 and so
    // TV_SERVO_UNKNOWN.
    if (code == TV_OK) *family = lowByte(word) < kFamilyCount ? lowByte(word) : TV_SERVO_UNKNOWN;
    return code;
}

int32_t ReadServoQmod(int16_t axis, int32_t* value) {
    return readWord(axis, kServoQmodRegister, value);
}
int32_t ReadServoFirmware(int16_t axis, int32_t* value) {
    return readAs(axis, kServoFirmwareRegister, value, lowByte);
}
int32_t ReadCapacityCode(int16_t axis, int32_t* value) {
    return readWord(axis, kCapacityRegister, value);
}
int32_t ReadVoltageCode(int16_t axis, int32_t* value) {
    return readAs(axis, kVoltageRegister, value, highByte);
}
int32_t ReadOptionId(int16_t axis, int32_t* value) {
    return readAs(axis, kOptionIdRegister, value, [](int32_t) { return TV_NO_OPTION; });
}
// One motor word carries two answers: 0x0203 gives id 3 here and voltage code 2 in
// ReadMotorVoltageCode. Each call makes its own exchange.
int32_t ReadMotorId(int16_t axis, int32_t* value) {
    return readAs(axis, kMotorRegister, value, lowByte);
}
int32_t ReadMotorVoltageCode(int16_t axis, int32_t* value) {
    return readAs(axis, kMotorRegister, value, highByte);
}
int32_t ReadMotorCapacityCode(int16_t axis, int32_t* value) {
    return readWord(axis, kMotorCapacityRegister, value);
}
// The whole encoder word, which the two functions below take apart. 0x0014 means a resolution of
// 20 and an incremental encoder, as its high byte is zero; 0x0114 has the same resolution but is
// not incremental.
int32_t ReadEncoderCode(int16_t axis, int32_t* value) {
    return readWord(axis, kEncoderRegister, value);
}
int32_t ReadEncoderFirmware(int16_t axis, int32_t* value) {
    return readWord(axis, kEncoderFirmwareRegister, value);
}
int32_t ReadEncoderResolution(int16_t axis, int32_t* bits) {
    return readAs(axis, kEncoderRegister, bits, lowByte);
}
int32_t ReadIncrementalEncoder(int16_t axis, int32_t* incremental) {
    return readAs(axis, kEncoderRegister, incremental, [](int32_t w) { return highByte(w) == 0 ? 1 : 0; });
}

int32_t ReadFunction14Test(int16_t axis, int32_t* result) {
    int32_t incremental = 0;
    if (const int32_t code = ReadIncrementalEncoder(axis, &incremental)) return code;
    // An incremental encoder settles the answer, so the second exchange is made only for the other
    // encoders.
    if (incremental) {
        *result = 1;
        return TV_OK;
    }
    return readAs(axis, kParameter002, result, [](int32_t w) { return (w & 0x0F00) != 0 ? 1 : 0; });
}

int32_t WriteModeRegister(int16_t axis, int32_t type) {
    for (const ModeCode& m : kModeCodes)
        if (m.type == type) return LinkWriteRegister(axis, kModeRegister, m.code);
    // No row matched the type, and nothing has been written to the drive.
    return TV_ERR_INTERNAL;
}

// The inverse of WriteModeRegister. The whole word must equal a table code; an unlisted one gives
// TV_ERR_INTERNAL and leaves *type as it was, which EnterFunction reports as a mode not entered.
int32_t ReadModeRegister(int16_t axis, int32_t* type) {
    int32_t word = 0;
    if (const int32_t code = LinkReadRegister(axis, kModeRegister, &word)) return code;
    for (const ModeCode& m : kModeCodes)
        if (m.code == word) {
            *type = m.type;
            return TV_OK;
        }
    return TV_ERR_INTERNAL;
}

int32_t WriteCommandRegister(int16_t axis, int32_t type) {
    if (type < 0 || type > 7) return TV_ERR_INTERNAL;
    // Types 0 to 6 go out as they are; type 7 is sent as 2, the same word as type 2.
    return LinkWriteRegister(axis, kCommandRegister, type == 7 ? 2 : type);
}

int32_t WriteRelease(int16_t axis) {
    return LinkWriteRegister(axis, kReleaseRegister, 1);
}
int32_t WriteRigidity(int16_t axis, int32_t level) {
    return LinkWriteRegister(axis, kRigidityRegister, level);
}
int32_t ReadWriteProtectBit(int16_t axis, int32_t* on) {
    return readAs(axis, kWriteProtectRegister, on, [](int32_t w) { return w & 1; });
}
// Servo on is bit 2 of the status word and the direction is bit 4, so 0x0014 gives 1 in both this
// function and ReadRotationDirection.
int32_t ReadServoOnState(int16_t axis, int32_t* on) {
    return readAs(axis, kStatusRegister, on, [](int32_t w) { return (w >> 2) & 1; });
}
int32_t ReadRotationDirection(int16_t axis, int16_t* direction) {
    int32_t bit = 0;
    const int32_t code = readAs(axis, kStatusRegister, &bit, [](int32_t w) { return (w >> 4) & 1; });
    // The caller's variable is 16 bits wide, so the bit passes through a 32-bit local and is
    // stored only after a good read.
    if (code == TV_OK) *direction = static_cast<int16_t>(bit);
    return code;
}
int32_t ReadOriginDone(int16_t axis, int32_t* done) {
    return readAs(axis, kOriginDoneRegister, done, [](int32_t w) { return w & 1; });
}
// Only the exchange itself matters, so the word is thrown away. Unlike in ReadServoId, a
// not-available reply comes back as a failure.
int32_t ReadKeepAlive(int16_t axis) {
    int32_t ignored = 0;
    return LinkReadRegisterAsync(axis, kServoIdRegister, &ignored);
}

int32_t ReadParameterValue(int16_t axis, int target, int32_t parameterId, int32_t* value) {
    uint16_t address = 0;
    if (const int32_t code = parameterAddress(axis, target, parameterId, &address)) return code;
    return readWord(axis, address, value);
}

// The value goes out as given; the limits in the parameter's record are applied only by
// WriteParameterClamped.
int32_t WriteParameterValue(int16_t axis, int target, int32_t parameterId, int32_t value) {
    uint16_t address = 0;
    if (const int32_t code = parameterAddress(axis, target, parameterId, &address)) return code;
    return LinkWriteRegister(axis, address, value);
}

// Both channels share one parameter word, four bits each: 0x0052 gives 2 for channel 1 and 5 for
// channel 2. A wrong channel is refused before any exchange.
int32_t ReadAnalogMonitorSignal(int16_t axis, int channel, int32_t* signal) {
    if (channel != 1 && channel != 2) return TV_ERR_INTERNAL;
    int32_t word = 0;
    if (const int32_t code = ReadParameterValue(axis, 0, kParameter003, &word)) return code;
    *signal = channel == 1 ? word & 0xF : (word >> 4) & 0xF;
    return TV_OK;
}

int32_t ReadInertiaRatio(int16_t axis, int32_t* ratio) {
    return ReadParameterValue(axis, 0, kInertiaRatioParameter, ratio);
}
int32_t WriteInertiaRatio(int16_t axis, int32_t ratio) {
    return WriteParameterValue(axis, 0, kInertiaRatioParameter, ratio);
}

int32_t WriteParameterClamped(int16_t axis, int kind, double* value) {
    int32_t id = 0;
    if (const int32_t code = GainParameterOfKind(axis, kind, &id)) return code;
    TvPrmInfo info{};
    if (const int32_t code = FindParameterRecord(axis, id, &info)) return code;
    // The comparison is negated so that a value that is not a number also takes the limit. With a
    // checked maximum of 500, 612.7 becomes 500. The minimum is applied afterwards and wins if the
    // two limits ever cross.
    if (info.max_check && !(info.max > *value)) *value = info.max;
    if (info.min_check && !(info.min < *value)) *value = info.min;
    *value = std::trunc(*value);
    // A register takes no value without a number (or beyond any word).
    if (!(std::fabs(*value) <= INT32_MAX)) return TV_ERR_INTERNAL;
    // *value already holds the clamped, truncated number here, so the caller sees it changed even
    // when this write fails.
    return LinkWriteRegister(axis, static_cast<uint16_t>(info.nonvolatile_address),
                             static_cast<int32_t>(*value));
}

int32_t ReadParameterAsDouble(int16_t axis, int kind, double* value) {
    int32_t id = 0;
    if (const int32_t code = GainParameterOfKind(axis, kind, &id)) return code;
    int32_t word = 0;
    if (const int32_t code = ReadParameterValue(axis, 0, id, &word)) return code;
    *value = word;
    return TV_OK;
}

// Reads the two words in separate exchanges and divides them as doubles, so 1500 over 1000 gives
// 1.5 where integer division would give 1.
int32_t ReadInertiaQuotient(int16_t axis, double* quotient) {
    int32_t numerator = 0, denominator = 0;
    if (const int32_t code = LinkReadRegister(axis, kInertiaNumerator, &numerator)) return code;
    if (const int32_t code = LinkReadRegister(axis, kInertiaDenominator, &denominator)) return code;
    // A zero word cannot divide: no quotient rather than an infinite one.
    if (denominator == 0) return TV_ERR_INTERNAL;
    *quotient = static_cast<double>(numerator) / denominator;
    return TV_OK;
}

int32_t WriteFixedParameter(int16_t axis, int32_t number, int32_t value) {
    uint16_t address = 0;
    if (const int32_t code = fixedAddress(number, &address)) return code;
    return LinkWriteRegister(axis, address, value);
}

int32_t ReadFixedParameter(int16_t axis, int32_t number, int32_t* value) {
    uint16_t address = 0;
    if (const int32_t code = fixedAddress(number, &address)) return code;
    return readWord(axis, address, value);
}

// The area is checked, but the offset and count pass on unchanged: the caller keeps them within
// the area and gives values room for count words. Area 1 with offset 0x10 starts at 0x3810.
int32_t ReadTraceArea(int16_t axis, int area, int32_t offset, int32_t count, int32_t values[]) {
    if (area < 0 || area > 2) return TV_ERR_INTERNAL;
    return LinkReadRegisters(axis, static_cast<uint16_t>(kTraceAreas[area] + offset), count, values);
}

int32_t WriteTraceArea(int16_t axis, int area, int32_t offset, int32_t count, const int32_t values[]) {
    if (area < 0 || area > 2) return TV_ERR_INTERNAL;
    return LinkWriteRegisters(axis, static_cast<uint16_t>(kTraceAreas[area] + offset), count, values);
}

// Entry 0 lies at the base address and each further one a step higher; the index is not checked
// here.
int32_t ReadTracebackEntry(int16_t axis, int index, int32_t* code) {
    return readAsync(axis, static_cast<uint16_t>(kTracebackBase + index * kTracebackStep), code);
}

// When the second read fails, *speed already holds its new value, so the pair belongs together
// only on success.
int32_t ReadReferenceOffsets(int16_t axis, int32_t* speed, int32_t* torque) {
    if (const int32_t code = readAsync(axis, kSpeedOffsetRegister, speed)) return code;
    return readAsync(axis, kTorqueOffsetRegister, torque);
}
int32_t ReadSpeedReferenceOffset(int16_t axis, int32_t* value) {
    return readAsync(axis, kSpeedOffsetRegister, value);
}
int32_t ReadTorqueReferenceOffset(int16_t axis, int32_t* value) {
    return readAsync(axis, kTorqueOffsetRegister, value);
}
int32_t ReadMonitorZero(int16_t axis, int channel, int32_t* value) {
    uint16_t address = 0;
    if (const int32_t code = channelRegister(kMonitorZeroRegisters, channel, &address)) return code;
    return readAsync(axis, address, value);
}
int32_t ReadMonitorGain(int16_t axis, int channel, int32_t* value) {
    uint16_t address = 0;
    if (const int32_t code = channelRegister(kMonitorGainRegisters, channel, &address)) return code;
    return readAsync(axis, address, value);
}
// Register 0 is u and register 1 is v, the same ones ReadCurrentOffset reaches as channels 1 and
// 2. A failure on v leaves u already updated.
int32_t ReadCurrentOffsets(int16_t axis, int32_t* u, int32_t* v) {
    if (const int32_t code = readAsync(axis, kCurrentOffsetRegisters[0], u)) return code;
    return readAsync(axis, kCurrentOffsetRegisters[1], v);
}
int32_t ReadCurrentOffset(int16_t axis, int channel, int32_t* value) {
    uint16_t address = 0;
    if (const int32_t code = channelRegister(kCurrentOffsetRegisters, channel, &address)) return code;
    return readAsync(axis, address, value);
}

// Only the exact lock value counts as locked; any other word, not just the unlock value, gives 0.
int32_t ReadProtectionStatus(int16_t axis, int32_t* locked) {
    return readAs(axis, kWriteProtection.address, locked,
                  [](int32_t w) { return w == kWriteProtection.lockValue ? 1 : 0; });
}
// Locks for 1 and unlocks for every other value of which.
int32_t WriteProtection(int16_t axis, int which) {
    return LinkWriteRegister(axis, kWriteProtection.address,
                             which == 1 ? kWriteProtection.lockValue : kWriteProtection.unlockValue);
}
// Writes the caller's own code instead of the lock or unlock value. Nothing sleeps here: the
// settling time is handed back after a good write, and the waiting is the caller's.
int32_t WriteProtectionCode(int16_t axis, int32_t code, int32_t* settleMs) {
    const int32_t result = LinkWriteRegister(axis, kWriteProtection.address, code);
    if (result == TV_OK) *settleMs = kWriteProtection.settleMs;
    return result;
}

}  // namespace tvz
