#pragma once

// One command instance: a catalog command with the argument texts the user
// gave. Program documents keep lists of them, the application keeps its
// clipboard of them, and commands reach the drive as one (SendCommand). A
// line carries its own copy of the command's definition (shared with the
// catalog entry and the line's copies, see SharedCommandDef.h); its op-code
// links it to the catalog.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "studio/catalog/SharedCommandDef.h"

class CProgramLine {
public:
    static constexpr int kArgSlots = 8;
    // An argument text keeps at most this many characters.
    static constexpr int kMaxArgText = 31;

    CProgramLine() { Reset(); }

    // Flag 1, op-code 0, no text, no arguments; the definition stays.
    void Reset();
    // Puts `text` into argument slot nSlot (0 for the first argument), cut
    // to kMaxArgText characters.
    void SetArg(int nSlot, const QString& text);

    uint16_t m_wLineFlag = 1;
    uint16_t m_wReserved1 = 0;
    uint16_t m_wReserved2 = 0;
    uint16_t m_wOpCode = 0;
    QString m_strText;
    uint8_t m_nArgCount = 0;
    std::array<QString, kArgSlots> m_szArgs;
    SharedCommandDef m_def;
};

// A motion program, and the program editor's clipboard: lines in order.
using ProgramLines = std::vector<CProgramLine>;
