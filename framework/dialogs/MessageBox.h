#pragma once

// The program-wide message box: owned by the active window, captioned with
// the program's name; returns the button's result id (IDOK, IDYES ...).
// `nIDHelp` is the help context, kept with what was shown.

#include <QString>

#include "framework/core/FrameworkDefs.h"

int AfxMessageBox(const QString& text, UINT nType = MB_OK, UINT nIDHelp = 0);
