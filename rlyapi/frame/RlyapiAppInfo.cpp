// CRlyapiApp: the middleware information dialog and statistics program.

#include "common/util/SystemResources.h"
#include "frame/ComponentAboutDlg.h"
#include "frame/FrameShared.h"
#include "frame/LibraryResults.h"
#include "frame/RlyapiApp.h"
#include "platform/process/MainWindow.h"
#include "platform/process/Process.h"

namespace {

constexpr RLYRESULT kInfoCancelled = RLY_RESULT(RLY_SUCCESS, RLY_C_CORE, RLY_S_CANCEL);
constexpr RLYRESULT kNotStarted = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_ERROR);  // 0x8006
constexpr const char* kStatisticsWindow = "QFSStatistics";
constexpr const char* kStatisticsProgram = "kivo-middleware-stats";

}  // namespace

RLYRESULT CRlyapiApp::ShowInfo() {
    CComponentAboutDlg dialog;
    return dialog.DoModal() == IDOK ? 0 : kInfoCancelled;
}

// The statistics program is found by its window's class; shown when it runs,
// started from the middleware's folder when it does not, closed on request.
RLYRESULT CRlyapiApp::ShowStatistics(bool fShow) {
    if (!HasInstance()) return rlyapi::kNoServer;
    const pid_t running = platform::process::findMainWindowOfClass(kStatisticsWindow);
    if (!fShow) {
        if (running) platform::process::requestClose(running);
        return 0;
    }
    if (running) {
        platform::process::requestShow(running);
        return 0;
    }
    std::string program = rly::MiddlewareSetting("PATH");
    if (!program.empty() && program.back() != '/') program += '/';
    program += kStatisticsProgram;
    std::error_code ec;
    return platform::process::start({program, {}, {}, {}}, ec) ? 0 : kNotStarted;
}
