// PLC and device definition exports.

#include "frame/ExportCall.h"
#include "frame/RlyapiApp.h"
#include "rlyapi.h"

using rlyapi::PointerValue;
using rlyapi::RunExport;
using rlyapi::TextArgument;

// Adds a PLC definition through the same AddDefinition call that RLYAddDevice uses; the leading
// false is what marks it as a PLC. The arguments are traced before the call, so the log shows them
// as received even when the call fails. The result of AddDefinition becomes the result of the
// lambda.
extern "C" RLYRESULT RLYAddPLC(uint16_t hProject, char* lpszPLCName, char* lpszConfig, char* lpszComment,
                               char* lpszKey) {
    // The lambda captures by reference, so it works on this function's own parameters and has to
    // finish before the export returns. Running it later would read parameters that no longer
    // exist.
    return RunExport("RLYAddPLC", [&] {
        rly::TraceFunction("RLYAddPLC\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        // Calling c_str() inside the trace statement keeps a temporary returned by TextArgument
        // alive until the trace call is done. A pointer saved in an earlier statement could
        // dangle.
        rly::TraceParameter("   lpszPLCName = %s\n", TextArgument(lpszPLCName).c_str());
        rly::TraceParameter("   lpszConfig = %s\n", TextArgument(lpszConfig).c_str());
        rly::TraceParameter("   lpszComment = %s\n", TextArgument(lpszComment).c_str());
        // The key is logged as an address here, unlike the three texts above. The change and
        // configure exports take the key as a const input and log its text instead.
        rly::TraceParameter("   lpszKey = %08lX\n", PointerValue(lpszKey));
        return CRlyapiApp::Get().AddDefinition(false, hProject, lpszPLCName, lpszConfig, lpszComment,
                                               lpszKey);
    });
}

// Device twin of RLYAddPLC: the arguments have the same order and meaning, and only the traced
// names and the kind flag differ. A change to how AddDefinition is called has to be made in both.
extern "C" RLYRESULT RLYAddDevice(uint16_t hProject, char* lpszDeviceName, char* lpszConfig,
                                  char* lpszComment, char* lpszKey) {
    return RunExport("RLYAddDevice", [&] {
        rly::TraceFunction("RLYAddDevice\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszDeviceName = %s\n", TextArgument(lpszDeviceName).c_str());
        rly::TraceParameter("   lpszConfig = %s\n", TextArgument(lpszConfig).c_str());
        rly::TraceParameter("   lpszComment = %s\n", TextArgument(lpszComment).c_str());
        rly::TraceParameter("   lpszKey = %08lX\n", PointerValue(lpszKey));
        // The flag true selects the device kind. It is a bare bool, so copying this call from the
        // PLC export without flipping it would still compile and add the wrong kind.
        return CRlyapiApp::Get().AddDefinition(true, hProject, lpszDeviceName, lpszConfig, lpszComment,
                                               lpszKey);
    });
}

// Hands ChangeDefinition the key and the new values, with false for the PLC kind. The new name,
// configuration and comment share the type char*, so a caller who swaps two of them gets no
// compile error; the order is key, name, configuration, comment.
extern "C" RLYRESULT RLYChangePLC(uint16_t hProject, const char* lpszKey, char* lpszNewName,
                                  char* lpszNewConfig, char* lpszComment) {
    return RunExport("RLYChangePLC", [&] {
        rly::TraceFunction("RLYChangePLC\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszKey = %s\n", TextArgument(lpszKey).c_str());
        rly::TraceParameter("   lpszNewName = %s\n", TextArgument(lpszNewName).c_str());
        rly::TraceParameter("   lpszNewConfig = %s\n", TextArgument(lpszNewConfig).c_str());
        rly::TraceParameter("   lpszComment = %s\n", TextArgument(lpszComment).c_str());
        return CRlyapiApp::Get().ChangeDefinition(false, hProject, lpszKey, lpszNewName, lpszNewConfig,
                                                  lpszComment);
    });
}

// Same path as RLYChangePLC with the kind flag set to true, so both kinds share one
// ChangeDefinition and their argument handling must stay in step.
extern "C" RLYRESULT RLYChangeDevice(uint16_t hProject, const char* lpszKey, char* lpszNewName,
                                     char* lpszNewConfig, char* lpszComment) {
    return RunExport("RLYChangeDevice", [&] {
        rly::TraceFunction("RLYChangeDevice\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszKey = %s\n", TextArgument(lpszKey).c_str());
        rly::TraceParameter("   lpszNewName = %s\n", TextArgument(lpszNewName).c_str());
        rly::TraceParameter("   lpszNewConfig = %s\n", TextArgument(lpszNewConfig).c_str());
        rly::TraceParameter("   lpszComment = %s\n", TextArgument(lpszComment).c_str());
        return CRlyapiApp::Get().ChangeDefinition(true, hProject, lpszKey, lpszNewName, lpszNewConfig,
                                                  lpszComment);
    });
}

// Takes the arguments of RLYChangePLC plus a flag word. It needs its own name because functions
// with C linkage cannot be overloaded.
extern "C" RLYRESULT RLYChangePLCEx(uint16_t hProject, const char* lpszKey, char* lpszNewName,
                                    char* lpszNewConfig, char* lpszComment, uint16_t wFlags) {
    return RunExport("RLYChangePLCEx", [&] {
        rly::TraceFunction("RLYChangePLCEx\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszKey = %s\n", TextArgument(lpszKey).c_str());
        rly::TraceParameter("   lpszNewName = %s\n", TextArgument(lpszNewName).c_str());
        rly::TraceParameter("   lpszNewConfig = %s\n", TextArgument(lpszNewConfig).c_str());
        rly::TraceParameter("   lpszComment = %s\n", TextArgument(lpszComment).c_str());
        // A uint16_t is promoted to signed int in a variadic call, so the cast gives %X the
        // unsigned value it expects. Four digits cover all 16 bits: flags of 0x12 print as 0012.
        rly::TraceParameter("   wFlags = %04X\n", static_cast<unsigned>(wFlags));
        // Goes to ChangePLCEx rather than ChangeDefinition, and passes no kind flag because this
        // path is for PLCs alone.
        return CRlyapiApp::Get().ChangePLCEx(hProject, lpszKey, lpszNewName, lpszNewConfig, lpszComment,
                                             wFlags);
    });
}

// Shares ConfigDefinition with RLYConfigDevice and passes false for the PLC kind. Unlike the
// change exports it carries no name or comment, just the key, a configuration text and flags.
extern "C" RLYRESULT RLYConfigPLC(uint16_t hProject, const char* lpszKey, char* lpszConfig, uint16_t wFlags) {
    return RunExport("RLYConfigPLC", [&] {
        rly::TraceFunction("RLYConfigPLC\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszKey = %s\n", TextArgument(lpszKey).c_str());
        rly::TraceParameter("   lpszConfig = %s\n", TextArgument(lpszConfig).c_str());
        rly::TraceParameter("   wFlags = %04X\n", static_cast<unsigned>(wFlags));
        return CRlyapiApp::Get().ConfigDefinition(false, hProject, lpszKey, lpszConfig, wFlags);
    });
}

// Device counterpart of RLYConfigPLC; the flags are passed on untouched, and true is the one
// difference in the call below.
extern "C" RLYRESULT RLYConfigDevice(uint16_t hProject, const char* lpszKey, char* lpszConfig,
                                     uint16_t wFlags) {
    return RunExport("RLYConfigDevice", [&] {
        rly::TraceFunction("RLYConfigDevice\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszKey = %s\n", TextArgument(lpszKey).c_str());
        rly::TraceParameter("   lpszConfig = %s\n", TextArgument(lpszConfig).c_str());
        rly::TraceParameter("   wFlags = %04X\n", static_cast<unsigned>(wFlags));
        return CRlyapiApp::Get().ConfigDefinition(true, hProject, lpszKey, lpszConfig, wFlags);
    });
}

// Addresses the definition by name, where the change and configure exports use a key.
extern "C" RLYRESULT RLYDeletePLC(uint16_t hProject, const char* lpszPLCName) {
    return RunExport("RLYDeletePLC", [&] {
        rly::TraceFunction("RLYDeletePLC\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPLCName = %s\n", TextArgument(lpszPLCName).c_str());
        // No kind flag is passed, so DeleteDefinition gets the same arguments from this export as
        // from RLYDeleteDevice.
        return CRlyapiApp::Get().DeleteDefinition(hProject, lpszPLCName);
    });
}

// Ends in the same DeleteDefinition call as RLYDeletePLC; at this level the two differ just in the
// names they report and trace.
extern "C" RLYRESULT RLYDeleteDevice(uint16_t hProject, const char* lpszDeviceName) {
    return RunExport("RLYDeleteDevice", [&] {
        rly::TraceFunction("RLYDeleteDevice\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszDeviceName = %s\n", TextArgument(lpszDeviceName).c_str());
        return CRlyapiApp::Get().DeleteDefinition(hProject, lpszDeviceName);
    });
}

// Works on a whole project, so it takes neither a key nor a configuration text.
extern "C" RLYRESULT RLYConfigDeviceProject(uint16_t hProject, uint16_t wFlags) {
    return RunExport("RLYConfigDeviceProject", [&] {
        rly::TraceFunction("RLYConfigDeviceProject\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   wFlags = %04X\n", static_cast<unsigned>(wFlags));
        return CRlyapiApp::Get().ConfigDeviceProject(hProject, wFlags);
    });
}

// Takes no project handle: the device list goes to RegisterTypes on the application object, with
// true choosing device types.
extern "C" RLYRESULT RLYRegisterDeviceTypes(char* lpszDeviceList) {
    return RunExport("RLYRegisterDeviceTypes", [&] {
        rly::TraceFunction("RLYRegisterDeviceTypes\n");
        rly::TraceParameter("   lpszDeviceList = %s\n", TextArgument(lpszDeviceList).c_str());
        return CRlyapiApp::Get().RegisterTypes(true, lpszDeviceList);
    });
}

// Same RegisterTypes call with false, which here means network types and not PLCs as in the
// definition calls above.
extern "C" RLYRESULT RLYRegisterNetworkTypes(char* lpszNetworkList) {
    return RunExport("RLYRegisterNetworkTypes", [&] {
        rly::TraceFunction("RLYRegisterNetworkTypes\n");
        rly::TraceParameter("   lpszNetworkList = %s\n", TextArgument(lpszNetworkList).c_str());
        return CRlyapiApp::Get().RegisterTypes(false, lpszNetworkList);
    });
}
