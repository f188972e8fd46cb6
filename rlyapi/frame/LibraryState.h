#pragma once

// What lives from the library's load to its unload, made in this order: the
// trace channel, the middleware's resources, the application object. The
// process's end (exit()) leaves them in place for the calls other threads
// may still be inside of; those start nothing more, and answer as for a
// lost server.

#include "common/util/SystemResources.h"

namespace rlyapi {

rly::CSystemResources& SystemResources();

}  // namespace rlyapi
