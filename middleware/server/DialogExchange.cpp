/*
 * Turns dialog requests and answers into line-based text and back, so that two programs can pass
 * them in files. The format functions escape each value and write one "key=value" line for it; the
 * parse functions cut the text into lines with entries(), then unescape the values and fill the
 * structure. Items pack several values into one line, so they must be split at their tabs before
 * anything is unescaped. Unknown keys are skipped and missing ones leave the structure's defaults.
 */
#include "middleware/server/DialogExchange.h"

#include <cstdlib>

#include "common/util/StringRoutines.h"

namespace middleware {
namespace {

// The percent sign itself has to be escaped, or a value that really contains "%09" would come back
// as a tab. It is written as "%2509" instead.
std::string escape(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            case '%':
                out += "%25";
                break;
            case '\t':
                out += "%09";
                break;
            case '\n':
                out += "%0A";
                break;
            case '\r':
                out += "%0D";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string unescape(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Two characters must follow the percent sign; otherwise it is kept as it stands. The
        // decoded character is not looked at again, so "%2509" yields the text "%09" and not a
        // tab.
        if (value[i] == '%' && i + 2 < value.size()) {
            out += static_cast<char>(std::strtol(value.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

// The key is written unescaped, so it must contain no "=" and no line break.
std::string line(const std::string& key, const std::string& value) {
    return key + "=" + escape(value) + "\n";
}

// Tabs inside the values are escaped, which leaves the raw ones as separators. The item's type is
// not written, so a reader that needs it must set it itself.
std::string itemLine(const std::string& key, const ProjectItem& item) {
    return key + "=" + escape(item.key) + "\t" + escape(item.name) + "\t" + escape(item.config) + "\t" +
           escape(item.comment) + "\n";
}

ProjectItem itemOf(const std::string& value) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (std::size_t tab = value.find('\t'); tab != std::string::npos; tab = value.find('\t', at)) {
        parts.push_back(unescape(value.substr(at, tab - at)));
        at = tab + 1;
    }
    parts.push_back(unescape(value.substr(at)));
    // Missing trailing parts become empty and surplus ones are dropped, so the four reads below
    // stay in range.
    parts.resize(4);
    ProjectItem item;
    item.key = parts[0];
    item.name = parts[1];
    item.config = parts[2];
    item.comment = parts[3];
    return item;
}

// Each line's key and raw value, in order.
std::vector<std::pair<std::string, std::string>> entries(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string l = text.substr(at, end - at);
        const std::size_t eq = l.find('=');
        // The first "=" separates key and value, so a value may contain more of them. Lines
        // without one are skipped.
        if (eq != std::string::npos) out.emplace_back(l.substr(0, eq), l.substr(eq + 1));
        at = end + 1;
    }
    return out;
}

}  // namespace

std::string formatRequest(const DialogRequest& r) {
    std::string out = line("dialog", r.dialog) + line("mode", std::to_string(r.mode)) +
                      line("fields", std::to_string(r.fields)) + line("name", r.name) +
                      line("config", r.config) + line("comment", r.comment) + line("devices", r.deviceTypes) +
                      line("networks", r.networkTypes) + line("owner", std::to_string(r.owner));
    for (const ProjectItem& item : r.items) out += itemLine("item", item);
    return out;
}

// An item line is passed on raw, because unescaping it first would turn an escaped tab within a
// name into a separator. Numbers that do not parse become 0. For a repeated key the last line
// counts, except that items add up in order.
DialogRequest parseRequest(const std::string& text) {
    DialogRequest r;
    for (const auto& [key, raw] : entries(text)) {
        const std::string value = unescape(raw);
        if (key == "dialog")
            r.dialog = value;
        else if (key == "mode")
            r.mode = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else if (key == "fields")
            r.fields = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else if (key == "name")
            r.name = value;
        else if (key == "config")
            r.config = value;
        else if (key == "comment")
            r.comment = value;
        else if (key == "devices")
            r.deviceTypes = value;
        else if (key == "networks")
            r.networkTypes = value;
        else if (key == "owner")
            r.owner = std::strtoull(value.c_str(), nullptr, 10);
        else if (key == "item")
            r.items.push_back(itemOf(raw));
    }
    return r;
}

std::string formatAnswer(const DialogAnswer& a) {
    std::string out = line("result", a.ok ? "ok" : "cancel");
    for (const auto& [key, value] : a.fields) out += line("field." + key, value);
    for (const DialogAnswer::Change& c : a.changes) out += itemLine("change." + c.action, c.item);
    return out;
}

// `ok` stays false unless a result line says "ok", so an empty answer file reads as a cancelled
// dialog. The prefixes are cut off the keys: "field.name=PLC9" sets fields["name"] to "PLC9".
DialogAnswer parseAnswerFile(const std::string& text) {
    DialogAnswer a;
    for (const auto& [key, raw] : entries(text)) {
        if (key == "result")
            a.ok = unescape(raw) == "ok";
        else if (key.rfind("field.", 0) == 0)
            a.fields[key.substr(6)] = unescape(raw);
        else if (key.rfind("change.", 0) == 0)
            a.changes.push_back({key.substr(7), itemOf(raw)});
    }
    return a;
}

}  // namespace middleware
