/*
 * Keeps recent paths in a vector whose length stays fixed after construction, with an empty string
 * marking an unused slot. Adding, removing and reading all keep the used slots together at the
 * front, newest first. The profile is touched only by ReadList and WriteList, which do nothing
 * without an application object.
 */
#include "framework/app/RecentFileList.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "framework/app/WinApp.h"

namespace {

// "/home/ann/projects/drives/axis1.KDR" shortened to 30 characters:
// "/home/.../drives/axis1.KDR". The file name stays whole.
QString AbbreviatePath(const QString& path, int nMaxLength) {
    if (path.size() <= nMaxLength) return path;
    const QStringList parts = path.split('/');
    const QString head = parts.size() > 2 ? parts[0] + '/' + parts[1] + "/..." : QStringLiteral("...");
    QString tail = '/' + parts.last();
    // Stops at 2 because the head already holds parts 0 and 1. In the example the head takes 9
    // characters: "/drives/axis1.KDR" makes 26, "/projects" would make 35.
    for (qsizetype i = parts.size() - 2; i >= 2; --i) {
        const QString longer = '/' + parts[i] + tail;
        if (head.size() + longer.size() > nMaxLength) break;
        tail = longer;
    }
    return head.size() + tail.size() <= nMaxLength ? head + tail : parts.last();
}

}  // namespace

CRecentFileList::CRecentFileList(UINT nStart, const QString& section, const QString& entryFormat, int nSize,
                                 int nMaxDispLen)
    : m_nStart(nStart),
      m_strSectionName(section),
      m_strEntryFormat(entryFormat),
      m_nMaxDisplayLength(nMaxDispLen),
      m_arrNames(static_cast<std::size_t>(std::max(nSize, 0))) {}

void CRecentFileList::Add(const QString& path) {
    if (path.isEmpty() || m_arrNames.empty()) return;
    // One absolute, cleaned spelling lets the search below find duplicates.
    const QString name = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    auto it = std::find(m_arrNames.begin(), m_arrNames.end(), name);
    // A new name takes over the last slot, unused or oldest. Adding C to A, B, C gives C, A, B.
    if (it == m_arrNames.end()) it = m_arrNames.end() - 1;
    std::move_backward(m_arrNames.begin(), it, it + 1);
    m_arrNames.front() = name;
}

void CRecentFileList::Remove(int nIndex) {
    if (nIndex < 0 || nIndex >= GetSize()) return;
    m_arrNames.erase(m_arrNames.begin() + nIndex);
    // Restores the length, which GetSize() reports as the capacity.
    m_arrNames.emplace_back();
}

void CRecentFileList::ReadList() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    // Gaps in the profile close up.
    std::size_t next = 0;
    for (std::size_t i = 0; i < m_arrNames.size(); ++i) m_arrNames[i].clear();
    for (int i = 0; i < GetSize(); ++i) {
        const QString name = app->GetProfileString(m_strSectionName, m_strEntryFormat.arg(i + 1));
        if (!name.isEmpty()) m_arrNames[next++] = name;
    }
}

void CRecentFileList::WriteList() const {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (int i = 0; i < GetSize(); ++i) {
        const QString entry = m_strEntryFormat.arg(i + 1);
        if ((*this)[i].isEmpty())
            app->WriteProfileString(m_strSectionName, entry, nullptr);
        else
            app->WriteProfileString(m_strSectionName, entry, (*this)[i]);
    }
}

QString CRecentFileList::GetMenuText(int nIndex) const {
    const int number = nIndex + 1;
    // From 10 on there is no mnemonic, as "&10" would claim the 1 again.
    const QString mnemonic = number < 10 ? QStringLiteral("&%1").arg(number) : QString::number(number);
    QString name = AbbreviatePath((*this)[nIndex], m_nMaxDisplayLength);
    // Doubled after shortening, so the extra characters neither count towards the length nor get
    // cut apart.
    name.replace('&', QStringLiteral("&&"));
    return mnemonic + ' ' + name;
}
