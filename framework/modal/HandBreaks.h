#pragma once

// Lines a text's writer broke by hand: a break inside a sentence was placed
// for the line before it to stand whole, so a message box makes room for
// such a line rather than wrap it again (which leaves its last words alone
// on a line of their own).

#include <QStringList>

namespace framework {

// The lines of a text, whatever ends them: "\r\n", "\r" or "\n" (texts
// from the middleware and from files end their lines as Windows does).
QStringList TextLines(const QString& text);

// Whether line `i` of a text split at its line breaks ends inside a
// sentence: no sentence's mark ends it, and more text follows directly.
bool BrokenInsideSentence(const QStringList& lines, qsizetype i);

}  // namespace framework
