/*
 * Converts between decimal, hexadecimal and binary text and 32-bit integers, and checks what a
 * user typed. The readers never fail: text without digits gives 0, and decimal or binary values
 * out of range saturate, so a caller that must tell bad input from 0 asks one of the checks first.
 * Nearly all decimal reading goes through ReadLeadingInteger. The checks allow blanks after a
 * sign, where that reader stops, which is why ValidIntegerValue removes them before reading.
 */
#include "studio/support/Conversions.h"

#include <cstdint>
#include <limits>

namespace {

bool IsBlankOrTab(QChar c) {
    return c == ' ' || c == '\t';
}

// White space as the C library's number readers skip it.
bool IsCSpace(QChar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

QString TrimLeft(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    return text.mid(i);
}

// The C library's reading of a leading integer in `base` (2 or 10): white
// space, a sign, then digits up to the first other character; no digits give
// 0. The value saturates at the limits of `Int`.
template <typename Int>
Int ReadLeadingInteger(const QString& text, int base) {
    qsizetype i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulated as a negative number, which reaches the lowest value too.
    const Int lowest = std::numeric_limits<Int>::min();
    Int value = 0;
    bool saturated = false;
    for (; i < text.size(); ++i) {
        const int digit = text[i].unicode() - '0';
        if (digit < 0 || digit >= base) break;
        if (saturated) continue;
        // Tests before multiplying, so nothing overflows. For 32 bits and value -214748364, digit
        // 8 gives the limit -214748364 and is taken, reaching -2147483648; digit 9 gives
        // -214748363 and saturates.
        if (value < (lowest + digit) / base) {
            saturated = true;
            value = lowest;
        } else {
            value = value * base - digit;
        }
    }
    if (negative) return value;
    // The lowest value has no positive counterpart, so negating it would overflow; "2147483648"
    // ends here as 2147483647.
    if (value == lowest) return std::numeric_limits<Int>::max();
    return -value;
}

// Position after blanks and tabs, at most one sign, and blanks and tabs again.
qsizetype SkipSignPrefix(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && IsBlankOrTab(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && IsBlankOrTab(text[i])) ++i;
    return i;
}

}  // namespace

int HexDigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '1' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return 0;
}

// A character that is no hex digit still takes up a place as 0, so "1G2" gives 0x102. Beyond eight
// digits the leading ones are shifted out.
int HexToInt(const QString& text) {
    uint32_t sum = 0;
    for (QChar c : text) sum = (sum << 4) + static_cast<uint32_t>(HexDigitValue(c));
    return static_cast<int32_t>(sum);
}

int HexToSignedInt(const QString& text) {
    const int value = HexToInt(text);
    // The sign bit is the top bit of the first digit, so the width of the text matters: "FF" is
    // 255 - 256 = -1, but "0FF" is 255. Eight digits have already wrapped in HexToInt.
    if (text.isEmpty() || text.size() >= 8 || text[0].unicode() <= '7') return value;
    return static_cast<int>(static_cast<int64_t>(static_cast<uint32_t>(value)) -
                            (int64_t{1} << (4 * text.size())));
}

int LeadingInteger(const QString& text) {
    return ReadLeadingInteger<int32_t>(text, 10);
}

// Four digits are a minimum, not a limit: "10" gives "000A", "70000" gives "11170" and "-1" gives
// "FFFFFFFF".
QString DecToHex4(const QString& decimal) {
    const int32_t value = ReadLeadingInteger<int32_t>(decimal, 10);
    const QString hex = LongToHex(value);
    return hex.size() < 5 ? hex.rightJustified(4, '0') : hex;
}

QString BinToHex4(const QString& binary) {
    return DecToHex4(QString::number(ReadLeadingInteger<int32_t>(binary.left(32), 2)));
}

// The cast keeps the low 32 bits, so -1 gives "FFFFFFFF" whatever the width of long.
QString LongToHex(long value) {
    return QString::number(static_cast<uint32_t>(value), 16).toUpper();
}

QString BoolText(int value) {
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// The divisor must not be 0. Division truncates towards zero, so "-7" by 2 gives "-3" and "-1",
// which JoinQuotient with 2 turns back into -7.
void SplitQuotient(const QString& value, int divisor, QString& quotient, QString& remainder) {
    const int64_t dividend = ReadLeadingInteger<int32_t>(value, 10);
    quotient = QString::number(static_cast<int32_t>(dividend / divisor));
    remainder = QString::number(static_cast<int32_t>(dividend % divisor));
}

QString JoinQuotient(int multiplier, const QString& high, const QString& low) {
    // Unsigned arithmetic wraps on overflow, where signed arithmetic would be undefined.
    const uint32_t sum =
        static_cast<uint32_t>(multiplier) * static_cast<uint32_t>(ReadLeadingInteger<int32_t>(high, 10)) +
        static_cast<uint32_t>(ReadLeadingInteger<int32_t>(low, 10));
    return QString::number(static_cast<int32_t>(sum));
}

bool IsIntegerSyntax(const QString& text) {
    qsizetype i = SkipSignPrefix(text);
    // A sign or blanks alone are no number.
    if (i >= text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i].unicode() < '0' || text[i].unicode() > '9') return false;
    return true;
}

bool IsValidInteger(const QString& text) {
    const QString trimmed = TrimLeft(text);
    // Eleven characters hold "-2147483648", the longest value in range, and keep the 64-bit
    // reading from saturating. "- 5" reads as 0 below, which does no harm: a sign and a blank
    // leave at most nine digits, and those always fit.
    if (!IsIntegerSyntax(trimmed) || trimmed.size() > 11) return false;
    const int64_t value = ReadLeadingInteger<int64_t>(trimmed, 10);
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

int ValidIntegerValue(const QString& text) {
    QString packed = text;
    return LeadingInteger(packed.remove(' ').remove('\t'));
}

// Allows a sign, blanks after it and one point, as in "- 1.5"; an exponent or a trailing blank is
// refused.
bool IsDecimalNumber(const QString& text) {
    const QString trimmed = TrimLeft(text);
    qsizetype i = SkipSignPrefix(trimmed);
    if (i >= trimmed.size()) return false;
    int points = 0;
    for (; i < trimmed.size(); ++i) {
        const char16_t u = trimmed[i].unicode();
        if (u == '.')
            ++points;
        else if (u < '0' || u > '9')
            return false;
    }
    return points <= 1;
}

// An empty text passes, so a caller that needs at least one digit has to test for that itself.
bool IsHexDigits(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.toUpper().unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F'))) return false;
    }
    return true;
}
