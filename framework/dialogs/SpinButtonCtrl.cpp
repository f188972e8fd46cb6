/*
 * Turns arrow clicks into steps of an integer shown in an edit field. A press notes the time, and
 * each click, repeats included, runs Step, which picks the step size from the time held, adds it
 * to GetPos and writes the result through SetPos.
 */
#include "framework/dialogs/SpinButtonCtrl.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/dialogs/EditFit.h"

namespace {

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFixedSize(16, 11);
    return button;
}

}  // namespace

CSpinButtonCtrl::CSpinButtonCtrl(QWidget* parent)
    : QWidget(parent),
      CWnd(this),
      m_pUp(MakeArrow(this, Qt::UpArrow)),
      m_pDown(MakeArrow(this, Qt::DownArrow)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pUp);
    layout->addWidget(m_pDown);
    for (auto [button, direction] : {std::pair{m_pUp, 1}, std::pair{m_pDown, -1}}) {
        // A held arrow repeats its click while it stays down; the time held
        // counts from the first press.
        connect(button, &QToolButton::pressed, this, [this] {
            // Auto-repeat emits pressed again each time; restarting the clock there would keep the
            // step from growing.
            if (m_bHeld) return;
            m_bHeld = true;
            m_pressedAt = framework::Clock::now();
        });
        connect(button, &QToolButton::clicked, this, [this, button = button, direction = direction] {
            Step(direction);
            // The button is still down during a repeated click; the click of the release finds it
            // up and ends the hold.
            if (!button->isDown()) m_bHeld = false;
        });
    }
}

void CSpinButtonCtrl::SetBuddy(QLineEdit* buddy) {
    m_pBuddy = buddy;
    FitEditToTexts(m_pBuddy, {QString::number(m_nLower), QString::number(m_nUpper)});
}

void CSpinButtonCtrl::SetRange(int lower, int upper) {
    // Reversed limits are put in order, as std::clamp needs lower <= upper.
    m_nLower = std::min(lower, upper);
    m_nUpper = std::max(lower, upper);
    FitEditToTexts(m_pBuddy, {QString::number(m_nLower), QString::number(m_nUpper)});
}

int CSpinButtonCtrl::GetPos() const {
    // What the user typed counts, within the range.
    bool ok = false;
    const int typed = m_pBuddy ? m_pBuddy->text().toInt(&ok) : 0;
    // With the range 0 to 100, a typed 250 counts as 100; text that is no integer falls back to
    // m_nPos.
    return std::clamp(ok ? typed : m_nPos, m_nLower, m_nUpper);
}

void CSpinButtonCtrl::SetPos(int pos) {
    m_nPos = std::clamp(pos, m_nLower, m_nUpper);
    if (m_pBuddy) m_pBuddy->setText(QString::number(m_nPos));
}

void CSpinButtonCtrl::SetAccel(std::vector<Accel> accel) {
    // An empty table is ignored because Step reads the first entry.
    if (!accel.empty()) m_accel = std::move(accel);
}

void CSpinButtonCtrl::Step(int direction) {
    const auto held = std::chrono::duration_cast<std::chrono::seconds>(framework::Clock::now() - m_pressedAt);
    int step = m_accel.front().step;
    // The last entry that matches wins, so entries must ascend by seconds: with {0, 1} and {2, 5},
    // three seconds of holding steps by 5.
    for (const Accel& a : m_accel)
        if (m_bHeld && held.count() >= a.seconds) step = a.step;
    const QString before = m_pBuddy ? m_pBuddy->text() : QString();
    SetPos(GetPos() + direction * step);
    if (m_pBuddy && m_pBuddy->text() != before) emit stepped(m_nPos);
}
