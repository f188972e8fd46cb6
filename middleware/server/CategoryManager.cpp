#include "middleware/server/CategoryManager.h"

#include "middleware/server/Installation.h"
#include "middleware/server/Results.h"
#include "platform/com/remote/Marshal.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

namespace middleware {

HRESULT CategoryManager::FindCategory(const char16_t* path, char16_t** name) {
    if (name) *name = nullptr;
    const std::string wanted = path ? platform::text::toUtf8(path) : std::string();
    if (wanted.empty() || !name) return answer(kDeviceBadArgument);
    using platform::registry::Hive;
    const std::string key = std::string(kCategoryManagerKey) + "\\" + wanted;
    if (!platform::registry::keyExists(Hive::LocalMachine, key)) return answer(kDeviceNotFound);
    *name = platform::com::remote::taskText(
        platform::text::toUtf16(platform::registry::getString(Hive::LocalMachine, key, "Name").value_or("")));
    return answer(kDeviceDone);
}

}  // namespace middleware
