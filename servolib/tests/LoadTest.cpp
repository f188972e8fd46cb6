// The library as its host meets it: libtvzelta.so loaded by absolute path,
// its exports bound by name, a servo selected on the simulated drive and a
// parameter read; then the library unloaded while a poller and a trace
// still run, and loaded again.

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "platform/loader/Library.h"
#include "platform/serial/PortMap.h"
#include "servolib/include/tvzelta.h"
#include "simulators/drive/DriveServer.h"
#include "testing/LibraryLife.h"
#include "testing/TestRoot.h"

namespace {

// Declares a local pointer with the export's own name, typed by the header's declaration. decltype
// does not evaluate its operand, so the test needs no link to the library. The :: is needed
// because the new local already hides the global name within its own initializer.
#define TVZ_BIND(name) auto name = library.function<decltype(&::name)>(#name)

// What a host does with the library before it frees it without ending
// anything: a servo selected, a parameter read, the alarm monitor and a
// trace that the drive never finishes left running.
void driveAndLeaveRunning(platform::loader::Library& library, drivesim::DriveServer& server, int16_t port) {
    // From here on these names mean the pointers into this one load. They die with the library, so
    // they stay local to the function.
    TVZ_BIND(TvGetLastError);
    TVZ_BIND(TvDLLInitialAPI);
    TVZ_BIND(TvDLLGetAPIVer);
    TVZ_BIND(TvConnectRSOpenComm);
    TVZ_BIND(TvConnectDetectServo);
    TVZ_BIND(TvConnectSelectServo);
    TVZ_BIND(TvGetPrmValue);
    TVZ_BIND(TvStartAlarmMonitor);
    TVZ_BIND(TvTraceBegin);
    TVZ_BIND(TvTraceStartTrace);
    // Checked together before the first call, since calling a name that did not resolve would
    // crash the test. A failed ASSERT leaves only this function, which is why the caller wraps it
    // in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(TvGetLastError && TvDLLInitialAPI && TvDLLGetAPIVer && TvConnectRSOpenComm &&
                TvConnectDetectServo && TvConnectSelectServo && TvGetPrmValue && TvStartAlarmMonitor &&
                TvTraceBegin && TvTraceStartTrace);
    EXPECT_EQ(library.symbol("Resident"), nullptr) << "only the header's functions are exported";

    float version = 0;
    ASSERT_TRUE(TvDLLGetAPIVer(&version));
    EXPECT_GE(version, 0.0f);
    int32_t code = 0;
    // The order matters from here: initialise, open the port, detect the servo, then select the
    // record that detection filled in. Reading a parameter and starting the monitor come after the
    // selection.
    ASSERT_TRUE(TvDLLInitialAPI(TV_LANGUAGE_ENGLISH));
    ASSERT_TRUE(TvConnectRSOpenComm(port, 19200));
    TvServoRecord servo{};
    ASSERT_TRUE(TvConnectDetectServo(0, &servo));
    // The comma operator fetches the error code first and then streams it. The message is built
    // only when the assertion fails, so the extra call does not touch a passing run.
    ASSERT_TRUE(TvConnectSelectServo(&servo)) << (TvGetLastError(&code), code);
    // Starts at -1, so a call that reports success without writing anything is caught by the
    // comparison below.
    int32_t value = -1;
    ASSERT_TRUE(TvGetPrmValue(0, 0, 0x103, &value));
    // The value that came over the link is compared with the simulator's own register, so the test
    // does not depend on what the drive holds for Pn103.
    EXPECT_EQ(value, *server.withDrive([](drivesim::Drive& d) { return d.model().read(0x0103); }));
    // Left running on purpose: it is the poller that the unload has to stop.
    ASSERT_TRUE(TvStartAlarmMonitor(0));
    // A trace the drive never finishes.
    server.withDrive(
        [](drivesim::Drive& d) { return d.model().functions().settings().traceReads = 1 << 30; });
    ASSERT_TRUE(TvTraceBegin(0));
    // No stop, end, close or exit follows. The caller lets the library go in this state, and the
    // clean-up is left to the unload.
    ASSERT_TRUE(TvTraceStartTrace(0));
}

