#include "platform/profile/Profile.h"

#include <cstring>
#include <optional>

#include "platform/profile/IniDocument.h"
#include "platform/profile/ProfileCache.h"
#include "platform/text/Text.h"

namespace platform::profile {
namespace {

namespace fs = std::filesystem;

std::string_view orEmpty(const char* s) {
    return s ? std::string_view(s) : std::string_view();
}

// What a C string can carry of a text read from a file that held NUL bytes.
std::string_view upToNul(std::string_view s) {
    return s.substr(0, s.find('\0'));
}

std::string_view unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::string_view withoutTrailingBlanks(std::string_view text) {
    const auto last = text.find_last_not_of(" \t");
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view valueOrFallback(const IniDocument& document, std::string_view section, std::string_view key,
                                 std::string_view fallback) {
    const auto value = document.value(section, key);
    return value ? unquoted(*value) : withoutTrailingBlanks(fallback);
}

// Cut at a character boundary: half a character would make the text invalid
// UTF-8, and a file it is written back to would then be read as Windows-1252.
uint32_t copyText(std::string_view text, char* buffer, uint32_t size) {
    const std::string_view cut = text::truncateUtf8(upToNul(text), size - 1);
    if (!cut.empty()) std::memcpy(buffer, cut.data(), cut.size());
    buffer[cut.size()] = '\0';
    return static_cast<uint32_t>(cut.size());
}

// A list fits when a byte is left over after its closing NUL; one that
// exactly fills the buffer counts as cut, as the system's profile functions
// count it. A cut list ends in NULs from the cut up to the end of the buffer,
// so that the two NULs the count points at are there even when the cut fell
// inside a character.
template <class Strings>
uint32_t copyList(const Strings& items, char* buffer, uint32_t size) {
    std::string list;
    for (std::string_view item : items) {
        item = upToNul(item);
        if (item.empty()) continue;
        list += item;
        list += '\0';
    }
    if (list.size() + 1 < size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        return static_cast<uint32_t>(list.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    const std::string_view cut = text::truncateUtf8(list, size - 2);
    std::memcpy(buffer, cut.data(), cut.size());
    std::memset(buffer + cut.size(), 0, size - cut.size());
    return size - 2;
}

uint32_t parseUnsigned(std::string_view text) {
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string_view::npos) return 0;
    const bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') ++i;
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    }
    return negative ? 0u - value : value;
}

// Text to be written: a file holds UTF-8 only, for one byte of another
// encoding makes every reader take the whole file for Windows-1252. Text
// that is not UTF-8 comes from the same old files and is read as they are.
std::string asUtf8(std::string_view text) {
    return text::isValidUtf8(text) ? std::string(text) : text::cp1252ToUtf8(text);
}

// Names that would not read back as written: a key line starting with '['
// can be taken for a section header, one starting with ';' is a comment, a
// key holding '=' is cut at it, and a section name holding ']' ends early.
bool isWritableSection(std::string_view name) {
    return name.find(']') == std::string_view::npos;
}

bool isWritableKey(std::string_view key) {
    key = text::trim(key);
    return (key.empty() || (key.front() != '[' && key.front() != ';')) &&
           key.find('=') == std::string_view::npos;
}

// Nullopt when a key could not be written.
std::optional<std::vector<IniDocument::Entry>> parseLines(const char* lines) {
    std::vector<IniDocument::Entry> entries;
    for (const char* p = lines; *p; p += std::strlen(p) + 1) {
        const std::string line = asUtf8(p);
        if (const auto eq = line.find('='); eq != std::string::npos) {
            const std::string_view key = std::string_view(line).substr(0, eq);
            if (!isWritableKey(key)) return std::nullopt;
            entries.emplace_back(key, line.substr(eq + 1));
        }
    }
    return entries;
}

bool change(const fs::path& file, const std::function<bool(IniDocument&)>& edit) {
    return ProfileCache::instance().update(file, edit);
}

template <class Use>
void inspect(const fs::path& file, Use&& use) {
    const ProfileCache::Reading reading = ProfileCache::instance().read(file);
    use(reading.document());
}

}  // namespace

uint32_t readString(const fs::path& file, const char* section, const char* key, const char* fallback,
                    char* buffer, uint32_t size) {
    if (size == 0 || !buffer) return 0;
    uint32_t copied = 0;
    inspect(file, [&](const IniDocument& document) {
        if (!section) {
            copied = copyList(document.sectionNames(), buffer, size);
        } else if (!key) {
            copied = copyList(document.keyNames(section), buffer, size);
        } else {
            copied = copyText(valueOrFallback(document, section, key, orEmpty(fallback)), buffer, size);
        }
    });
    return copied;
}

uint32_t readInt(const fs::path& file, const char* section, const char* key, int32_t fallback) {
    if (!section || !key) return static_cast<uint32_t>(fallback);
    const std::string value = readString(file, section, key, std::string_view());
    return value.empty() ? static_cast<uint32_t>(fallback) : parseUnsigned(upToNul(value));
}

int32_t readSignedInt(const fs::path& file, const char* section, const char* key, int32_t fallback) {
    return static_cast<int32_t>(readInt(file, section, key, fallback));
}

uint32_t readSection(const fs::path& file, const char* section, char* buffer, uint32_t size) {
    if (size == 0 || !buffer) return 0;
    uint32_t copied = 0;
    inspect(file, [&](const IniDocument& document) {
        copied =
            copyList(section ? document.sectionLines(section) : std::vector<std::string>(), buffer, size);
    });
    return copied;
}

uint32_t readSectionNames(const fs::path& file, char* buffer, uint32_t size) {
    return readString(file, nullptr, nullptr, nullptr, buffer, size);
}

bool writeString(const fs::path& file, const char* section, const char* key, const char* value) {
    if (!section) return !key && !value;
    const std::string sectionName = asUtf8(section);
    const std::string keyName = key ? asUtf8(key) : std::string();
    if (!isWritableSection(sectionName) || (key && !isWritableKey(keyName))) return false;
    return change(file, [&](IniDocument& document) {
        if (!key) return document.removeSection(sectionName);
        if (!value) return document.removeKey(sectionName, keyName);
        return document.setValue(sectionName, keyName, asUtf8(value));
    });
}

bool writeSection(const fs::path& file, const char* section, const char* lines) {
    if (!section) return false;
    const std::string sectionName = asUtf8(section);
    if (!isWritableSection(sectionName)) return false;
    const auto entries = lines ? parseLines(lines) : std::optional<std::vector<IniDocument::Entry>>();
    if (lines && !entries) return false;
    return change(file, [&](IniDocument& document) {
        return lines ? document.replaceSection(sectionName, *entries) : document.removeSection(sectionName);
    });
}

std::string readString(const fs::path& file, std::string_view section, std::string_view key,
                       std::string_view fallback) {
    std::string out;
    inspect(file,
            [&](const IniDocument& document) { out = valueOrFallback(document, section, key, fallback); });
    return out;
}

std::vector<std::string> readSectionNames(const fs::path& file) {
    std::vector<std::string> out;
    inspect(file, [&](const IniDocument& document) {
        for (std::string_view name : document.sectionNames()) out.emplace_back(name);
    });
    return out;
}

std::vector<std::string> readKeyNames(const fs::path& file, std::string_view section) {
    std::vector<std::string> out;
    inspect(file, [&](const IniDocument& document) {
        for (std::string_view name : document.keyNames(section)) out.emplace_back(name);
    });
    return out;
}

std::vector<std::string> readSectionLines(const fs::path& file, std::string_view section) {
    std::vector<std::string> out;
    inspect(file, [&](const IniDocument& document) { out = document.sectionLines(section); });
    return out;
}

bool writeValues(const fs::path& file, const std::vector<ProfileValue>& values) {
    return change(file, [&](IniDocument& document) {
        bool changed = false;
        for (const ProfileValue& v : values)
            changed = document.setValue(v.section, v.key, v.value) || changed;
        return changed;
    });
}

}  // namespace platform::profile
