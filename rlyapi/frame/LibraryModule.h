#pragma once

// The library's COM module: live callback objects hold it busy, so that
// DllCanUnloadNow says no while the server may still call one.

#include "platform/com/ModuleCount.h"

namespace rlyapi {

platform::com::ModuleCount& LibraryModule();

}  // namespace rlyapi
