// Exports of the families that are not provided yet: each writes its
// trace lines (its name, its arguments, its result) and answers 0x8017. The
// user-management functions stay so for good.

#include "frame/ExportCall.h"
#include "rlyapi.h"

using rlyapi::PointerValue;
using rlyapi::TextArgument;

// --- Middleware information and statistics

extern "C" RLYRESULT RLYShowInfo(intptr_t hWnd) {
    // The lambda captures hWnd by reference, so it has to run before this function returns;
    // RunExport does that, since its result is what the caller gets. The body writes no result
    // line of its own and only returns the code.
    return rlyapi::RunExport("RLYShowInfo", [&] {
        rly::TraceFunction("RLYShowInfo\n");
        // The cast keeps the low 32 bits of the handle and %04X pads to at least four digits: 0x12
        // prints as 0012, and 0x100001234 prints as 1234.
        rly::TraceParameter("   hWnd = %04X\n", static_cast<unsigned>(hWnd));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYShowStatistics(intptr_t hWnd, int32_t fShow) {
    return rlyapi::RunExport("RLYShowStatistics", [&] {
        rly::TraceFunction("RLYShowStatistics\n");
        rly::TraceParameter("   hWnd = %04X\n", static_cast<unsigned>(hWnd));
        // fShow is printed as a signed number, not as a yes or no, so a caller passing -1 for true
        // shows up as -1.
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
        // The password must stay out of the %s lines used for the other texts. It has its own
        // trace call, which takes the bare parameter name and the raw pointer instead of a format.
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
        // The object TextArgument returns lives until the end of this full expression, so c_str()
        // stays valid for the trace call. Keeping that pointer in a variable for a later line
        // would leave it dangling.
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
        // Both output pointers are traced as addresses and never written, so the caller's
        // variables keep their earlier values and mean nothing after the 0x8017 answer.
        rly::TraceParameter("   lphUser = %08lX\n", PointerValue(lphUser));
        rly::TraceParameter("   lpwAccessLevel = %08lX\n", PointerValue(lpwAccessLevel));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYGetUserInfo(uint16_t hProject, const char* lpszUserName, uint16_t* lphUser,
                                    uint16_t* lpwAccessLevel) {
    return rlyapi::RunExport("RLYGetUserInfo", [&] {
        rly::TraceFunction("RLYGetUserInfo\n");
        // This query is keyed by a project handle where the other user functions take a window,
        // hence the decimal hProject line in place of hWnd.
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszUserName = %s\n", TextArgument(lpszUserName).c_str());
        rly::TraceParameter("   lphUser = %08lX\n", PointerValue(lphUser));
        rly::TraceParameter("   lpwAccessLevel = %08lX\n", PointerValue(lpwAccessLevel));
        return rlyapi::kNotProvided;
    });
}
