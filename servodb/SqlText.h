#pragma once

// Statement texts in the Jet dialect, formatted as the printf-style texts of
// the statements are: "%s" takes a name or a text, "%d" and "%ld" a number,
// "%c" stands for the double quote that encloses text values.
//
// A "%s" right after '[' is a name and gets its ']' doubled; one right after
// "%c" is a text value and gets its '"' doubled. So a name or a text read
// from the database stays what it is in every statement, whatever it holds.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tvdb {

// One statement of an export and the number of its step.
struct SqlStep {
    std::string_view text;
    int code;
};

using SqlArg = std::variant<std::string_view, std::int64_t>;

// The arguments in the order of the text's placeholders.
std::string formatSql(std::string_view text, std::initializer_list<SqlArg> args);
std::string formatSql(std::string_view text, const std::vector<SqlArg>& args);

// Every "%s" is `name`; the numbers fill "%d" and "%ld" in order.
std::string formatSqlWithName(std::string_view text, std::string_view name,
                              std::initializer_list<std::int64_t> numbers);

}  // namespace tvdb
