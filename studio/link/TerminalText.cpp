/*
 * Trims the old text first, then resolves backspaces inside the new piece before any reach into
 * the box, and sets line ends last: "ab\b\b\bc" takes one character off the box and adds "c".
 */
#include "studio/link/TerminalText.h"

#include <algorithm>

QString AppendTrafficText(const QString& box, const QString& text) {
    QString kept = box.size() > kTrafficBoxLimit ? box.mid(kTrafficBoxCut) : box;

    QString typed;
    qsizetype removeFromBox = 0;
    for (QChar c : text) {
        if (c != '\b')
            typed += c;
        else if (typed.isEmpty())
            ++removeFromBox;
        else
            typed.chop(1);
    }
    kept.chop(std::min(removeFromBox, kept.size()));

    QString added;
    for (QChar c : typed) {
        if (c == '\n') continue;
        added += c;
        if (c == '\r') added += '\n';
    }
    return kept + added;
}
