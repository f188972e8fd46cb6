#pragma once

// Between the project database's items and the RLYITEM records its clients
// exchange (UTF-16 fields, cut to fit), and the information records of the
// device configuration components.

#include <string_view>

#include "middleware/server/ProjectFile.h"
#include "protocol/RlyItem.h"
#include "protocol/RlyItemInfo.h"

namespace middleware {

RLYITEM toRecord(const ProjectItem& item, uint32_t flags = 0);
ProjectItem fromRecord(const RLYITEM& record);
// An information record of `kind` with its texts.
RLYITEMINFO infoRecord(uint32_t kind, std::string_view name, std::string_view description = {});

}  // namespace middleware
