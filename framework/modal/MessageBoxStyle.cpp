/*
 * Turns the type bits of the flags into a list of buttons, from which the default button and the
 * cancel answer are both picked.
 */
#include "framework/modal/MessageBoxStyle.h"

#include <algorithm>

namespace framework {

std::vector<int> messageBoxButtons(UINT flags) {
    switch (flags & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        default:
            return {IDOK};
    }
}

int messageBoxDefaultButton(UINT flags) {
    const std::vector<int> buttons = messageBoxButtons(flags);
    // MB_DEFBUTTON2 is 0x100, so the shift gives index 1: IDNO for MB_YESNO.
    const std::size_t index = (flags & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int messageBoxCancelResult(UINT flags) {
    const std::vector<int> buttons = messageBoxButtons(flags);
    // The order decides: MB_YESNOCANCEL gives IDCANCEL, not IDNO; a lone OK matches none and is
    // returned below.
    for (int cautious : {IDCANCEL, IDNO, IDABORT})
        if (std::find(buttons.begin(), buttons.end(), cautious) != buttons.end()) return cautious;
    return buttons.front();
}

}  // namespace framework
