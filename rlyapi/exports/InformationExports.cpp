// PLC information, status and validation exports, and the physical address exports.

#include "frame/ExportCall.h"
#include "frame/RlyapiApp.h"
#include "rlyapi.h"

using rlyapi::PointerValue;
using rlyapi::RunExport;
using rlyapi::TextArgument;

// Goes from an open PLC handle back to a project handle and key, both delivered through pointers.
extern "C" RLYRESULT RLYGetOpenPLCInfo(uint16_t hPLC, uint16_t* lphProject, char* lpszKey) {
    return RunExport("RLYGetOpenPLCInfo", [&] {
        rly::TraceFunction("RLYGetOpenPLCInfo\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        // The two outputs are logged as addresses, because their contents are not set yet when the
        // trace is written. Logging the key as text here would read a buffer the caller may not
        // have filled.
        rly::TraceParameter("   lphProject = %08lX\n", PointerValue(lphProject));
        rly::TraceParameter("   lpszKey = %08lX\n", PointerValue(lpszKey));
        return CRlyapiApp::Get().GetOpenPLCInfo(hPLC, lphProject, lpszKey);
    });
}

// The key is the input, and the name, configuration and comment are buffers to fill. No lengths
// come with the buffers, so the caller has to know how large each must be.
extern "C" RLYRESULT RLYGetPLCInfo(uint16_t hProject, const char* lpszKey, char* lpszName, char* lpszConfig,
                                   char* lpszComment) {
    return RunExport("RLYGetPLCInfo", [&] {
        rly::TraceFunction("RLYGetPLCInfo\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        // The const key is logged as text and the three buffers after it as addresses, so the log
        // itself shows which arguments are inputs.
        rly::TraceParameter("   lpszKey = %s\n", TextArgument(lpszKey).c_str());
        rly::TraceParameter("   lpszName = %08lX\n", PointerValue(lpszName));
        rly::TraceParameter("   lpszConfig = %08lX\n", PointerValue(lpszConfig));
        rly::TraceParameter("   lpszComment = %08lX\n", PointerValue(lpszComment));
        return CRlyapiApp::Get().GetPLCInfo(hProject, lpszKey, lpszName, lpszConfig, lpszComment);
    });
}

// The return value reports how the call went, while the status travels separately through
// lpwStatus. A caller needs to look at the result before it relies on the status word.
extern "C" RLYRESULT RLYGetPLCStatus(uint16_t hProject, const char* lpszPLC, uint16_t* lpwStatus) {
    return RunExport("RLYGetPLCStatus", [&] {
        rly::TraceFunction("RLYGetPLCStatus\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPLC = %s\n", TextArgument(lpszPLC).c_str());
        rly::TraceParameter("   lpwStatus = %08lX\n", PointerValue(lpwStatus));
        return CRlyapiApp::Get().GetPLCStatus(hProject, lpszPLC, lpwStatus);
    });
}

// Validates the address against a project, not an open PLC. The address is a plain char*, so the
// signature does not promise that the text stays unchanged; pass a writable buffer and not a
// literal.
extern "C" RLYRESULT RLYValidateAddress(uint16_t hProject, char* lpszPhysAddr) {
    return RunExport("RLYValidateAddress", [&] {
        rly::TraceFunction("RLYValidateAddress\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPhysAddr = %s\n", TextArgument(lpszPhysAddr).c_str());
        return CRlyapiApp::Get().ValidateAddress(hProject, lpszPhysAddr);
    });
}

// The check is made on the PLC handle and the command number.
extern "C" RLYRESULT RLYValidateCommand(uint16_t hPLC, uint16_t wCommand, void* lpParameters,
                                        uint16_t wLength) {
    return RunExport("RLYValidateCommand", [&] {
        rly::TraceFunction("RLYValidateCommand\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        // Command numbers are logged in decimal, unlike flag words: 16 prints as 16 and not as
        // 0010.
        rly::TraceParameter("   wCommand = %d\n", static_cast<int>(wCommand));
        rly::TraceParameter("   lpParameters = %08lX\n", PointerValue(lpParameters));
        rly::TraceParameter("   wLength = %d\n", static_cast<int>(wLength));
        return CRlyapiApp::Get().ValidateCommand(hPLC, wCommand);
    });
}

// The name is const, so the export takes it as a pure input; the 16-bit type value goes on to
// ValidateLogical exactly as given.
extern "C" RLYRESULT RLYValidateLogical(uint16_t hProject, const char* lpszLogName, uint16_t wType) {
    return RunExport("RLYValidateLogical", [&] {
        rly::TraceFunction("RLYValidateLogical\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszLogName = %s\n", TextArgument(lpszLogName).c_str());
        rly::TraceParameter("   wType = %d\n", static_cast<int>(wType));
        return CRlyapiApp::Get().ValidateLogical(hProject, lpszLogName, wType);
    });
}

// Builds one address text from its parts and is the counterpart of RLYSplitPhysicalAddress. It
// takes no project handle, so the PLC name stands on its own here.
extern "C" RLYRESULT RLYMakePhysicalAddress(const char* lpszPLCName, const char* lpszModifier,
                                            const char* lpszDataLocation, uint16_t wElements,
                                            uint16_t wInternalDataType, char* lpszAddress) {
    return RunExport("RLYMakePhysicalAddress", [&] {
        rly::TraceFunction("RLYMakePhysicalAddress\n");
        rly::TraceParameter("   lpszPLCName = %s\n", TextArgument(lpszPLCName).c_str());
        rly::TraceParameter("   lpszModifier = %s\n", TextArgument(lpszModifier).c_str());
        rly::TraceParameter("   lpszDataLocation = %s\n", TextArgument(lpszDataLocation).c_str());
        // Widening to int keeps the full unsigned range, so 65535 elements print as 65535 and not
        // as -1.
        rly::TraceParameter("   wElements = %d\n", static_cast<int>(wElements));
        rly::TraceParameter("   wInternalDataType = %d\n", static_cast<int>(wInternalDataType));
        // The result buffer comes without a length. It has to be large enough for the combined PLC
        // name, modifier, data location and type details before the call is made.
        rly::TraceParameter("   lpszAddress = %08lX\n", PointerValue(lpszAddress));
        return CRlyapiApp::Get().MakePhysicalAddress(lpszPLCName, lpszModifier, lpszDataLocation, wElements,
                                                     wInternalDataType, lpszAddress);
    });
}

// Takes an address text apart into three text buffers and three 16-bit values. It is not an exact
// mirror of RLYMakePhysicalAddress: it also delivers an external data type, which the make call
// does not take as input.
extern "C" RLYRESULT RLYSplitPhysicalAddress(const char* lpszAddress, char* lpszPLCName, char* lpszModifier,
                                             char* lpszDataLocation, uint16_t* lpwElements,
                                             uint16_t* lpwInternalDataType, uint16_t* lpwExternalDataType) {
    return RunExport("RLYSplitPhysicalAddress", [&] {
        rly::TraceFunction("RLYSplitPhysicalAddress\n");
        rly::TraceParameter("   lpszAddress = %s\n", TextArgument(lpszAddress).c_str());
        rly::TraceParameter("   lpszPLCName = %08lX\n", PointerValue(lpszPLCName));
        rly::TraceParameter("   lpszModifier = %08lX\n", PointerValue(lpszModifier));
        rly::TraceParameter("   lpszDataLocation = %08lX\n", PointerValue(lpszDataLocation));
        rly::TraceParameter("   lpwElements = %08lX\n", PointerValue(lpwElements));
        rly::TraceParameter("   lpwInternalDataType = %08lX\n", PointerValue(lpwInternalDataType));
        rly::TraceParameter("   lpwExternalDataType = %08lX\n", PointerValue(lpwExternalDataType));
        // Three char* buffers and three uint16_t* outputs stand side by side in this call.
        // Swapping two of the same type compiles and puts the parts in the wrong places, so keep
        // the order as declared.
        return CRlyapiApp::Get().SplitPhysicalAddress(lpszAddress, lpszPLCName, lpszModifier,
                                                      lpszDataLocation, lpwElements, lpwInternalDataType,
                                                      lpwExternalDataType);
    });
}
