// The user-management exports, which the middleware does not provide: each
// writes its trace lines (its name, its arguments, its result) and answers
// 0x8017.

#include "frame/ExportCall.h"
#include "rlyapi.h"

using rlyapi::PointerValue;
using rlyapi::TextArgument;

// --- Users: accepted, never provided

extern "C" RLYRESULT RLYAddUser(intptr_t hWnd, uint16_t hUser, const char* lpszUserName,
                                const char* lpszPassword, uint16_t wAccessLevel) {
    // RunExport is given the name separately from the trace line below, so renaming the export
    // means changing both strings. The lambda holds references to the arguments and is valid only
    // during this call.
    return rlyapi::RunExport("RLYAddUser", [&] {
        rly::TraceFunction("RLYAddUser\n");
        rly::TraceParameter("   hWnd = %04X\n", static_cast<unsigned>(hWnd));
        rly::TraceParameter("   hUser = %d\n", static_cast<int>(hUser));
        rly::TraceParameter("   lpszUserName = %s\n", TextArgument(lpszUserName).c_str());
        // Keep the password on this call and off the %s lines: it is passed as a name and a
        // pointer, with no format of its own.
        rly::TraceSecretParameter("lpszPassword", lpszPassword);
        rly::TraceParameter("   wAccessLevel = %d\n", static_cast<int>(wAccessLevel));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYDeleteUser(intptr_t hWnd, uint16_t hUser, const char* lpszUserName) {
    return rlyapi::RunExport("RLYDeleteUser", [&] {
        rly::TraceFunction("RLYDeleteUser\n");
        rly::TraceParameter("   hWnd = %04X\n", static_cast<unsigned>(hWnd));
        // The user is named twice, by number and by text. Both are only traced; they are not
        // compared with each other, and nothing is deleted.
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
        // The addresses are traced but nothing is stored through them, so null pointers do no harm
        // in this function and a caller must not read a user handle or access level after the
        // call.
        rly::TraceParameter("   lphUser = %08lX\n", PointerValue(lphUser));
        rly::TraceParameter("   lpwAccessLevel = %08lX\n", PointerValue(lpwAccessLevel));
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYGetUserInfo(uint16_t hProject, const char* lpszUserName, uint16_t* lphUser,
                                    uint16_t* lpwAccessLevel) {
    return rlyapi::RunExport("RLYGetUserInfo", [&] {
        rly::TraceFunction("RLYGetUserInfo\n");
        // The project handle is only printed, not looked up, so an unknown one gets the same
        // answer as a valid one.
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszUserName = %s\n", TextArgument(lpszUserName).c_str());
        rly::TraceParameter("   lphUser = %08lX\n", PointerValue(lphUser));
        rly::TraceParameter("   lpwAccessLevel = %08lX\n", PointerValue(lpwAccessLevel));
        // This constant is the whole outcome: no argument changes it, so callers can rely on
        // 0x8017 for every user.
        return rlyapi::kNotProvided;
    });
}
