/*
 * Compares a pattern with a name by recursion on what is left of both.
 */
#include "middleware/server/NamePattern.h"

#include "platform/text/Text.h"

namespace middleware {

bool matchesPattern(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return name.empty();
    // The star stands for nothing, or takes one character and stays: with "*c" on "bc" it takes
    // "b", then "c" matches "c".
    if (pattern[0] == '*')
        return matchesPattern(pattern.substr(1), name) ||
               (!name.empty() && matchesPattern(pattern, name.substr(1)));
    if (name.empty()) return false;
    const bool same =
        pattern[0] == '?' || platform::text::equalsNoCase(pattern.substr(0, 1), name.substr(0, 1));
    return same && matchesPattern(pattern.substr(1), name.substr(1));
}

}  // namespace middleware
