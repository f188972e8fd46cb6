/*
 * Keeps a view of one string table and searches it from the front, so the first entry wins when an
 * id occurs twice.
 */
#include "common/util/StringResources.h"

#include <algorithm>
#include <mutex>

#include "platform/process/Forked.h"

namespace rly {
namespace {

struct Table {
    platform::process::ForkSafeMutex lock;  // guards strings
    std::span<const StringResource> strings;
};

Table& table() {
    // Made on first use, so that strings can be entered while other static objects are still being
    // set up.
    static Table t;
    return t;
}

}  // namespace

void SetStringResources(std::span<const StringResource> strings) {
    std::lock_guard lock(table().lock);
    table().strings = strings;
}

std::optional<std::string> LoadStringResource(uint32_t id) {
    std::lock_guard lock(table().lock);
    const auto& strings = table().strings;
    const auto it =
        std::find_if(strings.begin(), strings.end(), [id](const StringResource& s) { return s.id == id; });
    if (it == strings.end()) return std::nullopt;
    return std::string(it->text);
}

}  // namespace rly
