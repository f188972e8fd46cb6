#pragma once

// The drive's registers as small commands: each is one or two exchanges
// through the link and gives 0 or the first failing exchange's code (the
// link has retried already). A read that failed leaves the caller's value
// as it was unless said otherwise.

#include <cstdint>

namespace tvz {

inline constexpr uint16_t kModeRegister = 0x2000;
inline constexpr uint16_t kCommandRegister = 0x2001;
inline constexpr uint16_t kReleaseRegister = 0x2002;
inline constexpr uint16_t kRigidityRegister = 0x2003;
inline constexpr uint16_t kWriteProtectRegister = 0x2004;
inline constexpr uint16_t kOriginDoneRegister = 0x2005;
inline constexpr uint16_t kStatusRegister = 0x8100;
inline constexpr uint16_t kServoIdRegister = 0x8800;
inline constexpr uint16_t kOptionIdRegister = 0x8801;

// ---- identification ----
// Family 0 ... 11 from the low byte; another value TV_SERVO_UNKNOWN; a
// not-available reply TV_SERVO_ABSENT and success.
int32_t ReadServoId(int16_t axis, int32_t* family);
int32_t ReadServoQmod(int16_t axis, int32_t* value);
int32_t ReadServoFirmware(int16_t axis, int32_t* value);
int32_t ReadCapacityCode(int16_t axis, int32_t* value);
int32_t ReadVoltageCode(int16_t axis, int32_t* value);
// Reads 0x8801 as a presence test; on success always TV_NO_OPTION.
int32_t ReadOptionId(int16_t axis, int32_t* value);
int32_t ReadMotorId(int16_t axis, int32_t* value);
int32_t ReadMotorVoltageCode(int16_t axis, int32_t* value);
int32_t ReadMotorCapacityCode(int16_t axis, int32_t* value);
int32_t ReadEncoderCode(int16_t axis, int32_t* value);
int32_t ReadEncoderFirmware(int16_t axis, int32_t* value);
int32_t ReadEncoderResolution(int16_t axis, int32_t* bits);
int32_t ReadIncrementalEncoder(int16_t axis, int32_t* incremental);
// 1 for an incremental encoder or parameter 002 bits 8-11 nonzero, else 0.
int32_t ReadFunction14Test(int16_t axis, int32_t* result);

// ---- mode and command ----
int32_t WriteModeRegister(int16_t axis, int32_t type);
int32_t ReadModeRegister(int16_t axis, int32_t* type);
int32_t WriteCommandRegister(int16_t axis, int32_t type);
int32_t WriteRelease(int16_t axis);
int32_t WriteRigidity(int16_t axis, int32_t level);
int32_t ReadWriteProtectBit(int16_t axis, int32_t* on);
int32_t ReadServoOnState(int16_t axis, int32_t* on);
int32_t ReadRotationDirection(int16_t axis, int16_t* direction);
int32_t ReadOriginDone(int16_t axis, int32_t* done);
int32_t ReadKeepAlive(int16_t axis);

// ---- parameters through the axis's cache ----
// Target 0 the nonvolatile address, any other the volatile one.
int32_t ReadParameterValue(int16_t axis, int target, int32_t parameterId, int32_t* value);
int32_t WriteParameterValue(int16_t axis, int target, int32_t parameterId, int32_t value);
int32_t ReadAnalogMonitorSignal(int16_t axis, int channel, int32_t* signal);
int32_t ReadInertiaRatio(int16_t axis, int32_t* ratio);
int32_t WriteInertiaRatio(int16_t axis, int32_t ratio);
// The gain-tuning parameter of `kind`, clamped to its checked limits and
// truncated toward zero (given back through `value`).
int32_t WriteParameterClamped(int16_t axis, int kind, double* value);
int32_t ReadParameterAsDouble(int16_t axis, int kind, double* value);
int32_t ReadInertiaQuotient(int16_t axis, double* quotient);

// ---- fixed settings and trace areas ----
int32_t WriteFixedParameter(int16_t axis, int32_t number, int32_t value);
int32_t ReadFixedParameter(int16_t axis, int32_t number, int32_t* value);
int32_t ReadTraceArea(int16_t axis, int area, int32_t offset, int32_t count, int32_t values[]);
int32_t WriteTraceArea(int16_t axis, int area, int32_t offset, int32_t count, const int32_t values[]);

// ---- offsets and gains (asynchronous reads) ----
int32_t ReadTracebackEntry(int16_t axis, int index, int32_t* code);
int32_t ReadReferenceOffsets(int16_t axis, int32_t* speed, int32_t* torque);
int32_t ReadSpeedReferenceOffset(int16_t axis, int32_t* value);
int32_t ReadTorqueReferenceOffset(int16_t axis, int32_t* value);
int32_t ReadMonitorZero(int16_t axis, int channel, int32_t* value);
int32_t ReadMonitorGain(int16_t axis, int channel, int32_t* value);
int32_t ReadCurrentOffsets(int16_t axis, int32_t* u, int32_t* v);
int32_t ReadCurrentOffset(int16_t axis, int channel, int32_t* value);

// ---- write protection ----
int32_t ReadProtectionStatus(int16_t axis, int32_t* locked);
int32_t WriteProtection(int16_t axis, int which);
int32_t WriteProtectionCode(int16_t axis, int32_t code, int32_t* settleMs);

}  // namespace tvz
