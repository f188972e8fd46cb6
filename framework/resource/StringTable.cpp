/*
 * Keeps the program's texts in one process-wide map from id to string, which registering fills or
 * overwrites and both load functions read through the same lookup.
 */
#include "framework/resource/StringTable.h"

#include <QStringList>
#include <unordered_map>

#include "framework/command/CommandIds.h"

namespace {

// Built on first use, so a static initialiser that registers strings already finds the built-in
// ones, and never destroyed, so lookups during shutdown still work.
std::unordered_map<UINT, QString>& strings() {
    static auto* table = new std::unordered_map<UINT, QString>{
        {AFX_IDS_IDLEMESSAGE, QStringLiteral("Ready")},
        {ID_INDICATOR_CAPS, QStringLiteral("CAP")},
        {ID_INDICATOR_NUM, QStringLiteral("NUM")},
        {ID_INDICATOR_SCRL, QStringLiteral("SCRL")},
    };
    return *table;
}

}  // namespace

void CStringTable::Register(std::span<const Entry> entries) {
    for (const Entry& entry : entries) Register(entry.nID, QString::fromUtf8(entry.text));
}

void CStringTable::Register(UINT nID, const QString& text) {
    strings()[nID] = text;
}

bool CStringTable::Lookup(UINT nID, QString& text) {
    auto it = strings().find(nID);
    if (it == strings().end()) return false;
    // Written only on a hit; a miss leaves the caller's text as it was.
    text = it->second;
    return true;
}

bool AfxLoadString(UINT nID, QString& rString) {
    return CStringTable::Lookup(nID, rString);
}

QString AfxLoadString(UINT nID) {
    QString text;
    CStringTable::Lookup(nID, text);
    return text;
}

QString AfxExtractSubString(const QString& text, int nSubString, QChar separator) {
    const QStringList parts = text.split(separator);
    // "a\nb" has parts 0 and 1, so index 2 or -1 gives a null string.
    return nSubString >= 0 && nSubString < parts.size() ? parts[nSubString] : QString();
}
