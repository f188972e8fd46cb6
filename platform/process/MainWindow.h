#pragma once

// Our programs' main windows as the suite's other programs see them. A program
// announces its main window once it is shown (and again when its title
// changes); another program then finds it by process id and/or title, and
// asks it to close with process::requestClose(). A window counts only while
// its process runs: the record of a program that crashed is ignored.

#include <sys/types.h>

#include <string_view>

namespace platform::process {

// Records this process's main window with `title`, replacing an earlier
// record. False when the record cannot be written.
bool announceMainWindow(std::string_view title);

// Removes this process's record (its main window has closed).
void withdrawMainWindow();

// The process id of a running program whose main window's title contains
// `titlePart` (case-sensitive; empty: any title), restricted to process `pid`
// unless it is 0; 0 when there is none.
pid_t findMainWindow(pid_t pid, std::string_view titlePart);

}  // namespace platform::process
