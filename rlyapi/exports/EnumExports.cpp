// Enumeration exports.

#include "frame/ExportCall.h"
#include "frame/RlyapiApp.h"
#include "rlyapi.h"

using rlyapi::PointerValue;
using rlyapi::RunExport;
using rlyapi::TextArgument;

namespace {

// The two point enumerations differ only in the name they trace under.
RLYRESULT enumPoints(const char* name, uint16_t hProject, const char* lpszFilter,
                     RLYPOINTSENUMPROC lpfnPointsEnumProc, intptr_t lParam) {
    // The name serves twice: RunExport gets it as the export's name and the first trace line
    // prints it. Each caller must therefore pass its own exported name, or the log would credit
    // the call to the other one.
    return RunExport(name, [&] {
        // The name is passed as an argument to %s and not as the format, so its characters are
        // never read as format directives.
        rly::TraceFunction("%s\n", name);
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszFilter = %s\n", TextArgument(lpszFilter).c_str());
        // A function pointer does not convert to a void pointer implicitly, so the callback is
        // cast before PointerValue can turn it into a number for the log. The call below still
        // gets the typed pointer.
        rly::TraceParameter("   lpfnPointsEnumProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpfnPointsEnumProc)));
        // The cast to unsigned long matches %lX and may narrow a 64-bit value where long has 32
        // bits. That touches the log alone; the enumeration receives lParam in full.
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return CRlyapiApp::Get().EnumPoints(hProject, lpszFilter, lpfnPointsEnumProc, lParam);
    });
}

// The argument lines of the enumerations over a PLC definition's data location.
void traceLocationArguments(const char* name, uint16_t hProject, const char* lpszPLC,
                            const char* lpszDataLocation, const char* procName, const void* proc,
                            intptr_t lParam) {
    // Runs inside the caller's RunExport lambda, before the enumeration starts, and only writes
    // the log. It makes no call on the application object, so each caller still has to start its
    // own enumeration.
    rly::TraceFunction("%s\n", name);
    rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
    rly::TraceParameter("   lpszPLC = %s\n", TextArgument(lpszPLC).c_str());
    rly::TraceParameter("   lpszDataLocation = %s\n", TextArgument(lpszDataLocation).c_str());
    // The callback's parameter name is passed in so that the log shows the name used by the export
    // itself. With procName "lpfnModifierEnumProc" and address 0x00401000 the line reads
    // lpfnModifierEnumProc = 00401000.
    rly::TraceParameter("   %s = %08lX\n", procName, PointerValue(proc));
    rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
}

}  // namespace

// Traces the callback and lParam, then passes both on unchanged with the project handle. There is
// no filter argument, unlike the point enumerations.
extern "C" RLYRESULT RLYEnumPLCs(uint16_t hProject, RLYPLCSENUMPROC lpfnPLCsEnumProc, intptr_t lParam) {
    return RunExport("RLYEnumPLCs", [&] {
        rly::TraceFunction("RLYEnumPLCs\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpfnPLCsEnumProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpfnPLCsEnumProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return CRlyapiApp::Get().EnumPLCs(hProject, lpfnPLCsEnumProc, lParam);
    });
}

// Delegates to enumPoints, which does both the RunExport wrapping and the tracing; wrapping the
// call here again would nest two RunExport calls.
extern "C" RLYRESULT RLYEnumPoints(uint16_t hProject, const char* lpszFilter,
                                   RLYPOINTSENUMPROC lpfnPointsEnumProc, intptr_t lParam) {
    return enumPoints("RLYEnumPoints", hProject, lpszFilter, lpfnPointsEnumProc, lParam);
}

// Reaches the same EnumPoints call as RLYEnumPoints with the same arguments, so a change in
// enumPoints affects both exports.
extern "C" RLYRESULT RLYEnumPointsEx(uint16_t hProject, const char* lpszFilter,
                                     RLYPOINTSENUMPROC lpfnPointsEnumProc, intptr_t lParam) {
    return enumPoints("RLYEnumPointsEx", hProject, lpszFilter, lpfnPointsEnumProc, lParam);
}

// Needs no project handle. The callback and lParam come before the device text, whereas the
// project enumerations put the callback last but one; the device is passed on to EnumNetworkTypes
// as received.
extern "C" RLYRESULT RLYEnumNetworkTypes(RLYNETWORKENUMPROC lpfnNetworkEnumProc, intptr_t lParam,
                                         const char* lpszDevice) {
    return RunExport("RLYEnumNetworkTypes", [&] {
        rly::TraceFunction("RLYEnumNetworkTypes\n");
        rly::TraceParameter("   lpfnNetworkEnumProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpfnNetworkEnumProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        rly::TraceParameter("   lpszDevice = %s\n", TextArgument(lpszDevice).c_str());
        return CRlyapiApp::Get().EnumNetworkTypes(lpfnNetworkEnumProc, lParam, lpszDevice);
    });
}

// The callback and lParam are the whole input: neither a project nor a device narrows this
// enumeration.
extern "C" RLYRESULT RLYEnumPLCDeviceTypes(RLYDEVENUMPROC lpDevEnumProc, intptr_t lParam) {
    return RunExport("RLYEnumPLCDeviceTypes", [&] {
        rly::TraceFunction("RLYEnumPLCDeviceTypes\n");
        rly::TraceParameter("   lpDevEnumProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpDevEnumProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return CRlyapiApp::Get().EnumPLCDeviceTypes(lpDevEnumProc, lParam);
    });
}

// Has the argument order of RLYEnumNetworkTypes, callback first and device last, but a different
// callback type. The distinct types let the compiler reject a callback meant for the other
// enumeration.
extern "C" RLYRESULT RLYEnumPLCModes(RLYPLCMODEENUMPROC lpModeEnumProc, intptr_t lParam,
                                     const char* lpszDevice) {
    return RunExport("RLYEnumPLCModes", [&] {
        rly::TraceFunction("RLYEnumPLCModes\n");
        rly::TraceParameter("   lpModeEnumProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpModeEnumProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        rly::TraceParameter("   lpszDevice = %s\n", TextArgument(lpszDevice).c_str());
        return CRlyapiApp::Get().EnumPLCModes(lpModeEnumProc, lParam, lpszDevice);
    });
}

// Shares its tracing with RLYEnumModifiers but makes its own EnumDataTypes call, because the two
// take different callback types.
extern "C" RLYRESULT RLYEnumDataTypes(uint16_t hProject, const char* lpszPLC, const char* lpszDataLocation,
                                      RLYDATATYPEENUMPROC lpfnDataTypeEnumProc, intptr_t lParam) {
    return RunExport("RLYEnumDataTypes", [&] {
        // The helper takes the callback as const void*, which lets one function log both callback
        // types. The cast copy is for the log; the typed pointer goes to the enumeration.
        traceLocationArguments("RLYEnumDataTypes", hProject, lpszPLC, lpszDataLocation,
                               "lpfnDataTypeEnumProc", reinterpret_cast<const void*>(lpfnDataTypeEnumProc),
                               lParam);
        return CRlyapiApp::Get().EnumDataTypes(hProject, lpszPLC, lpszDataLocation, lpfnDataTypeEnumProc,
                                               lParam);
    });
}

// Follows RLYEnumDataTypes step by step: the project, PLC and data location are the same inputs,
// and the callback type and final call differ. The name and procName strings must be changed
// together with the export when this body is copied.
extern "C" RLYRESULT RLYEnumModifiers(uint16_t hProject, const char* lpszPLC, const char* lpszDataLocation,
                                      RLYADDRMODIFIERENUMPROC lpfnModifierEnumProc, intptr_t lParam) {
    return RunExport("RLYEnumModifiers", [&] {
        traceLocationArguments("RLYEnumModifiers", hProject, lpszPLC, lpszDataLocation,
                               "lpfnModifierEnumProc", reinterpret_cast<const void*>(lpfnModifierEnumProc),
                               lParam);
        return CRlyapiApp::Get().EnumModifiers(hProject, lpszPLC, lpszDataLocation, lpfnModifierEnumProc,
                                               lParam);
    });
}

// Takes a PLC handle where most exports here take a project handle. Both are uint16_t, so the
// compiler cannot tell them apart and a mixed-up handle compiles.
extern "C" RLYRESULT RLYEnumDeviceData(uint16_t hPLC, const char* lpszDevice, const char* lpszFilter,
                                       uint16_t wFlags, RLYDEVICEDATAENUMPROC lpfnDeviceDataEnumProc,
                                       intptr_t lParam) {
    return RunExport("RLYEnumDeviceData", [&] {
        rly::TraceFunction("RLYEnumDeviceData\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        rly::TraceParameter("   lpszDevice = %s\n", TextArgument(lpszDevice).c_str());
        rly::TraceParameter("   lpszFilter = %s\n", TextArgument(lpszFilter).c_str());
        // The flags are logged in hexadecimal so that single bits can be read off: 0x0101 prints
        // as 0101, not as 257.
        rly::TraceParameter("   wFlags = %04X\n", static_cast<unsigned>(wFlags));
        rly::TraceParameter("   lpfnDeviceDataEnumProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpfnDeviceDataEnumProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return CRlyapiApp::Get().EnumDeviceData(hPLC, lpszDevice, lpszFilter, wFlags, lpfnDeviceDataEnumProc,
                                                lParam);
    });
}
