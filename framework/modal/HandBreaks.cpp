/*
 * Splits text at its line ends and judges a break by the text on both sides of it.
 */
#include "framework/modal/HandBreaks.h"

#include <QRegularExpression>

namespace framework {

QStringList TextLines(const QString& text) {
    // "\r\n" stands first, or one Windows line end would split twice.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineEnd);
}

bool BrokenInsideSentence(const QStringList& lines, qsizetype i) {
    static const QRegularExpression sentenceEnd(QStringLiteral("[.:!?]\\s*$"));
    return i >= 0 && i + 1 < lines.size() && !lines[i].trimmed().isEmpty() &&
           !lines[i + 1].trimmed().isEmpty() && !sentenceEnd.match(lines[i]).hasMatch();
}

}  // namespace framework
