/*
 * Keeps the process-wide servo records and settings, and answers axis questions from them. The two
 * records share one mutex, while the axis limit, language and port index are separate atomics. No
 * lock spans both groups, so a reader running alongside ResetLibraryState can meet cleared records
 * together with the old axis limit.
 */
#include "servolib/LibraryState.h"

#include <atomic>
#include <mutex>

#include "platform/process/Forked.h"

namespace tvz {
namespace {

platform::process::ForkSafeMutex servoMutex;  // guards selectedServo and dummyServo
TvServoRecord selectedServo{};
TvServoRecord dummyServo{};
std::atomic<uint16_t> axisLimit{0};
std::atomic<int16_t> language{0};
std::atomic<int16_t> openPortIndex{0};

}  // namespace

void SetSelectedServo(const TvServoRecord& record) {
    std::lock_guard lock(servoMutex);
    selectedServo = record;
}

TvServoRecord GetSelectedServo() {
    std::lock_guard lock(servoMutex);
    return selectedServo;
}

void SetDummyServo(const TvServoRecord& record) {
    std::lock_guard lock(servoMutex);
    dummyServo = record;
    dummyServo.axis = TV_DUMMY_AXIS;
}

TvServoRecord GetDummyServo() {
    std::lock_guard lock(servoMutex);
    return dummyServo;
}

void SetAxisLimit(uint16_t limit) {
    axisLimit.store(limit);
}

uint16_t GetAxisLimit() {
    return axisLimit.load();
}

void SetLanguage(int16_t value) {
    language.store(value);
}

int16_t GetLanguage() {
    return language.load();
}

void SetOpenPortIndex(int16_t index) {
    openPortIndex.store(index);
}

int16_t GetOpenPortIndex() {
    return openPortIndex.load();
}

bool IsAxisInRange(int16_t axis) {
    // The limit itself is allowed: with a limit of 15, axis 15 passes and 16 fails. The cast turns
    // -1 into 65535, which fails too.
    return static_cast<uint16_t>(axis) <= axisLimit.load();
}

bool IsSelectedAxis(int16_t axis) {
    std::lock_guard lock(servoMutex);
    return selectedServo.axis == axis;
}

int32_t GetModelFamily(int16_t axis) {
    std::lock_guard lock(servoMutex);
    // Tested first, so -1 gives the dummy's id whatever axis the selected record holds. Both
    // records are read under one lock.
    if (axis == TV_DUMMY_AXIS) return dummyServo.servo_id;
    if (axis == selectedServo.axis) return selectedServo.servo_id;
    return kUnknownFamily;
}

TvServoRecord ServoRecordOf(int16_t axis) {
    return IsDummyAxis(axis) ? GetDummyServo() : GetSelectedServo();
}

void ResetLibraryState() {
    {
        std::lock_guard lock(servoMutex);
        selectedServo = {};
        dummyServo = {};
    }
    axisLimit.store(0);
    language.store(0);
    openPortIndex.store(0);
}

}  // namespace tvz
