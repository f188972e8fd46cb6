#pragma once

// Starts one of the middleware's programs as a child process, by its
// absolute path and never through a shell, so that nothing in the path can
// change what runs. A program that cannot be started is reported to the
// user in a message box of `owner`.
//
// GUI thread only.

#include <sys/types.h>
#include <QString>
#include <string>
#include <vector>

class CWnd;

// The child's process id; 0 when it could not be started (after telling why).
pid_t RunProgram(const QString& program, CWnd& owner, const std::vector<std::string>& arguments = {});
