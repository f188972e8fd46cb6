/*
 * Hands out its own list of project items one per call, in order, and answers S_FALSE once the
 * list is used up.
 */
#include "middleware/server/ItemEnumerator.h"

namespace middleware {

HRESULT ItemEnumerator::Next(uint32_t count, RLYITEM* item, uint32_t* fetched) {
    if (fetched) *fetched = 0;
    if (count != 1 || !item) return platform::com::E_INVALIDARG;
    if (next_ >= items_.size()) return platform::com::S_FALSE;
    *item = items_[next_++];
    if (fetched) *fetched = 1;
    return platform::com::S_OK;
}

}  // namespace middleware
