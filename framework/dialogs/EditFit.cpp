/*
 * Works out how wide a line edit must be for the widest of some texts, and can make that its least
 * width. The texts are measured in the edit's own font, the cursor and margins are added, the
 * style adds its frame, and FieldWidthBound caps the result. The measuring happens at the call, so
 * a later change of font or style needs a new one.
 */
#include "framework/dialogs/EditFit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "framework/window/ScreenFit.h"

namespace {

// The room QLineEdit keeps on each side of its text, and the cursor's
// pixel after it.
constexpr int kEditTextMargin = 2;
constexpr int kCursorWidth = 1;

// The frame option the edit draws itself with, as QLineEdit fills it.
QStyleOptionFrame FrameOption(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.contentsRect();
    option.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit.isReadOnly()) option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    return option;
}

}  // namespace

int EditWidthFor(const QLineEdit& edit, const QStringList& texts) {
    const QFontMetrics metrics = edit.fontMetrics();
    // Stays 0 for an empty list, which leaves room for just the cursor, margins and frame.
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
    const QMargins margins = edit.textMargins();
    const QStyleOptionFrame option = FrameOption(edit);
    // A widest text of 100 pixels in an edit without text margins gives 100 + 1 + 2 * 2 = 105
    // before the frame.
    const QSize contents(widest + kCursorWidth + 2 * kEditTextMargin + margins.left() + margins.right(),
                         metrics.height());
    return std::min(edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, &edit).width(),
                    FieldWidthBound(&edit));
}

void FitEditToTexts(QLineEdit* edit, const QStringList& texts) {
    if (edit) edit->setMinimumWidth(EditWidthFor(*edit, texts));
}
