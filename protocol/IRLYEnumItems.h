#pragma once

// The items of a project, one at a time.
//
// Slots: 0-2 those of IUnknown, 3 Next.

#include "platform/com/IUnknown.h"
#include "protocol/RlyItem.h"

namespace middleware {

using platform::com::HRESULT;

class IRLYEnumItems : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::Guid::literal("{6A2F4C10-7B1E-4E0A-9D3C-2F8B51A0C701}");

    // Fills *item with the next item (count must be 1) and sets *fetched:
    // S_OK while items come, S_FALSE and 0 fetched at the end.
    virtual HRESULT Next(uint32_t count, RLYITEM* item, uint32_t* fetched) = 0;

protected:
    ~IRLYEnumItems() = default;
};

}  // namespace middleware
