#pragma once

// Keeps every top-level window of the program on its screen, in size and
// position (FitWindowToScreen): when it is shown, when the program moves or
// resizes it (a layout that grows as values come in, a placement restored
// from a larger screen), and once more when it is first on the screen,
// where the window manager has put its frame round it and given a place to
// a window the program did not place. What the user does to a window (a
// drag, a resize with its frame) is left as it is, and so are menus, lists
// dropped down and tool tips, which place themselves.
//
// One keeper watches the events of the whole application; it is made with
// the application object of every process that loads the framework.
//
// A window placed by its frame (PlaceWindowFrame) keeps that frame when the
// window manager frames it.
//
// GUI thread only.

#include <QObject>

class QRect;
class QWidget;

namespace framework {

class ScreenKeeper : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keep(QWidget* window);

    bool m_fitting = false;  // a fit's own moves and resizes are not fitted again
};

// Places a top-level window so that its frame covers `frame` (screen
// coordinates), by the frame it has, or is taken to get, now; a window the
// window manager has not framed yet is placed once more by its own frame
// when it is first on the screen, so that it lines up with its neighbours.
void PlaceWindowFrame(QWidget* window, const QRect& frame);

}  // namespace framework
