#pragma once

// The system's beep, with which windows refuse what the user asked for
// without a message. Tests tell a refusal by the count.

#include "framework/core/FrameworkDefs.h"

// nType: 0xFFFFFFFF the default beep, otherwise a message-box sound; both
// sound the same here.
void MessageBeep(UINT nType);
int MessageBeepCount();
