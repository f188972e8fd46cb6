#pragma once

// The end of a program on the framework whose display goes: Qt then calls
// exit(1) from inside the event loop, whatever the program shows. Linked
// into a program built from its own main (kivo_add_exit_probe), the probe
// does the same once the program has come where KIVO_EXIT_PROBE says:
// "[<command id>,...]<goal>". Once the main window shows, the commands run
// one after another, each as its menu item would (a frame's command, or a
// click on the control of that id of a dialog that is the main window);
// then the program ends at its goal:
//
//   idle    nothing modal runs;
//   modal   a modal window or a wait on another program's dialog runs
//           (without commands: the first, such as one the start shows).
//
// A dialog that shows over the main window before then is answered with
// its OK. A program that does not come to its goal within 30 s ends with
// exit code 3. runExitProbe starts such a program and tells how it ended.

#include <QString>
#include <QStringList>

namespace kivo::testing {

inline constexpr const char* kExitProbeVariable = "KIVO_EXIT_PROBE";

// The probe's steps for: the command, then the modal window or the wait on
// another program's dialog that it opens.
inline QString inModalOf(unsigned nID) {
    return QString::number(nID) + ",modal";
}

// Runs the probe program `program` of <build>/bin with `arguments`, ended
// where `when` says, in the test's root folder; how it ended: "exit <code>",
// "signal <number>", "sanitizer report" (a leak found as it ended included)
// or "no end within 60 s".
QString runExitProbe(const QString& program, const QStringList& arguments, const QString& when);

}  // namespace kivo::testing
