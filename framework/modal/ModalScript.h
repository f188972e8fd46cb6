#pragma once

// A test's script for the modal-loop service. While a script exists, every
// modal the code under test shows is recorded and answered from the script's
// queue of answers, in order; nothing is shown for real and nothing blocks.
// A modal whose turn finds no fitting answer (the queue is empty, the next
// answer is for another kind of modal or another dialog id, or names a button
// the message box does not have) is answered like a cancel and recorded as
// unexpected, so that the test can assert there were none.
//
//     framework::ModalScript script;
//     script.answerMessageBox(IDYES).runDialog(IDD_PASSWORD, [](CDialog& dlg) { ... dlg.EndDialog(IDOK); });
//     ... code under test ...
//     QVERIFY(script.unexpected().empty());
//
// One script at a time, made and used on the GUI thread.

#include <QString>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "framework/gdi/Font.h"
#include "framework/modal/ModalRecord.h"

class CDialog;

namespace framework {

class ModalScript {
public:
    using DialogCallback = std::function<void(CDialog&)>;

    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // The next message box ends with this button.
    ModalScript& answerMessageBox(int result);
    // The next file dialog (open or save) ends with OK and this name (the
    // dialog's default extension is added when the name has none), or with
    // Cancel.
    ModalScript& answerFileDialog(const QString& path);
    ModalScript& cancelFileDialog();
    // The next font dialog ends with OK and this font, or with Cancel.
    ModalScript& answerFontDialog(const LOGFONT& font);
    ModalScript& cancelFontDialog();
    // The next print or print set-up dialog ends with `result`; a print
    // dialog ended with IDOK prints into the PDF file `outputFile`.
    ModalScript& answerPrintDialog(int result, const QString& outputFile = QString());

    // The next modal dialog, which must have this dialog id (0: any), is
    // initialised, shown and ended with `result`.
    ModalScript& answerDialog(int dialogId, int result);
    // The same, but `callback` runs on the live dialog instead, and must end
    // it (EndDialog, OnOK ...). A dialog still open afterwards is ended with
    // IDCANCEL and recorded as unexpected.
    ModalScript& runDialog(int dialogId, DialogCallback callback);

    // Every modal shown, in the order they were shown (an outer dialog before
    // the modals its callback led to).
    const std::vector<ModalRecord>& shown() const { return shown_; }
    std::vector<ModalRecord> unexpected() const;
    // Answers not used yet.
    std::size_t pendingAnswers() const { return answers_.size(); }

private:
    friend class ModalLoop;
    enum class Target { MessageBox, FileDialog, Dialog, FontDialog, PrintDialog };
    struct Answer {
        Target target = Target::MessageBox;
        int dialogId = 0;
        int result = IDCANCEL;
        QString path;
        DialogCallback callback;
        LOGFONT font;
    };

    // The next answer when it is for this kind of modal (and dialog id).
    std::optional<Answer> take(Target target, int dialogId = 0);
    std::size_t record(const ModalRecord& shown);
    ModalRecord& recordAt(std::size_t index) { return shown_[index]; }

    std::deque<Answer> answers_;
    std::vector<ModalRecord> shown_;
};

}  // namespace framework
