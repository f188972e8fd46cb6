#include "framework/dialogs/ValueField.h"

#include "framework/dialogs/EditFit.h"

CValueField::CValueField(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setFrame(false);
    // Out of the tab order, as a label is.
    setFocusPolicy(Qt::ClickFocus);
    QPalette look = palette();
    look.setBrush(QPalette::Base, look.brush(QPalette::Window));
    setPalette(look);
    connect(this, &QLineEdit::textChanged, this, [this] {
        setCursorPosition(0);
        updateGeometry();
    });
}

QSize CValueField::sizeHint() const {
    return {EditWidthFor(*this, {text()}), QLineEdit::sizeHint().height()};
}

QSize CValueField::minimumSizeHint() const {
    return sizeHint();
}
