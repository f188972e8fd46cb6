/*
 * Converts screen layouts and window placements to the text kept in the project file and back.
 * Layout names come from one table indexed by the layout number, which serves both directions. A
 * placement becomes eleven integers with no field names, so PlacementText and PlacementFromText
 * agree by position alone and must change together.
 */
#include "studio/app/UserScreenEntry.h"

#include "studio/support/Conversions.h"
#include "studio/support/NumberTokenizer.h"

namespace {

// The layout number is the index, so the order must follow ScreenPosition.
const char* const kScreenPosNames[] = {"UNDEFPOS", "PROJECTPOS", "EDITPOS", "USERPOS"};

}  // namespace

QString ScreenPosName(int nScreenPos) {
    if (nScreenPos < SCREEN_UNDEFINED || nScreenPos > SCREEN_USER) nScreenPos = SCREEN_UNDEFINED;
    return kScreenPosNames[nScreenPos];
}

int ScreenPosFromName(const QString& name) {
    // SCREEN_UNDEFINED is left out of the search, as its own name ends in the same result as an
    // unknown one. The comparison is with case.
    for (int pos = SCREEN_PROJECT; pos <= SCREEN_USER; ++pos)
        if (name == kScreenPosNames[pos]) return pos;
    return SCREEN_UNDEFINED;
}

QString PlacementText(const WINDOWPLACEMENT& p) {
    return QString::asprintf("%d,%d,%d,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld", p.length, p.flags, p.showCmd,
                             long{p.ptMinPosition.x}, long{p.ptMinPosition.y}, long{p.ptMaxPosition.x},
                             long{p.ptMaxPosition.y}, long{p.rcNormalPosition.left},
                             long{p.rcNormalPosition.top}, long{p.rcNormalPosition.right},
                             long{p.rcNormalPosition.bottom});
}

WINDOWPLACEMENT PlacementFromText(const QString& text) {
    WINDOWPLACEMENT p;
    // The first number as an integer, the others through the token reader.
    p.length = static_cast<UINT>(LeadingInteger(text));
    CNumberTokenizer tokens(text);
    int skipped = 0;
    // The length was already taken from the text above; reading past it here makes values[0] the
    // flags.
    tokens.NextTokenInt(skipped);
    int values[10];
    for (int& value : values) tokens.NextTokenInt(value);
    p.flags = static_cast<UINT>(values[0]);
    p.showCmd = static_cast<UINT>(values[1]);
    p.ptMinPosition = {values[2], values[3]};
    p.ptMaxPosition = {values[4], values[5]};
    p.rcNormalPosition = {values[6], values[7], values[8], values[9]};
    return p;
}
