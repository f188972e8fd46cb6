/*
 * Hands out a stored list of information records one per call, and builds such records from a kind
 * and two texts.
 */
#include "middleware/server/InfoEnumerator.h"

#include "middleware/protocol/RlyItem.h"
#include "platform/text/Text.h"

namespace middleware {

HRESULT InfoEnumerator::Next(uint32_t count, RLYITEMINFO* entry, uint32_t* fetched) {
    if (fetched) *fetched = 0;
    if (count != 1 || !entry) return platform::com::E_INVALIDARG;
    // Running out is no error: each later call also gives S_FALSE with *fetched 0, and *entry
    // keeps what it held.
    if (next_ >= entries_.size()) return platform::com::S_FALSE;
    *entry = entries_[next_++];
    if (fetched) *fetched = 1;
    return platform::com::S_OK;
}

RLYITEMINFO infoRecord(uint32_t kind, std::string_view name, std::string_view description) {
    RLYITEMINFO r{};
    r.dwKind = kind;
    setField(r.szName, platform::text::toUtf16(name));
    setField(r.szDescription, platform::text::toUtf16(description));
    return r;
}

}  // namespace middleware
