#pragma once

// IRLYDbms, one per client instance: opens and saves the projects of the
// server's project store.
//
// Main thread only.

#include "platform/com/Implements.h"
#include "protocol/IRLYDbms.h"

namespace middleware {

class DbmsObject final : public platform::com::Implements<IRLYDbms> {
public:
    HRESULT OpenStorage(platform::com::IUnknown* storage, const char16_t* name, uint16_t mode,
                        IRLYProject** out) override;
    HRESULT OpenFile(const char16_t* path, uint16_t mode, IRLYProject** out) override;
    HRESULT NewProject(IRLYProject** out) override;
    HRESULT GetProject(uint16_t handle, IRLYProject** out) override;
    HRESULT SaveToStorage(uint16_t handle, platform::com::IUnknown* storage, const char16_t* name) override;
    HRESULT GetSystemConfig(uint32_t kind, uint32_t* value) override;
    HRESULT SaveAs(uint16_t handle, const char16_t* path) override;
};

}  // namespace middleware
