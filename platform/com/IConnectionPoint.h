#pragma once

// One outgoing interface of an object: sinks that implement that interface
// connect here and are called when the object fires its events.
//
// Slots: 0-2 those of IUnknown, 3 GetConnectionInterface, 4 Advise,
// 5 Unadvise.

#include <cstdint>

#include "platform/com/IUnknown.h"

namespace platform::com {

class IConnectionPoint : public IUnknown {
public:
    static constexpr Guid iid = Guid::literal("{B196B286-BAB4-101A-B69C-00AA00341D07}");

    // The id of the interface that sinks implement.
    virtual HRESULT GetConnectionInterface(Guid* id) = 0;
    // Connects `sink` (asked for the outgoing interface; CONNECT_E_CANNOTCONNECT
    // when it has none) and gives its cookie, never 0.
    virtual HRESULT Advise(IUnknown* sink, uint32_t* cookie) = 0;
    // Disconnects; CONNECT_E_NOCONNECTION for a cookie that is not connected.
    virtual HRESULT Unadvise(uint32_t cookie) = 0;

protected:
    ~IConnectionPoint() = default;
};

}  // namespace platform::com
