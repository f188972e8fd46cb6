#pragma once

// Fixed facts about the drive that the model database does not hold:
// registers, the parameters of the tuning screens, trace quantities and IO
// signals per model family, texts and help topics. Lookups that depend on
// the model take the axis (GetModelFamily); text lookups take the language
// (1 Japanese, 2 English; another TV_ERR_LANGUAGE). Each gives 0 or a code.

#include <cstdint>
#include <string>

#include "servolib/include/tvzelta.h"

namespace tvz {

// ---- single values ----
inline constexpr uint16_t kAlarmRegister = 0x850A;
inline constexpr int32_t kAlarmNormalCode = 0x99;
inline constexpr uint16_t kTracebackBase = 0x8500;
inline constexpr int kTracebackStep = 1;
inline constexpr int kTracebackLength = 10;
inline constexpr int32_t kJogSpeedParameter = 0x304;
inline constexpr uint16_t kSpeedOffsetRegister = 0x850C;
inline constexpr uint16_t kTorqueOffsetRegister = 0x850D;
inline constexpr uint16_t kSpeedMonitorRegister = 0x8001;
inline constexpr uint16_t kTorqueMonitorRegister = 0x8002;
inline constexpr uint16_t kMonitorZeroRegisters[2] = {0x850E, 0x850F};
inline constexpr uint16_t kMonitorGainRegisters[2] = {0x8510, 0x8511};
inline constexpr uint16_t kCurrentOffsetRegisters[2] = {0x8512, 0x8513};  // U / channel 1, V / channel 2
inline constexpr uint16_t kOnlineInertiaRegister = 0x850B;
inline constexpr int32_t kInertiaRatioParameter = 0x103;
inline constexpr int kRigidityParameterCount = 6;
inline constexpr int32_t kRigidityParameters[kRigidityParameterCount] = {0x100, 0x101, 0x102,
                                                                         0x111, 0x112, 0x401};
inline constexpr int kRigidityLevelCount = kTracebackLength;
inline constexpr const char* kRigidityHelpPath = "zeltawin.chm::/rig_set.htm";
inline constexpr int kInertiaReferenceTypeCount = 3;
inline constexpr int kInertiaParameterTypeCount = 2;
struct InertiaParameterType {
    int32_t parameterId;
    int32_t value;
    int32_t flag;
};
inline constexpr InertiaParameterType kInertiaParameterTypes[kInertiaParameterTypeCount] = {{0x100, 40, 1},
                                                                                            {0x101, 2000, 0}};
inline constexpr int kControlModeCount = 12;
inline constexpr int kExcitationSignalKinds = 1;
inline constexpr int32_t kExcitationMaxAmplitude = 300;
inline constexpr const char* kMechanicalAnalysisHelpPath = "zeltawin.chm::/mca_set.htm";
struct GainControlType {
    int32_t parameterId;
    int16_t digit;
    int32_t value;
};
inline constexpr GainControlType kGainControlType{0x110, 3, 1};
inline constexpr double kGainConstants[3] = {150.0, 300.0, 300.0};
struct WriteProtectionSetting {
    uint16_t address;
    int32_t unlockValue;
    int32_t lockValue;
    int32_t settleMs;
};
inline constexpr WriteProtectionSetting kWriteProtection{0x2004, 0, 1, 100};

// ---- texts by language ----
// Signal numbers outside 0 ... 7 give the reserved-signal text.
int32_t AnalogMonitorSignalText(int16_t language, int32_t signal, std::string& text);
int32_t RigidityLevel(int16_t language, int index, int32_t* level, std::string& text);
int32_t OnlineInertiaMonitor(int16_t language, TvMonitorInfo* info);
int32_t InertiaReferenceType(int16_t language, int index, int32_t* type, std::string& text);
int32_t ControlMode(int16_t language, int index, std::string& text, int32_t* code);
// Texts the same in both languages, but another language is refused.
int32_t ExcitationSignalKind(int16_t language, int index, std::string& text, std::string& unit);
int32_t CommandWaveform(int16_t language, int index, std::string& text);

// ---- by model family ----
int32_t InertiaTuningWizard(int16_t axis, int32_t* wizard);
int32_t InertiaHelpPath(int16_t axis, int page, std::string& path);
int32_t NctParameterCount(int16_t axis, int32_t* count);
int32_t NctParameterId(int16_t axis, int index, int32_t* id);
int32_t NctHelpPath(int16_t axis, std::string& path);
int32_t GainParameterCount(int16_t axis, int32_t* count);
int32_t GainParameterId(int16_t axis, int index, int32_t* id);
int32_t GainParameterOfKind(int16_t axis, int kind, int32_t* id);
int32_t GainHelpPath(int16_t axis, std::string& path);

struct TraceQuantity {
    int32_t id;
    const char* name;
    const char* unit;
    int32_t fullScale;
};
struct TraceObject {
    int32_t id;
    int32_t registerCode;
    int32_t conversion;
};
struct TraceSignal {
    int32_t id;
    const char* name;
    int32_t registerCode;
    int32_t inverted;
};
int32_t TraceTypeCount(int16_t axis, int32_t* count);
int32_t TraceType(int16_t axis, int channel, int index, TraceQuantity* out);
int32_t TraceObjectById(int16_t axis, int32_t id, TraceObject* out);
int32_t TraceObjectByCode(int16_t axis, int32_t code, TraceObject* out);
int32_t IoTraceSignalCount(int16_t axis, int32_t* count);
int32_t IoTraceSignal(int16_t axis, int index, TraceSignal* out);
int32_t TraceSignalById(int16_t axis, int32_t id, TraceSignal* out);
int32_t TraceSignalByCode(int16_t axis, int32_t code, TraceSignal* out);
int32_t TriggerKindText(int index, std::string& text);

// The help topic of a screen (the axis is not used).
int32_t HelpTopicPath(int16_t topic, std::string& path);

}  // namespace tvz
