#include "studio/catalog/SharedCommandDef.h"

#include <utility>

namespace {

// One empty definition for every line that has none yet.
const std::shared_ptr<const CCommandDef>& Empty() {
    static const std::shared_ptr<const CCommandDef> empty = std::make_shared<const CCommandDef>();
    return empty;
}

}  // namespace

SharedCommandDef::SharedCommandDef() : m_pDef(Empty()) {}

SharedCommandDef::SharedCommandDef(CCommandDef def)
    : m_pDef(std::make_shared<const CCommandDef>(std::move(def))) {}
