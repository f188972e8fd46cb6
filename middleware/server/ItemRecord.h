#pragma once

// Between the project database's items and the RLYITEM records its clients
// exchange (UTF-16 fields, cut to fit).

#include "middleware/protocol/RlyItem.h"
#include "middleware/server/ProjectFile.h"

namespace middleware {

RLYITEM toRecord(const ProjectItem& item, uint32_t flags = 0);
ProjectItem fromRecord(const RLYITEM& record);

}  // namespace middleware
