#pragma once

// What a window sized to its content may take of its screen: the screen's
// available area, with the window manager's frame around the window; a
// field's text at most half of that width, past which the text scrolls in
// its field (EditFit.h, ValueField.h).
//
// GUI thread only.

#include <QMargins>
#include <QSize>

class QWidget;

// The frame a window manager puts around a top-level window: what the
// window system reports once it is shown, and before that (or where it
// reports less) a title bar and borders of a usual theme.
QMargins WindowFrameMargins(const QWidget* window);
// The largest size of the window within its frame on its screen.
QSize ScreenRoom(const QWidget* window);
// The widest a field is made for its text: half the available width of its
// screen.
int FieldWidthBound(const QWidget* widget);
// Makes the window no larger than ScreenRoom, as far as its least size
// lets it; a maximized one is left as it is.
void FitWindowToScreen(QWidget* window);
