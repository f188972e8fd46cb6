#pragma once

// The loops of the program's real modals (message boxes, file, font and
// print dialogs, modal dialogs) while they run: the modal-loop service runs
// each through Exec. The code that showed a modal goes on only once it
// ends, often to record what the user did just before (a change whose
// handler shows a box first, then marks its document). A close the program
// is asked for meanwhile therefore ends the modals (CancelAll) and runs
// after them (AfterAll), so that its questions see every change.
//
// GUI thread only. A test's script answers modals without a loop: none of
// them runs here.

#include <QObject>
#include <functional>

class QDialog;

namespace framework {

class ModalRun {
public:
    // dialog.exec(), known as running meanwhile.
    static int Exec(QDialog& dialog);

    // Whether a modal's loop runs.
    static bool Any();
    // Closes the running modals, the innermost first, as their Cancel
    // would; one that refuses to close stays, and so do those below it.
    static void CancelAll();
    // Runs `call` on `receiver` from the event loop once no modal runs any
    // more and the code that showed the outermost one has gone on (at once,
    // from the event loop, when none runs); dropped when the receiver has
    // gone by then.
    static void AfterAll(QObject* receiver, std::function<void()> call);
};

}  // namespace framework
