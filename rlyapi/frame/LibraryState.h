#pragma once

// What lives from the library's load to its unload, made in this order: the
// trace channel, the middleware's resources, the application object.

#include "common/util/SystemResources.h"

namespace rlyapi {

rly::CSystemResources& SystemResources();

}  // namespace rlyapi
