#pragma once

// RLYITEM: how the project database exchanges one item of a project (a PLC
// or device definition, a group, a point), 4628 bytes. Texts are UTF-16 and
// NUL-terminated within their fields.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace middleware {

// Item types.
inline constexpr uint32_t kItemDevice = 1;  // a PLC or device definition
inline constexpr uint32_t kItemGroup = 2;
inline constexpr uint32_t kItemPoint = 3;

// Flags of dwFlags.
inline constexpr uint32_t kItemNameChanged = 0x10000;
inline constexpr uint32_t kItemConfigChanged = 0x20000;
inline constexpr uint32_t kItemCommentChanged = 0x40000;
inline constexpr uint32_t kItemClosedByLibrary = 0x180000;
// The three fields, as a write of every one of them gives them.
inline constexpr uint32_t kItemFieldsChanged = kItemNameChanged | kItemConfigChanged | kItemCommentChanged;

}  // namespace middleware

struct RLYITEM {
    uint32_t dwType;
    char16_t szKey[7];  // "!" and at most 5 more characters
    char16_t szName[1024];
    char16_t szConfig[1024];  // a configuration string
    char16_t szComment[255];
    uint32_t dwFlags;
};
static_assert(sizeof(RLYITEM) == 4628);
static_assert(offsetof(RLYITEM, szKey) == 4);
static_assert(offsetof(RLYITEM, szName) == 18);
static_assert(offsetof(RLYITEM, szConfig) == 2066);
static_assert(offsetof(RLYITEM, szComment) == 4114);
static_assert(offsetof(RLYITEM, dwFlags) == 4624);

namespace middleware {

// A field's text (up to its terminator or its end).
template <std::size_t N>
std::u16string fieldText(const char16_t (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n]) ++n;
    return std::u16string(field, n);
}

// Writes `text` into a field, cut to fit with its terminator (never inside a
// surrogate pair), the rest zeroed.
template <std::size_t N>
void setField(char16_t (&field)[N], std::u16string_view text) {
    std::size_t n = std::min(text.size(), N - 1);
    if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] < 0xDC00) --n;
    std::size_t i = 0;
    for (; i < n; ++i) field[i] = text[i];
    for (; i < N; ++i) field[i] = 0;
}

}  // namespace middleware
