// Client instance and system exports.

#include "frame/ExportCall.h"
#include "frame/RlyapiApp.h"
#include "platform/queue/MessageQueue.h"
#include "rlyapi.h"

using rlyapi::PointerValue;
using rlyapi::RunExport;

namespace {

// Cuts the thread id to its low 32 bits so that it fits the eight digits of %08lX where unsigned
// long is wider: 0x7F12A4C01700 is traced as A4C01700. Ids that differ only above bit 31 look the
// same in the trace.
unsigned long threadNumber() {
    return static_cast<unsigned long>(platform::queue::currentThreadId() & 0xFFFFFFFFu);
}

}  // namespace

extern "C" RLYRESULT RLYInitialize(void) {
    return RunExport("RLYInitialize", [&] {
        rly::TraceFunction("RLYInitialise(%08lX)\n", threadNumber());
        return CRlyapiApp::Get().InitializeInstance();
    });
}

extern "C" RLYRESULT RLYUninitialize(void) {
    return RunExport("RLYUninitialize", [&] {
        rly::TraceFunction("RLYUninitialise(%08lX)\n", threadNumber());
        return CRlyapiApp::Get().UninitializeInstance();
    });
}

// The version the build gives the library; no result line.
extern "C" RLYRESULT RLYVersion(uint32_t* lpdwVersion) {
    // This export does without RunExport, so it has to keep exceptions from crossing the C
    // boundary itself. A failing trace is dropped and the version is still delivered.
    try {
        rly::TraceFunction("RLYVersion\n");
        rly::TraceParameter("   lpdwVersion = %08lX\n", PointerValue(lpdwVersion));
    } catch (...) {
    }
    // The major number takes the upper 16 bits and the minor the lower: 2 and 5 would give
    // 0x00020005. A null pointer is skipped and the answer is still 0.
    if (lpdwVersion) *lpdwVersion = (uint32_t{RLYAPI_VERSION_MAJOR} << 16) | RLYAPI_VERSION_MINOR;
    return 0;
}

extern "C" RLYRESULT RLYConfigSystem(intptr_t hWnd, uint16_t hUser, uint16_t wFlags) {
    return RunExport("RLYConfigSystem", [&] {
        rly::TraceFunction("RLYConfigSystem\n");
        rly::TraceParameter("   hWnd = %04X\n", static_cast<unsigned>(hWnd));
        rly::TraceParameter("   hUser = %d\n", hUser);
        rly::TraceParameter("   wFlags = %04X\n", wFlags);
        // Answers 0x8017 without reaching CRlyapiApp, unlike RLYGetSystemConfig.
        return rlyapi::kNotProvided;
    });
}

extern "C" RLYRESULT RLYGetSystemConfig(uint16_t wIndex, uint32_t* lpdzConfig) {
    return RunExport("RLYGetSystemConfig", [&] {
        rly::TraceFunction("RLYGetSystemConfig\n");
        rly::TraceParameter("   wIndex = %d\n", wIndex);
        rly::TraceParameter("   lpdzConfig = %08lX\n", PointerValue(lpdzConfig));
        return CRlyapiApp::Get().GetSystemConfig(wIndex, lpdzConfig);
    });
}

extern "C" RLYRESULT RLYGetSystemPath(char* lpszPath, uint16_t wBufLen) {
    return RunExport("RLYGetSystemPath", [&] {
        rly::TraceFunction("RLYGetSystemPath\n");
        rly::TraceParameter("   lpszPath = %08lX\n", PointerValue(lpszPath));
        rly::TraceParameter("   wBufLen = %d\n", wBufLen);
        // The buffer length travels with the pointer as a 16-bit count, so at most 65535 can be
        // stated.
        return CRlyapiApp::Get().GetSystemPath(lpszPath, wBufLen);
    });
}
