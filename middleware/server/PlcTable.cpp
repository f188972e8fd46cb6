/*
 * Keeps open PLCs under two maps with the same handles: plcs_ owns them, handles_ gives out
 * numbers and finds them. Both must change together.
 */
#include "middleware/server/PlcTable.h"

#include <vector>

namespace middleware {

uint16_t PlcTable::open(std::unique_ptr<OpenPlc> plc) {
    const uint16_t handle = handles_.enter(plc.get());
    // With no handle left the PLC is not stored and goes as this returns.
    if (handle) plcs_.emplace(handle, std::move(plc));
    return handle;
}

bool PlcTable::close(uint16_t handle) {
    const auto it = plcs_.find(handle);
    if (it == plcs_.end()) return false;
    // The PLC leaves both maps before it is destroyed, so a call coming back finds its handle
    // already closed.
    std::unique_ptr<OpenPlc> plc = std::move(it->second);
    plcs_.erase(it);
    handles_.leave(handle);
    plc.reset();  // answers what still waits, which may reach back here
    return true;
}

void PlcTable::closeOpenedBy(const void* opener) {
    // Handles are gathered first, since close() erases from the map being walked.
    std::vector<uint16_t> owned;
    for (const auto& [handle, plc] : plcs_)
        if (!opener || plc->owner.opener == opener) owned.push_back(handle);
    for (uint16_t handle : owned) close(handle);
}

bool PlcTable::lockedFor(const std::string& resource, const PlcOwner& owner) const {
    if (resource.empty()) return false;
    for (const auto& [handle, plc] : plcs_)
        if (plc->exclusive && !plc->owner.sameProgram(owner) && plc->transport->resource() == resource)
            return true;
    return false;
}

void PlcTable::claim(OpenPlc& plc) const {
    plc.exclusive = (plc.mode & kOpenExclusive) && !lockedFor(plc.transport->resource(), plc.owner);
}

void PlcTable::closeAll() {
    closeOpenedBy(nullptr);
}

}  // namespace middleware
