#pragma once

// The recent-file list: the last files opened or saved, newest first, kept
// in the application's registry profile (section "Recent File List",
// entries File1, File2 ...) and shown as the entries ID_FILE_MRU_FILE1...
// of the menu that holds the ID_FILE_MRU_FILE1 item.
//
// GUI thread only.

#include <QString>
#include <vector>

#include "framework/core/FrameworkDefs.h"

class CRecentFileList {
public:
    // nSize entries under `section`, named by `entryFormat` with %1 the
    // entry's number from 1; menu texts abbreviated to nMaxDispLen characters.
    CRecentFileList(UINT nStart, const QString& section, const QString& entryFormat, int nSize,
                    int nMaxDispLen = 30);

    // The number of entries the list holds at most.
    int GetSize() const { return static_cast<int>(m_arrNames.size()); }
    // The entry's path; empty for an entry not in use.
    const QString& operator[](int nIndex) const { return m_arrNames[static_cast<std::size_t>(nIndex)]; }

    // Puts the file (as an absolute path) first; it leaves its old place,
    // and the oldest entry drops off a full list.
    void Add(const QString& path);
    void Remove(int nIndex);

    void ReadList();
    // Entries not in use are deleted from the profile.
    void WriteList() const;

    // "&1 <name>": the entry's number as its mnemonic, the path shortened
    // to the display length (its start and as much of its end as fits), &
    // doubled so that it shows as itself.
    QString GetMenuText(int nIndex) const;

    UINT m_nStart;

private:
    QString m_strSectionName;
    QString m_strEntryFormat;
    int m_nMaxDisplayLength;
    std::vector<QString> m_arrNames;
};
