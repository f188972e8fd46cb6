/*
 * Walks UTF-8 text from its start, one character at a time, to turn character indexes into byte
 * offsets; the cutting, testing and searching routines rest on that walk. Since nothing is
 * remembered between calls, reaching a character costs time in proportion to its index. The
 * formatting routines all go through one function that measures, formats and then cuts, and they
 * change the caller's text only after that is done.
 */
#include "common/util/StringRoutines.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "common/util/StringResources.h"
#include "platform/text/Text.h"

namespace rly {
namespace {

constexpr std::size_t kFormatMax = 1000;
constexpr std::size_t kAppendMax = 511;

// Byte length of the character starting at `at`, which must lie inside the text. A lead byte 0xE3
// announces three bytes, but if the text ends early or a following byte is not 0x80..0xBF, the
// answer is 1. It is never 0, so loops that step by it always end.
std::size_t charLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if (lead >= 0xF0 && lead < 0xF8)
        length = 4;
    else if (lead >= 0xE0)
        length = lead < 0xF0 ? 3 : 1;
    else if (lead >= 0xC0)
        length = 2;
    for (std::size_t i = 1; i < length; ++i)
        if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
    return length;
}

// Byte offset of character `index`, capped at the text's length.
std::size_t byteOffset(std::string_view text, int index) {
    // A negative index does not enter the loop and gives 0.
    std::size_t at = 0;
    for (int i = 0; i < index && at < text.size(); ++i) at += charLength(text, at);
    return at;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

template <class Test>
bool testCharAt(std::string_view text, int index, Test asciiTest) {
    const std::string c = CharAt(text, index);
    if (c.empty()) return false;
    // A multi-byte character passes without being classified; `asciiTest` sees single bytes only.
    return c.size() > 1 || asciiTest(static_cast<unsigned char>(c[0]));
}

std::string vformat(std::size_t limit, const char* format, va_list args) {
    va_list measure;
    // The arguments are read twice, once to measure and once to write, and a va_list cannot be
    // reused after the first pass.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // Covers both an empty result and a formatting error, so callers cannot tell them apart.
    if (length <= 0) return {};
    std::string full(static_cast<std::size_t>(length), '\0');
    // The extra byte is for the terminator, which lands where the string keeps its own.
    std::vsnprintf(full.data(), full.size() + 1, format, args);
    return std::string(platform::text::truncateUtf8(full, limit));
}

}  // namespace

// ",b" gives an empty token and true, leaving "b". After "a," has given "a" the source is empty,
// so the next call returns false and the empty item at the end is not reported.
bool NextToken(std::string& source, std::string& token, std::string_view separator) {
    token.clear();
    if (separator.empty() || source.empty()) return false;
    const std::size_t at = source.find(separator);
    if (at == std::string::npos) {
        token.swap(source);
        source.clear();
        return true;
    }
    token = source.substr(0, at);
    source.erase(0, at + separator.size());
    return true;
}

bool NextTokenNumber(std::string& source, int& number, std::string_view separator) {
    std::string token;
    const bool found = NextToken(source, token, separator);
    // Reads leading digits only: "12x" gives 12 and "x" gives 0. The number is also set to 0 when
    // no token was found, so only the result tells a real 0 from none.
    number = std::atoi(token.c_str());
    return found;
}

std::string CharAt(std::string_view text, int index) {
    if (index < 0) return {};
    const std::size_t at = byteOffset(text, index);
    if (at >= text.size()) return {};
    return std::string(text.substr(at, charLength(text, at)));
}

int CharCount(std::string_view text) {
    int count = 0;
    for (std::size_t at = 0; at < text.size(); at += charLength(text, at)) ++count;
    return count;
}

int CharByteOffset(std::string_view text, int index) {
    return static_cast<int>(byteOffset(text, std::max(index, 0)));
}

std::string LeftChars(std::string_view text, int count) {
    return std::string(text.substr(0, byteOffset(text, std::max(count, 0))));
}

std::string RightChars(std::string_view text, int count) {
    // With 5 characters, a count of 2 skips 3; a count of 9 makes the skip negative, which is
    // raised to 0 and gives the whole text.
    const int skip = CharCount(text) - std::max(count, 0);
    return std::string(text.substr(byteOffset(text, std::max(skip, 0))));
}

std::string MidChars(std::string_view text, int first, int count) {
    // The range must fit entirely: of 5 characters, first 3 with count 2 works, while count 3
    // gives an empty text, not a shortened one.
    if (first < 0 || count < 0 || first + count > CharCount(text)) return {};
    const std::size_t begin = byteOffset(text, first);
    const std::size_t end = begin + byteOffset(text.substr(begin), count);
    return std::string(text.substr(begin, end - begin));
}

void TrimLeftBlanks(std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at])) ++at;
    text.erase(0, at);
}

