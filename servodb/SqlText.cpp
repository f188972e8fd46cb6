/*
 * Fills the placeholders of a statement text in one left-to-right pass, taking one argument for
 * each %s, %d or %ld and none for %c. formatSql hands its arguments straight to that pass, while
 * formatSqlWithName first scans the text to build the matching argument list. The pass throws
 * std::logic_error when text and argument list disagree in number or kind, so no half-filled
 * statement is returned.
 */
#include "servodb/SqlText.h"

#include <stdexcept>

namespace tvdb {
namespace {

void appendEscaped(std::string& out, std::string_view value, char doubled) {
    for (char c : value) {
        out += c;
        if (c == doubled) out += c;
    }
}

std::string format(std::string_view text, const std::vector<SqlArg>& args) {
    std::string out;
    std::size_t next = 0;
    auto take = [&]() -> const SqlArg& {
        if (next >= args.size())
            throw std::logic_error("statement text has more placeholders than arguments");
        return args[next++];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        const std::string_view rest = text.substr(i + 1);
        if (rest.starts_with('c')) {
            out += '"';
            i += 1;
        } else if (rest.starts_with('s')) {
            const auto* value = std::get_if<std::string_view>(&take());
            // The character already written decides the escaping, so the placeholder must directly
            // follow '[' or a quote: a name a]b in [%s] becomes [a]]b]. Elsewhere there would be
            // no closing character to double.
            if (!value || out.empty() || (out.back() != '[' && out.back() != '"'))
                throw std::logic_error("a %s of a statement text takes a name in [] or a text in %c");
            appendEscaped(out, *value, out.back() == '[' ? ']' : '"');
            i += 1;
        } else if (rest.starts_with('d') || rest.starts_with("ld")) {
            const auto* value = std::get_if<std::int64_t>(&take());
            if (!value) throw std::logic_error("a %d of a statement text takes a number");
            out += std::to_string(*value);
            // The loop's own ++i passes the '%', so only the letters are added here, one for d and
            // two for ld.
            i += rest.starts_with('d') ? 1 : 2;
        } else {
            throw std::logic_error("unknown placeholder in a statement text");
        }
    }
    if (next != args.size()) throw std::logic_error("statement text has fewer placeholders than arguments");
    return out;
}

}  // namespace

std::string formatSql(std::string_view text, std::initializer_list<SqlArg> args) {
    return format(text, std::vector<SqlArg>(args));
}

std::string formatSql(std::string_view text, const std::vector<SqlArg>& args) {
    return format(text, args);
}

std::string formatSqlWithName(std::string_view text, std::string_view name,
                              std::initializer_list<std::int64_t> numbers) {
    std::vector<SqlArg> args;
    auto number = numbers.begin();
    // Stopping one short keeps text[i + 1] in range, and writing the bound as a sum avoids
    // wrapping below zero on an empty text.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (text[i + 1] == 's') {
            args.emplace_back(name);
        } else if (text[i + 1] == 'd' || text[i + 1] == 'l') {
            if (number == numbers.end()) throw std::logic_error("statement text needs more numbers");
            args.emplace_back(*number++);
        }
    }
    return format(text, args);
}

}  // namespace tvdb
