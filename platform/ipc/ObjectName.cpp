#include "platform/ipc/ObjectName.h"

#include <cstdint>
#include <cstdio>

#include "platform/text/Text.h"

namespace platform::ipc {
namespace {

// Leaves room for the prefix and kind within the 255 bytes of a file name.
constexpr std::size_t kMaxLength = 160;
constexpr std::size_t kKeptWhenLong = kMaxLength - 17;

bool keeps(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

}  // namespace

std::string safeObjectName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (unsigned char c : name) {
        if (keeps(c)) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    if (out.size() <= kMaxLength) return out;
    // '~' never survives escaping, so a shortened name cannot equal a plain one.
    char tail[18];
    std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(text::hash64(name)));
    out.resize(kKeptWhenLong);
    return out + tail;
}

}  // namespace platform::ipc
