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

// Flags with a fixed meaning.
enum Flag : int {
    kFlagDummyFamily = 0,  // the family now open works on the dummy servo
    kFlagInitialised = 1,
    kFlagPortOpen = 2,
    kFlagServoSelected = 3,
    kFlagMonitorConnection = 4,
    kFlagDummySelected = 5,
    kFlagAlarmMonitor = 6,
    kFlagInertiaMonitor = 7,
    kFlagAdjustPoller = 8,
    kFlagAdjustChannel = 9,
    kFlagExclusive = 10,
    // Families open between their Begin and End.
    kFlagJog = 11,
    kFlagAlarm = 12,
    kFlagAnalogRefAuto = 13,
    kFlagSpeedRefManual = 14,
    kFlagTorqueRefManual = 15,
    kFlagAnalogMonZero = 16,
    kFlagAnalogMonGain = 17,
    kFlagCurrentDetectAuto = 18,
    kFlagCurrentDetectManual = 19,
    kFlagRigidity = 20,
    kFlagOnlineInertia = 21,
    kFlagProduct = 22,
    kFlagOriginSearch = 23,
    kFlagInertia = 24,
    kFlagUserPrm = 25,
    kFlagAbsolute = 26,
    kFlagNct = 27,
    kFlagTrace = 28,
    kFlagDummyTrace = 29,
    kFlagAnalysis = 30,
    kFlagGain = 31,
    kFlagPass = 32,
    // Steps done.
    kFlagTraceSetUp = 50,
    kFlagTraceTaken = 51,
    kFlagTraceTransferred = 52,
    kFlagReferenceMade = 53,
    kFlagConditionSet = 54,
    kFlagReferenceTransferred = 55,
    kFlagVibrationDone = 56,
    kFlagResponseTransferred = 57,
    // Stop requests.
    kFlagStopKeepAlive = 60,
    kFlagStopAlarmMonitor = 61,
    kFlagStopInertiaMonitor = 62,
    kFlagStopReferenceTransfer = 63,
    kFlagStopAdjustPoller = 64,
    kFlagStopTrace = 65,
    kFlagGroupPolling = 70,  // + group index 0 ... 9
    kFlagGroupStop = 80,     // + group index
    kFlagGroupDefined = 90,  // + group index
    kFlagInputTable = 100,
    kFlagOutputTable = 101,
};

// Status slots.
enum Slot : int {
    kSlotAutoDetect = 0,
    kSlotAlarmMonitor = 1,
    kSlotAlarmReset = 2,
    kSlotTracebackClear = 3,
    kSlotAnalogRefAuto = 4,
    kSlotSpeedPoller = 5,
    kSlotTorquePoller = 6,
    kSlotCurrentDetectAuto = 7,
    kSlotRigidity = 8,
    kSlotInertiaMonitor = 9,
    kSlotInertiaReference = 10,
    kSlotInertiaRun = 11,
    kSlotInertiaData = 12,
    kSlotParameterInit = 13,
    kSlotAbsoluteReset = 14,
    kSlotNct = 15,
    kSlotTraceRun = 16,
    kSlotTraceData = 17,
    kSlotAnalysisReference = 18,
    kSlotVibration = 19,
    kSlotAnalysisResponse = 20,
    kSlotGainKnown = 21,
    kSlotGainUnknown = 22,
    kSlotGainTuning = 23,
};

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
