#pragma once

// IRLYCategoryManager: the categories the middleware registered when it was
// installed (the registry's "SOFTWARE\Vantrel\Category Manager").
//
// Main thread only.

#include "middleware/protocol/IRLYCategoryManager.h"
#include "platform/com/Implements.h"

namespace middleware {

class CategoryManager final : public platform::com::Implements<IRLYCategoryManager> {
public:
    HRESULT Unused3() override { return platform::com::E_NOTIMPL; }
    HRESULT Unused4() override { return platform::com::E_NOTIMPL; }
    HRESULT Unused5() override { return platform::com::E_NOTIMPL; }
    HRESULT Unused6() override { return platform::com::E_NOTIMPL; }
    HRESULT FindCategory(const char16_t* path, char16_t** name) override;
};

}  // namespace middleware
