#pragma once

// What a window may take of its screen: the available area of the screen
// nearest the window's centre, with the window manager's frame around the
// window; a field's text at most half of that width, past which the text
// scrolls in its field (EditFit.h, ValueField.h).
//
// GUI thread only.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// The frame a window manager puts around a top-level window: what the
// window system reports once the window manager has framed it, and before
// that (or where no window manager frames windows) a title bar and borders
// of a usual theme.
QMargins WindowFrameMargins(const QWidget* window);
// The available area of the screen nearest the centre of the widget's
// window.
QRect WindowScreenArea(const QWidget* widget);
// The window on its screen: its geometry with its frame around it.
QRect WindowFrameRect(const QWidget* window);
// The largest size of the window within its frame on its screen.
QSize ScreenRoom(const QWidget* window);
// The widest a field is made for its text: half the available width of its
// screen.
int FieldWidthBound(const QWidget* widget);
// Makes the window no larger than ScreenRoom, as far as its least size lets
// it, and moves it so that its frame lies wholly inside the available area
// of the screen nearest its centre; a window larger than that still keeps
// its title bar on the screen, where it can be taken and moved. A window
// that has no place yet (never moved, not yet shown) keeps the place the
// window manager will give it. A maximized, full-screen or minimized window
// is the window manager's to fit and is left as it is.
void FitWindowToScreen(QWidget* window);
