/*
 * Turns a tree of keys into hive text and back. Writing walks the tree depth first and escapes
 * names and strings, so that a quote or line end inside them cannot break the line structure.
 * Reading goes line by line, picks the parser by the first character and carries one piece of
 * state, the key that value lines go to. The take functions cut what they read off the front of
 * the caller's view, and the caller goes on with the rest. A bad line clears `complete` and
 * reading continues; only an unfinished last line ends it.
 */
#include "platform/registry/HiveText.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <variant>
#include <vector>

#include "platform/text/Text.h"

namespace platform::registry {
namespace {

void appendHex(std::string& out, unsigned char byte) {
    constexpr char digits[] = "0123456789abcdef";
    out += digits[byte >> 4];
    out += digits[byte & 15];
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two hex digits taken from the front of `in`.
std::optional<char> takeHexByte(std::string_view& in) {
    // Both digits are checked before anything is cut off, so a failure leaves `in` as it was.
    if (in.size() < 2 || hexValue(in[0]) < 0 || hexValue(in[1]) < 0) return std::nullopt;
    // "2a" gives 2 * 16 + 10 = 42.
    const auto byte = static_cast<char>(hexValue(in[0]) * 16 + hexValue(in[1]));
    in.remove_prefix(2);
    return byte;
}

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// Bytes that never appear raw in the file.
bool needsHex(unsigned char c, bool validUtf8) {
    return isControl(c) || (!validUtf8 && c >= 0x80);
}

std::string keyName(std::string_view name) {
    // Validity is judged for the name as a whole: one bad byte gets all its high bytes escaped,
    // and the result is then plain ASCII, which looksWritten accepts.
    const bool utf8 = text::isValidUtf8(name);
    std::string out;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // '%' must be escaped too, or a key named "%41" would come back as "A". It is written
        // "%2541", which decodes to "%41".
        if (c == '%' || needsHex(c, utf8)) {
            out += '%';
            appendHex(out, c);
        } else {
            out += ch;
        }
    }
    return out;
}

std::string quotedText(std::string_view s) {
    const bool utf8 = text::isValidUtf8(s);
    std::string out = "\"";
    for (const char ch : s) {
        switch (ch) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Control bytes with a short escape were handled above; the others come here, so
                // byte 1 becomes \x01.
                if (needsHex(static_cast<unsigned char>(ch), utf8)) {
                    out += "\\x";
                    appendHex(out, static_cast<unsigned char>(ch));
                } else {
                    out += ch;
                }
        }
    }
    return out += '"';
}

struct ValueText {
    std::string operator()(const std::string& s) const { return "string " + quotedText(s); }
    std::string operator()(uint32_t dword) const {
        // The longest result is 8 characters of prefix, 8 digits and the terminator, 17 bytes in
        // all.
        char buf[24];
        std::snprintf(buf, sizeof buf, "dword 0x%08x", static_cast<unsigned>(dword));
        return buf;
    }
    std::string operator()(const Binary& bytes) const {
        std::string out = bytes.empty() ? "binary" : "binary ";
        for (const uint8_t byte : bytes) appendHex(out, byte);
        return out;
    }
};

// `parentPath` is empty for a top-level key and otherwise ends in a backslash. It holds names that
// are already escaped, so they must not go through keyName again.
void appendKey(std::string& out, const Key& key, const std::string& parentPath) {
    const std::string path = parentPath + keyName(key.name);
    if (!out.empty()) out += '\n';
    out += '[' + path + "]\n";
    for (const NamedValue& v : key.values)
        out += quotedText(v.name) + " = " + std::visit(ValueText{}, v.value) + '\n';
    for (const Key& sub : key.subKeys) appendKey(out, sub, path + '\\');
}

// A quoted string taken from the front of `in`.
std::optional<std::string> takeQuoted(std::string_view& in) {
    if (in.empty() || in.front() != '"') return std::nullopt;
    in.remove_prefix(1);
    std::string out;
    while (!in.empty()) {
        const char c = in.front();
        in.remove_prefix(1);
        if (c == '"') return out;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (in.empty()) return std::nullopt;
        const char escape = in.front();
        in.remove_prefix(1);
        switch (escape) {
            case '\\':
            case '"':
                out += escape;
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x':
                if (auto byte = takeHexByte(in)) {
                    out += *byte;
                    break;
                }
                return std::nullopt;
            default:
                return std::nullopt;
        }
    }
    // The text ended before a closing quote.
    return std::nullopt;
}

void skipBlanks(std::string_view& in) {
    while (!in.empty() && (in.front() == ' ' || in.front() == '\t')) in.remove_prefix(1);
}

std::optional<Value> parseData(std::string_view type, std::string_view data) {
    if (type == "string") {
        auto s = takeQuoted(data);
        // Anything left behind the closing quote rejects the whole value instead of being dropped.
        if (!s || !data.empty()) return std::nullopt;
        return Value(std::move(*s));
    }
    if (type == "dword") {
        if (!data.starts_with("0x")) return std::nullopt;
        // from_chars takes no "0x" in base 16, so the prefix has to go first.
        data.remove_prefix(2);
        uint32_t dword = 0;
        const auto [end, ec] = std::from_chars(data.data(), data.data() + data.size(), dword, 16);
        // Refuses "0x" without digits, trailing characters, and values over 32 bits such as
        // 0x100000000.
        if (ec != std::errc() || end != data.data() + data.size()) return std::nullopt;
        return Value(dword);
    }
    if (type == "binary") {
        Binary bytes;
        while (!data.empty()) {
            const auto byte = takeHexByte(data);
            // An odd digit count fails here: "123" yields the byte 0x12, then a lone "3", and the
            // value is refused.
            if (!byte) return std::nullopt;
            bytes.push_back(static_cast<uint8_t>(*byte));
        }
        return Value(std::move(bytes));
    }
    return std::nullopt;
}

std::optional<NamedValue> parseValueLine(std::string_view line) {
    auto name = takeQuoted(line);
    skipBlanks(line);
    if (!name || !line.starts_with('=')) return std::nullopt;
    line.remove_prefix(1);
    skipBlanks(line);
    // With no blank behind the type, find_first_of gives npos and substr takes all that is left.
    // So "binary" alone is a type with empty data, which is how an empty Binary is written.
    const std::string_view type = line.substr(0, line.find_first_of(" \t"));
    line.remove_prefix(type.size());
    auto value = parseData(type, text::trim(line));
    if (!value) return std::nullopt;
    return NamedValue{std::move(*name), std::move(*value)};
}

// The caller has already seen the '[', which is dropped here unchecked.
std::optional<std::vector<std::string>> parseKeyLine(std::string_view line) {
    if (line.size() < 2 || line.back() != ']') return std::nullopt;
    line = line.substr(1, line.size() - 2);
    std::vector<std::string> path;
    for (;;) {
        const std::size_t end = line.find('\\');
        std::string_view part = line.substr(0, end);
        std::string name;
        while (!part.empty()) {
            const char c = part.front();
            part.remove_prefix(1);
            if (c != '%') {
                name += c;
            } else if (auto byte = takeHexByte(part)) {
                name += *byte;
            } else {
                return std::nullopt;
            }
        }
        // Refuses "[]", a trailing backslash and a doubled one as in "[K\\L]". The file form is
        // stricter here than the paths callers pass to the registry.
        if (name.empty()) return std::nullopt;
        path.push_back(std::move(name));
        if (end == std::string_view::npos) return path;
        line.remove_prefix(end + 1);
    }
}

// What we write is valid UTF-8 without raw control bytes; anything else is damage.
bool looksWritten(std::string_view line) {
    // A raw tab is let through because hand-edited lines may use it as spacing.
    for (const char c : line)
        if (c != '\t' && isControl(static_cast<unsigned char>(c))) return false;
    return text::isValidUtf8(line);
}

}  // namespace

