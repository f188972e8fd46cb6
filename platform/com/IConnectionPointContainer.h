#pragma once

// An object with outgoing interfaces hands out their connection points.
//
// Slots: 0-2 those of IUnknown, 3 FindConnectionPoint.

#include "platform/com/IConnectionPoint.h"

namespace platform::com {

class IConnectionPointContainer : public IUnknown {
public:
    static constexpr Guid iid = Guid::literal("{B196B284-BAB4-101A-B69C-00AA00341D07}");

    // The point for outgoing interface `id`, or CONNECT_E_NOCONNECTION.
    virtual HRESULT FindConnectionPoint(const Guid& id, IConnectionPoint** out) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

}  // namespace platform::com
