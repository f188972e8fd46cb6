#pragma once

// Texts into the fixed-width char fields of the records.

#include <cstddef>
#include <string_view>

namespace tvdb {

// Writes `text` into the `width` bytes of `field`, cut at a character
// boundary so that a terminating NUL fits, and zeroes the rest.
void copyText(char* field, std::size_t width, std::string_view text);

template <std::size_t N>
void copyText(char (&field)[N], std::string_view text) {
    copyText(field, N, text);
}

}  // namespace tvdb
