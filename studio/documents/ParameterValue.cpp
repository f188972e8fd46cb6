/*
 * Converts parameter values between the grid's text, a number and the four hexadecimal digits of a
 * drive register. TypedValue is the strict parser that HeldValue and RegisterData build on, while
 * CellNumber reads limit and default cells without checking their form. The functions share no
 * state and can be called in any order.
 */
#include "studio/documents/ParameterValue.h"

#include "studio/support/Conversions.h"

namespace {

constexpr qsizetype kRegisterDigits = 4;
constexpr long long kLowestSigned = -32768;
constexpr long long kHighestSigned = 32767;
constexpr long long kHighestUnsigned = 0xFFFF;

QString HexPrefix() {
    return QStringLiteral("0x");
}

}  // namespace

// Drops the two-character prefix, pads with zeros on the left and keeps the last four characters,
// so a longer ID loses its leading digits.
QString ParameterRegister(const QString& id) {
    return ("0000" + id.mid(2)).right(kRegisterDigits);
}

long long CellNumber(const QString& text, bool bHex) {
    if (bHex) return static_cast<uint32_t>(HexToInt(text.mid(2)));
    return LeadingInteger(text);
}

std::optional<long long> TypedValue(const QString& text, bool bHex) {
    if (!bHex) {
        if (!IsValidInteger(text)) return std::nullopt;
        return ValidIntegerValue(text);
    }
    // The prefix is compared with its case: "0X12" is refused.
    if (!text.startsWith(HexPrefix())) return std::nullopt;
    const QString digits = text.mid(2);
    if (digits.isEmpty() || digits.size() > kRegisterDigits || !IsHexDigits(digits)) return std::nullopt;
    return HexToInt(digits);
}

QString HeldValue(const QString& text, bool bHex) {
    const std::optional<long long> number = bHex ? TypedValue(text, true) : std::nullopt;
    return number ? HexPrefix() + QString::asprintf("%04llX", *number) : text;
}

std::optional<QString> RegisterData(const QString& value, bool bHex, bool bSigned) {
    const std::optional<long long> number = TypedValue(value, bHex);
    if (!number) return std::nullopt;
    const long long lowest = bSigned && !bHex ? kLowestSigned : 0;
    const long long highest = bSigned && !bHex ? kHighestSigned : kHighestUnsigned;
    if (*number < lowest || *number > highest) return std::nullopt;
    // The mask turns a negative number into its 16-bit two's complement: -1 gives "FFFF", -32768
    // gives "8000".
    return QString::asprintf("%04llX", *number & kHighestUnsigned);
}

QString ReceivedValue(const QString& data, bool bHex, bool bSigned) {
    if (bHex) return HexPrefix() + data;
    return QString::number(bSigned ? HexToSignedInt(data) : HexToInt(data));
}
