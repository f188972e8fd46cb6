#pragma once

// The pictures of tracemon's tool bar and its icon.

#include <QIcon>

#include "framework/core/FrameworkDefs.h"

// The picture of a tool-bar command; a null icon for other ids.
QIcon ToolBarImage(UINT nID);
// Always On Top's picture for either state.
QIcon OnTopImage(bool bOnTop);
QIcon ProgramIcon();
