#pragma once

// A form that holds controls, as a peer that walks its controls sees it.
//
// Slots: 0-2 those of IUnknown, 3 EnumObjects.

#include <cstdint>

#include "framework/automation/IEnumUnknown.h"

namespace framework {

// What EnumObjects lists: controls ("others"), as opposed to linked or
// embedded documents, which our forms never hold.
constexpr uint32_t OLECONTF_OTHERS = 4;

class IOleContainer : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::Guid::literal("{0000011B-0000-0000-C000-000000000046}");

    // An enumerator of the objects of the kinds in `flags` (OLECONTF_ values).
    virtual platform::com::HRESULT EnumObjects(uint32_t flags, IEnumUnknown** out) = 0;

protected:
    ~IOleContainer() = default;
};

}  // namespace framework
