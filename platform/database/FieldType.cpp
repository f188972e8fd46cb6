/*
 * Finds a column's field type by comparing its declared type, without length and in upper case,
 * with a fixed table of names.
 */
#include "platform/database/FieldType.h"

#include <array>
#include <utility>

#include "platform/text/Text.h"

namespace platform::database {

std::optional<FieldType> fieldTypeFromDeclared(std::string_view declared) {
    static constexpr std::array<std::pair<std::string_view, FieldType>, 9> kTypes{{
        {"BOOLEAN", FieldType::Boolean},
        {"BYTE", FieldType::Byte},
        {"SMALLINT", FieldType::Integer},
        {"LONG", FieldType::Long},
        {"REAL", FieldType::Single},
        {"DOUBLE", FieldType::Double},
        {"DATETIME", FieldType::Date},
        {"TEXT", FieldType::Text},
        {"LONGTEXT", FieldType::Memo},
    }};
    // "text (50)" is cut at the parenthesis, trimmed and becomes TEXT. Without a parenthesis, find
    // gives npos and substr keeps the whole text.
    const std::string base = text::toUpperAscii(text::trim(declared.substr(0, declared.find('('))));
    for (const auto& [name, type] : kTypes)
        if (base == name) return type;
    return std::nullopt;
}

}  // namespace platform::database
