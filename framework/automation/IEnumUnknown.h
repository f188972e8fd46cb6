#pragma once

// A walk over a set of objects, handed out a few at a time.
//
// Slots: 0-2 those of IUnknown, 3 Next. Our peers only walk forward, once,
// so there is no skipping, resetting or cloning.

#include <cstdint>

#include "platform/com/IUnknown.h"

namespace framework {

class IEnumUnknown : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::Guid::literal("{00000100-0000-0000-C000-000000000046}");

    // Up to `count` next objects into items[0..], each with a reference the
    // caller owns; their number into *fetched (may be null when count is 1).
    // S_OK when all `count` were there, S_FALSE when fewer were.
    virtual platform::com::HRESULT Next(uint32_t count, platform::com::IUnknown** items,
                                        uint32_t* fetched) = 0;

protected:
    ~IEnumUnknown() = default;
};

}  // namespace framework
