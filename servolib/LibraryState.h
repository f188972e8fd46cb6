#pragma once

// What the library knows process-wide: the selected servo, the dummy
// servo, the axis limit, the language and the open port. Servo records are
// copied in and out under one mutex; the small numbers are atomic.

#include <cstdint>

#include "servolib/include/tvzelta.h"

namespace tvz {

inline constexpr int32_t kUnknownFamily = 0xFFFF;

void SetSelectedServo(const TvServoRecord& record);
TvServoRecord GetSelectedServo();
// Keeps the record with its axis set to -1.
void SetDummyServo(const TvServoRecord& record);
TvServoRecord GetDummyServo();

void SetAxisLimit(uint16_t limit);
uint16_t GetAxisLimit();
void SetLanguage(int16_t language);
int16_t GetLanguage();
void SetOpenPortIndex(int16_t index);
int16_t GetOpenPortIndex();

// The axis, read as unsigned 16-bit, is not above the axis limit (so -1
// never is).
bool IsAxisInRange(int16_t axis);
bool IsSelectedAxis(int16_t axis);
inline bool IsDummyAxis(int16_t axis) {
    return axis == TV_DUMMY_AXIS;
}
// The servo id of the dummy for -1, of the selected servo for its axis,
// kUnknownFamily for any other axis.
int32_t GetModelFamily(int16_t axis);
// The record of the dummy for -1, else of the selected servo.
TvServoRecord ServoRecordOf(int16_t axis);

// Back to the state after load.
void ResetLibraryState();

}  // namespace tvz
