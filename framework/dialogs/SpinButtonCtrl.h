#pragma once

// An up-down control beside its buddy edit: each press of an arrow (held
// down, it repeats) steps the position within its range and writes it into
// the buddy as a plain integer. Held for a while, it steps faster: the
// acceleration table gives, from so many seconds of holding on, the step.
// The position follows what the user types into the buddy, and the buddy is
// kept wide enough for every value of the range. A step that changes the
// buddy's text is an edit of the user's, told by stepped (a typed one is
// told by the buddy's textEdited); SetPos is the program's and tells
// nothing.
//
// GUI thread only.

#include <QWidget>
#include <vector>

#include "framework/clock/Clock.h"
#include "framework/window/Wnd.h"

class QLineEdit;
class QToolButton;

class CSpinButtonCtrl : public QWidget, public CWnd {
    Q_OBJECT

public:
    struct Accel {
        int seconds;  // from this long of holding on
        int step;
    };

    explicit CSpinButtonCtrl(QWidget* parent);

    void SetBuddy(QLineEdit* buddy);
    QLineEdit* GetBuddy() const { return m_pBuddy; }
    void SetRange(int lower, int upper);
    int GetLower() const { return m_nLower; }
    int GetUpper() const { return m_nUpper; }
    // Clamped into the range; the buddy shows it.
    void SetPos(int pos);
    int GetPos() const;
    void SetAccel(std::vector<Accel> accel);

    // One step as a click of the arrow does (+1 up, -1 down), faster the
    // longer an arrow has been held down.
    void Step(int direction);

signals:
    // A step changed the buddy's text to show `pos`.
    void stepped(int pos);

private:
    QLineEdit* m_pBuddy = nullptr;
    QToolButton* m_pUp;
    QToolButton* m_pDown;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    std::vector<Accel> m_accel{{0, 1}};
    framework::Clock::Ms m_pressedAt{0};
    bool m_bHeld = false;
};
