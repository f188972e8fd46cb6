#pragma once

// Reading the current row of a recordset into the fields of the records:
// nullopt for a Null column, so that its field stays as it was. Numbers that
// are not numbers, and a row that is not there, throw DatabaseError and so
// fail the step that reads them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/database/Recordset.h"
#include "servodb/FieldText.h"

namespace tvdb {

using platform::database::Recordset;

std::optional<std::int32_t> longOf(const Recordset& rs, std::string_view field);
// The low 16 bits of the value.
std::optional<std::int16_t> shortOf(const Recordset& rs, std::string_view field);
std::optional<float> singleOf(const Recordset& rs, std::string_view field);
std::optional<std::string> textOf(const Recordset& rs, std::string_view field);

// A text column into a fixed field; a Null column leaves the field as it was.
template <std::size_t N>
void readText(const Recordset& rs, std::string_view field, char (&out)[N]) {
    if (const auto text = textOf(rs, field)) copyText(out, *text);
}

// The value where one is needed: a Null column fails with `nullCode`.
std::int32_t requiredLong(const Recordset& rs, std::string_view field, std::int32_t nullCode);

// Makes the row at `index` (0-based, in the recordset's order) current. An
// index outside the rows leaves no current record: reading then fails.
void moveToIndex(Recordset& rs, int index);

}  // namespace tvdb
