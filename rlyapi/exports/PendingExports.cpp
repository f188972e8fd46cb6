// Exports of the families that are not provided yet: each writes its
// trace lines (its name, its arguments, its result) and answers 0x8017. The
// user-management functions stay so for good.

#include "frame/ExportCall.h"
#include "rlyapi.h"

using rlyapi::PointerValue;
using rlyapi::TextArgument;

// --- PLC connections

extern "C" RLYRESULT RLYOpenPLC(uint16_t hProject, char* lpszPLCName, uint16_t wMode, uint16_t* lphPLC) {
    return rlyapi::RunExport("RLYOpenPLC", [&] {
        rly::TraceFunction("RLYOpenPLC\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPLCName = %s\n", TextArgument(lpszPLCName).c_str());
        rly::TraceParameter("   wMode = %04X\n", static_cast<unsigned>(wMode));
        rly::TraceParameter("   lphPLC = %08lX\n", PointerValue(lphPLC));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYOpenPLCEx(uint16_t hProject, char* lpszPLCName, uint16_t wMode, uint16_t* lphPLC,
                                  uint32_t* lpdwRunMode, char* lpszConfiguration) {
    return rlyapi::RunExport("RLYOpenPLCEx", [&] {
        rly::TraceFunction("RLYOpenPLCEx\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPLCName = %s\n", TextArgument(lpszPLCName).c_str());
        rly::TraceParameter("   wMode = %04X\n", static_cast<unsigned>(wMode));
        rly::TraceParameter("   lphPLC = %08lX\n", PointerValue(lphPLC));
        rly::TraceParameter("   lpdwRunMode = %08lX\n", PointerValue(lpdwRunMode));
        rly::TraceParameter("   lpszConfiguration = %08lX\n", PointerValue(lpszConfiguration));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYChangePLCNode(uint16_t hPLC, uint16_t wNode, uint32_t* lpdwRunMode,
                                      char* lpszConfiguration) {
    return rlyapi::RunExport("RLYChangePLCNode", [&] {
        rly::TraceFunction("RLYChangePLCNode\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        rly::TraceParameter("   wNode = %d\n", static_cast<int>(wNode));
        rly::TraceParameter("   lpdwRunMode = %08lX\n", PointerValue(lpdwRunMode));
        rly::TraceParameter("   lpszConfiguration = %08lX\n", PointerValue(lpszConfiguration));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYClosePLC(uint16_t hPLC) {
    return rlyapi::RunExport("RLYClosePLC", [&] {
        rly::TraceFunction("RLYClosePLC\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYChangePLCOnline(uint16_t hPLC, const char* lpszNewConfig, char* lpszOldConfig,
                                        uint16_t wNewMode, uint16_t* lpwOldMode) {
    return rlyapi::RunExport("RLYChangePLCOnline", [&] {
        rly::TraceFunction("RLYChangePLCOnline\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        rly::TraceParameter("   lpszNewConfig = %s\n", TextArgument(lpszNewConfig).c_str());
        rly::TraceParameter("   lpszOldConfig = %08lX\n", PointerValue(lpszOldConfig));
        rly::TraceParameter("   wNewMode = %04X\n", static_cast<unsigned>(wNewMode));
        rly::TraceParameter("   lpwOldMode = %08lX\n", PointerValue(lpwOldMode));
        return rlyapi::kNotProvided;
    });
}

// --- PLC commands and modes

extern "C" RLYRESULT RLYPLCCommand(uint16_t hPLC, uint16_t wCommand, RLYPARAMETERBLOCK* lpParameters,
                                   uint16_t wLength, RLYCOMMANDPROC lpCommandProc, intptr_t lParam) {
    return rlyapi::RunExport("RLYPLCCommand", [&] {
        rly::TraceFunction("RLYPLCCommand\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        rly::TraceParameter("   wCommand = %d\n", static_cast<int>(wCommand));
        rly::TraceParameter("   lpParameters = %08lX\n", PointerValue(lpParameters));
        rly::TraceParameter("   wLength = %d\n", static_cast<int>(wLength));
        rly::TraceParameter("   lpCommandProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpCommandProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYPLCCommandEx(uint16_t hPLC, uint16_t wCommand, RLYPARAMETERBLOCK* lpParameters,
                                     RLYPARAMETERBLOCK** lppResults) {
    return rlyapi::RunExport("RLYPLCCommandEx", [&] {
        rly::TraceFunction("RLYPLCCommandEx\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        rly::TraceParameter("   wCommand = %d\n", static_cast<int>(wCommand));
        rly::TraceParameter("   lpParameters = %08lX\n", PointerValue(lpParameters));
        rly::TraceParameter("   lppResults = %08lX\n", PointerValue(lppResults));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYGetPLCMode(uint16_t hPLC, uint32_t* lpdwMode, RLYPLCMODEPROC lpfnPLCModeProc,
                                   intptr_t lParam) {
    return rlyapi::RunExport("RLYGetPLCMode", [&] {
        rly::TraceFunction("RLYGetPLCMode\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        rly::TraceParameter("   lpdwMode = %08lX\n", PointerValue(lpdwMode));
        rly::TraceParameter("   lpfnPLCModeProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpfnPLCModeProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYSetPLCMode(uint16_t hPLC, uint16_t wMode) {
    return rlyapi::RunExport("RLYSetPLCMode", [&] {
        rly::TraceFunction("RLYSetPLCMode\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        rly::TraceParameter("   wMode = %04X\n", static_cast<unsigned>(wMode));
        return rlyapi::kNotProvided;
    });
}

// --- PLC and device definitions

extern "C" RLYRESULT RLYAddPLC(uint16_t hProject, char* lpszPLCName, char* lpszConfig, char* lpszComment,
                               char* lpszKey) {
    return rlyapi::RunExport("RLYAddPLC", [&] {
        rly::TraceFunction("RLYAddPLC\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPLCName = %s\n", TextArgument(lpszPLCName).c_str());
        rly::TraceParameter("   lpszConfig = %s\n", TextArgument(lpszConfig).c_str());
        rly::TraceParameter("   lpszComment = %s\n", TextArgument(lpszComment).c_str());
        rly::TraceParameter("   lpszKey = %08lX\n", PointerValue(lpszKey));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYAddDevice(uint16_t hProject, char* lpszDeviceName, char* lpszConfig,
                                  char* lpszComment, char* lpszKey) {
    return rlyapi::RunExport("RLYAddDevice", [&] {
        rly::TraceFunction("RLYAddDevice\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszDeviceName = %s\n", TextArgument(lpszDeviceName).c_str());
        rly::TraceParameter("   lpszConfig = %s\n", TextArgument(lpszConfig).c_str());
        rly::TraceParameter("   lpszComment = %s\n", TextArgument(lpszComment).c_str());
        rly::TraceParameter("   lpszKey = %08lX\n", PointerValue(lpszKey));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYChangePLC(uint16_t hProject, const char* lpszKey, char* lpszNewName,
                                  char* lpszNewConfig, char* lpszComment) {
    return rlyapi::RunExport("RLYChangePLC", [&] {
        rly::TraceFunction("RLYChangePLC\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszKey = %s\n", TextArgument(lpszKey).c_str());
        rly::TraceParameter("   lpszNewName = %s\n", TextArgument(lpszNewName).c_str());
        rly::TraceParameter("   lpszNewConfig = %s\n", TextArgument(lpszNewConfig).c_str());
        rly::TraceParameter("   lpszComment = %s\n", TextArgument(lpszComment).c_str());
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYChangeDevice(uint16_t hProject, const char* lpszKey, char* lpszNewName,
                                     char* lpszNewConfig, char* lpszComment) {
    return rlyapi::RunExport("RLYChangeDevice", [&] {
        rly::TraceFunction("RLYChangeDevice\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszKey = %s\n", TextArgument(lpszKey).c_str());
        rly::TraceParameter("   lpszNewName = %s\n", TextArgument(lpszNewName).c_str());
        rly::TraceParameter("   lpszNewConfig = %s\n", TextArgument(lpszNewConfig).c_str());
        rly::TraceParameter("   lpszComment = %s\n", TextArgument(lpszComment).c_str());
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYChangePLCEx(uint16_t hProject, const char* lpszKey, char* lpszNewName,
                                    char* lpszNewConfig, char* lpszComment, uint16_t wFlags) {
    return rlyapi::RunExport("RLYChangePLCEx", [&] {
        rly::TraceFunction("RLYChangePLCEx\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszKey = %s\n", TextArgument(lpszKey).c_str());
        rly::TraceParameter("   lpszNewName = %s\n", TextArgument(lpszNewName).c_str());
        rly::TraceParameter("   lpszNewConfig = %s\n", TextArgument(lpszNewConfig).c_str());
        rly::TraceParameter("   lpszComment = %s\n", TextArgument(lpszComment).c_str());
        rly::TraceParameter("   wFlags = %04X\n", static_cast<unsigned>(wFlags));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYConfigPLC(uint16_t hProject, const char* lpszKey, char* lpszConfig, uint16_t wFlags) {
    return rlyapi::RunExport("RLYConfigPLC", [&] {
        rly::TraceFunction("RLYConfigPLC\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszKey = %s\n", TextArgument(lpszKey).c_str());
        rly::TraceParameter("   lpszConfig = %s\n", TextArgument(lpszConfig).c_str());
        rly::TraceParameter("   wFlags = %04X\n", static_cast<unsigned>(wFlags));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYConfigDevice(uint16_t hProject, const char* lpszKey, char* lpszConfig,
                                     uint16_t wFlags) {
    return rlyapi::RunExport("RLYConfigDevice", [&] {
        rly::TraceFunction("RLYConfigDevice\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszKey = %s\n", TextArgument(lpszKey).c_str());
        rly::TraceParameter("   lpszConfig = %s\n", TextArgument(lpszConfig).c_str());
        rly::TraceParameter("   wFlags = %04X\n", static_cast<unsigned>(wFlags));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYDeletePLC(uint16_t hProject, const char* lpszPLCName) {
    return rlyapi::RunExport("RLYDeletePLC", [&] {
        rly::TraceFunction("RLYDeletePLC\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPLCName = %s\n", TextArgument(lpszPLCName).c_str());
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYDeleteDevice(uint16_t hProject, const char* lpszDeviceName) {
    return rlyapi::RunExport("RLYDeleteDevice", [&] {
        rly::TraceFunction("RLYDeleteDevice\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszDeviceName = %s\n", TextArgument(lpszDeviceName).c_str());
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYConfigDeviceProject(uint16_t hProject, uint16_t wFlags) {
    return rlyapi::RunExport("RLYConfigDeviceProject", [&] {
        rly::TraceFunction("RLYConfigDeviceProject\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   wFlags = %04X\n", static_cast<unsigned>(wFlags));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYRegisterDeviceTypes(char* lpszDeviceList) {
    return rlyapi::RunExport("RLYRegisterDeviceTypes", [&] {
        rly::TraceFunction("RLYRegisterDeviceTypes\n");
        rly::TraceParameter("   lpszDeviceList = %s\n", TextArgument(lpszDeviceList).c_str());
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYRegisterNetworkTypes(char* lpszNetworkList) {
    return rlyapi::RunExport("RLYRegisterNetworkTypes", [&] {
        rly::TraceFunction("RLYRegisterNetworkTypes\n");
        rly::TraceParameter("   lpszNetworkList = %s\n", TextArgument(lpszNetworkList).c_str());
        return rlyapi::kNotProvided;
    });
}

// --- PLC information, status and validation

extern "C" RLYRESULT RLYGetOpenPLCInfo(uint16_t hPLC, uint16_t* lphProject, char* lpszKey) {
    return rlyapi::RunExport("RLYGetOpenPLCInfo", [&] {
        rly::TraceFunction("RLYGetOpenPLCInfo\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        rly::TraceParameter("   lphProject = %08lX\n", PointerValue(lphProject));
        rly::TraceParameter("   lpszKey = %08lX\n", PointerValue(lpszKey));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYGetPLCInfo(uint16_t hProject, const char* lpszKey, char* lpszName, char* lpszConfig,
                                   char* lpszComment) {
    return rlyapi::RunExport("RLYGetPLCInfo", [&] {
        rly::TraceFunction("RLYGetPLCInfo\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszKey = %s\n", TextArgument(lpszKey).c_str());
        rly::TraceParameter("   lpszName = %08lX\n", PointerValue(lpszName));
        rly::TraceParameter("   lpszConfig = %08lX\n", PointerValue(lpszConfig));
        rly::TraceParameter("   lpszComment = %08lX\n", PointerValue(lpszComment));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYGetPLCStatus(uint16_t hProject, const char* lpszPLC, uint16_t* lpwStatus) {
    return rlyapi::RunExport("RLYGetPLCStatus", [&] {
        rly::TraceFunction("RLYGetPLCStatus\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPLC = %s\n", TextArgument(lpszPLC).c_str());
        rly::TraceParameter("   lpwStatus = %08lX\n", PointerValue(lpwStatus));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYValidateAddress(uint16_t hProject, char* lpszPhysAddr) {
    return rlyapi::RunExport("RLYValidateAddress", [&] {
        rly::TraceFunction("RLYValidateAddress\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPhysAddr = %s\n", TextArgument(lpszPhysAddr).c_str());
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYValidateCommand(uint16_t hPLC, uint16_t wCommand, void* lpParameters,
                                        uint16_t wLength) {
    return rlyapi::RunExport("RLYValidateCommand", [&] {
        rly::TraceFunction("RLYValidateCommand\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        rly::TraceParameter("   wCommand = %d\n", static_cast<int>(wCommand));
        rly::TraceParameter("   lpParameters = %08lX\n", PointerValue(lpParameters));
        rly::TraceParameter("   wLength = %d\n", static_cast<int>(wLength));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYValidateLogical(uint16_t hProject, const char* lpszLogName, uint16_t wType) {
    return rlyapi::RunExport("RLYValidateLogical", [&] {
        rly::TraceFunction("RLYValidateLogical\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszLogName = %s\n", TextArgument(lpszLogName).c_str());
        rly::TraceParameter("   wType = %d\n", static_cast<int>(wType));
        return rlyapi::kNotProvided;
    });
}

// --- Groups, points and item names

extern "C" RLYRESULT RLYAddGroup(uint16_t hProject, char* lpszGroupName, char* lpszKey) {
    return rlyapi::RunExport("RLYAddGroup", [&] {
        rly::TraceFunction("RLYAddGroup\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszGroupName = %s\n", TextArgument(lpszGroupName).c_str());
        rly::TraceParameter("   lpszKey = %08lX\n", PointerValue(lpszKey));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYSelectGroup(uint16_t hProject, char* lpszGroupName, uint16_t wFlags) {
    return rlyapi::RunExport("RLYSelectGroup", [&] {
        rly::TraceFunction("RLYSelectGroup\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszGroupName = %s\n", TextArgument(lpszGroupName).c_str());
        rly::TraceParameter("   wFlags = %04X\n", static_cast<unsigned>(wFlags));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYDeleteGroup(uint16_t hProject, const char* lpszGroupName) {
    return rlyapi::RunExport("RLYDeleteGroup", [&] {
        rly::TraceFunction("RLYDeleteGroup\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszGroupName = %s\n", TextArgument(lpszGroupName).c_str());
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYChangeGroup(uint16_t hProject, const char* lpszOldGroupName, char* lpszNewGroupName) {
    return rlyapi::RunExport("RLYChangeGroup", [&] {
        rly::TraceFunction("RLYChangeGroup\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszOldGroupName = %s\n", TextArgument(lpszOldGroupName).c_str());
        rly::TraceParameter("   lpszNewGroupName = %s\n", TextArgument(lpszNewGroupName).c_str());
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYAddPoint(uint16_t hProject, char* lpszLogName, char* lpszPhysAddr,
                                 char* lpszLogComment, const char* lpszPhysComment, char* lpszKey) {
    return rlyapi::RunExport("RLYAddPoint", [&] {
        rly::TraceFunction("RLYAddPoint\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszLogName = %s\n", TextArgument(lpszLogName).c_str());
        rly::TraceParameter("   lpszPhysAddr = %s\n", TextArgument(lpszPhysAddr).c_str());
        rly::TraceParameter("   lpszLogComment = %s\n", TextArgument(lpszLogComment).c_str());
        rly::TraceParameter("   lpszPhysComment = %s\n", TextArgument(lpszPhysComment).c_str());
        rly::TraceParameter("   lpszKey = %08lX\n", PointerValue(lpszKey));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYChangePoint(uint16_t hProject, const char* lpszKey, char* lpszLogName,
                                    char* lpszPhysAddr, char* lpszLogComment, const char* lpszPhysComment) {
    return rlyapi::RunExport("RLYChangePoint", [&] {
        rly::TraceFunction("RLYChangePoint\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszKey = %s\n", TextArgument(lpszKey).c_str());
        rly::TraceParameter("   lpszLogName = %s\n", TextArgument(lpszLogName).c_str());
        rly::TraceParameter("   lpszPhysAddr = %s\n", TextArgument(lpszPhysAddr).c_str());
        rly::TraceParameter("   lpszLogComment = %s\n", TextArgument(lpszLogComment).c_str());
        rly::TraceParameter("   lpszPhysComment = %s\n", TextArgument(lpszPhysComment).c_str());
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYDeletePoint(uint16_t hProject, char* lpszPointList) {
    return rlyapi::RunExport("RLYDeletePoint", [&] {
        rly::TraceFunction("RLYDeletePoint\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPointList = %s\n", TextArgument(lpszPointList).c_str());
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYGetPhysicalAddress(uint16_t hProject, char* lpszPointList, char* lpszPhysAddr,
                                           uint16_t wBufLen) {
    return rlyapi::RunExport("RLYGetPhysicalAddress", [&] {
        rly::TraceFunction("RLYGetPhysicalAddress\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPointList = %08lX\n", PointerValue(lpszPointList));
        rly::TraceParameter("   lpszPhysAddr = %08lX\n", PointerValue(lpszPhysAddr));
        rly::TraceParameter("   wBufLen = %d\n", static_cast<int>(wBufLen));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYGetPointInfo(uint16_t hProject, const char* lpszKey, char* lpszLogName,
                                     char* lpszPhysAddr, char* lpszLogComment, char* lpszPhysComment) {
    return rlyapi::RunExport("RLYGetPointInfo", [&] {
        rly::TraceFunction("RLYGetPointInfo\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszKey = %s\n", TextArgument(lpszKey).c_str());
        rly::TraceParameter("   lpszLogName = %08lX\n", PointerValue(lpszLogName));
        rly::TraceParameter("   lpszPhysAddr = %08lX\n", PointerValue(lpszPhysAddr));
        rly::TraceParameter("   lpszLogComment = %08lX\n", PointerValue(lpszLogComment));
        rly::TraceParameter("   lpszPhysComment = %08lX\n", PointerValue(lpszPhysComment));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYGetPointStatus(uint16_t hProject, const char* lpszPoint, uint16_t* lpwStatus) {
    return rlyapi::RunExport("RLYGetPointStatus", [&] {
        rly::TraceFunction("RLYGetPointStatus\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPoint = %s\n", TextArgument(lpszPoint).c_str());
        rly::TraceParameter("   lpwStatus = %08lX\n", PointerValue(lpwStatus));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYSelectPoints(uint16_t hProject, char* lpszPointList, uint16_t wBufLen,
                                     uint16_t wFlags) {
    return rlyapi::RunExport("RLYSelectPoints", [&] {
        rly::TraceFunction("RLYSelectPoints\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPointList = %08lX\n", PointerValue(lpszPointList));
        rly::TraceParameter("   wBufLen = %d\n", static_cast<int>(wBufLen));
        rly::TraceParameter("   wFlags = %04X\n", static_cast<unsigned>(wFlags));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYChangeName(uint16_t hProject, const char* lpszKey, char* lpszNewName) {
    return rlyapi::RunExport("RLYChangeName", [&] {
        rly::TraceFunction("RLYChangeName\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszKey = %s\n", TextArgument(lpszKey).c_str());
        rly::TraceParameter("   lpszNewName = %s\n", TextArgument(lpszNewName).c_str());
        return rlyapi::kNotProvided;
    });
}

// --- Enumerations

extern "C" RLYRESULT RLYEnumPLCs(uint16_t hProject, RLYPLCSENUMPROC lpfnPLCsEnumProc, intptr_t lParam) {
    return rlyapi::RunExport("RLYEnumPLCs", [&] {
        rly::TraceFunction("RLYEnumPLCs\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpfnPLCsEnumProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpfnPLCsEnumProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYEnumPoints(uint16_t hProject, const char* lpszFilter,
                                   RLYPOINTSENUMPROC lpfnPointsEnumProc, intptr_t lParam) {
    return rlyapi::RunExport("RLYEnumPoints", [&] {
        rly::TraceFunction("RLYEnumPoints\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszFilter = %s\n", TextArgument(lpszFilter).c_str());
        rly::TraceParameter("   lpfnPointsEnumProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpfnPointsEnumProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYEnumPointsEx(uint16_t hProject, const char* lpszFilter,
                                     RLYPOINTSENUMPROC lpfnPointsEnumProc, intptr_t lParam) {
    return rlyapi::RunExport("RLYEnumPointsEx", [&] {
        rly::TraceFunction("RLYEnumPointsEx\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszFilter = %s\n", TextArgument(lpszFilter).c_str());
        rly::TraceParameter("   lpfnPointsEnumProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpfnPointsEnumProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYEnumNetworkTypes(RLYNETWORKENUMPROC lpfnNetworkEnumProc, intptr_t lParam,
                                         const char* lpszDevice) {
    return rlyapi::RunExport("RLYEnumNetworkTypes", [&] {
        rly::TraceFunction("RLYEnumNetworkTypes\n");
        rly::TraceParameter("   lpfnNetworkEnumProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpfnNetworkEnumProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        rly::TraceParameter("   lpszDevice = %s\n", TextArgument(lpszDevice).c_str());
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYEnumPLCDeviceTypes(RLYDEVENUMPROC lpDevEnumProc, intptr_t lParam) {
    return rlyapi::RunExport("RLYEnumPLCDeviceTypes", [&] {
        rly::TraceFunction("RLYEnumPLCDeviceTypes\n");
        rly::TraceParameter("   lpDevEnumProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpDevEnumProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYEnumPLCModes(RLYPLCMODEENUMPROC lpModeEnumProc, intptr_t lParam,
                                     const char* lpszDevice) {
    return rlyapi::RunExport("RLYEnumPLCModes", [&] {
        rly::TraceFunction("RLYEnumPLCModes\n");
        rly::TraceParameter("   lpModeEnumProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpModeEnumProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        rly::TraceParameter("   lpszDevice = %s\n", TextArgument(lpszDevice).c_str());
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYEnumDataTypes(uint16_t hProject, const char* lpszPLC, const char* lpszDataLocation,
                                      RLYDATATYPEENUMPROC lpfnDataTypeEnumProc, intptr_t lParam) {
    return rlyapi::RunExport("RLYEnumDataTypes", [&] {
        rly::TraceFunction("RLYEnumDataTypes\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPLC = %s\n", TextArgument(lpszPLC).c_str());
        rly::TraceParameter("   lpszDataLocation = %s\n", TextArgument(lpszDataLocation).c_str());
        rly::TraceParameter("   lpfnDataTypeEnumProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpfnDataTypeEnumProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYEnumModifiers(uint16_t hProject, const char* lpszPLC, const char* lpszDataLocation,
                                      RLYADDRMODIFIERENUMPROC lpfnModifierEnumProc, intptr_t lParam) {
    return rlyapi::RunExport("RLYEnumModifiers", [&] {
        rly::TraceFunction("RLYEnumModifiers\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPLC = %s\n", TextArgument(lpszPLC).c_str());
        rly::TraceParameter("   lpszDataLocation = %s\n", TextArgument(lpszDataLocation).c_str());
        rly::TraceParameter("   lpfnModifierEnumProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpfnModifierEnumProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYEnumDeviceData(uint16_t hPLC, const char* lpszDevice, const char* lpszFilter,
                                       uint16_t wFlags, RLYDEVICEDATAENUMPROC lpfnDeviceDataEnumProc,
                                       intptr_t lParam) {
    return rlyapi::RunExport("RLYEnumDeviceData", [&] {
        rly::TraceFunction("RLYEnumDeviceData\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        rly::TraceParameter("   lpszDevice = %s\n", TextArgument(lpszDevice).c_str());
        rly::TraceParameter("   lpszFilter = %s\n", TextArgument(lpszFilter).c_str());
        rly::TraceParameter("   wFlags = %04X\n", static_cast<unsigned>(wFlags));
        rly::TraceParameter("   lpfnDeviceDataEnumProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpfnDeviceDataEnumProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return rlyapi::kNotProvided;
    });
}

// --- Clipboard items

extern "C" RLYRESULT RLYRegisterClipboard(void) {
    return rlyapi::RunExport("RLYRegisterClipboard", [&] {
        rly::TraceFunction("RLYRegisterClipboard\n");
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYGetClipboardFormat(uint32_t* pFormat) {
    return rlyapi::RunExport("RLYGetClipboardFormat", [&] {
        rly::TraceFunction("RLYGetClipboardFormat\n");
        rly::TraceParameter("   pFormat = %08lX\n", PointerValue(pFormat));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYStartClipboardRendering(void** pClipInfo) {
    return rlyapi::RunExport("RLYStartClipboardRendering", [&] {
        rly::TraceFunction("RLYStartClipboardRendering\n");
        rly::TraceParameter("   pClipInfo = %08lX\n", PointerValue(pClipInfo));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYAddItemToClipboard(void** pClipInfo, int32_t ddtType, const char* lpszKey,
                                           const char* lpszItemName, const char* lpszConfig,
                                           const char* lpszComment) {
    return rlyapi::RunExport("RLYAddItemToClipboard", [&] {
        rly::TraceFunction("RLYAddItemToClipboard\n");
        rly::TraceParameter("   pClipInfo = %08lX\n", PointerValue(pClipInfo));
        rly::TraceParameter("   ddtType = %04X\n", static_cast<unsigned>(ddtType));
        rly::TraceParameter("   lpszKey = %s\n", TextArgument(lpszKey).c_str());
        rly::TraceParameter("   lpszItemName = %s\n", TextArgument(lpszItemName).c_str());
        rly::TraceParameter("   lpszConfig = %s\n", TextArgument(lpszConfig).c_str());
        rly::TraceParameter("   lpszComment = %s\n", TextArgument(lpszComment).c_str());
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYEndClipboardRendering(void** hGlobal, void* clipInfo) {
    return rlyapi::RunExport("RLYEndClipboardRendering", [&] {
        rly::TraceFunction("RLYEndClipboardRendering\n");
        rly::TraceParameter("   hGlobal = %08lX\n", PointerValue(hGlobal));
        rly::TraceParameter("   clipInfo = %08lX\n", PointerValue(clipInfo));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYStartClipboardExtraction(void* hGlobal, int32_t* pNumOfItems, int32_t* pNumOfPoints,
                                                 int32_t* pNumOfGroups, int32_t* pNumOfDevices,
                                                 void** pClipInfo) {
    return rlyapi::RunExport("RLYStartClipboardExtraction", [&] {
        rly::TraceFunction("RLYStartClipboardExtraction\n");
        rly::TraceParameter("   hGlobal = %08lX\n", PointerValue(hGlobal));
        rly::TraceParameter("   pNumOfItems = %08lX\n", PointerValue(pNumOfItems));
        rly::TraceParameter("   pNumOfPoints = %08lX\n", PointerValue(pNumOfPoints));
        rly::TraceParameter("   pNumOfGroups = %08lX\n", PointerValue(pNumOfGroups));
        rly::TraceParameter("   pNumOfDevices = %08lX\n", PointerValue(pNumOfDevices));
        rly::TraceParameter("   pClipInfo = %08lX\n", PointerValue(pClipInfo));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYExtractItemFromClipboard(void* pClipInfo, int32_t nItem, int32_t* pddType,
                                                 char* lpszKey, char* lpszItemName, char* lpszConfig,
                                                 char* lpszComment) {
    return rlyapi::RunExport("RLYExtractItemFromClipboard", [&] {
        rly::TraceFunction("RLYExtractItemFromClipboard\n");
        rly::TraceParameter("   pClipInfo = %08lX\n", PointerValue(pClipInfo));
        rly::TraceParameter("   nItem = %d\n", static_cast<int>(nItem));
        rly::TraceParameter("   pddType = %08lX\n", PointerValue(pddType));
        rly::TraceParameter("   lpszKey = %08lX\n", PointerValue(lpszKey));
        rly::TraceParameter("   lpszItemName = %08lX\n", PointerValue(lpszItemName));
        rly::TraceParameter("   lpszConfig = %08lX\n", PointerValue(lpszConfig));
        rly::TraceParameter("   lpszComment = %08lX\n", PointerValue(lpszComment));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYEndClipboardExtraction(void* hGlobal) {
    return rlyapi::RunExport("RLYEndClipboardExtraction", [&] {
        rly::TraceFunction("RLYEndClipboardExtraction\n");
        rly::TraceParameter("   hGlobal = %08lX\n", PointerValue(hGlobal));
        return rlyapi::kNotProvided;
    });
}

// --- Physical addresses

extern "C" RLYRESULT RLYMakePhysicalAddress(const char* lpszPLCName, const char* lpszModifier,
                                            const char* lpszDataLocation, uint16_t wElements,
                                            uint16_t wInternalDataType, char* lpszAddress) {
    return rlyapi::RunExport("RLYMakePhysicalAddress", [&] {
        rly::TraceFunction("RLYMakePhysicalAddress\n");
        rly::TraceParameter("   lpszPLCName = %s\n", TextArgument(lpszPLCName).c_str());
        rly::TraceParameter("   lpszModifier = %s\n", TextArgument(lpszModifier).c_str());
        rly::TraceParameter("   lpszDataLocation = %s\n", TextArgument(lpszDataLocation).c_str());
        rly::TraceParameter("   wElements = %d\n", static_cast<int>(wElements));
        rly::TraceParameter("   wInternalDataType = %d\n", static_cast<int>(wInternalDataType));
        rly::TraceParameter("   lpszAddress = %08lX\n", PointerValue(lpszAddress));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYSplitPhysicalAddress(const char* lpszAddress, char* lpszPLCName, char* lpszModifier,
                                             char* lpszDataLocation, uint16_t* lpwElements,
                                             uint16_t* lpwInternalDataType, uint16_t* lpwExternalDataType) {
    return rlyapi::RunExport("RLYSplitPhysicalAddress", [&] {
        rly::TraceFunction("RLYSplitPhysicalAddress\n");
        rly::TraceParameter("   lpszAddress = %s\n", TextArgument(lpszAddress).c_str());
        rly::TraceParameter("   lpszPLCName = %08lX\n", PointerValue(lpszPLCName));
        rly::TraceParameter("   lpszModifier = %08lX\n", PointerValue(lpszModifier));
        rly::TraceParameter("   lpszDataLocation = %08lX\n", PointerValue(lpszDataLocation));
        rly::TraceParameter("   lpwElements = %08lX\n", PointerValue(lpwElements));
        rly::TraceParameter("   lpwInternalDataType = %08lX\n", PointerValue(lpwInternalDataType));
        rly::TraceParameter("   lpwExternalDataType = %08lX\n", PointerValue(lpwExternalDataType));
        return rlyapi::kNotProvided;
    });
}

// --- Data exchange, memory and program transfer

extern "C" RLYRESULT RLYGetData(uint16_t hProject, const char* lpszPointList, uint16_t wInterval,
                                uint16_t wAccess, RLYDATAPROC lpDataProc, intptr_t lParam) {
    return rlyapi::RunExport("RLYGetData", [&] {
        rly::TraceFunction("RLYGetData\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPointList = %s\n", TextArgument(lpszPointList).c_str());
        rly::TraceParameter("   wInterval = %d\n", static_cast<int>(wInterval));
        rly::TraceParameter("   wAccess = %04X\n", static_cast<unsigned>(wAccess));
        rly::TraceParameter("   lpDataProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpDataProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYSetData(uint16_t hProject, RLYDATA* lpData, RLYDATAPROC lpDataProc, intptr_t lParam) {
    return rlyapi::RunExport("RLYSetData", [&] {
        rly::TraceFunction("RLYSetData\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpData = %08lX\n", PointerValue(lpData));
        rly::TraceParameter("   lpDataProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpDataProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYDownloadMemory(uint16_t hPLC, const char* lpszStartAddress, const char* lpszFilename,
                                       uint8_t* lpbData, int32_t lOffset, int32_t lLength,
                                       RLYTRANSFERPROC lpDownlProc, intptr_t lParam) {
    return rlyapi::RunExport("RLYDownloadMemory", [&] {
        rly::TraceFunction("RLYDownloadMemory\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        rly::TraceParameter("   lpszStartAddress = %s\n", TextArgument(lpszStartAddress).c_str());
        rly::TraceParameter("   lpszFilename = %s\n", TextArgument(lpszFilename).c_str());
        rly::TraceParameter("   lpbData = %08lX\n", PointerValue(lpbData));
        rly::TraceParameter("   lOffset = %d\n", static_cast<int>(lOffset));
        rly::TraceParameter("   lLength = %d\n", static_cast<int>(lLength));
        rly::TraceParameter("   lpDownlProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpDownlProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYUploadMemory(uint16_t hPLC, const char* lpszStartAddress, const char* lpszFilename,
                                     uint8_t* lpbData, int32_t lOffset, int32_t lLength,
                                     RLYTRANSFERPROC lpfnUplProc, intptr_t lParam) {
    return rlyapi::RunExport("RLYUploadMemory", [&] {
        rly::TraceFunction("RLYUploadMemory\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        rly::TraceParameter("   lpszStartAddress = %s\n", TextArgument(lpszStartAddress).c_str());
        rly::TraceParameter("   lpszFilename = %s\n", TextArgument(lpszFilename).c_str());
        rly::TraceParameter("   lpbData = %08lX\n", PointerValue(lpbData));
        rly::TraceParameter("   lOffset = %d\n", static_cast<int>(lOffset));
        rly::TraceParameter("   lLength = %d\n", static_cast<int>(lLength));
        rly::TraceParameter("   lpfnUplProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpfnUplProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYDownloadProgram(uint16_t hPLC, const char* lpszSrcFilename,
                                        const char* lpszDestFilename, uint8_t* lpEndmask, uint16_t wMasklen,
                                        RLYTRANSFERPROC lpDownlProc, intptr_t lParam) {
    return rlyapi::RunExport("RLYDownloadProgram", [&] {
        rly::TraceFunction("RLYDownloadProgram\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        rly::TraceParameter("   lpszSrcFilename = %s\n", TextArgument(lpszSrcFilename).c_str());
        rly::TraceParameter("   lpszDestFilename = %s\n", TextArgument(lpszDestFilename).c_str());
        rly::TraceParameter("   lpEndmask = %08lX\n", PointerValue(lpEndmask));
        rly::TraceParameter("   wMasklen = %d\n", static_cast<int>(wMasklen));
        rly::TraceParameter("   lpDownlProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpDownlProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYUploadProgram(uint16_t hPLC, const char* lpszSrcFilename,
                                      const char* lpszDestFilename, uint8_t* lpEndmask, uint16_t wMasklen,
                                      RLYTRANSFERPROC lpfnUplProc, intptr_t lParam) {
    return rlyapi::RunExport("RLYUploadProgram", [&] {
        rly::TraceFunction("RLYUploadProgram\n");
        rly::TraceParameter("   hPLC = %d\n", static_cast<int>(hPLC));
        rly::TraceParameter("   lpszSrcFilename = %s\n", TextArgument(lpszSrcFilename).c_str());
        rly::TraceParameter("   lpszDestFilename = %s\n", TextArgument(lpszDestFilename).c_str());
        rly::TraceParameter("   lpEndmask = %08lX\n", PointerValue(lpEndmask));
        rly::TraceParameter("   wMasklen = %d\n", static_cast<int>(wMasklen));
        rly::TraceParameter("   lpfnUplProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpfnUplProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return rlyapi::kNotProvided;
    });
}

// --- Middleware information and statistics

extern "C" RLYRESULT RLYShowInfo(intptr_t hWnd) {
    return rlyapi::RunExport("RLYShowInfo", [&] {
        rly::TraceFunction("RLYShowInfo\n");
        rly::TraceParameter("   hWnd = %04X\n", static_cast<unsigned>(hWnd));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYShowStatistics(intptr_t hWnd, int32_t fShow) {
    return rlyapi::RunExport("RLYShowStatistics", [&] {
        rly::TraceFunction("RLYShowStatistics\n");
        rly::TraceParameter("   hWnd = %04X\n", static_cast<unsigned>(hWnd));
        rly::TraceParameter("   fShow = %d\n", static_cast<int>(fShow));
        return rlyapi::kNotProvided;
    });
}

// --- Users: accepted, never provided

extern "C" RLYRESULT RLYAddUser(intptr_t hWnd, uint16_t hUser, const char* lpszUserName,
                                const char* lpszPassword, uint16_t wAccessLevel) {
    return rlyapi::RunExport("RLYAddUser", [&] {
        rly::TraceFunction("RLYAddUser\n");
        rly::TraceParameter("   hWnd = %04X\n", static_cast<unsigned>(hWnd));
        rly::TraceParameter("   hUser = %d\n", static_cast<int>(hUser));
        rly::TraceParameter("   lpszUserName = %s\n", TextArgument(lpszUserName).c_str());
        rly::TraceSecretParameter("lpszPassword", lpszPassword);
        rly::TraceParameter("   wAccessLevel = %d\n", static_cast<int>(wAccessLevel));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYDeleteUser(intptr_t hWnd, uint16_t hUser, const char* lpszUserName) {
    return rlyapi::RunExport("RLYDeleteUser", [&] {
        rly::TraceFunction("RLYDeleteUser\n");
        rly::TraceParameter("   hWnd = %04X\n", static_cast<unsigned>(hWnd));
        rly::TraceParameter("   hUser = %d\n", static_cast<int>(hUser));
        rly::TraceParameter("   lpszUserName = %s\n", TextArgument(lpszUserName).c_str());
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYSelectUser(intptr_t hWnd, const char* lpszUserName, uint16_t* lphUser,
                                   uint16_t* lpwAccessLevel) {
    return rlyapi::RunExport("RLYSelectUser", [&] {
        rly::TraceFunction("RLYSelectUser\n");
        rly::TraceParameter("   hWnd = %04X\n", static_cast<unsigned>(hWnd));
        rly::TraceParameter("   lpszUserName = %s\n", TextArgument(lpszUserName).c_str());
        rly::TraceParameter("   lphUser = %08lX\n", PointerValue(lphUser));
        rly::TraceParameter("   lpwAccessLevel = %08lX\n", PointerValue(lpwAccessLevel));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYGetUserInfo(uint16_t hProject, const char* lpszUserName, uint16_t* lphUser,
                                    uint16_t* lpwAccessLevel) {
    return rlyapi::RunExport("RLYGetUserInfo", [&] {
        rly::TraceFunction("RLYGetUserInfo\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszUserName = %s\n", TextArgument(lpszUserName).c_str());
        rly::TraceParameter("   lphUser = %08lX\n", PointerValue(lphUser));
        rly::TraceParameter("   lpwAccessLevel = %08lX\n", PointerValue(lpwAccessLevel));
        return rlyapi::kNotProvided;
    });
}
