#pragma once

// One motion command of the catalog, a row of table "Commands" with the
// descriptions of its arguments.

#include <QString>
#include <array>

#include "studio/catalog/CommandArg.h"

// A command takes at most six arguments.
inline constexpr int kMaxCommandArgs = 6;

class CCommandDef {
public:
    // Whether the command may be used in this user mode (2 Immediate,
    // 3 Sequential, 4 Program); in no other mode.
    bool AllowedInMode(int nMode) const;

    QString m_strName;
    int32_t m_nOpCode = 0;
    QString m_strGroup;
    QString m_strDescription;
    // 0 to kMaxCommandArgs, whatever the catalog says.
    int32_t m_nArgNumber = 0;
    bool m_bSequential = false;
    bool m_bImmediate = false;
    bool m_bProgram = false;
    // The names of the argument descriptions (keys of "Command Arguments").
    std::array<QString, kMaxCommandArgs> m_strArg;
    // Entry j (1 to the argument count) describes argument j; entry 0 and
    // the entries above the count mean nothing.
    std::array<CCommandArg, 10> m_args;
    int32_t m_nColor = 0;
};
