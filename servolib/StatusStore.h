#pragma once

// The library's status store: the last-error value, the 256 state flags
// that gate every export, and the 32 status slots through which threads
// report their progress and outcome.
//
// The last error and the flags are single atomic words: each flag is
// written by the export that owns it and read by others. Each slot has its
// own mutex; no caller holds two of them.

#include <cstdint>

#include "servolib/include/tvzelta.h"

namespace tvz {

// Flags with a fixed meaning (the families of later operations number theirs alike).
enum Flag : int {
    kFlagDummyFamily = 0,
    kFlagInitialised = 1,
    kFlagPortOpen = 2,
    kFlagServoSelected = 3,
    kFlagMonitorConnection = 4,
    kFlagDummySelected = 5,
    kFlagAlarmMonitor = 6,
    kFlagExclusive = 10,
    kFlagStopKeepAlive = 60,
    kFlagStopAlarmMonitor = 61,
    kFlagGroupPolling = 70,  // + group index 0 ... 9
    kFlagGroupStop = 80,     // + group index
    kFlagGroupDefined = 90,  // + group index
    kFlagInputTable = 100,
    kFlagOutputTable = 101,
};

// Status slots in use here.
enum Slot : int { kSlotAutoDetect = 0, kSlotAlarmMonitor = 1 };

inline constexpr int kSlotCount = 32;

void StoreLastError(int32_t code);
int32_t LoadLastError();

// Flags 256 and above do nothing when set and test clear.
void SetStateFlag(int n, bool on);
bool TestStateFlag(int n);

// Slot indices of 32 or more are ignored by the writers; the readers then
// give state 0 and a zeroed record.
void SetSlotState(int i, int32_t state);
void SetSlotStatus(int i, int32_t value, int32_t state);
int32_t GetSlotState(int i);
TvStatusRecord GetSlotStatus(int i);

// The worker state that a final result maps to: 0 done, link failures 5,
// a refusal 6, anything else 7.
int32_t WorkerStateOf(int32_t result);

// Back to the state after load (last error 0, flags clear, slots zero).
void ResetStatusStore();

}  // namespace tvz
