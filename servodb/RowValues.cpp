/*
 * Turns columns of the current row into C++ values, testing for Null before any conversion. The
 * integer readers all build on longOf, so they share its conversion rules.
 */
#include "servodb/RowValues.h"

#include "servodb/TvdbFailure.h"

namespace tvdb {

std::optional<std::int32_t> longOf(const Recordset& rs, std::string_view field) {
    const auto& value = rs.value(field);
    if (value.isNull()) return std::nullopt;
    return value.toLong();
}

std::optional<std::int16_t> shortOf(const Recordset& rs, std::string_view field) {
    const auto value = longOf(rs, field);
    if (!value) return std::nullopt;
    // Keeps the low 16 bits without a range check: 65535 becomes -1 and 70000 becomes 4464.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(*value));
}

std::optional<float> singleOf(const Recordset& rs, std::string_view field) {
    const auto& value = rs.value(field);
    if (value.isNull()) return std::nullopt;
    return static_cast<float>(value.toDouble());
}

std::optional<std::string> textOf(const Recordset& rs, std::string_view field) {
    const auto& value = rs.value(field);
    if (value.isNull()) return std::nullopt;
    return value.toText();
}

std::int32_t requiredLong(const Recordset& rs, std::string_view field, std::int32_t nullCode) {
    const auto value = longOf(rs, field);
    if (!value) fail(nullCode);
    return *value;
}

void moveToIndex(Recordset& rs, int index) {
    // The move that follows is relative to the current row, so going to the first row makes the
    // index count from the start.
    rs.moveFirst();
    rs.move(index);
}

}  // namespace tvdb
