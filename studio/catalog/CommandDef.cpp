/*
 * Picks the catalog flag that belongs to the user mode; a mode outside the three allows no
 * command.
 */
#include "studio/catalog/CommandDef.h"

#include "studio/support/DriveModes.h"

bool CCommandDef::AllowedInMode(int nMode) const {
    switch (nMode) {
        case MODE_IMMEDIATE:
            return m_bImmediate;
        case MODE_SEQUENTIAL:
            return m_bSequential;
        case MODE_PROGRAM:
            return m_bProgram;
        default:
            return false;
    }
}
