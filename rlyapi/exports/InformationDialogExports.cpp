// Middleware information and statistics exports.

#include "frame/ExportCall.h"
#include "frame/RlyapiApp.h"
#include "rlyapi.h"

// Needs no client instance.
extern "C" RLYRESULT RLYShowInfo(intptr_t hWnd) {
    // The lambda's result comes straight from ShowInfo, which is called without arguments.
    return rlyapi::RunExport("RLYShowInfo", [&] {
        rly::TraceFunction("RLYShowInfo\n");
        rly::TraceParameter("   hWnd = %08X\n", static_cast<unsigned>(hWnd));
        return CRlyapiApp::Get().ShowInfo();
    });
}

// The C interface carries the switch as a 32-bit integer, and any nonzero value means show: 2 is
// traced as TRUE and reaches ShowStatistics as true, while 0 hides.
extern "C" RLYRESULT RLYShowStatistics(intptr_t hWnd, int32_t fShow) {
    return rlyapi::RunExport("RLYShowStatistics", [&] {
        rly::TraceFunction("RLYShowStatistics\n");
        rly::TraceParameter("   hWnd = %08X\n", static_cast<unsigned>(hWnd));
        rly::TraceParameter("   fShow = %s\n", fShow ? "TRUE" : "FALSE");
        return CRlyapiApp::Get().ShowStatistics(fShow != 0);
    });
}
