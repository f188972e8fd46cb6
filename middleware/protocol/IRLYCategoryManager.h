#pragma once

// The extended category manager: the device configuration components, PLC
// tools and drivers the middleware has registered, as a tree of paths
// ("COMPONENTS\DeviceConfigurations\MX7G-H").
//
// Slots: 0-2 those of IUnknown, then 3 to 7 as declared. Slots 3 to 6 (the
// walk of the tree, for the middleware's information dialog) answer
// E_NOTIMPL until that dialog comes.

#include "platform/com/IUnknown.h"

namespace middleware {

using platform::com::HRESULT;

class IRLYCategoryManager : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::Guid::literal("{158C6B49-2651-4E35-ABA2-15986EFBFC0F}");

    virtual HRESULT Unused3() = 0;
    virtual HRESULT Unused4() = 0;
    virtual HRESULT Unused5() = 0;
    virtual HRESULT Unused6() = 0;
    // 7: succeeds when `path` names a registered category; *name receives
    // its display name.
    virtual HRESULT FindCategory(const char16_t* path, char16_t** name) = 0;

protected:
    ~IRLYCategoryManager() = default;
};

}  // namespace middleware
