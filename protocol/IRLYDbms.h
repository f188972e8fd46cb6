#pragma once

// The project database: opens, creates and saves projects.
//
// Slots: 0-2 those of IUnknown, then 3 to 9 as declared.

#include "platform/com/IUnknown.h"
#include "protocol/IRLYProject.h"

namespace middleware {

using platform::com::HRESULT;

class IRLYDbms : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::Guid::literal("{34E3CBF9-2483-11D3-8597-005004606465}");

    // 3: a project kept in the caller's storage.
    virtual HRESULT OpenStorage(platform::com::IUnknown* storage, const char16_t* name, uint16_t mode,
                                IRLYProject** out) = 0;
    // 4: a project file. `mode`: bit 0 read/write or bit 1 read-only, bit 2
    // create the file when it is missing.
    virtual HRESULT OpenFile(const char16_t* path, uint16_t mode, IRLYProject** out) = 0;
    // 5: a new project in memory.
    virtual HRESULT NewProject(IRLYProject** out) = 0;
    // 6: another reference to the open project of a handle.
    virtual HRESULT GetProject(uint16_t handle, IRLYProject** out) = 0;
    // 7: saves into the caller's storage.
    virtual HRESULT SaveToStorage(uint16_t handle, platform::com::IUnknown* storage,
                                  const char16_t* name) = 0;
    // 8: one value of the system configuration.
    virtual HRESULT GetSystemConfig(uint32_t kind, uint32_t* value) = 0;
    // 9: saves under a new file name, which the project keeps from then on.
    virtual HRESULT SaveAs(uint16_t handle, const char16_t* path) = 0;

protected:
    ~IRLYDbms() = default;
};

}  // namespace middleware
