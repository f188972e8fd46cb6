#pragma once

// The program's string resources: texts by id, registered at start-up from
// the program's resource file. A command's string is its prompt, "status
// text\ntool tip"; an indicator's string is its pane's text.
//
//     constexpr CStringTable::Entry kStrings[] = {
//         {ID_FILE_NEW, "Create a new project\nNew Project"},
//     };
//     CStringTable::Register(kStrings);
//
// The framework's own strings (the idle prompt "Ready", the key indicators)
// are there from the start; a program may replace them.
//
// GUI thread only.

#include <QString>
#include <span>

#include "framework/core/FrameworkDefs.h"

class CStringTable {
public:
    struct Entry {
        UINT nID;
        const char* text;  // UTF-8
    };

    // A registered id keeps the last text given to it.
    static void Register(std::span<const Entry> entries);
    static void Register(UINT nID, const QString& text);
    // False when the id has no string.
    static bool Lookup(UINT nID, QString& text);
};

bool AfxLoadString(UINT nID, QString& rString);
// The string, or an empty one when the id has none.
QString AfxLoadString(UINT nID);
// The nth part of a text whose parts are separated by `separator` (a prompt's
// status text is part 0, its tool tip part 1); empty past the last part.
QString AfxExtractSubString(const QString& text, int nSubString, QChar separator = '\n');
