/*
 * Turns a client's file name into a normalized absolute path by its text alone, without asking
 * whether the file exists.
 */
#include "middleware/server/ClientPath.h"

#include <algorithm>

#include "middleware/server/Installation.h"

namespace middleware {
namespace fs = std::filesystem;

std::optional<fs::path> clientPath(std::string_view name) {
    if (name.empty()) return std::nullopt;
    const fs::path given(name);
    if (given.is_absolute()) return given.lexically_normal();
    const fs::path home = middlewareHome();
    const fs::path inside = (home / given).lexically_normal();
    // "a/../b" comes out as "b" and passes; "../x" keeps its ".." and is refused.
    const fs::path relative = inside.lexically_relative(home);
    const bool climbs =
        relative.empty() || relative == "." ||
        std::any_of(relative.begin(), relative.end(), [](const fs::path& p) { return p == ".."; });
    // A name ending in a slash, such as "sub/", has no file part and is refused too.
    if (climbs || !inside.has_filename()) return std::nullopt;
    return inside;
}

}  // namespace middleware
