#include "middleware/server/ItemFactory.h"

#include "common/config/ConfigString.h"
#include "middleware/server/DeviceComponent.h"
#include "middleware/server/Results.h"
#include "platform/text/Text.h"

namespace middleware {

// A project may keep any definition whose string is well formed: one that
// names a device no longer known still opens, and shows as such.
HRESULT ItemFactory::CheckConfiguration(uint32_t* state, const char16_t* config) {
    if (state) ++*state;
    const std::string text = config ? platform::text::toUtf8(config) : std::string();
    return rly::IsConfigStringValid(text.c_str()) ? platform::com::S_OK : platform::com::S_FALSE;
}

HRESULT ItemFactory::CreateItem(IRLYData*, const char16_t* config, IRLYItem** out) {
    if (!out) return answer(kDeviceBadArgument);
    *out = nullptr;
    auto component = DeviceComponent::make(config ? platform::text::toUtf8(config) : std::string());
    if (!component) return answer(kDeviceBadConfig);
    *out = component.detach();
    return answer(kDeviceDone);
}

}  // namespace middleware
