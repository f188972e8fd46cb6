/*
 * Keeps two lists for a test: a queue of prepared answers and a log of the modals met. The answer,
 * cancel and run methods append to the back of the queue and return the script, so that calls
 * chain in the order the modals are expected. ModalLoop, a friend, is given the script for its
 * lifetime and can reach the private take and record, which draw from the front of the queue and
 * add to the log.
 */
#include "framework/modal/ModalScript.h"

#include "framework/modal/ModalLoop.h"

namespace framework {

ModalScript::ModalScript() {
    ModalLoop::setScript(this);
}

ModalScript::~ModalScript() {
    ModalLoop::setScript(nullptr);
}

ModalScript& ModalScript::answerMessageBox(int result) {
    answers_.push_back({Target::MessageBox, 0, result, {}, {}, {}});
    return *this;
}

ModalScript& ModalScript::answerFileDialog(const QString& path) {
    answers_.push_back({Target::FileDialog, 0, IDOK, path, {}, {}});
    return *this;
}

ModalScript& ModalScript::cancelFileDialog() {
    answers_.push_back({Target::FileDialog, 0, IDCANCEL, {}, {}, {}});
    return *this;
}

ModalScript& ModalScript::answerFontDialog(const LOGFONT& font) {
    answers_.push_back({Target::FontDialog, 0, IDOK, {}, {}, font});
    return *this;
}

ModalScript& ModalScript::cancelFontDialog() {
    answers_.push_back({Target::FontDialog, 0, IDCANCEL, {}, {}, {}});
    return *this;
}

ModalScript& ModalScript::answerPrintDialog(int result, const QString& outputFile) {
    answers_.push_back({Target::PrintDialog, 0, result, outputFile, {}, {}});
    return *this;
}

ModalScript& ModalScript::answerDialog(int dialogId, int result) {
    answers_.push_back({Target::Dialog, dialogId, result, {}, {}, {}});
    return *this;
}

ModalScript& ModalScript::runDialog(int dialogId, DialogCallback callback) {
    answers_.push_back({Target::Dialog, dialogId, IDCANCEL, {}, std::move(callback), {}});
    return *this;
}

std::vector<ModalRecord> ModalScript::unexpected() const {
    std::vector<ModalRecord> found;
    for (const ModalRecord& r : shown_)
        if (r.unexpected) found.push_back(r);
    return found;
}

// Looks at the front answer only. One that does not fit stays queued and blocks those behind it:
// with dialog 5 in front, a request for dialog 7 gets nothing, and a later one for 5 still
// succeeds.
std::optional<ModalScript::Answer> ModalScript::take(Target target, int dialogId) {
    if (answers_.empty()) return std::nullopt;
    const Answer& next = answers_.front();
    if (next.target != target || (next.dialogId != 0 && next.dialogId != dialogId)) return std::nullopt;
    // The answer is moved out before the pop, which destroys the element that `next` refers to.
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

// Gives an index, not a reference: a modal recorded later may make the vector reallocate, while
// the index stays valid for recordAt.
std::size_t ModalScript::record(const ModalRecord& shown) {
    shown_.push_back(shown);
    return shown_.size() - 1;
}

}  // namespace framework
