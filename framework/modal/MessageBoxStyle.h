#pragma once

// What a message box of given MB_ flags offers, as result ids.

#include <vector>

#include "framework/core/FrameworkDefs.h"

namespace framework {

// Its buttons, in the order they appear.
std::vector<int> messageBoxButtons(UINT flags);
// The button that has the focus at first (MB_DEFBUTTONn; the first button
// when n is past the last one).
int messageBoxDefaultButton(UINT flags);
// The answer of a box closed without a choice: Cancel where there is one,
// otherwise the most cautious button (OK, No, Abort).
int messageBoxCancelResult(UINT flags);

}  // namespace framework
