#pragma once

// The modal levels of the program, and its close through them.
//
// Every modal and every wait is a level on one stack while it runs, entered
// as it starts and left on every way out:
//   - the framework's modals (Exec): message boxes, file, font and print
//     dialogs, and modal dialogs from before their OnInitDialog on;
//   - the windows Qt shows itself inside one of them: its modal windows
//     (the file dialog's "File not found." and "already exists" boxes, the
//     print dialog's inner windows) and its pop-ups, a menu it runs with a
//     loop of its own among them (a spin box's or the file list's context
//     menu);
//   - the waits that keep windows alive (framework/queue/ModalWait.h).
// Each ends as its Cancel would: a modal window is closed, a menu closes; a
// wait for a reply returns Ended (the dialog it serves is a level of its
// own, below it); a wait on another program's dialog asks that dialog to
// close; a wait that nothing can end (a library's wait for its reply) runs
// to its own bound. A drag that Qt runs inside a level, the one loop of
// Qt's that shows no window, ends as its Escape would when the close finds
// the level's code held by it.
//
// The program's close (CloseAll) ends the top level, and looks again when a
// level enters or leaves, acting only where the top level's own code runs:
// one level at a time, innermost first, each once the code that showed the
// one above it has gone on, so that no OnCancel runs under its own handler.
// A dialog whose OnInitDialog the close began in is ended as its Cancel
// would once that has returned (DoModal answers IDCANCEL, its OnCancel run
// once). What the close asks itself (what a level's Cancel shows when the
// close looks at it, and the main window's close: Asking) is the user's:
// it is shown and left to its answer, and a close asked for meanwhile is
// not taken. A level that its user keeps by a No or a Cancel to what the
// close's look showed keeps the program (the close is over). One that
// refuses otherwise (its run still going: without a word, or after an OK
// to its message or a Yes to stopping the run) is what the close waits
// for: it is looked at again a moment later, and a few seconds after a
// box its user answered, until it lets go. A box that asks nothing (OK
// only) that its user has seen at a level during this close is not shown
// again by the close's looks at that level: it is answered as its OK
// would, unseen.
//
// While the close waits for a level that refused, that level is its
// user's: a question it asks, from its Cancel, from its user's own action
// or from its run winding down, at once or posted for later (postCall,
// PostMessage), is shown and its answer taken, as is any window shown
// above it meanwhile; what its Cancel posted answers the close's look.
// What the answer would begin is not begun: Closing() stays true there,
// and code that would begin work after a box asks it first (as after a No
// that means "without saving"). Any other modal that starts while the
// close is pending (what code goes on to open after the level the close
// ended, a next dialog or a box about beginning something) ends at once as
// its Cancel would, unshown and with none of its code run. With no level
// left, the close runs, with the program's questions about every change.
// A close asked while the program starts (CloseAtStart) stays pending
// until the program's close joins it, and so ends whatever the start
// shows meanwhile.
//
// GUI thread only. A test's script answers modals without a loop: none of
// them is a level.

#include <QObject>
#include <functional>
#include <memory>

class QDialog;

namespace framework {

class ModalRun {
public:
    struct Entry;

    // A wait's level while it lives; `end` (empty: nothing can end it) ends
    // the wait as its Cancel would, and runs once.
    class Level {
    public:
        explicit Level(std::function<void()> end);
        ~Level();
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

    private:
        std::shared_ptr<Entry> m_p;
    };

    // While it lives, the modals shown are the close's own questions (a
    // window's close asking about its changes), and the waits begun are
    // what it waits for: left to their end. `on` false: nothing.
    class Asking {
    public:
        explicit Asking(bool on = true);
        ~Asking();
        Asking(const Asking&) = delete;
        Asking& operator=(const Asking&) = delete;

    private:
        bool m_bOn;
    };

    // dialog.exec() as a level, entered before `init` (a dialog's own start,
    // its OnInitDialog: false when that ended the dialog); `beforeLoop` runs
    // as its loop is about to start. While a close is pending and it is no
    // question of the level the close waits for, QDialog::Rejected at once,
    // nothing run or shown; a box that asks nothing, seen before at the
    // level the close looks at, QDialog::Accepted unshown.
    static int Exec(QDialog& dialog, const std::function<bool()>& init = {},
                    const std::function<void()>& beforeLoop = {});

    // Whether a close the program was asked for waits for its levels to
    // end, outside its own questions: what a box asked about is not to be
    // begun.
    static bool Closing();
    // The program's close: ends the levels as said above, then runs `close`
    // on `receiver` (dropped when the receiver has gone; nothing when
    // `close` is empty); at once when there is none. A request while one is
    // pending joins it; one while the close asks its own questions is not
    // taken.
    static void CloseAll(QObject* receiver, std::function<void()> close);
    // A close asked while the program starts: as CloseAll, but with no
    // level left it waits, ending what the start shows, until CloseAll
    // brings the program's close.
    static void CloseAtStart();
    // `call` as postCall queues it: one that the Cancel the close's look
    // runs posts answers that look with what it asks when it runs; others
    // as they are.
    static std::function<void()> Posted(std::function<void()> call);
};

}  // namespace framework
