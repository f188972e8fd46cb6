/*
 * Turns a project's items into the text of a project file and back. Writing runs over the content
 * once and escapes each text value; reading decodes the bytes, walks the lines with two flags that
 * tell which section it is in, and repairs the keys only after all items are known. Both ways rest
 * on keys being base-36 numbers: itemKey writes one, keyNumber reads it back, and the counter is
 * kept ahead of them.
 */
#include "middleware/server/ProjectFile.h"

#include <algorithm>
#include <charconv>

#include "platform/files/Files.h"
#include "platform/text/Text.h"

namespace middleware {
namespace {

constexpr uint32_t kFormat = 1;
constexpr uint32_t kKeyDigits = 5;

// The backslash is doubled so that text which merely looks like an escape survives: C:\new is
// written as C:\\new and does not come back with a line feed in it.
std::string escape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string unescape(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and stays as it is; before any
        // character but r and n, the backslash is dropped and the character kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        out += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
    }
    return out;
}

// One "key=value" line of the file.
void addLine(std::string& out, std::string_view key, std::string_view value) {
    out.append(key).append("=").append(value).append("\r\n");
}

// Gives 0 for whatever cannot serve as a key: a wrong length, no "!", lower-case letters, and also
// "!00000". "!00010" gives 36. Five digits stay below 36^5, so the sum cannot overflow.
uint32_t keyNumber(std::string_view key) {
    if (key.size() != kKeyDigits + 1 || key[0] != '!') return 0;
    uint32_t n = 0;
    for (char c : key.substr(1)) {
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'Z' ? c - 'A' + 10 : -1;
        if (d < 0) return 0;
        n = n * 36 + static_cast<uint32_t>(d);
    }
    return n;
}

// Reads the leading digits and ignores what follows: "12x" gives 12, and text without leading
// digits gives 0.
uint32_t number(std::string_view text) {
    uint32_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// A key counter as written, held to kLastKey: a larger one (or one too
// large to read) can give no key either.
uint32_t counter(std::string_view text) {
    // Read in 64 bits so that 5000000000 is still a number and is clamped to kLastKey; 0 or
    // unreadable text becomes 1, the first key.
    uint64_t v = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), v).ec == std::errc::result_out_of_range)
        return kLastKey;
    return static_cast<uint32_t>(std::clamp<uint64_t>(v, 1, kLastKey));
}

}  // namespace

std::string itemKey(uint32_t n) {
    std::string key(kKeyDigits + 1, '0');
    key[0] = '!';
    // Digits are filled from the right, and position 0 keeps its "!". For 37 the last digit is 1
    // and the rest 1, which gives "!00011".
    for (std::size_t i = kKeyDigits; i >= 1; --i) {
        const uint32_t d = n % 36;
        key[i] = static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
        n /= 36;
    }
    return key;
}

std::string formatProjectFile(const ProjectContent& content) {
    std::string out = "[Project]\r\n";
    addLine(out, "Format", std::to_string(kFormat));
    addLine(out, "NextKey", std::to_string(content.nextKey));
    for (const ProjectItem& item : content.items) {
        out += "[Item]\r\n";
        addLine(out, "Type", std::to_string(item.type));
        addLine(out, "Key", escape(item.key));
        addLine(out, "Name", escape(item.name));
        addLine(out, "Config", escape(item.config));
        addLine(out, "Comment", escape(item.comment));
    }
    return out;
}

std::optional<ProjectContent> parseProjectFile(std::string_view raw) {
    const std::string text = platform::text::decodeStored(raw);
    ProjectContent content;
    bool project = false, inItem = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        // After a last line without LF this lies beyond the text, which ends the loop.
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == ';') continue;
        if (line == "[Project]") {
            project = true;
            inItem = false;
            continue;
        }
        if (line == "[Item]") {
            if (!project) return std::nullopt;
            content.items.emplace_back();
            inItem = true;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!project || eq == std::string_view::npos) return std::nullopt;
        // Only the first "=" separates, so a value may hold more of them.
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        if (!inItem) {
            if (key == "Format" && number(value) > kFormat) return std::nullopt;
            if (key == "NextKey") content.nextKey = counter(value);
            continue;
        }
        ProjectItem& item = content.items.back();
        if (key == "Type")
            item.type = number(value);
        else if (key == "Key")
            item.key = unescape(value);
        else if (key == "Name")
            item.name = unescape(value);
        else if (key == "Config")
            item.config = unescape(value);
        else if (key == "Comment")
            item.comment = unescape(value);
    }
    if (!project) return std::nullopt;
    // Keys are unique: an item without a usable one, or with one taken
    // already, gets a new one; the counter stays ahead of every key.
    std::vector<std::string> seen;
    // The counter must pass every key in the file before any is handed out. With NextKey=1, a
    // first item without a key and a second with !00007, it moves to 8 and the first item gets
    // !00008, not a key that a later item holds.
    for (const ProjectItem& item : content.items)
        content.nextKey = std::max(content.nextKey, std::min(keyNumber(item.key) + 1, kLastKey));
    for (ProjectItem& item : content.items) {
        // Of two items with the same key, the first in the file keeps it.
        if (keyNumber(item.key) == 0 || std::find(seen.begin(), seen.end(), item.key) != seen.end()) {
            if (!content.keysLeft()) return std::nullopt;
            item.key = itemKey(content.nextKey++);
        }
        seen.push_back(item.key);
    }
    return content;
}

std::optional<ProjectContent> readProjectFile(const std::filesystem::path& path) {
    const auto bytes = platform::files::readFile(path);
    if (!bytes) return std::nullopt;
    return parseProjectFile(*bytes);
}

}  // namespace middleware
