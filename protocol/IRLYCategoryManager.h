#pragma once

// The extended category manager: the device configuration components, PLC
// tools and drivers the middleware has registered, as a tree of paths
// ("COMPONENTS\DeviceConfigurations\MX7G-H").
//
// Slots: 0-2 those of IUnknown, then 3 to 7 as declared. Texts come back
// in task memory, which the caller frees.

#include "platform/com/IUnknown.h"

namespace middleware {

using platform::com::HRESULT;

class IRLYCategoryManager : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::Guid::literal("{158C6B49-2651-4E35-ABA2-15986EFBFC0F}");

    // 3: the names of the children of `path` (a root: "COMPONENTS",
    // "GROUPS", "NETWORKS", "PROTOCOLS"), each followed by a line end.
    virtual HRESULT EnumChildren(const char16_t* path, char16_t** names) = 0;
    // 4, 5, 6: a category's display name, description and class id
    // ("{...}", empty when it has none).
    virtual HRESULT GetName(const char16_t* path, char16_t** name) = 0;
    virtual HRESULT GetDescription(const char16_t* path, char16_t** description) = 0;
    virtual HRESULT GetClassId(const char16_t* path, char16_t** classId) = 0;
    // 7: succeeds when `path` names a registered category; *name receives
    // its display name.
    virtual HRESULT FindCategory(const char16_t* path, char16_t** name) = 0;

protected:
    ~IRLYCategoryManager() = default;
};

}  // namespace middleware
