#pragma once

// IRLYItemFactory: makes device configuration components and checks the
// PLC definitions of a project being opened.
//
// Main thread only.

#include "platform/com/Implements.h"
#include "protocol/IRLYItemFactory.h"

namespace middleware {

class ItemFactory final : public platform::com::Implements<IRLYItemFactory> {
public:
    HRESULT CheckConfiguration(uint32_t* state, const char16_t* config) override;
    HRESULT CreateItem(IRLYData* context, const char16_t* config, IRLYItem** out) override;
};

}  // namespace middleware
