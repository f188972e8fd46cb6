/*
 * Turns database values and type numbers into display text. VariantToText picks a format by the
 * kind of the value, with helpers for floating-point numbers and dates. The two type-name
 * functions each keep a table of their own and share one look-up, which supplies the fallback
 * name.
 */
#include "studio/catalog/DatabaseText.h"

#include <QDate>
#include <cmath>
#include <map>

#include "platform/database/Value.h"
#include "studio/support/Conversions.h"

namespace {

using platform::database::Value;

// "%e" as the C library writes it in the "C" locale: six decimals and an
// exponent of at least two digits.
QString ExponentText(double value) {
    // For example, 1234.5 becomes "1.234500e+03".
    return QString::asprintf("%e", value);
}

// Date values count days from 1899-12-30, the time being the fraction.
QString DateText(double days) {
    // Rounding down drops the time of day: 2.75 is two whole days after the base date, 1 January
    // 1900, shown as "01 01 00".
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(days)));
    return date.toString(QStringLiteral("MM dd yy"));
}

QString NameOf(const std::map<int, const char*>& names, int type) {
    // Searched with find because the numbers have gaps: field type 9, for one, has no entry and
    // gives "Unknown".
    const auto it = names.find(type);
    return QString::fromLatin1(it == names.end() ? "Unknown" : it->second);
}

}  // namespace

QString VariantToText(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Null:
            return QString();
        case Value::Kind::Boolean:
            return BoolText(value.toBool());
        case Value::Kind::Byte:
            // The cast matches the "h" in the format, which expects a short; a byte of 10 shows as
            // "0x0A".
            return QString::asprintf("0x%02hX", static_cast<unsigned short>(value.toLong()));
        case Value::Kind::Integer:
        case Value::Kind::Long:
            return QString::number(value.toLong());
        case Value::Kind::Single:
        case Value::Kind::Double:
            return ExponentText(value.toDouble());
        case Value::Kind::Date:
            return DateText(value.toDouble());
        case Value::Kind::Text:
            // fromStdString reads the bytes as UTF-8.
            return QString::fromStdString(value.toText());
    }
    // Reached for a kind that no case names; it then shows as empty, just like Null.
    return QString();
}

QString DaoFieldTypeName(int type) {
    // Built on the first call and kept for later ones.
    static const std::map<int, const char*> names = {
        {1, "Bool"},   {2, "Byte"}, {3, "Integer"}, {4, "Long"},         {5, "Currency"}, {6, "Single"},
        {7, "Double"}, {8, "Date"}, {10, "Text"},   {11, "Long Binary"}, {12, "Memo"},    {15, "GUID"},
    };
    return NameOf(names, type);
}

QString DaoQueryTypeName(int type) {
    // Apart from "Select" at 0, these numbers are multiples of 16, not consecutive.
    static const std::map<int, const char*> names = {
        {0, "Select"},          {16, "Crosstab"},  {32, "Delete"},  {48, "Update"},
        {64, "Append"},         {80, "MakeTable"}, {96, "DDL"},     {112, "SQLPassThrough"},
        {128, "Set Operation"}, {144, "SPTBulk"},  {240, "Action"},
    };
    return NameOf(names, type);
}
