#pragma once

// The library's COM module: live callback objects hold it busy, so that
// DllCanUnloadNow says no while the server may still call one.

#include "platform/com/ModuleCount.h"

namespace rlyapi {

platform::com::ModuleCount& LibraryModule();

// Keeps the library loaded for the rest of the process, from a thread's
// first instance on: the threads of its links run its code (the server's
// calls on its objects and their last releases) at moments no program can
// know, also after the instance has ended, so that no unload of a program
// may take the code from under them. Before that, an unload takes it out.
void KeepLoaded();

}  // namespace rlyapi
