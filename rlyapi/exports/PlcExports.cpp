// PLC connection, command and mode exports.

#include "frame/ExportCall.h"
#include "frame/RlyapiApp.h"
#include "rlyapi.h"

using rlyapi::PointerValue;
using rlyapi::RunExport;
using rlyapi::TextArgument;

// The arguments are traced first and then handed on unchanged, so the trace already holds them if
// the open fails or takes long. Nothing is checked here, null pointers included; the answer is
// whatever OpenPLC returns.
extern "C" RLYRESULT RLYOpenPLC(uint16_t hProject, char* lpszPLCName, uint16_t wMode, uint16_t* lphPLC) {
    return RunExport("RLYOpenPLC", [&] {
        rly::TraceFunction("RLYOpenPLC\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPLCName = %s\n", TextArgument(lpszPLCName).c_str());
        // Modes are traced as four hex digits, which covers the whole 16-bit range: 2 prints as
        // 0002 and 65535 as FFFF. Handles are traced in decimal.
        rly::TraceParameter("   wMode = %04X\n", static_cast<unsigned>(wMode));
        rly::TraceParameter("   lphPLC = %08lX\n", PointerValue(lphPLC));
        return CRlyapiApp::Get().OpenPLC(hProject, lpszPLCName, wMode, lphPLC);
    });
}

extern "C" RLYRESULT RLYOpenPLCEx(uint16_t hProject, char* lpszPLCName, uint16_t wMode, uint16_t* lphPLC,
                                  uint32_t* lpdwRunMode, char* lpszConfiguration) {
    return RunExport("RLYOpenPLCEx", [&] {
        rly::TraceFunction("RLYOpenPLCEx\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPLCName = %s\n", TextArgument(lpszPLCName).c_str());
        rly::TraceParameter("   wMode = %04X\n", static_cast<unsigned>(wMode));
        rly::TraceParameter("   lphPLC = %08lX\n", PointerValue(lphPLC));
        rly::TraceParameter("   lpdwRunMode = %08lX\n", PointerValue(lpdwRunMode));
        // Unlike the PLC name, this buffer is traced by address, because its content on entry need
        // not be terminated text. No length comes with it, so its size cannot be checked from the
        // arguments.
        rly::TraceParameter("   lpszConfiguration = %08lX\n", PointerValue(lpszConfiguration));
        return CRlyapiApp::Get().OpenPLCEx(hProject, lpszPLCName, wMode, lphPLC, lpdwRunMode,
                                           lpszConfiguration);
    });
}

