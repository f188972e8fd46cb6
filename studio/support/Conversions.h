#pragma once

// Drive values travel as upper-case hexadecimal text; the user types decimal
// text. These conversions and checks are shared by every window of the
// program. They never fail: characters they do not understand count as 0 or
// end the reading, as each function says.

#include <QString>

// --- Numbers and text -----------------------------------------------------------------

// '1'..'9' 1..9, 'A'..'F' and 'a'..'f' 10..15, every other character 0.
int HexDigitValue(QChar c);
// Only the last eight characters count (the sum wraps at 32 bits); other
// characters count 0 but keep their place: "0x1A" gives 26.
int HexToInt(const QString& text);
// A text whose first character is above '7' is a two's-complement number of
// four bits per character: "FFFF" gives -1, "7F" 127.
int HexToSignedInt(const QString& text);
// The C library's reading of a leading decimal integer: white space, a
// sign, digits up to the first other character; no digits give 0. Values
// beyond 32 bits saturate.
int LeadingInteger(const QString& text);
// The leading integer of a decimal text (blanks and a sign allowed) in
// upper-case hexadecimal, at least four digits; negative numbers as eight
// digits of their 32-bit two's complement.
QString DecToHex4(const QString& decimal);
// The first 32 characters read as a base-2 number (saturating at the 32-bit
// limits), then DecToHex4.
QString BinToHex4(const QString& binary);
// Upper-case hexadecimal, unpadded; negatives as 32-bit two's complement.
QString LongToHex(long value);
QString BoolText(int value);
// The text's integer divided by `divisor` (not 0), truncated toward zero, and
// the remainder, each as decimal text.
void SplitQuotient(const QString& value, int divisor, QString& quotient, QString& remainder);
// multiplier * high + low in 32-bit arithmetic, as decimal text.
QString JoinQuotient(int multiplier, const QString& high, const QString& low);

// --- Checks of typed numbers ------------------------------------------------------------

// Blanks and tabs, at most one sign (blanks may follow it), then one or more
// digits up to the end.
bool IsIntegerSyntax(const QString& text);
// IsIntegerSyntax after leading white space, at most 11 characters, and a
// value within 32 bits.
bool IsValidInteger(const QString& text);
// The value of a text that IsValidInteger accepts (blanks may stand between
// its sign and its digits).
int ValidIntegerValue(const QString& text);
// Like IsIntegerSyntax, but the digits may hold one '.' (a lone '.' passes).
bool IsDecimalNumber(const QString& text);
// Every character 0-9, A-F or a-f; an empty text passes.
bool IsHexDigits(const QString& text);
