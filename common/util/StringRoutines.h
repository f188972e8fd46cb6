#pragma once

// Text routines that count characters, not bytes. Texts are UTF-8: a
// character is one byte or one multi-byte sequence (a malformed byte counts
// as a character of its own). Character indexes start at 0.
//
// Plain functions without state; any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#define RLY_STRING_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

namespace rly {

// Takes the text before the first `separator` out of `source` (the separator
// goes too). No separator or an empty source: empty token, false. A source
// without the separator becomes the token whole.
bool NextToken(std::string& source, std::string& token, std::string_view separator);
// The same, the token read as a decimal number (0 when empty).
bool NextTokenNumber(std::string& source, int& number, std::string_view separator);

std::string CharAt(std::string_view text, int index);  // empty beyond the end
int CharCount(std::string_view text);
int CharByteOffset(std::string_view text, int index);  // the byte length beyond the end
std::string LeftChars(std::string_view text, int count);
std::string RightChars(std::string_view text, int count);
// Empty when `first` lies beyond the end or fewer than `count` characters follow.
std::string MidChars(std::string_view text, int first, int count);

// A C string as a view; a null pointer gives an empty one.
inline std::string_view ViewOf(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

// Spaces and tabs.
void TrimLeftBlanks(std::string& text);
void TrimRightBlanks(std::string& text);

// A multi-byte character, or an ASCII letter (letter or digit).
bool IsAlphaCharAt(std::string_view text, int index);
bool IsAlnumCharAt(std::string_view text, int index);
// Not empty, a letter first, then letters, digits and '_'.
bool IsIdentifier(std::string_view text);

// The items of a list separated by `separator`, each without blanks around
// it (an empty list is one empty item), and the other way round.
std::vector<std::string> SplitList(std::string_view list, char separator);
std::string JoinList(const std::vector<std::string>& items, char separator);

// Byte index of the first `byte` that is a character of its own; -1 when none.
int FindCharIndex(std::string_view text, char byte);
// Replace every occurrence, going on after the inserted text; the count of
// replacements.
int ReplaceChar(std::string& text, char byte, std::string_view replacement);
int ReplaceText(std::string& text, std::string_view find, std::string_view replacement);

// printf-style formatting, cut (at a character boundary) at 1000 characters
// for FormatText and at 511 for each appended piece.
void FormatText(std::string& text, const char* format, ...) RLY_STRING_PRINTF(2, 3);
void AppendFormat(std::string& text, const char* format, ...) RLY_STRING_PRINTF(2, 3);
int AppendFormatCount(std::string& text, const char* format, ...) RLY_STRING_PRINTF(2, 3);
// Appends the string resource `id` used as the format for `value`; the
// characters appended, 0 when there is no such resource.
int AppendFormatResource(std::string& text, uint32_t id, int value);

}  // namespace rly
