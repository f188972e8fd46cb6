#pragma once

// Data types and addresses of the middleware.
//
// Slots: 0-2 those of IUnknown, 3 RegisterTypes; later slots come with the
// families that use them.

#include "platform/com/IUnknown.h"

namespace middleware {

using platform::com::HRESULT;

class IRLYData : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::Guid::literal("{47B13FD1-17FF-11D3-AC59-0060087329C6}");

    // Registers a client's type list of `kind` (1 devices, 4 networks); the
    // list the server keeps for that client in *accepted, and the types it
    // did not know in *refused.
    virtual HRESULT RegisterTypes(uint32_t kind, const char16_t* list, char16_t** accepted,
                                  char16_t** refused) = 0;

protected:
    ~IRLYData() = default;
};

}  // namespace middleware
