#pragma once

// IRLYConfig: the middleware's configuration dialogs, shown by the server's
// dialog host (which answers "cancelled" when it cannot show them). What the
// user enters is applied to the project by the server: a PLC, point or group
// added or changed, an item renamed, a project's definitions edited. A
// client's call is answered when its dialog closes, the server serving the
// others meanwhile (see DialogHost): its out parameters are written then.
//
// Main thread only.

#include <string_view>

#include "middleware/server/DialogExchange.h"
#include "platform/com/Implements.h"
#include "protocol/IRLYConfig.h"

namespace middleware {

class ConfigObject final : public platform::com::Implements<IRLYConfig> {
public:
    HRESULT ConfigureProject(IRLYProject* project, uint16_t flags, const char16_t* deviceTypes,
                             const char16_t* networkTypes) override;
    HRESULT ConfigurePLC(IRLYProject* project, uint32_t mode, const char16_t* deviceTypes,
                         const char16_t* networkTypes, RLYITEM* item) override;
    HRESULT RenameItem(IRLYProject* project, RLYITEM* item) override;
    HRESULT EditPoint(IRLYProject* project, uint32_t mode, RLYITEM* item) override;
    HRESULT EditGroup(IRLYProject* project, uint32_t mode, RLYITEM* item) override;
    HRESULT SelectPoints(IRLYProject* project, char16_t** points) override;
    HRESULT ConfigureDeviceProject(IRLYProject* project, uint16_t flags, const char16_t* deviceTypes,
                                   const char16_t* networkTypes) override;
    HRESULT ConfigureDevice(IRLYProject* project, uint32_t mode, const char16_t* deviceTypes,
                            const char16_t* networkTypes, RLYITEM* item) override;
};

}  // namespace middleware
