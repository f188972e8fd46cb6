/*
 * Reads and changes single entries or whole sections of a configuration string. A change goes
 * through planEdit, which finds the place with LocateConfigEntry and gives one range to replace,
 * or nothing when there is nothing to delete. The setters apply that edit and
 * WouldExceedConfigLimit only measures it, so both work from the same plan. SetConfigEntry checks
 * no length, so its buffer must have room for the result; the std::string setters leave the text
 * unchanged when the result would pass kConfigMax.
 */
#include "common/config/ConfigString.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "common/config/ConfigScan.h"
#include "common/util/StringRoutines.h"

namespace rly {
namespace {

using config::ConfigLocation;
using config::EscapeConfigText;

// One range of the string to replace by `text`.
struct Edit {
    std::size_t begin;
    std::size_t end;
    std::string text;
};

// Takes in the ';' when there is one, so that the ';' written with a new value does not double it.
std::size_t entryEnd(const ConfigLocation& at) {
    return at.valueClosed ? at.valueEnd + 1 : at.valueEnd;
}

// What appends the section to the string: its header, after what closes an
// escape or a section name that the string leaves open (a '/' that ends the
// string stands for itself, and still does as "//"). A name left open that
// is the section's own becomes the section.
std::string appendedSection(std::string_view config, const ConfigLocation& at, std::string_view section) {
    std::string text = config::EndsInLoneEscape(config) ? "/" : "";
    // For the section "ab", the string "[ab" needs just "]", while "[a" becomes "[a][ab]".
    if (at.endsInName) text += "]";
    if (!at.endNameIsSection) text += "[" + EscapeConfigText(section) + "]";
    return text;
}

std::optional<Edit> planEdit(std::string_view config, std::string_view section, std::string_view key,
                             std::string_view value) {
    const ConfigLocation at = config::LocateConfigEntry(config, section, key);
    const std::string header = appendedSection(config, at, section);
    // Key and value choose the case: both given set an entry, a key alone deletes it, a value
    // alone replaces the section's body, and neither deletes the section.
    if (!key.empty() && !value.empty()) {
        // In "[a]k:1;" a new value 2 replaces the range from 5 to 7 by "2;", which also closes an
        // entry that lacked its ';'.
        if (at.entryFound) return Edit{at.valueBegin, entryEnd(at), EscapeConfigText(value) + ";"};
        const std::string entry = EscapeConfigText(key) + ":" + EscapeConfigText(value) + ";";
        // Not bodyEnd: in "[a]x" an entry k put there would read as "xk:1;", while insertAt gives
        // "[a]k:1;x".
        if (at.sectionFound) return Edit{at.insertAt, at.insertAt, entry};
        return Edit{config.size(), config.size(), header + entry};
    }
    if (!key.empty()) {
        if (!at.entryFound) return std::nullopt;
        return Edit{at.keyBegin, entryEnd(at), {}};
    }
    if (!value.empty()) {
        // The body is stored unescaped, because its ':' and ';' are its structure.
        if (at.sectionFound) return Edit{at.bodyBegin, at.bodyEnd, std::string(value)};
        return Edit{config.size(), config.size(), header + std::string(value)};
    }
    if (!at.sectionFound) return std::nullopt;
    return Edit{at.headerBegin, at.bodyEnd, {}};
}

std::size_t editedLength(std::string_view config, const Edit& edit) {
    return config.size() - (edit.end - edit.begin) + edit.text.size();
}

std::string readEntry(const char* config, const char* section, const char* key, std::size_t size) {
    std::vector<char> buffer(size);
    GetConfigEntry(config, section, key, buffer.data(), size);
    return buffer.data();
}

}  // namespace

bool GetConfigEntry(const char* config, const char* section, const char* key, char* value, std::size_t size) {
    if (!value || size == 0) return false;
    value[0] = '\0';
    if (ViewOf(config).empty() || ViewOf(section).empty()) return false;

    const std::string_view text(config);
    const ConfigLocation at = config::LocateConfigEntry(text, section, ViewOf(key));
    std::string found;
    if (ViewOf(key).empty()) {
        if (at.sectionFound) found = text.substr(at.bodyBegin, at.bodyEnd - at.bodyBegin);
    } else if (at.entryFound && at.valueClosed) {
        found = config::UnescapeConfigText(text.substr(at.valueBegin, at.valueEnd - at.valueBegin));
    }
    // A text of exactly size characters leaves no room for the NUL. It is refused, not cut, and
    // the output stays empty. A missing section or entry, or an entry without its ';', still gives
    // true with an empty text.
    if (found.size() >= size) return false;
    std::memcpy(value, found.c_str(), found.size() + 1);
    return true;
}

void SetConfigEntry(char* config, const char* section, const char* key, const char* value) {
    if (!config || ViewOf(section).empty()) return;
    const std::string_view text(config);
    const std::optional<Edit> edit = planEdit(text, section, ViewOf(key), ViewOf(value));
    if (!edit) return;
    const std::size_t tail = text.size() - edit->end + 1;  // with the NUL
    // The tail moves first, as a longer text would overwrite it: setting k to 22 in "[a]k:1;[b]"
    // moves "[b]" and the NUL, four bytes, from 7 to 8. The ranges overlap, hence memmove.
    std::memmove(config + edit->begin + edit->text.size(), config + edit->end, tail);
    std::memcpy(config + edit->begin, edit->text.data(), edit->text.size());
}

bool WouldExceedConfigLimit(const char* config, const char* section, const char* key, const char* value) {
    const std::string_view text = ViewOf(config);
    const std::optional<Edit> edit = planEdit(text, ViewOf(section), ViewOf(key), ViewOf(value));
    return (edit ? editedLength(text, *edit) : text.size()) > kConfigMax;
}

bool IsConfigStringValid(const char* config) {
    return config::IsConfigSyntaxValid(ViewOf(config));
}

std::string GetConfigEntryString(const char* config, const char* section, const char* key) {
    return readEntry(config, section, key, kConfigBufferSize);
}

int GetConfigEntryInt(const char* config, const char* section, const char* key) {
    return std::atoi(GetConfigEntryString(config, section, key).c_str());
}

int GetConfigEntryNumber(const char* config, const char* section, const char* key) {
    // An entry of 64 characters or more does not fit the buffer and gives 0.
    return std::atoi(readEntry(config, section, key, 64).c_str());
}

void SetConfigEntryInPlace(std::string& config, const char* section, const char* key, const char* value) {
    if (ViewOf(section).empty()) return;
    const std::optional<Edit> edit = planEdit(config, section, ViewOf(key), ViewOf(value));
    if (!edit || editedLength(config, *edit) > kConfigMax) return;
    config.replace(edit->begin, edit->end - edit->begin, edit->text);
}

std::string SetConfigEntryString(const std::string& config, const char* section, const char* key,
                                 const char* value) {
    std::string copy = config;
    SetConfigEntryInPlace(copy, section, key, value);
    return copy;
}

void SetConfigEntryInt(std::string& config, const char* section, const char* key, int value) {
    // Zero deletes the entry, and GetConfigEntryInt reads a missing entry as 0 all the same. The
    // temporary string lives until the call returns.
    SetConfigEntryInPlace(config, section, key, value == 0 ? "" : std::to_string(value).c_str());
}

std::string SetConfigEntryIntString(const std::string& config, const char* section, const char* key,
                                    int value) {
    std::string copy = config;
    SetConfigEntryInt(copy, section, key, value);
    return copy;
}

bool CompareConfigEntries(const char* config1, const char* section1, const char* key1, const char* config2,
                          const char* section2, const char* key2) {
    constexpr std::size_t kSize = 500;
    char first[kSize];
    char second[kSize];
    const bool read1 = GetConfigEntry(config1, section1, key1, first, kSize);
    const bool read2 = GetConfigEntry(config2, section2, key2, second, kSize);
    // Two entries missing from their strings compare equal, as both read as empty; an entry of 500
    // characters or more makes the result false.
    return read1 && read2 && std::strcmp(first, second) == 0;
}

}  // namespace rly
