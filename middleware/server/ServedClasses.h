#pragma once

// The classes the server makes objects of for its clients, entered in (and
// taken out of) the process's class table, where a client's creation by
// class id finds them.
//
// Main thread only, with the server made.

#include "platform/com/ModuleCount.h"

namespace middleware {

void serveClasses(platform::com::ModuleCount& module);
void revokeServedClasses();

}  // namespace middleware