// A fresh load knows nothing of the last: no error, not initialised, no
// port open.
void startsAfresh(platform::loader::Library& library, int16_t port) {
    // Bound anew, because the pointers of the first load point into code that has been unmapped
    // and the new load may lie elsewhere.
    TVZ_BIND(TvGetLastError);
    TVZ_BIND(TvDLLInitialAPI);
    TVZ_BIND(TvDLLExitAPI);
    TVZ_BIND(TvConnectRSOpenComm);
    TVZ_BIND(TvConnectRSCloseComm);
    ASSERT_TRUE(TvGetLastError && TvDLLInitialAPI && TvDLLExitAPI && TvConnectRSOpenComm &&
                TvConnectRSCloseComm);
    // -1 differs from the 0 expected, so the check proves that the call wrote the code. It runs
    // before TvDLLInitialAPI, which shows that the last error can be asked for without
    // initialising, and that nothing is left over from the first load.
    int32_t code = -1;
    ASSERT_TRUE(TvGetLastError(&code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(TvDLLInitialAPI(TV_LANGUAGE_ENGLISH)) << (TvGetLastError(&code), code);
    // The same port as before: the first load never closed it, so opening it here also shows that
    // the unload let it go.
    EXPECT_TRUE(TvConnectRSOpenComm(port, 19200)) << (TvGetLastError(&code), code);
    // Undone in the reverse order of the calls above, the port before the library, unlike the
    // first load, which was left as it stood.
    EXPECT_TRUE(TvConnectRSCloseComm(port));
    EXPECT_TRUE(TvDLLExitAPI());
}

// Unloading stops the keep-alive, the alarm monitor, the trace's worker and
// the comm thread, and takes the library and its model database library out
// of the process, as a host that loads it for each dialog needs.
TEST(Load, AHostDrivesTheLibraryByNameFreesItAndLoadsItAgain) {
    std::string error;
    const auto catalog = drivesim::DriveCatalog::load(drivesim::DriveCatalog::shippedFile(), error);
    ASSERT_TRUE(catalog) << error;
    // The server outlives both loads, so the port stays the same, and the library's threads have a
    // drive to talk to until they are stopped.
    drivesim::DriveServer server(drivesim::DriveOptions{{}, *catalog});
    ASSERT_TRUE(server.isOpen()) << server.error();
    const auto port = platform::serial::portNumber(server.portName());
    // The port name need not map to a number, so the optional is checked before it is used. The
    // number is passed to the exports as an int16_t.
    ASSERT_TRUE(port && *port <= 9);

    const std::filesystem::path file = kivo::testing::binDir() / "libtvzelta.so";
    // Counted after the server has started and before the library is loaded, so the server's own
    // threads belong to the base and any surplus later is the library's.
    const std::size_t threads = kivo::testing::threadCount();
    {
        // The inner block sets the moment of unloading: the library is freed when this object is
        // destroyed at the closing brace, with the monitor and the trace still running.
        platform::loader::Library library(file);
        ASSERT_TRUE(library.isLoaded()) << library.error();
        ASSERT_NO_FATAL_FAILURE(driveAndLeaveRunning(library, server, static_cast<int16_t>(*port)));
        // Proves that the library really had threads running. Without this, the count returning to
        // the base after the unload would say nothing.
        ASSERT_GT(kivo::testing::threadCount(), threads);
    }
    // Must hold before the library counts as gone: a thread left behind would go on running in
    // code that is no longer mapped.
    EXPECT_TRUE(kivo::testing::threadCountReturnsTo(threads))
        << kivo::testing::threadCount() - threads << " threads left";
    // Freeing the handle is not enough: a reference held elsewhere would keep the file mapped, and
    // its static state would survive into the next load. The database library is checked too, as
    // it is loaded along with this one and has to leave with it.
    EXPECT_FALSE(kivo::testing::isResident(file));
    EXPECT_FALSE(kivo::testing::isResident(kivo::testing::binDir() / "libtvdbase.so"));

    // Loaded from the same path. As the first copy is out of the process, its statics are built
    // again and not reused, which is what startsAfresh relies on.
    platform::loader::Library library(file);
    ASSERT_TRUE(library.isLoaded()) << library.error();
    ASSERT_NO_FATAL_FAILURE(startsAfresh(library, static_cast<int16_t>(*port)));
}

// After the long operations every one of the library's 241 names is there.
TEST(Load, EveryNameResolves) {
    // Written out as plain strings and not taken from the header, so a function that is dropped or
    // renamed there still fails here. Hosts bind by these exact names.
    static const char* const kNames[] = {
        "TvGetLastError",
        "TvDLLInitialAPI",
        "TvDLLExitAPI",
        "TvDLLGetAPIVer",
        "TvDLLGetDBVer",
        "TvDLLGetDBDate",
        "TvConnectRSOpenComm",
        "TvConnectRSCloseComm",
        "TvConnectDetectServo",
        "TvConnectAutoDetectServo",
        "TvConnectAutoDetectServoMonitor",
        "TvConnectSelectServo",
        "TvConnectSelectDummy",
        "TvConnectSelectMonitor",
        "TvConnectReleaseServo",
        "TvConnectReleaseDummy",
        "TvConnectReleaseMonitor",
        "TvGetAlarmInfo",
        "TvGetAlarmNormalID",
        "TvGetAlarmMonitor",
        "TvStartAlarmMonitor",
        "TvStopAlarmMonitor",
        "TvGetCapacityNumber",
        "TvGetCapacityList",
        "TvGetServocellNumber",
        "TvGetServocellIdList",
        "TvGetServocellName",
        "TvGetQmodNumber",
        "TvGetQmodList",
        "TvGetHelpID",
        "TvGetFunctionSupport",
        "TvGetProductName",
        "TvGetProductValue",
        "TvGetRotationDir",
        "TvGetServoOn",
        "TvServoOn",
        "TvServoOff",
        "TvGetPrmNumber",
        "TvGetPrmIdList",
        "TvGetPrmInfo",
        "TvGetPrmNibbleInfo",
        "TvGetPrmValue",
        "TvSetPrmValue",
        "TvGetMonitorNumber",
        "TvGetMonitorID",
        "TvGetMonitorInfo",
        "TvMakeIOMonitorTable",
        "TvClearIOMonitorTable",
        "TvGetMonitorLogicalNameNumber",
        "TvGetMonitorLogicalName",
        "TvAddMonitorGroup",
        "TvModifyMonitorAction",
        "TvStartMonitor",
        "TvStopMonitor",
        "TvGetMonitorData",
        "TvFFTBegin",
        "TvFFTEnd",
        "TvFFTGetRefTypeNumber",
        "TvFFTGetCommandTypeNumber",
        "TvFFTGetRefTypeList",
        "TvFFTGetCommandTypeList",
        "TvFFTGetAmplitudeData",
        "TvFFTGetHelpID",
        "TvFFTGetSamplingCycle",
        "TvFFTGetPeriodRange",
        "TvFFTSetCondition",
        "TvFFTMakeRefData",
        "TvFFTTransferRefData",
        "TvFFTTransferRefDataMonitor",
        "TvFFTTransferRefAbort",
        "TvFFTServoOn",
        "TvFFTServoOff",
        "TvFFTStartVibration",
        "TvFFTStartVibrationComplete",
        "TvFFTGetVibrationStatus",
        "TvFFTTransferTraceData",
        "TvFFTTransferTraceDataMonitor",
        "TvFFTGetDataSize",
        "TvFFTGetFFTData",
        "TvFFTGetResonancePoint",
        "TvFFTReset",
        "TvTraceBegin",
        "TvTraceEnd",
        "TvTraceGetTraceSize",
        "TvTraceGetCycle",
        "TvTraceGetPeriodRange",
        "TvTraceGetTraceTypeNumber",
        "TvTraceGetTraceTypeList",
        "TvTraceGetIOTraceTypeNumber",
        "TvTraceGetIOTraceTypeList",
        "TvTraceGetTriggerTypeNumber",
        "TvTraceGetTriggerTypeList",
        "TvTraceSetTraceSetup",
        "TvTraceGetTraceSetup",
        "TvTraceStartTrace",
        "TvTraceStartTraceComplete",
        "TvTraceAbortTrace",
        "TvTraceTransferTraceData",
        "TvTraceTransferTraceDataMonitor",
        "TvTraceGetTraceData",
        "TvGainBegin",
        "TvGainEnd",
        "TvGainGetTuningModel",
        "TvGainGetControlType",
        "TvGainGetParameterNumber",
        "TvGainGetParameter",
        "TvGainGetHelpID",
        "TvGainGetOnePrmTuning",
        "TvGainSetKnownRes",
        "TvGainSetUnknownRes",
        "TvGainSetOnePrmTuning",
        "TvGainSetKnownResComplete",
        "TvGainSetUnknownResComplete",
        "TvGainSetOnePrmTuningComplete",
        "TvJogBegin",
        "TvJogEnd",
        "TvJogGetJogSpeedPrmID",
        "TvJogStart",
        "TvJogStop",
        "TvAlarmBegin",
        "TvAlarmEnd",
        "TvAlarmResetAlarm",
        "TvAlarmResetAlarmComplete",
        "TvAlarmClearATB",
        "TvAlarmClearATBComplete",
        "TvAlarmGetATBNumber",
        "TvAlarmGetATBAlarmID",
        "TvAdjAnalogRefAutoBegin",
        "TvAdjAnalogRefAutoEnd",
        "TvAdjAnalogRefAutoGetOffset",
        "TvAdjAnalogRefAutoStart",
        "TvAdjAnalogRefAutoStartComplete",
        "TvAdjCurrentDetectAutoBegin",
        "TvAdjCurrentDetectAutoEnd",
        "TvAdjCurrentDetectAutoGetOffset",
        "TvAdjCurrentDetectAutoStart",
        "TvAdjCurrentDetectAutoStartComplete",
        "TvAdjSpeedRefManualBegin",
        "TvAdjSpeedRefManualEnd",
        "TvAdjSpeedRefManualGetSpeed",
        "TvAdjSpeedRefManualGetSpeedMonitor",
        "TvAdjSpeedRefManualSetData",
        "TvAdjTorqueRefManualBegin",
        "TvAdjTorqueRefManualEnd",
        "TvAdjTorqueRefManualGetTorque",
        "TvAdjTorqueRefManualGetTorqueMonitor",
        "TvAdjTorqueRefManualSetData",
        "TvAdjAnalogMonZeroManualBegin",
        "TvAdjAnalogMonZeroManualEnd",
        "TvAdjAnalogMonZeroManualGetName",
        "TvAdjAnalogMonZeroManualSelectCh",
        "TvAdjAnalogMonZeroManualSetData",
        "TvAdjAnalogMonGainManualBegin",
        "TvAdjAnalogMonGainManualEnd",
        "TvAdjAnalogMonGainManualGetName",
        "TvAdjAnalogMonGainManualSelectCh",
        "TvAdjAnalogMonGainManualSetData",
        "TvAdjCurrentDetectManualBegin",
        "TvAdjCurrentDetectManualEnd",
        "TvAdjCurrentDetectManualSelectCh",
        "TvAdjCurrentDetectManualSetData",
        "TvOnlineATInertiaBegin",
        "TvOnlineATInertiaEnd",
        "TvOnlineATInertiaGetSource",
        "TvOnlineATInertiaGetDestination",
        "TvOnlineATInertiaGetMonitorInfo",
        "TvOnlineATInertiaStartMonitor",
        "TvOnlineATInertiaGetMonitor",
        "TvOnlineATInertiaStopMonitor",
        "TvOnlineATInertiaSetInertia",
        "TvOnlineATRigidityBegin",
        "TvOnlineATRigidityEnd",
        "TvOnlineATRigidityGetHelpID",
        "TvOnlineATRigidityGetPrmNumber",
        "TvOnlineATRigidityGetPrmIdList",
        "TvOnlineATRigidityGetSettingInfoNumber",
        "TvOnlineATRigidityGetSettingInfo",
        "TvOnlineATRigiditySetRigidity",
        "TvOnlineATRigiditySetComplete",
        "TvProductBegin",
        "TvProductEnd",
        "TvOriginSearchBegin",
        "TvOriginSearchStart",
        "TvOriginSearchAbort",
        "TvOriginSearchCompleteCheck",
        "TvOriginSearchEnd",
        "TvInertiaBegin",
        "TvInertiaEnd",
        "TvInertiaGetHelpID",
        "TvInertiaGetInertiaPrmID",
        "TvInertiaGetPrmType",
        "TvInertiaGetRefType",
        "TvInertiaSelectTuningWizard",
        "TvInertiaMakeRef",
        "TvInertiaTransferRef",
        "TvInertiaTransferRefMonitor",
        "TvInertiaTransferRefAbort",
        "TvInertiaServoOn",
        "TvInertiaServoOff",
        "TvInertiaStart",
        "TvInertiaStartComplete",
        "TvInertiaTransferData",
        "TvInertiaTransferDataMonitor",
        "TvInertiaStatus",
        "TvInertiaIdentifiedInertia",
        "TvUserPrmBegin",
        "TvUserPrmEnd",
        "TvUserPrmGetCtrlNumber",
        "TvUserPrmGetCtrlInfo",
        "TvUserPrmGetInitialSupport",
        "TvUserPrmInitialPrm",
        "TvUserPrmInitialPrmMonitor",
        "TvAbsoluteBegin",
        "TvAbsoluteEnd",
        "TvAbsoluteReset",
        "TvAbsoluteResetComplete",
        "TvNCTBegin",
        "TvNCTEnd",
        "TvNCTExecute",
        "TvNCTExecuteMonitor",
        "TvNCTGetHelpID",
        "TvNCTGetInertia",
        "TvNCTGetParameter",
        "TvNCTGainBegin",
        "TvNCTGainEnd",
        "TvNCTGainSetUnknownRes",
        "TvNCTGainGetControlType",
        "TvNCTGainGetHelpID",
        "TvNCTGainGetOnePrmTuning",
        "TvNCTGainSetKnownResComplete",
        "TvNCTGainSetOnePrmTuning",
        "TvNCTGainSetOnePrmTuningComplete",
        "TvNCTGainSetUnknownResComplete",
        "TvNCTGainGetParameter",
        "TvNCTGainSetKnownRes",
        "TvPassBegin",
        "TvPassEnd",
        "TvPassGetStatus",
        "TvPassLockServo",
        "TvPassUnlockServo",
        "TvPassSetPassword",
    };
    // Stops the build when a name is added or removed without the count being changed too. It
    // checks the length only: a name entered twice in place of another would pass.
    static_assert(std::size(kNames) == 241);
    platform::loader::Library library(kivo::testing::binDir() / "libtvzelta.so");
    ASSERT_TRUE(library.isLoaded()) << library.error();
    // EXPECT and not ASSERT, so that one run lists all the missing names instead of stopping at
    // the first. The symbols are only looked up, never called, so neither a drive nor a port is
    // needed.
    for (const char* name : kNames) EXPECT_NE(library.symbol(name), nullptr) << name;
}

}  // namespace
