#pragma once

// QF-Net's texts by resource id, built into the program, and the one way
// they reach the screen: through the program's translation hook.
//
// GUI thread only.

#include <QString>

#include "support/Resource.h"

// Registers the texts in the framework's string table (again: harmless).
void RegisterNetStrings();
// The text of the id, translated.
QString NetString(UINT nID);
