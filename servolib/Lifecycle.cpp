// What happens when a process loads and unloads the library: the model
// database library is bound and the state cleared; at unload every thread
// of the library ends before the link and the binding go. A forked child
// starts with the library as after its load: its parent's port, link,
// threads and servos are its parent's, and its end leaves them alone.

#include "servolib/Lifecycle.h"

#include <pthread.h>

#include "platform/loader/FileVersion.h"
#include "servolib/AxisCaches.h"
#include "servolib/ConnectExports.h"
#include "servolib/DataTrace.h"
#include "servolib/DriveLink.h"
#include "servolib/Families.h"
#include "servolib/InertiaIdentification.h"
#include "servolib/LibraryState.h"
#include "servolib/MechanicalAnalysis.h"
#include "servolib/ModelDatabase.h"
#include "servolib/MonitorGroups.h"
#include "servolib/Pollers.h"
#include "servolib/PortLayer.h"
#include "servolib/Resident.h"
#include "servolib/StatusStore.h"

KIVO_EMBED_FILE_VERSION(KIVO_FILE_VERSION_TEXT);

namespace tvz {

void ResetLibrary() {
    ResetLibraryState();
    ResetMonitorGroups();
    ResetStatusStore();
    ClearAxisCaches();
    ResetFamilies();
    SetCurrentMeasurement(nullptr);
    SetCurrentTrace(nullptr);
    SetCurrentInertia(nullptr);
    ClearResolvedChannels();
}

void StopLibraryThreads() {
    StopConnectionThreads();
    StopAllPollers();
    StopFamilyWorkers();
    LinkShutdown();
}

}  // namespace tvz

namespace {

// Before fork() returns in the child, after the locks it may use are free
// again (platform/process/Forked.h). What lives in residents is made
// afresh at its first use.
void beginForkedChild() {
    tvz::UnlockResidentsInForkedChild();
    tvz::PortForget();
    tvz::ResetLibraryState();
    tvz::ResetMonitorGroups();
    tvz::ResetStatusStore();
    tvz::ResetFamilies();
}

[[gnu::constructor]] void attach() {
    tvz::BindModelDatabase();
    tvz::ResetLibrary();
    ::pthread_atfork(nullptr, nullptr, beginForkedChild);
}

[[gnu::destructor]] void detach() {
    tvz::StopLibraryThreads();
    tvz::ClearAxisCaches();
    tvz::UnbindModelDatabase();
    tvz::FreeResidents();
}

}  // namespace
