#pragma once

// Information records of a device configuration component or of the data
// object, one at a time.
//
// Slots: 0-2 those of IUnknown, 3 Next.

#include "platform/com/IUnknown.h"
#include "protocol/RlyItemInfo.h"

namespace middleware {

using platform::com::HRESULT;

class IRLYEnumItemInfo : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::Guid::literal("{6A2F4C10-7B1E-4E0A-9D3C-2F8B51A0C703}");

    // Fills *entry with the next record (count must be 1) and sets *fetched:
    // S_OK while records come, S_FALSE and 0 fetched at the end.
    virtual HRESULT Next(uint32_t count, RLYITEMINFO* entry, uint32_t* fetched) = 0;

protected:
    ~IRLYEnumItemInfo() = default;
};

}  // namespace middleware
