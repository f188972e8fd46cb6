// Group, point and item name exports.

#include "frame/ExportCall.h"
#include "frame/RlyapiApp.h"
#include "rlyapi.h"

using rlyapi::PointerValue;
using rlyapi::RunExport;
using rlyapi::TextArgument;

// The group name is logged as text and the key as an address, the same split as in the other add
// exports. The outcome of AddGroup is returned and not examined here.
extern "C" RLYRESULT RLYAddGroup(uint16_t hProject, char* lpszGroupName, char* lpszKey) {
    return RunExport("RLYAddGroup", [&] {
        rly::TraceFunction("RLYAddGroup\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszGroupName = %s\n", TextArgument(lpszGroupName).c_str());
        rly::TraceParameter("   lpszKey = %08lX\n", PointerValue(lpszKey));
        return CRlyapiApp::Get().AddGroup(hProject, lpszGroupName, lpszKey);
    });
}

// The name is passed as a non-const char* together with the flags, so SelectGroup is free to write
// to it. Callers should not pass a string literal or a shared constant.
extern "C" RLYRESULT RLYSelectGroup(uint16_t hProject, char* lpszGroupName, uint16_t wFlags) {
    return RunExport("RLYSelectGroup", [&] {
        rly::TraceFunction("RLYSelectGroup\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        // This copy of the name is taken before SelectGroup runs, so the log shows the text that
        // came in, whatever the buffer holds afterwards.
        rly::TraceParameter("   lpszGroupName = %s\n", TextArgument(lpszGroupName).c_str());
        rly::TraceParameter("   wFlags = %04X\n", static_cast<unsigned>(wFlags));
        return CRlyapiApp::Get().SelectGroup(hProject, lpszGroupName, wFlags);
    });
}

// Finds the group by name; the flags and the key used by neighbouring exports play no part.
extern "C" RLYRESULT RLYDeleteGroup(uint16_t hProject, const char* lpszGroupName) {
    return RunExport("RLYDeleteGroup", [&] {
        rly::TraceFunction("RLYDeleteGroup\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszGroupName = %s\n", TextArgument(lpszGroupName).c_str());
        return CRlyapiApp::Get().DeleteGroup(hProject, lpszGroupName);
    });
}

// Identifies the group by its old name and not by a key, unlike RLYChangePoint and RLYChangeName.
// The old name is const and comes first, and the new name follows.
extern "C" RLYRESULT RLYChangeGroup(uint16_t hProject, const char* lpszOldGroupName, char* lpszNewGroupName) {
    return RunExport("RLYChangeGroup", [&] {
        rly::TraceFunction("RLYChangeGroup\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszOldGroupName = %s\n", TextArgument(lpszOldGroupName).c_str());
        rly::TraceParameter("   lpszNewGroupName = %s\n", TextArgument(lpszNewGroupName).c_str());
        return CRlyapiApp::Get().ChangeGroup(hProject, lpszOldGroupName, lpszNewGroupName);
    });
}

// Groups the texts for the new point and passes the key pointer last, as the other add exports do.
extern "C" RLYRESULT RLYAddPoint(uint16_t hProject, char* lpszLogName, char* lpszPhysAddr,
                                 char* lpszLogComment, const char* lpszPhysComment, char* lpszKey) {
    return RunExport("RLYAddPoint", [&] {
        rly::TraceFunction("RLYAddPoint\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszLogName = %s\n", TextArgument(lpszLogName).c_str());
        rly::TraceParameter("   lpszPhysAddr = %s\n", TextArgument(lpszPhysAddr).c_str());
        rly::TraceParameter("   lpszLogComment = %s\n", TextArgument(lpszLogComment).c_str());
        rly::TraceParameter("   lpszPhysComment = %s\n", TextArgument(lpszPhysComment).c_str());
        // An address is logged because the key is not an input of an add call; its text would mean
        // nothing before AddPoint has run.
        rly::TraceParameter("   lpszKey = %08lX\n", PointerValue(lpszKey));
        return CRlyapiApp::Get().AddPoint(hProject, lpszLogName, lpszPhysAddr, lpszLogComment, lpszKey);
    });
}

// Here the key is an input that comes right after the project, while RLYAddPoint has it as the
// last argument. Code that switches between the two exports has to move it.
extern "C" RLYRESULT RLYChangePoint(uint16_t hProject, const char* lpszKey, char* lpszLogName,
                                    char* lpszPhysAddr, char* lpszLogComment, const char* lpszPhysComment) {
    return RunExport("RLYChangePoint", [&] {
        rly::TraceFunction("RLYChangePoint\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszKey = %s\n", TextArgument(lpszKey).c_str());
        rly::TraceParameter("   lpszLogName = %s\n", TextArgument(lpszLogName).c_str());
        rly::TraceParameter("   lpszPhysAddr = %s\n", TextArgument(lpszPhysAddr).c_str());
        rly::TraceParameter("   lpszLogComment = %s\n", TextArgument(lpszLogComment).c_str());
        rly::TraceParameter("   lpszPhysComment = %s\n", TextArgument(lpszPhysComment).c_str());
        return CRlyapiApp::Get().ChangePoint(hProject, lpszKey, lpszLogName, lpszPhysAddr, lpszLogComment);
    });
}

// Takes a list and not a single key, so one call can cover several points. The list is logged as
// text before DeletePoint sees it, which leaves a record of what was asked for even if the
// deletion fails.
extern "C" RLYRESULT RLYDeletePoint(uint16_t hProject, char* lpszPointList) {
    return RunExport("RLYDeletePoint", [&] {
        rly::TraceFunction("RLYDeletePoint\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPointList = %s\n", TextArgument(lpszPointList).c_str());
        return CRlyapiApp::Get().DeletePoint(hProject, lpszPointList);
    });
}

// Takes two non-const char pointers but a single length. The length is 16 bits wide, so a caller's
// buffer size above 65535 is cut on the way in: 65536 would arrive as 0.
extern "C" RLYRESULT RLYGetPhysicalAddress(uint16_t hProject, char* lpszPointList, char* lpszPhysAddr,
                                           uint16_t wBufLen) {
    return RunExport("RLYGetPhysicalAddress", [&] {
        rly::TraceFunction("RLYGetPhysicalAddress\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        // Both pointers are logged as addresses, so this log line does not show which points were
        // asked for; RLYDeletePoint logs its list as text.
        rly::TraceParameter("   lpszPointList = %08lX\n", PointerValue(lpszPointList));
        rly::TraceParameter("   lpszPhysAddr = %08lX\n", PointerValue(lpszPhysAddr));
        rly::TraceParameter("   wBufLen = %d\n", static_cast<int>(wBufLen));
        return CRlyapiApp::Get().GetPhysicalAddress(hProject, lpszPointList, lpszPhysAddr, wBufLen);
    });
}

// Uses the key to look up a point and passes four buffers for its names and comments. As in
// RLYGetPLCInfo no buffer lengths are given, so their sizes are the caller's duty.
extern "C" RLYRESULT RLYGetPointInfo(uint16_t hProject, const char* lpszKey, char* lpszLogName,
                                     char* lpszPhysAddr, char* lpszLogComment, char* lpszPhysComment) {
    return RunExport("RLYGetPointInfo", [&] {
        rly::TraceFunction("RLYGetPointInfo\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszKey = %s\n", TextArgument(lpszKey).c_str());
        // From here on the arguments are outputs, logged as addresses because they may hold
        // nothing readable before the call.
        rly::TraceParameter("   lpszLogName = %08lX\n", PointerValue(lpszLogName));
        rly::TraceParameter("   lpszPhysAddr = %08lX\n", PointerValue(lpszPhysAddr));
        rly::TraceParameter("   lpszLogComment = %08lX\n", PointerValue(lpszLogComment));
        rly::TraceParameter("   lpszPhysComment = %08lX\n", PointerValue(lpszPhysComment));
        return CRlyapiApp::Get().GetPointInfo(hProject, lpszKey, lpszLogName, lpszPhysAddr, lpszLogComment,
                                              lpszPhysComment);
    });
}

// The point is given as text and the status comes back through a pointer, so the return value
// stays free for the result of the call itself.
extern "C" RLYRESULT RLYGetPointStatus(uint16_t hProject, const char* lpszPoint, uint16_t* lpwStatus) {
    return RunExport("RLYGetPointStatus", [&] {
        rly::TraceFunction("RLYGetPointStatus\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszPoint = %s\n", TextArgument(lpszPoint).c_str());
        rly::TraceParameter("   lpwStatus = %08lX\n", PointerValue(lpwStatus));
        return CRlyapiApp::Get().GetPointStatus(hProject, lpszPoint, lpwStatus);
    });
}

// Works on a caller-supplied list buffer with its length and flags, and leaves their handling to
// SelectPoints.
extern "C" RLYRESULT RLYSelectPoints(uint16_t hProject, char* lpszPointList, uint16_t wBufLen,
                                     uint16_t wFlags) {
    return RunExport("RLYSelectPoints", [&] {
        rly::TraceFunction("RLYSelectPoints\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        // Logged as an address, since the buffer need not hold text on entry when it is there to
        // receive the selection.
        rly::TraceParameter("   lpszPointList = %08lX\n", PointerValue(lpszPointList));
        // The length is uint16_t, so it is never negative and at most 65535.
        rly::TraceParameter("   wBufLen = %d\n", static_cast<int>(wBufLen));
        rly::TraceParameter("   wFlags = %04X\n", static_cast<unsigned>(wFlags));
        return CRlyapiApp::Get().SelectPoints(hProject, lpszPointList, wBufLen, wFlags);
    });
}

// Changes a name alone, found by key; RLYChangePoint is the call that also carries the address and
// comments.
extern "C" RLYRESULT RLYChangeName(uint16_t hProject, const char* lpszKey, char* lpszNewName) {
    return RunExport("RLYChangeName", [&] {
        rly::TraceFunction("RLYChangeName\n");
        rly::TraceParameter("   hProject    = %d\n", static_cast<int>(hProject));
        rly::TraceParameter("   lpszKey     = %s\n", TextArgument(lpszKey).c_str());
        rly::TraceParameter("   lpszNewName = %s\n", TextArgument(lpszNewName).c_str());
        return CRlyapiApp::Get().ChangeName(hProject, lpszKey, lpszNewName);
    });
}
