#pragma once

// The set-up wizard's parameter value map (CMainFrame::m_mapParams): from a
// parameter ID ("Pn" and three hexadecimal digits) to its value text. A
// bit-field parameter's text is "0x" and four upper-case hexadecimal digits,
// digit n (the drive's PnXXX.n) being the character n places from the right;
// a numeric parameter's text is decimal. A quantity of 32 bits is kept in
// two parameters: its value modulo 65536 (low word) and divided by 65536
// (high word).
//
// The wizard's pages read a bit-field value only in its full form: a text of
// another form (an empty grid value gives just "0x") counts as the page's
// own starting value, so every digit a page reads or sets exists.

#include <QMap>
#include <QString>

using ParamValueMap = QMap<QString, QString>;

inline constexpr const char* kZeroBitField = "0x0000";

// "0x" and exactly four hexadecimal digits, in either case.
bool IsBitFieldText(const QString& text);
// The map's bit-field text in upper case, or `fallback` when the map has no
// entry or one of another form.
QString BitFieldValue(const ParamValueMap& map, const QString& id, const QString& fallback = kZeroBitField);
// Digit n of a bit-field text; a null character when the text has no such digit.
QChar ParamDigit(const QString& text, int n);
// Replaces digit n; a text without that digit stays as it is.
void SetParamDigit(QString& text, int n, QChar digit);
// The leading decimal number of the map's entry (blanks and a sign allowed);
// 0 for a missing entry or one without a number.
int ParamNumber(const ParamValueMap& map, const QString& id);
// high x 65536 + low of two entries.
qint64 JoinedParam(const ParamValueMap& map, const QString& highId, const QString& lowId);
// The value split into its two words, each as decimal text.
void SetSplitParam(ParamValueMap& map, const QString& highId, const QString& lowId, qint64 value);
