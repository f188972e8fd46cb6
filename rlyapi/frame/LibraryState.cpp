#include "frame/LibraryState.h"

#include "common/trace/RLYTraceInit.h"
#include "frame/RlyapiApp.h"
#include "frame/Strings.h"
#include "platform/process/Forked.h"
#include "platform/process/ProcessEnd.h"

namespace {

using platform::process::LeftAtExit;
using platform::process::PerProcess;

// One translation unit, so that they are made in this order and go in the
// reverse one: the trace channel first (a program loaded before the viewer
// started traces nothing), the application object last. As the process
// ends (exit()) other threads may still be inside calls: its end is marked
// before any of them goes, and they stay for those calls. A forked child
// has an application object of its own, made at its first call: its
// parent's instances, projects and PLCs are its parent's.
const LeftAtExit<rly::CRLYTraceInit> g_traceInit;
const bool g_strings = (rlyapi::EnterStrings(), true);
LeftAtExit<rly::CSystemResources> g_systemResources("libSystemRes.so", "PLCConfig.hlp");
LeftAtExit<PerProcess<CRlyapiApp>> g_theApp;
const bool g_appMade = (g_theApp.get().get(), true);
const bool g_endMarked = (platform::process::markEndAtExit(), true);

}  // namespace

namespace rlyapi {

rly::CSystemResources& SystemResources() {
    return g_systemResources.get();
}

}  // namespace rlyapi

CRlyapiApp& CRlyapiApp::Get() {
    return g_theApp.get().get();
}
