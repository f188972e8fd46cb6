#pragma once

// The string table of the module that links this code (the middleware
// client library enters its own when it loads): texts by resource id.
//
// Thread-safe.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace rly {

struct StringResource {
    uint32_t id;
    const char* text;
};

// The table stays the caller's and must outlive its use.
void SetStringResources(std::span<const StringResource> table);
std::optional<std::string> LoadStringResource(uint32_t id);

}  // namespace rly
