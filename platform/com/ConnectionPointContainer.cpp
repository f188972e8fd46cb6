/*
 * Finds an object's connection points by sink interface, scanning the list that addConnectionPoint
 * fills.
 */
#include "platform/com/ConnectionPointContainer.h"

namespace platform::com {

HRESULT ConnectionPointContainer::FindConnectionPoint(const Guid& id, IConnectionPoint** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    for (const ComPtr<ConnectionPoint>& point : points_) {
        if (point->sinkInterface() != id) continue;
        point->AddRef();
        *out = point.get();
        return S_OK;
    }
    return CONNECT_E_NOCONNECTION;
}

ConnectionPoint& ConnectionPointContainer::addConnectionPoint(const Guid& sinkInterface) {
    points_.push_back(ComPtr<ConnectionPoint>::adopt(new ConnectionPoint(sinkInterface)));
    // Refers to the point itself, not to the vector's element, so it survives later growth of
    // points_.
    return *points_.back();
}

}  // namespace platform::com
