#include "framework/dialogs/ValueField.h"

#include "framework/dialogs/EditFit.h"

CValueField::CValueField(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setFrame(false);
    // Out of the tab order, as a label is.
    setFocusPolicy(Qt::ClickFocus);
    // On whatever its parent draws, as a label is.
    QPalette look = palette();
    look.setBrush(QPalette::Base, Qt::transparent);
    setPalette(look);
    connect(this, &QLineEdit::textChanged, this, [this] { updateGeometry(); });
    // Set by the program (QLineEdit puts the cursor after the text), the
    // field shows its text from the start; the user moves along it once
    // the field has the focus.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
        if (!hasFocus()) setCursorPosition(0);
    });
}

QSize CValueField::sizeHint() const {
    return {EditWidthFor(*this, {text()}), QLineEdit::sizeHint().height()};
}

QSize CValueField::minimumSizeHint() const {
    return sizeHint();
}
