/*
 * Turns each request into a Qt dialog, runs it through ModalRun::Exec and translates the outcome
 * back into Windows-style results such as IDOK and IDCANCEL. Message boxes are built apart from
 * being run, so makeMessageBox can be used without starting a loop. The dialogs live only for the
 * call, so what the user chose is read from them before the function returns.
 */
#include "framework/modal/QtModals.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <algorithm>
#include <memory>
#include <utility>

#include "framework/dialogs/FileDialogRules.h"
#include "framework/modal/HandBreaks.h"
#include "framework/modal/MessageBoxStyle.h"
#include "framework/modal/ModalRun.h"
#include "framework/window/ScreenFit.h"
#include "framework/window/TitleBar.h"

namespace framework::qtmodals {
namespace {

// Read in both directions, by qtButton and resultId, so each id and each button may stand here
// only once.
constexpr std::pair<int, QMessageBox::StandardButton> kButtons[] = {
    {IDOK, QMessageBox::Ok},       {IDCANCEL, QMessageBox::Cancel}, {IDABORT, QMessageBox::Abort},
    {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}, {IDYES, QMessageBox::Yes},
    {IDNO, QMessageBox::No},
};

QMessageBox::StandardButton qtButton(int id) {
    for (const auto& [resultId, button] : kButtons)
        if (resultId == id) return button;
    return QMessageBox::NoButton;
}

// 0 means no known button. No id in the table may be 0, since showMessageBox takes it as "nothing
// was clicked".
int resultId(int qtButton) {
    for (const auto& [id, button] : kButtons)
        if (button == qtButton) return id;
    return 0;
}

QMessageBox::Icon qtIcon(UINT flags) {
    // The flags also carry the button set and the default button, so the icon bits are masked out
    // before comparing.
    switch (flags & MB_ICONMASK) {
        case MB_ICONHAND:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONASTERISK:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// A line broken by hand inside a sentence stands whole: the text is not
// wrapped narrower than the widest such line, up to half the screen's
// width (past that, the box wraps it). The box takes the label's least
// width for the width of its text unwrapped: the least width holds every
// line (within that bound), or the lines wider than the broken one would
// be cut.
void KeepHandBrokenLines(QMessageBox& box, const QStringList& lines) {
    // The label is found by the object name Qt gives it inside the box; without it the box keeps
    // Qt's own wrapping.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) return;
    bool broken = false;
    int widest = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // One broken line is enough, but the width is taken over all lines. With a broken line of
        // 300 pixels, another of 420 and a bound of 800, the least width becomes 421; with a bound
        // of 400 it is 400.
        broken = broken || BrokenInsideSentence(lines, i);
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(lines[i]) + 1);
    }
    if (broken) label->setMinimumWidth(std::min(widest, FieldWidthBound(&box)));
}

}  // namespace

std::unique_ptr<QMessageBox> makeMessageBox(const MessageBoxRequest& request) {
    const QStringList lines = TextLines(request.text);
    auto box =
        std::make_unique<QMessageBox>(qtIcon(request.flags), request.caption, lines.join(QLatin1Char('\n')),
                                      QMessageBox::NoButton, request.parent);
    for (int id : messageBoxButtons(request.flags)) box->addButton(qtButton(id));
    box->setDefaultButton(qtButton(messageBoxDefaultButton(request.flags)));
    // The button is looked up on the box itself, so this has to follow the loop that adds the
    // buttons.
    box->setEscapeButton(box->button(qtButton(messageBoxCancelResult(request.flags))));
    // A short message under a long caption: the box is as wide as its
    // title. The box sizes itself to its layout, which a spacer widens.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        // The layout adds its margins around the spacer, so they are taken off first: a title of
        // 400 with margins of 11 on each side gives a spacer of 378. It goes into a new last row
        // across all columns, with no height, and the layout owns it.
        const QMargins margins = grid->contentsMargins();
        grid->addItem(new QSpacerItem(TitleBarWidth(request.caption) - margins.left() - margins.right(), 0),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    KeepHandBrokenLines(*box, lines);
    return box;
}

int showMessageBox(const MessageBoxRequest& request) {
    const std::unique_ptr<QMessageBox> box = makeMessageBox(request);
    // The result of Exec is not used; the clicked button decides. When there is none, as when a
    // pending close ends the box unshown, standardButton gives NoButton, resultId gives 0 and the
    // request's cancel result is returned.
    ModalRun::Exec(*box);
    const int clicked = resultId(box->standardButton(box->clickedButton()));
    return clicked ? clicked : messageBoxCancelResult(request.flags);
}

FileDialogAnswer showFileDialog(const FileDialogRequest& request) {
    QFileDialog dialog(request.parent, request.title);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Only an open dialog can insist on an existing file; a save dialog accepts a new name
    // whatever the flags say.
    dialog.setFileMode(request.open && (request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                           : QFileDialog::AnyFile);
    // Qt's option is the reverse of the flag: Qt asks before overwriting unless told not to, while
    // the request asks only with OFN_OVERWRITEPROMPT.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
    const QStringList filters = qtNameFilters(request.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(request.defaultExt);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    // An accepted dialog without a selected file counts as cancelled, which also keeps constFirst
    // below from reading an empty list.
    if (ModalRun::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {IDCANCEL, {}};
    return {IDOK, dialog.selectedFiles().constFirst()};
}

FontDialogAnswer showFontDialog(const FontDialogRequest& request) {
    QFontDialog dialog(FontFromLogFont(request.initial), request.parent);
    // The font in a cancelled answer is only a default value, so callers must check the result
    // first.
    if (ModalRun::Exec(dialog) != QDialog::Accepted) return {IDCANCEL, {}};
    return {IDOK, LogFontFromFont(dialog.selectedFont())};
}

int showPrintDialog(const PrintDialogRequest& request) {
    // Both dialogs work on the caller's printer object, so the chosen settings come back through
    // it and only IDOK or IDCANCEL is returned.
    if (request.setup) {
        QPageSetupDialog dialog(request.printer, request.parent);
        return ModalRun::Exec(dialog) == QDialog::Accepted ? IDOK : IDCANCEL;
    }
    QPrintDialog dialog(request.printer, request.parent);
    return ModalRun::Exec(dialog) == QDialog::Accepted ? IDOK : IDCANCEL;
}

}  // namespace framework::qtmodals
