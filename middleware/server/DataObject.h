#pragma once

// IRLYData, one per client instance: the type lists the client registered,
// physical address texts, and the device types the middleware knows.
//
// Main thread only.

#include <string>

#include "platform/com/Implements.h"
#include "protocol/IRLYData.h"

namespace middleware {

class DataObject final : public platform::com::Implements<IRLYData> {
public:
    HRESULT RegisterTypes(uint32_t kind, const char16_t* list, char16_t** accepted,
                          char16_t** echoed) override;
    HRESULT MakeOrSplitAddress(PhysicalAddressRecord* record) override;
    HRESULT EnumTypes(uint32_t kind, const char16_t* list, IRLYEnumItemInfo** out) override;

private:
    std::u16string deviceTypes_;
    std::u16string networkTypes_;
};

}  // namespace middleware