std::string hiveToText(const Key& hive) {
    std::string out;
    // The root gets no line of its own: its name and any values held directly in it are not
    // written.
    for (const Key& key : hive.subKeys) appendKey(out, key, "");
    return out;
}

ParsedHive hiveFromText(std::string_view text) {
    ParsedHive out;
    Key* key = nullptr;  // where value lines go; null below a key line that could not be read
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            out.complete = false;  // a last line without its line end was cut short
            break;
        }
        const std::string_view line = text::trim(text.substr(0, end));
        text.remove_prefix(end + 1);
        // Comments are skipped before looksWritten, so odd bytes in them do not count as damage.
        // The empty test must come first, as front() needs a character.
        if (line.empty() || line.front() == ';') continue;
        const bool intact = looksWritten(line);
        if (line.front() == '[') {
            auto path = intact ? parseKeyLine(line) : std::nullopt;
            // ensure may grow the vectors that hold the keys and so move them. `key` is therefore
            // set anew at each key line and must not be kept across one.
            key = path ? &out.hive.ensure(*path) : nullptr;
            out.complete &= path.has_value();
        } else if (line.front() == '"') {
            // A well-formed value with no key to go to also counts as damage.
            auto value = intact && key ? parseValueLine(line) : std::nullopt;
            if (value) key->setValue(value->name, value->value);
            out.complete &= value.has_value();
        } else {
            key = nullptr;  // perhaps a damaged key line: its values must not land in the key above
            out.complete = false;
        }
    }
    return out;
}

}  // namespace platform::registry
