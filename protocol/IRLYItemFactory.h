#pragma once

// The factory of device configuration components.
//
// Slots: 0-2 those of IUnknown, 3 CheckConfiguration, 4 CreateItem.

#include "platform/com/IUnknown.h"
#include "protocol/IRLYData.h"
#include "protocol/IRLYItem.h"

namespace middleware {

using platform::com::HRESULT;

class IRLYItemFactory : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::Guid::literal("{FAD48CE0-4B67-11D5-B772-005004B0A636}");

    // 0 when a PLC definition with this configuration may stay in a project
    // being opened; `state` carries what the factory keeps between the
    // definitions of one project (0 before the first).
    virtual HRESULT CheckConfiguration(uint32_t* state, const char16_t* config) = 0;
    // A component for a configuration string (empty: no device in
    // particular), in the context of the caller's data object. Fails for a
    // string that is not well formed or names a device the middleware does
    // not know.
    virtual HRESULT CreateItem(IRLYData* context, const char16_t* config, IRLYItem** out) = 0;

protected:
    ~IRLYItemFactory() = default;
};

}  // namespace middleware
