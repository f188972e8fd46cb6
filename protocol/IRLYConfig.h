#pragma once

// The middleware's own configuration dialogs. Each shows its dialog in the
// server and answers when the user closes it: an RLYRESULT with RLY_S_CANCEL
// when the user cancelled (or the server has no display), otherwise done,
// with the record filled in from the user's entries.
//
// Slots: 0-2 those of IUnknown, then 3 to 10 as declared. Type lists are
// comma-separated; `mode` and `flags` are the calling Part's values.

#include "platform/com/IUnknown.h"
#include "protocol/IRLYProject.h"
#include "protocol/RlyItem.h"

namespace middleware {

using platform::com::HRESULT;

class IRLYConfig : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::Guid::literal("{FA7C3ED6-1E49-11D3-858C-005004606465}");

    virtual HRESULT ConfigureProject(IRLYProject* project, uint16_t flags, const char16_t* deviceTypes,
                                     const char16_t* networkTypes) = 0;  // 3
    virtual HRESULT ConfigurePLC(IRLYProject* project, uint32_t mode, const char16_t* deviceTypes,
                                 const char16_t* networkTypes, RLYITEM* item) = 0;      // 4
    virtual HRESULT RenameItem(IRLYProject* project, RLYITEM* item) = 0;                // 5
    virtual HRESULT EditPoint(IRLYProject* project, uint32_t mode, RLYITEM* item) = 0;  // 6
    virtual HRESULT EditGroup(IRLYProject* project, uint32_t mode, RLYITEM* item) = 0;  // 7
    virtual HRESULT SelectPoints(IRLYProject* project, char16_t** points) = 0;          // 8
    virtual HRESULT ConfigureDeviceProject(IRLYProject* project, uint16_t flags, const char16_t* deviceTypes,
                                           const char16_t* networkTypes) = 0;  // 9
    virtual HRESULT ConfigureDevice(IRLYProject* project, uint32_t mode, const char16_t* deviceTypes,
                                    const char16_t* networkTypes, RLYITEM* item) = 0;  // 10

protected:
    ~IRLYConfig() = default;
};

}  // namespace middleware
