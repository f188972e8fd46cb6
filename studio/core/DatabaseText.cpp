/*
 * Turns database values, and the numeric type codes of DAO fields and queries, into display text.
 * VariantToText picks the format by the value's kind, with helpers for floating-point numbers and
 * dates; the two name functions are plain lookups that answer "Unknown" for a code they do not
 * list.
 */
#include "studio/core/DatabaseText.h"

#include <QDate>
#include <cmath>

#include "platform/database/Value.h"
#include "studio/core/Conversions.h"

namespace {

using platform::database::Value;

// "%e" as the C library writes it in the "C" locale: six decimals and an
// exponent of at least two digits.
QString ExponentText(double value) {
    return QString::asprintf("%e", value);
}

// Date values count days from 1899-12-30, the time being the fraction.
QString DateText(double days) {
    // Rounding down drops the time of day: 2.75 becomes 2 days and gives 1900-01-01, written "01
    // 01 00".
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(days)));
    return date.toString(QStringLiteral("MM dd yy"));
}

}  // namespace

QString VariantToText(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Null:
            return QString();
        case Value::Kind::Boolean:
            return BoolText(value.toBool());
        case Value::Kind::Byte:
            // At least two hex digits, so 10 reads 0x0A. The cast matches the argument to the h in
            // the format.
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
            return QString::fromStdString(value.toText());
    }
    // Reached when the kind matches no case; the switch has no default, which lets a compiler warn
    // about an unhandled kind.
    return QString();
}

// The codes have gaps: 9, 13 and 14 fall to "Unknown".
QString DaoFieldTypeName(int type) {
    switch (type) {
        case 1: return QStringLiteral("Bool");
        case 2: return QStringLiteral("Byte");
        case 3: return QStringLiteral("Integer");
        case 4: return QStringLiteral("Long");
        case 5: return QStringLiteral("Currency");
        case 6: return QStringLiteral("Single");
        case 7: return QStringLiteral("Double");
        case 8: return QStringLiteral("Date");
        case 10: return QStringLiteral("Text");
        case 11: return QStringLiteral("Long Binary");
        case 12: return QStringLiteral("Memo");
        case 15: return QStringLiteral("GUID");
        default: return QStringLiteral("Unknown");
    }
}

// The code is compared whole, not bit by bit, so 49 is "Unknown" and not "Update".
QString DaoQueryTypeName(int type) {
    switch (type) {
        case 0: return QStringLiteral("Select");
        case 16: return QStringLiteral("Crosstab");
        case 32: return QStringLiteral("Delete");
        case 48: return QStringLiteral("Update");
        case 64: return QStringLiteral("Append");
        case 80: return QStringLiteral("MakeTable");
        case 96: return QStringLiteral("DDL");
        case 112: return QStringLiteral("SQLPassThrough");
        case 128: return QStringLiteral("Set Operation");
        case 144: return QStringLiteral("SPTBulk");
        case 240: return QStringLiteral("Action");
        default: return QStringLiteral("Unknown");
    }
}
