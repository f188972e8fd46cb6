#pragma once

// Text rules of the suite: UTF-8 is the 8-bit code page everywhere; wide text
// in binary records is UTF-16; stored files that are not valid UTF-8 come from
// older installations and are read as Windows-1252.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

// UTF-8 <-> UTF-16. Invalid input sequences become U+FFFD.
std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

bool isValidUtf8(std::string_view bytes);

// Windows-1252 bytes to UTF-8 (the five undefined bytes map to their C1 code points).
std::string cp1252ToUtf8(std::string_view bytes);
// UTF-8 back to Windows-1252, as cp1252ToUtf8 maps the bytes; nullopt when a
// character has no Windows-1252 byte, or the text is not UTF-8.
std::optional<std::string> utf8ToCp1252(std::string_view utf8);

// Text read from a stored file: kept when it is valid UTF-8, otherwise read as
// Windows-1252. A UTF-8 byte-order mark is dropped.
std::string decodeStored(std::string_view bytes);

// The longest prefix of `utf8` of at most `maxBytes` bytes that ends on a
// character boundary (for fixed-width fields).
std::string_view truncateUtf8(std::string_view utf8, std::size_t maxBytes);

// Writes `text` into the `width` bytes of a fixed-width field, cut at a
// character boundary so that a terminating NUL fits, and zeroes the rest.
void copyToField(char* field, std::size_t width, std::string_view text);
// The text of a fixed-width field: up to its first NUL, or all `width` bytes.
std::string textOfField(const char* field, std::size_t width);
template <std::size_t N>
std::string textOfField(const char (&field)[N]) {
    return textOfField(field, N);
}

// Case-insensitive comparison by simple case folding of the Latin, Greek and
// Cyrillic letters (what the Windows comparisons do for these scripts).
int compareNoCase(std::string_view a, std::string_view b);
bool equalsNoCase(std::string_view a, std::string_view b);
bool startsWithNoCase(std::string_view text, std::string_view prefix);
std::string foldCase(std::string_view utf8);
// A hash that agrees with equalsNoCase: texts equal without regard to case
// hash alike. With NoCaseEqual, for unordered containers that look texts up
// without regard to case and without copying them.
std::size_t hashNoCase(std::string_view utf8);
struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return hashNoCase(text); }
};
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return equalsNoCase(a, b); }
};

std::string toUpperAscii(std::string_view text);
std::string toLowerAscii(std::string_view text);

// A stable 64-bit hash of the bytes (FNV-1a), for short unique names.
uint64_t hash64(std::string_view bytes);

// Spaces, tabs, carriage returns and line feeds removed at both ends.
std::string_view trim(std::string_view text);

}  // namespace platform::text
