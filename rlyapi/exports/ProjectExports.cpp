// Project exports.

#include "frame/ExportCall.h"
#include "frame/RlyapiApp.h"
#include "rlyapi.h"

using rlyapi::PointerValue;
using rlyapi::RunExport;
using rlyapi::TextArgument;

namespace {

// Shared by both open exports, so that the rule for handing out the handle is kept in one place.
// It writes no trace lines and is called from inside their RunExport bodies, after the arguments
// have been traced.
RLYRESULT openProject(void* lpStorage, char* lpszProjectName, uint16_t wMode, uint16_t* lphProject,
                      RLYPROJECTPROC lpProjectProc, intptr_t lParam) {
    // The handle reaches the caller only when the project opened.
    uint16_t handle = 0;
    // OpenProjectEx writes to the local handle, never to the caller's variable, so it gets a valid
    // address even when lphProject is null.
    const RLYRESULT result =
        CRlyapiApp::Get().OpenProjectEx(lpStorage, lpszProjectName, wMode, &handle, lpProjectProc, lParam);
    // Only the code part of the result decides, so a result with other bits set but code 0 still
    // delivers the handle. On failure *lphProject keeps its earlier value. With a null lphProject
    // the open is still attempted and its result returned, but the caller does not learn the
    // handle.
    if (RLY_CODE(result) == 0 && lphProject) *lphProject = handle;
    return result;
}

}  // namespace

extern "C" RLYRESULT RLYOpenProject(intptr_t hWnd, void* lpStorage, char* lpszProjectName, uint16_t wMode,
                                    uint16_t* lphProject) {
    return RunExport("RLYOpenProject", [&] {
        rly::TraceFunction("RLYOpenProject\n");
        // hWnd is used for this line only; the open itself is done without a window.
        rly::TraceParameter("   hWnd = %04X\n", static_cast<unsigned>(hWnd));
        rly::TraceParameter("   lpStorage = %08lX\n", PointerValue(lpStorage));
        rly::TraceParameter("   lpszProjectName = %s\n", TextArgument(lpszProjectName).c_str());
        rly::TraceParameter("   wMode = %04X\n", wMode);
        rly::TraceParameter("   lphProject = %08lX\n", PointerValue(lphProject));
        // The plain form is the extended one without a project procedure: nullptr and 0 fill the
        // places of lpProjectProc and lParam.
        return openProject(lpStorage, lpszProjectName, wMode, lphProject, nullptr, 0);
    });
}

extern "C" RLYRESULT RLYOpenProjectEx(void* lpStorage, char* lpszProjectName, uint16_t wMode,
                                      uint16_t* lphProject, RLYPROJECTPROC lpProjectProc, intptr_t lParam) {
    return RunExport("RLYOpenProjectEx", [&] {
        rly::TraceFunction("RLYOpenProjectEx\n");
        rly::TraceParameter("   lpStorage = %08lX\n", PointerValue(lpStorage));
        rly::TraceParameter("   lpszProjectName = %s\n", TextArgument(lpszProjectName).c_str());
        rly::TraceParameter("   wMode = %04X\n", wMode);
        rly::TraceParameter("   lphProject = %08lX\n", PointerValue(lphProject));
        // The procedure is traced as an address through a cast that PointerValue needs; the
        // original typed pointer goes on to openProject.
        rly::TraceParameter("   lpProjectProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpProjectProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return openProject(lpStorage, lpszProjectName, wMode, lphProject, lpProjectProc, lParam);
    });
}

extern "C" RLYRESULT RLYCloseProject(uint16_t hProject) {
    return RunExport("RLYCloseProject", [&] {
        rly::TraceFunction("RLYCloseProject\n");
        // A 16-bit handle needs no cast for %d: it widens to int and prints as 0 to 65535, never
        // negative.
        rly::TraceParameter("   hProject = %d\n", hProject);
        return CRlyapiApp::Get().CloseProject(hProject);
    });
}

extern "C" RLYRESULT RLYSaveProjectAs(uint16_t hProject, void* lpStorage, char* lpszProjectName) {
    return RunExport("RLYSaveProjectAs", [&] {
        rly::TraceFunction("RLYSaveProjectAs\n");
        rly::TraceParameter("   hProject = %d\n", hProject);
        rly::TraceParameter("   lpStorage = %08lX\n", PointerValue(lpStorage));
        // The name is traced by address here, while the open exports print it as text, so the
        // trace of a save does not show which name was asked for.
        rly::TraceParameter("   lpszProjectName = %08lX\n", PointerValue(lpszProjectName));
        return CRlyapiApp::Get().SaveProjectAs(hProject, lpStorage, lpszProjectName);
    });
}

extern "C" RLYRESULT RLYConfigProject(uint16_t hProject, uint16_t wFlags) {
    return RunExport("RLYConfigProject", [&] {
        rly::TraceFunction("RLYConfigProject\n");
        rly::TraceParameter("   hProject = %d\n", hProject);
        // Flags are traced in hex so that single bits can be read off: 5 prints as 0005, bits 0
        // and 2.
        rly::TraceParameter("   wFlags = %04X\n", wFlags);
        return CRlyapiApp::Get().ConfigProject(hProject, wFlags);
    });
}

extern "C" RLYRESULT RLYGetProjectConfig(uint16_t hProject, uint16_t wIndex, uint32_t* lpdwConfig) {
    return RunExport("RLYGetProjectConfig", [&] {
        rly::TraceFunction("RLYGetProjectConfig\n");
        rly::TraceParameter("   hProject = %d\n", hProject);
        rly::TraceParameter("   wIndex = %d\n", wIndex);
        // The trace runs before the query, so it can show only where the value will go, not the
        // value.
        rly::TraceParameter("   lpdwConfig = %08lX\n", PointerValue(lpdwConfig));
        return CRlyapiApp::Get().GetProjectConfig(hProject, wIndex, lpdwConfig);
    });
}

extern "C" RLYRESULT RLYGetProjectName(uint16_t hProject, char* lpszName) {
    return RunExport("RLYGetProjectName", [&] {
        rly::TraceFunction("RLYGetProjectName\n");
        rly::TraceParameter("   hProject = %d\n", hProject);
        rly::TraceParameter("   lpszName = %08lX\n", PointerValue(lpszName));
        // No buffer length is taken, so the caller has to provide enough room for the name;
        // nothing here can limit it.
        return CRlyapiApp::Get().GetProjectName(hProject, lpszName);
    });
}

extern "C" RLYRESULT RLYKeyTranslate(uint16_t hProject, char* lpszKey, char* lpszName, uint16_t wBuflen,
                                     uint16_t wType) {
    return RunExport("RLYKeyTranslate", [&] {
        rly::TraceFunction("RLYKeyTranslate\n");
        rly::TraceParameter("   hProject = %d\n", hProject);
        rly::TraceParameter("   lpszKey = %s\n", TextArgument(lpszKey).c_str());
        // Both texts are traced before the translation runs, so these lines show what the caller
        // passed in, not what came out.
        rly::TraceParameter("   lpszName = %s\n", TextArgument(lpszName).c_str());
        rly::TraceParameter("   wBuflen = %d\n", wBuflen);
        rly::TraceParameter("   wType = %d\n", wType);
        return CRlyapiApp::Get().KeyTranslate(hProject, lpszKey, lpszName, wBuflen, wType);
    });
}
