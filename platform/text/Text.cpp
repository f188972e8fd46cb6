/*
 * Converts text between UTF-8, UTF-16 and Windows-1252, and compares, hashes, cuts and trims it.
 * UTF-8 input is read one code point at a time by a shared decoder that replaces malformed bytes
 * and always moves forward, so loops over damaged text still end. The case-insensitive functions
 * build on one folding step, which keeps comparison, prefix test and hash in agreement. Nothing
 * here depends on the locale.
 */
#include "platform/text/Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace platform::text {
namespace {

// A correctly encoded U+FFFD decodes to this same value, so strict callers must look at the
// decoder's ok flag, not at the result.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at `pos`; advances `pos`. Returns kReplacement and
// advances one byte on an invalid sequence.
char32_t decodeOne(std::string_view s, std::size_t& pos, bool* ok = nullptr) {
    // The flag is only ever cleared here, never set, so the caller has to start it at true.
    auto fail = [&] {
        ++pos;
        if (ok) *ok = false;
        return kReplacement;
    };
    // Needs pos to be inside the text; callers check this in their loop conditions.
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int len;
    char32_t cp;
    // C0 and C1 are left out because they could only begin overlong forms, and bytes from F5 up
    // would lead past U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return fail();
    }
    if (pos + len > s.size()) return fail();
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        // Just the lead byte is skipped, so the byte that broke the sequence is decoded afresh: E2
        // 41 gives a replacement character and then "A".
        if ((b & 0xC0) != 0x80) return fail();
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr std::array<char32_t, 5> kMin = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length. E0 9F BF decodes to 0x7FF, below the 0x800 that three bytes
    // must reach, and ED A0 80 gives the surrogate 0xD800; both are rejected.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return fail();
    pos += len;
    return cp;
}

// Splits the code point into groups of six bits from the low end, with the rest in the lead byte:
// U+20AC becomes E2 82 AC. It does not check its input, so callers must not pass surrogates.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Windows-1252 code points of bytes 0x80-0x9F.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Maps one code point to one lower-case code point, for ASCII, Latin-1, Latin Extended-A, Greek
// and Cyrillic; others come back unchanged. 0xD7 is the multiplication sign and 0x3A2 is
// unassigned, so neither is shifted.
char32_t fold(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c >= 0x100 && c <= 0x17F) {
        // These two must come before the parity rule below, which would turn them into their
        // unrelated neighbours 0x131 and 0x179.
        if (c == 0x130) return 'i';
        if (c == 0x178) return 0xFF;
        // Upper and lower case alternate in this block, but in these two ranges the capitals are
        // odd: 0x139 pairs with 0x13A, while elsewhere 0x100 pairs with 0x101.
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddUpper) return (c & 1) ? c + 1 : c;
        if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
        return (c & 1) ? c : c + 1;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

// The folded character at `pos`; advances `pos`. Names are mostly ASCII,
// which needs no decoding: case-insensitive look-ups hash and compare them
// for every key read.
inline char32_t nextFolded(std::string_view s, std::size_t& pos) {
    const auto b = static_cast<unsigned char>(s[pos]);
    if (b < 0x80) {
        ++pos;
        return (b >= 'A' && b <= 'Z') ? b + 32 : b;
    }
    return fold(decodeOne(s, pos));
}

}  // namespace

std::u16string toUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = decodeOne(utf8, pos);
        if (cp >= 0x10000) {
            // Splits the value into two halves of ten bits: U+1F600 leaves 0xF600, which gives
            // D83D and DE00.
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        // A high surrogate counts only with a low one right after it; the pair is then consumed
        // together. A lone half becomes U+FFFD, since UTF-8 cannot carry it.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    bool ok = true;
    for (std::size_t pos = 0; pos < bytes.size() && ok;) decodeOne(bytes, pos, &ok);
    return ok;
}

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Outside 0x80-0x9F a byte equals its code point. Bytes without a character, such as 0x81,
        // map to themselves in the table, so this conversion cannot fail.
        appendUtf8(out, b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b);
    }
    return out;
}

// All or nothing: one malformed sequence or one character without a Windows-1252 byte gives no
// result, not a partly converted string.
std::optional<std::string> utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        bool ok = true;
        const char32_t cp = decodeOne(utf8, pos, &ok);
        if (!ok) return std::nullopt;
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        const auto* high = std::find(kCp1252High.begin(), kCp1252High.end(), cp);
        if (high == kCp1252High.end()) return std::nullopt;
        // The table position is the offset from 0x80: U+2019 stands at index 18 and becomes byte
        // 0x92.
        out += static_cast<char>(0x80 + (high - kCp1252High.begin()));
    }
    return out;
}

// Valid UTF-8 wins; otherwise the whole text is read as Windows-1252, even if just one byte is
// wrong. A lone E9 thus becomes "é". The byte order mark is dropped first and never reaches the
// result.
std::string decodeStored(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return isValidUtf8(bytes) ? std::string(bytes) : cp1252ToUtf8(bytes);
}

// The result is a view into the input and lives no longer than it. Cutting 61 C3 A9 to two bytes
// lands on A9, steps back to C3 and leaves just "a".
std::string_view truncateUtf8(std::string_view utf8, std::size_t maxBytes) {
    if (utf8.size() <= maxBytes) return utf8;
    std::size_t cut = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
    return utf8.substr(0, cut);
}

void copyToField(char* field, std::size_t width, std::string_view text) {
    if (width == 0) return;
    // One byte is held back so that the field always ends in a zero.
    const std::string_view cut = truncateUtf8(text, width - 1);
    std::memcpy(field, cut.data(), cut.size());
    // Clears the whole rest, so nothing of a longer earlier value remains in the field.
    std::memset(field + cut.size(), 0, width - cut.size());
}

std::string textOfField(const char* field, std::size_t width) {
    // Stops at the width, so a field filled to its last byte without a terminator can be read too.
    return std::string(field, strnlen(field, width));
}

// Orders by folded code point, and a proper prefix sorts first. Each side has its own position
// because equal characters can differ in length: U+0130 takes two bytes and matches the single
// byte "i".
int compareNoCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t ca = nextFolded(a, i);
        const char32_t cb = nextFolded(b, j);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    // A name is mostly looked up as it was written.
    return a == b || compareNoCase(a, b) == 0;
}

// An empty prefix matches any text.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    std::size_t i = 0, j = 0;
    while (j < prefix.size()) {
        if (i >= text.size()) return false;
        if (nextFolded(text, i) != nextFolded(prefix, j)) return false;
    }
    return true;
}

std::string foldCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) appendUtf8(out, nextFolded(utf8, pos));
    return out;
}

// Hashes folded code points, not bytes, so names that compare equal without case get equal hashes.
// Hash and comparison must keep using the same folding, or look-ups would miss.
std::size_t hashNoCase(std::string_view utf8) {
    uint64_t h = 14695981039346656037ull;
    for (std::size_t pos = 0; pos < utf8.size();) {
        h ^= nextFolded(utf8, pos);
        h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
}

// Bytes from 0x80 up stay as they are, so UTF-8 sequences survive intact.
std::string toUpperAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
    return out;
}

std::string toLowerAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
    return out;
}

uint64_t hash64(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    // Unsigned on purpose: a signed char would be sign-extended, and bytes from 0x80 up would
    // change the high bits as well.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string_view trim(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n";
    const auto first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kBlank);
    // Both ends are inclusive, hence the plus one: " a b\r\n" has its first kept character at 1
    // and its last at 3, which gives the three characters "a b".
    return text.substr(first, last - first + 1);
}

}  // namespace platform::text
