#pragma once

// The saved placement of one document window of the project (the user
// screen) and its text in the project file's [USERSCREEN] section, and the
// names of the layouts in [GENERAL] ScreenPos.

#include <QPointer>
#include <QString>

#include "framework/frame/WindowPlacement.h"

class QWidget;

struct UserScreenEntry {
    WINDOWPLACEMENT placement;
    // The window the placement belongs to; null: no placement was saved
    // (written as "0", skipped when the screen is applied).
    QPointer<QWidget> window;
    QString tag;
};

// The screen layouts (CMainFrame::m_nScreenPos).
enum ScreenPosition : int { SCREEN_UNDEFINED = 0, SCREEN_PROJECT = 1, SCREEN_EDIT = 2, SCREEN_USER = 3 };

// "UNDEFPOS", "PROJECTPOS", "EDITPOS", "USERPOS"; any other value "UNDEFPOS".
QString ScreenPosName(int nScreenPos);
// The layout a name stands for; anything unknown is SCREEN_UNDEFINED.
int ScreenPosFromName(const QString& name);

// "%d,%d,%d,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld": length, flags, show command,
// minimized x and y, maximized x and y, normal rectangle.
QString PlacementText(const WINDOWPLACEMENT& placement);
// The eleven numbers split at blanks, commas and tabs; a missing number
// reads as 998.
WINDOWPLACEMENT PlacementFromText(const QString& text);
