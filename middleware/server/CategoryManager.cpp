/*
 * Looks categories up in the registry afresh on each call and keeps no state of its own. A
 * client's path goes through keyOf, which gives back a key only if it exists, and value() or
 * EnumChildren then reads below that key. Text goes back through an out pointer that is set to
 * null before the lookup, so a failed call leaves null there.
 */
#include "middleware/server/CategoryManager.h"

#include "middleware/server/Installation.h"
#include "middleware/server/Results.h"
#include "platform/com/remote/Marshal.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

namespace middleware {
namespace {

using platform::registry::Hive;

// The category's key; empty for a path that names none.
std::string keyOf(const char16_t* path) {
    // A null path counts as empty, so neither can name the parent key that holds the categories.
    const std::string wanted = path ? platform::text::toUtf8(path) : std::string();
    if (wanted.empty()) return {};
    const std::string key = std::string(kCategoryManagerKey) + "\\" + wanted;
    // Backslashes in the path lead further down: "A\B" stands for the key B below A.
    return platform::registry::keyExists(Hive::LocalMachine, key) ? key : std::string();
}

}  // namespace

HRESULT CategoryManager::EnumChildren(const char16_t* path, char16_t** names) {
    if (!names) return answer(kDeviceBadArgument);
    *names = nullptr;
    const std::string key = keyOf(path);
    if (key.empty()) return answer(kDeviceNotFound);
    std::string list;
    // Each name ends with a newline, so children A and B give "A\nB\n". A category without
    // children gives empty text and kDeviceDone.
    for (const std::string& child : platform::registry::subKeys(Hive::LocalMachine, key))
        list += child + "\n";
    *names = platform::com::remote::taskText(platform::text::toUtf16(list));
    return answer(kDeviceDone);
}

HRESULT CategoryManager::value(const char16_t* path, const char* name, char16_t** out) {
    if (!out) return answer(kDeviceBadArgument);
    *out = nullptr;
    const std::string key = keyOf(path);
    // Only a missing key is kDeviceNotFound; a missing value reads as empty text and is answered
    // kDeviceDone.
    if (key.empty()) return answer(kDeviceNotFound);
    *out = platform::com::remote::taskText(
        platform::text::toUtf16(platform::registry::getString(Hive::LocalMachine, key, name).value_or("")));
    return answer(kDeviceDone);
}

HRESULT CategoryManager::GetName(const char16_t* path, char16_t** name) {
    return value(path, "Name", name);
}

HRESULT CategoryManager::GetDescription(const char16_t* path, char16_t** description) {
    return value(path, "Description", description);
}

HRESULT CategoryManager::GetClassId(const char16_t* path, char16_t** classId) {
    return value(path, "CLSID", classId);
}

HRESULT CategoryManager::FindCategory(const char16_t* path, char16_t** name) {
    if (name) *name = nullptr;
    // Here a null or empty path is kDeviceBadArgument, where GetName answers kDeviceNotFound for
    // it.
    if (!name || !path || !*path) return answer(kDeviceBadArgument);
    return value(path, "Name", name);
}

}  // namespace middleware
