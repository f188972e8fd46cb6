#pragma once

// The servo drive library TVZELTA as the mechanical analysis uses it:
// loaded from the program's own folder by absolute path, and the 26 entry
// points of the analysis bound by name. Nothing is called through an entry
// that is not bound: a caller asks IsBound() first, and Missing() names
// what is not there (the library itself, or the entry points it lacks).
//
// One object per analysis dialog; the library is unloaded when it goes.
//
// GUI thread only: the dialog calls the library between its steps.

#include <QString>
#include <QStringList>

#include "platform/loader/Library.h"
#include "servolib/include/tvzelta.h"

// The analysis's entry points, in the order they are bound.
#define TVZELTA_ANALYSIS_ENTRIES(X)  \
    X(TvDLLInitialAPI)               \
    X(TvDLLExitAPI)                  \
    X(TvGetLastError)                \
    X(TvConnectRSOpenComm)           \
    X(TvConnectRSCloseComm)          \
    X(TvConnectDetectServo)          \
    X(TvConnectSelectServo)          \
    X(TvConnectReleaseServo)         \
    X(TvFFTBegin)                    \
    X(TvFFTEnd)                      \
    X(TvFFTGetAmplitudeData)         \
    X(TvFFTGetSamplingCycle)         \
    X(TvFFTGetPeriodRange)           \
    X(TvFFTSetCondition)             \
    X(TvFFTMakeRefData)              \
    X(TvFFTTransferRefData)          \
    X(TvFFTTransferRefDataMonitor)   \
    X(TvFFTServoOn)                  \
    X(TvFFTServoOff)                 \
    X(TvFFTStartVibration)           \
    X(TvFFTStartVibrationComplete)   \
    X(TvFFTTransferTraceData)        \
    X(TvFFTTransferTraceDataMonitor) \
    X(TvFFTGetDataSize)              \
    X(TvFFTGetFFTData)               \
    X(TvFFTGetResonancePoint)

class CTvZeltaLibrary {
public:
    // The library's file name in the program's folder.
    static constexpr const char* kFileName = "libtvzelta.so";

    // Loads `file` (a name without a folder: from the program's folder)
    // and binds every entry point it has.
    explicit CTvZeltaLibrary(const std::filesystem::path& file = kFileName);

    bool IsBound() const { return m_missing.isEmpty(); }
    // The library's path when it could not be loaded, else the names of
    // the entry points it lacks; empty when everything is bound.
    QStringList Missing() const { return m_missing; }

#define TVZELTA_ENTRY_MEMBER(name) decltype(&::name) name = nullptr;
    TVZELTA_ANALYSIS_ENTRIES(TVZELTA_ENTRY_MEMBER)
#undef TVZELTA_ENTRY_MEMBER

private:
    platform::loader::Library m_library;
    QStringList m_missing;
};
