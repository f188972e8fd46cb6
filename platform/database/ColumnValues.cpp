/*
 * Moves values between SQLite and Value in both directions. readColumn turns a column of the
 * current row into a Value, led by the declared field type or, without one, by how SQLite stored
 * it. bindValue puts a Value into a statement parameter and returns SQLite's result code. SQLite
 * counts columns from 0 but parameters from 1, so the two index arguments differ.
 */
#include "platform/database/ColumnValues.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/database/DateText.h"

namespace platform::database {
namespace {

std::string columnText(sqlite3_stmt* stmt, int index) {
    // The text must be fetched before its length: fetching may convert the value, and
    // sqlite3_column_bytes then counts the converted form. Copying by length keeps zero bytes
    // inside the text.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt, index)))
                 : std::string();
}

// Integer fields keep the low bits of a wider stored value, as the programs
// expect of 16- and 32-bit fields.
std::int64_t columnInteger(sqlite3_stmt* stmt, int index) {
    // SQLite's own conversion would cut 2.7 to 2; llround gives 3, and halves go away from zero.
    if (sqlite3_column_type(stmt, index) == SQLITE_FLOAT)
        return std::llround(sqlite3_column_double(stmt, index));
    return sqlite3_column_int64(stmt, index);
}

Value undeclared(sqlite3_stmt* stmt, int index) {
    switch (sqlite3_column_type(stmt, index)) {
        case SQLITE_INTEGER: {
            const std::int64_t v = sqlite3_column_int64(stmt, index);
            // An integer outside 32 bits becomes a Double: 2147483648 is one too many for a Long.
            // Doubles hold whole numbers exactly up to 2^53; larger ones may be rounded.
            if (v >= INT32_MIN && v <= INT32_MAX) return Value::ofLong(static_cast<std::int32_t>(v));
            return Value::ofDouble(static_cast<double>(v));
        }
        case SQLITE_FLOAT:
            return Value::ofDouble(sqlite3_column_double(stmt, index));
        default:
            return Value::ofText(columnText(stmt, index));
    }
}

// A number in a date column is taken as the day count itself. Text that dateFromText cannot read
// is returned as text, so the stored content is not lost.
Value date(sqlite3_stmt* stmt, int index) {
    if (sqlite3_column_type(stmt, index) != SQLITE_TEXT)
        return Value::ofDate(sqlite3_column_double(stmt, index));
    std::string text = columnText(stmt, index);
    if (const auto days = dateFromText(text)) return Value::ofDate(*days);
    return Value::ofText(std::move(text));
}

}  // namespace

Value readColumn(sqlite3_stmt* stmt, int index, std::optional<FieldType> type) {
    // NULL is settled before the type is looked at; the SQLite getters would otherwise report it
    // as 0.
    if (sqlite3_column_type(stmt, index) == SQLITE_NULL) return {};
    if (!type) return undeclared(stmt, index);
    // Numeric affinity has already turned every well-formed number into one;
    // a text left in a numeric column is handed over as it is, not read as 0.
    const bool numeric = *type != FieldType::Text && *type != FieldType::Memo && *type != FieldType::Date;
    if (numeric && sqlite3_column_type(stmt, index) == SQLITE_TEXT)
        return Value::ofText(columnText(stmt, index));
    switch (*type) {
        case FieldType::Boolean:
            // Read as a double so that 0.5 counts as true; an integer read would cut it to 0.
            return Value::ofBool(sqlite3_column_double(stmt, index) != 0);
        case FieldType::Byte:
            return Value::ofByte(static_cast<std::uint8_t>(columnInteger(stmt, index)));
        case FieldType::Integer:
            // A stored 40000 comes out as -25536, which is 40000 - 65536.
            return Value::ofInteger(static_cast<std::int16_t>(columnInteger(stmt, index)));
        case FieldType::Long:
            return Value::ofLong(static_cast<std::int32_t>(columnInteger(stmt, index)));
        case FieldType::Single:
            return Value::ofSingle(static_cast<float>(sqlite3_column_double(stmt, index)));
        case FieldType::Double:
            return Value::ofDouble(sqlite3_column_double(stmt, index));
        case FieldType::Date:
            return date(stmt, index);
        case FieldType::Text:
        case FieldType::Memo:
            return Value::ofText(columnText(stmt, index));
    }
    return {};
}

// Covers the kinds that undeclared produces: Long, Double and Text. Every other kind, Null
// included, is reported as Text.
FieldType fieldTypeOf(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Long:
            return FieldType::Long;
        case Value::Kind::Double:
            return FieldType::Double;
        default:
            return FieldType::Text;
    }
}

int bindValue(sqlite3_stmt* stmt, int index, const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Null:
            return sqlite3_bind_null(stmt, index);
        case Value::Kind::Boolean:
            return sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
        case Value::Kind::Single:
        case Value::Kind::Double:
            return sqlite3_bind_double(stmt, index, value.toDouble());
        case Value::Kind::Date:
            // The string is a temporary that dies with this statement, so SQLITE_TRANSIENT has
            // SQLite make its own copy during the call.
            return sqlite3_bind_text(stmt, index, value.toText().c_str(), -1, SQLITE_TRANSIENT);
        case Value::Kind::Text: {
            const std::string text = value.toText();
            // The explicit length carries zero bytes inside the text through, matching columnText
            // on the way back.
            return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                                     SQLITE_TRANSIENT);
        }
        default:
            // Kinds without a case of their own are bound as integers by way of toLong.
            return sqlite3_bind_int64(stmt, index, value.toLong());
    }
}

}  // namespace platform::database