void TrimRightBlanks(std::string& text) {
    while (!text.empty() && isBlank(text.back())) text.pop_back();
}

bool IsAlphaCharAt(std::string_view text, int index) {
    return testCharAt(text, index, [](unsigned char c) { return std::isalpha(c) != 0; });
}

bool IsAlnumCharAt(std::string_view text, int index) {
    return testCharAt(text, index, [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Multi-byte characters count as letters, so "é_1" is an identifier while "1a" and "_a" are not.
bool IsIdentifier(std::string_view text) {
    if (text.empty() || !IsAlphaCharAt(text, 0)) return false;
    const int count = CharCount(text);
    for (int i = 1; i < count; ++i)
        if (!IsAlnumCharAt(text, i) && CharAt(text, i) != "_") return false;
    return true;
}

// The result counts bytes, not characters: '=' in "é=" is found at 2. It does not suit CharAt,
// which takes a character index.
int FindCharIndex(std::string_view text, char byte) {
    for (std::size_t at = 0; at < text.size(); at += charLength(text, at))
        if (text[at] == byte && charLength(text, at) == 1) return static_cast<int>(at);
    return -1;
}

int ReplaceChar(std::string& text, char byte, std::string_view replacement) {
    int count = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = charLength(text, at);
        if (length == 1 && text[at] == byte) {
            text.replace(at, 1, replacement);
            // Steps over the inserted text, so that replacing "a" with "aa" ends.
            at += replacement.size();
            ++count;
        } else {
            at += length;
        }
    }
    return count;
}

int ReplaceText(std::string& text, std::string_view find, std::string_view replacement) {
    // An empty search text would match at every position and the loop would never end. Neither
    // `find` nor `replacement` may view into `text`, which changes while they are in use.
    if (find.empty()) return 0;
    int count = 0;
    for (std::size_t at = text.find(find); at != std::string::npos; at = text.find(find, at)) {
        text.replace(at, find.size(), replacement);
        at += replacement.size();
        ++count;
    }
    return count;
}

void FormatText(std::string& text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Assigned only after formatting is complete, so the old content of `text` may itself be an
    // argument.
    text = vformat(kFormatMax, format, args);
    va_end(args);
}

void AppendFormat(std::string& text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    text += vformat(kAppendMax, format, args);
    va_end(args);
}

int AppendFormatCount(std::string& text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string piece = vformat(kAppendMax, format, args);
    va_end(args);
    text += piece;
    // Bytes after the cut, not characters: an appended "é" counts as 2.
    return static_cast<int>(piece.size());
}

namespace {

std::string formatWith(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string piece = vformat(kAppendMax, format, args);
    va_end(args);
    return piece;
}

}  // namespace

std::vector<std::string> SplitList(std::string_view list, char separator) {
    std::vector<std::string> items;
    std::size_t pos = 0;
    // `<=` lets a separator at the end yield a last empty item: "a," gives "a" and "", and an
    // empty list gives one "". With no separator left, `end` is the list's size and the next `pos`
    // lies past it, which ends the loop.
    while (pos <= list.size()) {
        const std::size_t end = std::min(list.find(separator, pos), list.size());
        items.emplace_back(platform::text::trim(list.substr(pos, end - pos)));
        pos = end + 1;
    }
    return items;
}

// Separators inside items are not escaped, so such an item comes back from SplitList as several.
std::string JoinList(const std::vector<std::string>& items, char separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += separator;
        out += items[i];
    }
    return out;
}

int AppendFormatResource(std::string& text, uint32_t id, int value) {
    const std::optional<std::string> format = LoadStringResource(id);
    // `text` stays untouched here. A resource that formats to nothing returns 0 as well.
    if (!format) return 0;
        // The format is the module's own text, with one number to fill in.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const std::string piece = formatWith(format->c_str(), value);
#pragma GCC diagnostic pop
    text += piece;
    return static_cast<int>(piece.size());
}

}  // namespace rly
