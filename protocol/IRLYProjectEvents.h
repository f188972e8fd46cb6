#pragma once

// What a project database tells about the items of an open project; the
// client library's project-event sink implements it and connects at the
// project object's connection point.
//
// Slots: 0-2 those of IUnknown, 3 AddedItem, 4 ChangedItem, 5 DeletedItem.

#include "platform/com/IUnknown.h"
#include "protocol/RlyItem.h"

namespace middleware {

using platform::com::HRESULT;

class IRLYProjectEvents : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::Guid::literal("{04911AA0-2D37-11D3-859E-005004606465}");

    virtual HRESULT AddedItem(RLYITEM* item) = 0;
    // dwFlags tells what changed (kItemNameChanged, kItemConfigChanged).
    virtual HRESULT ChangedItem(RLYITEM* item) = 0;
    virtual HRESULT DeletedItem(RLYITEM* item) = 0;

protected:
    ~IRLYProjectEvents() = default;
};

}  // namespace middleware
