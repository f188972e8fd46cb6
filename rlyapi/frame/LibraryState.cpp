#include "frame/LibraryState.h"

#include "common/trace/RLYTraceInit.h"
#include "frame/RlyapiApp.h"
#include "frame/Strings.h"

namespace {

// One translation unit, so that they are made in this order and go in the
// reverse one: the trace channel first (a program loaded before the viewer
// started traces nothing), the application object last.
const rly::CRLYTraceInit g_traceInit;
const bool g_strings = (rlyapi::EnterStrings(), true);
rly::CSystemResources g_systemResources("libSystemRes.so", "PLCConfig.hlp");
CRlyapiApp g_theApp;

}  // namespace

namespace rlyapi {

rly::CSystemResources& SystemResources() {
    return g_systemResources;
}

}  // namespace rlyapi

CRlyapiApp& CRlyapiApp::Get() {
    return g_theApp;
}
