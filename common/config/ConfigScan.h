#pragma once

// The one walk over a configuration string that the reader and the writer
// share, so that both find the same section and entry, quirks included.
// Internal to common/config.
//
// The text is UTF-8: the bytes of a multi-byte character are never one of
// the ASCII delimiters, so a byte-wise walk keeps such characters whole.

#include <cstddef>
#include <string>
#include <string_view>

namespace rly::config {

// Where a section and an entry lie in a string (byte offsets).
struct ConfigLocation {
    bool sectionFound = false;
    std::size_t headerBegin = 0;  // its '['
    std::size_t bodyBegin = 0;    // after its ']'
    std::size_t bodyEnd = 0;      // the next unescaped '[', or the end
    // Where a new entry of the key goes: the last place in the body where
    // the reader starts an entry. It is bodyEnd unless the body ends in an
    // unfinished entry, or a value that runs on past the next '['.
    std::size_t insertAt = 0;
    bool entryFound = false;
    std::size_t keyBegin = 0;
    std::size_t valueBegin = 0;  // after the ':'
    std::size_t valueEnd = 0;    // the ';', or the end when the entry lacks it
    bool valueClosed = false;    // the entry has its ';'
    // The string ends inside a section name (a '[' without its ']') that
    // agrees with the section asked for so far, or in full.
    bool endsInName = false;
    bool endNameIsSection = false;
};

// An empty key looks for the section only.
ConfigLocation LocateConfigEntry(std::string_view config, std::string_view section, std::string_view key);

// The string ends in a '/' with nothing after it to escape: text appended
// to it would lose its first character to that '/'.
bool EndsInLoneEscape(std::string_view config);

// A stored value with its escapes resolved.
std::string UnescapeConfigText(std::string_view stored);
// A name or value as the writer stores it: '/' before [ ] : ; " and /.
std::string EscapeConfigText(std::string_view text);

// The state machine of IsConfigStringValid.
bool IsConfigSyntaxValid(std::string_view config);

}  // namespace rly::config
