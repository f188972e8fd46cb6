// Exports of the families that are not provided yet: each writes its
// trace lines (its name, its arguments, its result) and answers 0x8017. The
// user-management functions stay so for good.

#include "frame/ExportCall.h"
#include "rlyapi.h"

using rlyapi::PointerValue;
using rlyapi::TextArgument;

// --- Memory and program transfer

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
