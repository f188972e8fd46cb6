/*
 * Reads and writes drive parameters held as text in a map: bit fields digit by digit, decimal ones
 * as whole numbers, with 32-bit values spread over two entries.
 */
#include "studio/wizards/ParamText.h"

#include "studio/support/Conversions.h"

namespace {

constexpr qint64 kWord = 65536;

}  // namespace

bool IsBitFieldText(const QString& text) {
    return text.size() == 6 && text.startsWith("0x") && IsHexDigits(text.mid(2));
}

QString BitFieldValue(const ParamValueMap& map, const QString& id, const QString& fallback) {
    const auto it = map.constFind(id);
    if (it == map.constEnd() || !IsBitFieldText(*it)) return fallback;
    return "0x" + it->mid(2).toUpper();
}

QChar ParamDigit(const QString& text, int n) {
    // Digit 0 is the last character: in 0x1234, n = 1 gives index 4, the 3.
    const qsizetype index = text.size() - 1 - n;
    return n >= 0 && index >= 0 ? text[index] : QChar();
}

void SetParamDigit(QString& text, int n, QChar digit) {
    const qsizetype index = text.size() - 1 - n;
    if (n >= 0 && index >= 0) text[index] = digit;
}

int ParamNumber(const ParamValueMap& map, const QString& id) {
    return LeadingInteger(map.value(id));
}

qint64 JoinedParam(const ParamValueMap& map, const QString& highId, const QString& lowId) {
    // kWord is 64 bits wide, so the product is too: 40000 * 65536 = 2621440000 would overflow an
    // int.
    return ParamNumber(map, highId) * kWord + ParamNumber(map, lowId);
}

void SetSplitParam(ParamValueMap& map, const QString& highId, const QString& lowId, qint64 value) {
    map[highId] = QString::number(value / kWord);
    map[lowId] = QString::number(value % kWord);
}
