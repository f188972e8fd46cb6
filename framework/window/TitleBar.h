#pragma once

// The room a window's title bar needs to show its title whole: the title in
// a bold face of the application's font, with what a window manager puts
// beside it (the window's icon and its three buttons). A window narrower
// than that shows its title shortened; dialogs and message boxes are made
// at least this wide.
//
// GUI thread only (it reads the application's fonts).

#include <QString>

int TitleBarWidth(const QString& title);
