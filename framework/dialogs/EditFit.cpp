#include "framework/dialogs/EditFit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace {

// The room QLineEdit keeps on each side of its text, and the cursor's
// pixel after it.
constexpr int kEditTextMargin = 2;
constexpr int kCursorWidth = 1;

struct LineEditAccess : QLineEdit {
    using QLineEdit::initStyleOption;
};

}  // namespace

void FitEditToTexts(QLineEdit* edit, const QStringList& texts) {
    if (!edit) return;
    const QFontMetrics metrics = edit->fontMetrics();
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
    const QMargins margins = edit->textMargins();
    QStyleOptionFrame option;
    (edit->*&LineEditAccess::initStyleOption)(&option);
    const QSize contents(widest + kCursorWidth + 2 * kEditTextMargin + margins.left() + margins.right(),
                         metrics.height());
    edit->setMinimumWidth(
        edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, edit).width());
}
