#pragma once

// The loops of the program's real modals (message boxes, file, font and
// print dialogs, modal dialogs) while they run: the modal-loop service runs
// each through Exec. The code that showed a modal goes on only once it
// ends, often to record what the user did just before (a change whose
// handler shows a box first, then marks its document), or to use what the
// window below it holds.
//
// A close the program is asked for while modals run or it waits (CloseAll)
// therefore ends them one level at a time, innermost first, each as its
// Cancel would, and the next only once the code that showed the inner one
// has gone on, back in its own loop; a wait that runs under the innermost
// level (ModalWait) ends first, or, when nothing can end it (a library's
// wait for its reply), goes on to its own end. A window that refuses (its
// run still going) is asked again a moment later until it closes. While
// the close is pending, a modal opened next ends at once as its Cancel
// would, without being shown (a dialog runs none of its own code), so that
// nothing a box asks about is begun because of the close; code that would
// begin work after a box whose Cancel answer goes on (a No that means
// "without saving") asks Closing() first. Once the last modal has ended
// and the code that showed it has gone on, the close runs, with the
// program's questions about every change.
//
// GUI thread only. A test's script answers modals without a loop: none of
// them runs here.

#include <QObject>
#include <functional>

class QDialog;

namespace framework {

class ModalRun {
public:
    // dialog.exec(), known as running meanwhile; while a close is pending,
    // QDialog::Rejected at once and nothing shown.
    static int Exec(QDialog& dialog);

    // Whether a modal's loop runs.
    static bool Any();
    // Whether a close the program was asked for waits for its modals to
    // end: what a box asked about is not to be begun.
    static bool Closing();
    // Ends the running modals and waits one level at a time as said above,
    // then runs `close` on `receiver` from the event loop (dropped when the
    // receiver has gone; nothing when `close` is empty). At once, from the
    // event loop, when none runs. A request while one is pending joins it.
    static void CloseAll(QObject* receiver, std::function<void()> close);
};

}  // namespace framework
