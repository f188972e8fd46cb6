/*
 * Moves values between a window's members and its controls, in the direction m_bSaveAndValidate
 * gives, until the first failure. An exchange first checks Failed(), then finds its control
 * through PrepareCtrl, which also records it as the place a failure will point at. The range
 * checks look up no control, so a DDV call must directly follow the DDX call of its field for the
 * message and the focus to land there. A control that is missing or of another kind is skipped
 * without a failure, and the member keeps its value.
 */
#include "framework/dialogs/DataExchange.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <limits>

#include "framework/dialogs/MessageBox.h"
#include "framework/resource/Translation.h"
#include "framework/window/Wnd.h"

namespace {

// A whole text that is an integer: blanks around it, an optional sign.
bool ParseInteger(const QString& text, qlonglong& value) {
    bool ok = false;
    // Reads base 10 only; an empty text, or a number too large for 64 bits, clears ok.
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

// The number of an edit both ways; a text that is no number of the type is
// refused with `message`.
template <class T>
void ExchangeNumber(CDataExchange* pDX, int nIDC, T& value, const char* message) {
    if (pDX->Failed()) return;
    auto* edit = qobject_cast<QLineEdit*>(pDX->PrepareCtrl(nIDC));
    if (!edit) return;
    if (!pDX->m_bSaveAndValidate) {
        edit->setText(QString::number(value));
        return;
    }
    // Read as 64 bits so that a value outside T is caught before the cast could wrap it. For an
    // unsigned int, "-1" parses but lies below 0, and "4294967296" lies one above the maximum;
    // both are refused with the same message as letters would be.
    qlonglong read = 0;
    if (!ParseInteger(edit->text(), read) || read < std::numeric_limits<T>::min() ||
        read > std::numeric_limits<T>::max()) {
        pDX->Fail(AfxTranslate(message));
        return;
    }
    value = static_cast<T>(read);
}

template <class T>
void CheckRange(CDataExchange* pDX, T value, T minVal, T maxVal) {
    // Both bounds are allowed: with 150 to 3000, 150 passes and 149 fails. While the controls are
    // being filled, a member out of range passes unchecked.
    if (pDX->Failed() || !pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    pDX->Fail(AfxTranslate("Please enter an integer between %1 and %2.")
                  .arg(QString::number(minVal), QString::number(maxVal)));
}

// The button's group, with the button's id in it, or null.
QButtonGroup* RadioGroup(QWidget* control) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    return button ? button->group() : nullptr;
}

void CheckOnly(QButtonGroup& group, int id) {
    // An exclusive group keeps one button checked; unchecking all needs it
    // open for a moment.
    group.setExclusive(false);
    // An id that no button has, such as -1, leaves the whole group unchecked.
    for (QAbstractButton* button : group.buttons()) button->setChecked(group.id(button) == id);
    group.setExclusive(true);
}

}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, bool bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

QWidget* CDataExchange::PrepareCtrl(int nIDC) {
    // Stored even when null, so a failure never points at the control of an earlier field.
    m_pLastControl = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    return m_pLastControl;
}

void CDataExchange::Fail(const QString& message) {
    m_bFailed = true;
    QString text = message;
    // A control with the accessible name "Gain" puts "Gain:" on a line above the message, with the
    // name translated.
    if (m_pLastControl && !m_pLastControl->accessibleName().isEmpty())
        text = AfxTranslate(m_pLastControl->accessibleName()) + ":\n" + message;
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    if (!m_pLastControl) return;
    // Done after the box has returned, so the user is back in the field with its text selected,
    // ready to be typed over.
    m_pLastControl->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(m_pLastControl)) edit->selectAll();
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    ExchangeNumber(pDX, nIDC, value, "Please enter an integer.");
}

void DDX_Text(CDataExchange* pDX, int nIDC, unsigned int& value) {
    ExchangeNumber(pDX, nIDC, value, "Please enter a positive integer.");
}

void DDX_Check(CDataExchange* pDX, int nIDC, bool& value) {
    if (pDX->Failed()) return;
    auto* button = qobject_cast<QAbstractButton*>(pDX->PrepareCtrl(nIDC));
    if (!button) return;
    if (pDX->m_bSaveAndValidate)
        value = button->isChecked();
    else
        button->setChecked(value);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->Failed()) return;
    QButtonGroup* group = RadioGroup(pDX->PrepareCtrl(nIDC));
    if (!group) return;
    if (pDX->m_bSaveAndValidate)
        value = group->checkedId();
    else
        CheckOnly(*group, value);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    CheckRange(pDX, value, minVal, maxVal);
}

void DDV_MinMaxUInt(CDataExchange* pDX, unsigned int value, unsigned int minVal, unsigned int maxVal) {
    CheckRange(pDX, value, minVal, maxVal);
}
