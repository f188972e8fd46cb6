#pragma once

// Texts between the exports' 8-bit (UTF-8) arguments and the server's wide
// texts, and the bounded copies into callers' buffers: a text longer than
// the buffer the caller was told to pass is cut at a character boundary,
// never written past it.

#include <cstddef>
#include <string>
#include <string_view>

#include "protocol/RlyItem.h"

namespace rlyapi {

// Buffer sizes, terminator included, of the texts the exports hand back.
inline constexpr std::size_t kNameBuffer = 1024;
inline constexpr std::size_t kConfigBuffer = 4097;
inline constexpr std::size_t kCommentBuffer = 255;
inline constexpr std::size_t kKeyBuffer = 7;

// Copies `text` and its NUL into `buffer` (nothing when it is null), cut to
// size - 1 bytes.
void CopyOut(char* buffer, std::string_view text, std::size_t size);
// Copies into `buffer` only when it holds an empty text: an argument the
// caller left empty for the answer to fill in.
void CopyIfEmpty(char* buffer, bool wasEmpty, std::string_view text, std::size_t size);

std::u16string Wide(const char* text);  // null: empty
// A wide text the server allocated in task memory, which is freed.
std::string TakeTaskText(char16_t* text);

std::string Narrow(std::u16string_view text);
template <std::size_t N>
std::string ItemText(const char16_t (&field)[N]) {
    return Narrow(middleware::fieldText(field));
}

// A key ("!..." of at most 6 characters) or a name in the record's field;
// false for a key too long for the field (which would name another item).
bool PutNameOrKey(RLYITEM& item, std::string_view text);
bool IsKey(std::string_view text);

}  // namespace rlyapi
