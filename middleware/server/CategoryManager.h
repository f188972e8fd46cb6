#pragma once

// IRLYCategoryManager: the categories the middleware registered when it was
// installed (the registry's "SOFTWARE\Vantrel\Category Manager"), a key
// per category with the values Name, Description and CLSID.
//
// Main thread only.

#include "platform/com/Implements.h"
#include "protocol/IRLYCategoryManager.h"

namespace middleware {

class CategoryManager final : public platform::com::Implements<IRLYCategoryManager> {
public:
    HRESULT EnumChildren(const char16_t* path, char16_t** names) override;
    HRESULT GetName(const char16_t* path, char16_t** name) override;
    HRESULT GetDescription(const char16_t* path, char16_t** description) override;
    HRESULT GetClassId(const char16_t* path, char16_t** classId) override;
    HRESULT FindCategory(const char16_t* path, char16_t** name) override;

private:
    // A value of the category's key; kDeviceNotFound when there is no such category.
    static HRESULT value(const char16_t* path, const char* name, char16_t** out);
};

}  // namespace middleware