// Works on a PLC handle the caller already holds, so there is no name and no lphPLC here. The run
// mode and configuration pointers are passed on in the same order as in RLYOpenPLCEx.
extern "C" RLYRESULT RLYChangePLCNode(uint16_t hPLC, uint16_t wNode, uint32_t* lpdwRunMode,
                                      char* lpszConfiguration) {
    return RunExport("RLYChangePLCNode", [&] {
        rly::TraceFunction("RLYChangePLCNode\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        rly::TraceParameter("   wNode = %d\n", static_cast<int>(wNode));
        rly::TraceParameter("   lpdwRunMode = %08lX\n", PointerValue(lpdwRunMode));
        rly::TraceParameter("   lpszConfiguration = %08lX\n", PointerValue(lpszConfiguration));
        return CRlyapiApp::Get().ChangePLCNode(hPLC, wNode, lpdwRunMode, lpszConfiguration);
    });
}

extern "C" RLYRESULT RLYClosePLC(uint16_t hPLC) {
    return RunExport("RLYClosePLC", [&] {
        rly::TraceFunction("RLYClosePLC\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        // The handle is passed by value, so the caller's own copy still holds the old number after
        // the close and must not be taken as a sign that the PLC is open.
        return CRlyapiApp::Get().ClosePLC(hPLC);
    });
}

extern "C" RLYRESULT RLYChangePLCOnline(uint16_t hPLC, const char* lpszNewConfig, char* lpszOldConfig,
                                        uint16_t wNewMode, uint16_t* lpwOldMode) {
    return RunExport("RLYChangePLCOnline", [&] {
        rly::TraceFunction("RLYChangePLCOnline\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        // The new configuration is input and is traced as text, while the old one is a place to
        // write to and is traced by address. The same split holds for the modes: wNewMode by
        // value, lpwOldMode by address.
        rly::TraceParameter("   lpszNewConfig = %s\n", TextArgument(lpszNewConfig).c_str());
        rly::TraceParameter("   lpszOldConfig = %08lX\n", PointerValue(lpszOldConfig));
        rly::TraceParameter("   wNewMode = %04X\n", static_cast<unsigned>(wNewMode));
        rly::TraceParameter("   lpwOldMode = %08lX\n", PointerValue(lpwOldMode));
        return CRlyapiApp::Get().ChangePLCOnline(hPLC, lpszNewConfig, lpszOldConfig, wNewMode, lpwOldMode);
    });
}

extern "C" RLYRESULT RLYPLCCommand(uint16_t hPLC, uint16_t wCommand, RLYPARAMETERBLOCK* lpParameters,
                                   uint16_t wLength, RLYCOMMANDPROC lpCommandProc, intptr_t lParam) {
    return RunExport("RLYPLCCommand", [&] {
        rly::TraceFunction("RLYPLCCommand\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        rly::TraceParameter("   wCommand = %d\n", static_cast<int>(wCommand));
        rly::TraceParameter("   lpParameters = %08lX\n", PointerValue(lpParameters));
        rly::TraceParameter("   wLength = %d\n", static_cast<int>(wLength));
        // A function pointer does not convert to const void* implicitly, so the cast is needed
        // before PointerValue can take it. It serves the trace only; the typed pointer is what
        // goes to PLCCommand.
        rly::TraceParameter("   lpCommandProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpCommandProc)));
        // lParam is the caller's own value. The cast affects the trace alone: where unsigned long
        // has 32 bits the upper half of a 64-bit value is missing from the line, yet PLCCommand
        // still receives it whole.
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        // wLength appears in the trace but is not among the arguments handed on here.
        return CRlyapiApp::Get().PLCCommand(hPLC, wCommand, lpParameters, lpCommandProc, lParam);
    });
}

// Not a wider form of RLYPLCCommand: it takes no procedure, lParam or length, and goes to
// WaitingCommand instead of PLCCommand. Results come back through lppResults, a pointer to the
// caller's block pointer.
extern "C" RLYRESULT RLYPLCCommandEx(uint16_t hPLC, uint16_t wCommand, RLYPARAMETERBLOCK* lpParameters,
                                     RLYPARAMETERBLOCK** lppResults) {
    return RunExport("RLYPLCCommandEx", [&] {
        rly::TraceFunction("RLYPLCCommandEx\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        rly::TraceParameter("   wCommand = %d\n", static_cast<int>(wCommand));
        rly::TraceParameter("   lpParameters = %08lX\n", PointerValue(lpParameters));
        rly::TraceParameter("   lppResults = %08lX\n", PointerValue(lppResults));
        return CRlyapiApp::Get().WaitingCommand(hPLC, wCommand, lpParameters, lppResults);
    });
}

extern "C" RLYRESULT RLYGetPLCMode(uint16_t hPLC, uint32_t* lpdwMode, RLYPLCMODEPROC lpfnPLCModeProc,
                                   intptr_t lParam) {
    return RunExport("RLYGetPLCMode", [&] {
        rly::TraceFunction("RLYGetPLCMode\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        rly::TraceParameter("   lpdwMode = %08lX\n", PointerValue(lpdwMode));
        rly::TraceParameter("   lpfnPLCModeProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpfnPLCModeProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        // The caller can supply a variable, a procedure or both; all are passed on as given, and
        // the choice between them is left to GetPLCMode.
        return CRlyapiApp::Get().GetPLCMode(hPLC, lpdwMode, lpfnPLCModeProc, lParam);
    });
}

// The mode is 16 bits wide here but 32 bits in RLYGetPLCMode, so a value read there does not
// always fit: 0x00010002 would arrive as 0002.
extern "C" RLYRESULT RLYSetPLCMode(uint16_t hPLC, uint16_t wMode) {
    return RunExport("RLYSetPLCMode", [&] {
        rly::TraceFunction("RLYSetPLCMode\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        rly::TraceParameter("   wMode = %04X\n", static_cast<unsigned>(wMode));
        return CRlyapiApp::Get().SetPLCMode(hPLC, wMode);
    });
}
