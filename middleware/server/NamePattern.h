#pragma once

// Name filters: "*" any run of characters, "?" any one; without regard to
// case.

#include <string_view>

namespace middleware {

bool matchesPattern(std::string_view pattern, std::string_view name);

}  // namespace middleware
