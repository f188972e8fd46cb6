#pragma once

// Our programs' main windows as the suite's other programs see them. A program
// announces its main window once it is shown (and again when its title
// changes), with the window's class when it has one; another program then
// finds it by process id and/or title, or by class, asks it to close with
// process::requestClose() and to show itself with requestShow(). A window
// counts only while its process runs: the record of a program that crashed
// is ignored, and removed by the next program that announces its window.

#include <sys/types.h>

#include <string_view>

namespace platform::process {

// Records this process's main window with `title` (and `windowClass`),
// replacing an earlier record. False when the record cannot be written.
bool announceMainWindow(std::string_view title, std::string_view windowClass = {});

// Removes this process's record (its main window has closed).
void withdrawMainWindow();

// The process id of a running program whose main window's title contains
// `titlePart` (case-sensitive; empty: any title), restricted to process `pid`
// unless it is 0; 0 when there is none.
pid_t findMainWindow(pid_t pid, std::string_view titlePart);

// The process id of a running program whose main window has the class
// `windowClass` (case-sensitive, not empty); 0 when there is none.
pid_t findMainWindowOfClass(std::string_view windowClass);

// Asks the program to show its main window, restored and in front of the
// others (SIGUSR1, which the programs that announce a window take so).
// False when no signal could be sent.
bool requestShow(pid_t pid);

}  // namespace platform::process
