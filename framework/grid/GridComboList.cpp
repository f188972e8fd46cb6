/*
 * Parses a choice list's text into entries of code and text, and finds entries by their text.
 */
#include "framework/grid/GridComboList.h"

namespace framework {

namespace {

GridComboEntry ParseEntry(const QString& entry) {
    if (!entry.startsWith('#')) return {QString(), entry};
    const qsizetype semicolon = entry.indexOf(';');
    // "#7;Red" gives code 7 and text Red; "#7" without a semicolon gives 7 for both.
    if (semicolon < 0) return {entry.mid(1), entry.mid(1)};
    return {entry.mid(1, semicolon - 1), entry.mid(semicolon + 1)};
}

}  // namespace

GridComboList::GridComboList(const QString& list) {
    if (list == QLatin1String("...")) {
        m_button = true;
        return;
    }
    QString body = list;
    if (body.startsWith('|')) {
        m_editable = true;
        body.remove(0, 1);
    }
    // One closing bar goes, no more: "A|B||" becomes "A|B|", which splits into A, B and an empty
    // entry.
    if (body.endsWith('|')) body.chop(1);
    if (body.isEmpty()) return;
    for (const QString& entry : body.split('|')) m_entries.push_back(ParseEntry(entry));
}

QStringList GridComboList::texts() const {
    QStringList texts;
    for (const GridComboEntry& entry : m_entries) texts << entry.text;
    return texts;
}

int GridComboList::indexOfText(const QString& text) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].text == text) return static_cast<int>(i);
    return -1;
}

}  // namespace framework
