#pragma once

// Data types and addresses of the middleware, one per client instance.
//
// Slots: 0-2 those of IUnknown, then 3 to 5 as declared.

#include "platform/com/IUnknown.h"
#include "protocol/IRLYEnumItemInfo.h"
#include "protocol/RlyItemInfo.h"

namespace middleware {

using platform::com::HRESULT;

class IRLYData : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::Guid::literal("{47B13FD1-17FF-11D3-AC59-0060087329C6}");

    // 3: registers a client's type list of `kind` (1 devices, 4 networks):
    // the list the server keeps for that client in *accepted (empty when it
    // knows none of them), and again in *echoed, for the caller to see how
    // the server spells it. A device list may name the group "V1_2",
    // every PLC the middleware knows.
    virtual HRESULT RegisterTypes(uint32_t kind, const char16_t* list, char16_t** accepted,
                                  char16_t** echoed) = 0;
    // 4: with an empty address text, writes it from the record's parts;
    // otherwise splits it into them.
    virtual HRESULT MakeOrSplitAddress(PhysicalAddressRecord* record) = 0;
    // 5: the types of `kind` (1 devices) that a registered list names.
    virtual HRESULT EnumTypes(uint32_t kind, const char16_t* list, IRLYEnumItemInfo** out) = 0;

protected:
    ~IRLYData() = default;
};

}  // namespace middleware
