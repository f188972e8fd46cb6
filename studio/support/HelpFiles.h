#pragma once

// The program's help was written as Windows help files, which this system
// cannot open. Every request for help tells the user so instead.

// Shows the message, owned by the active window.
void ReportHelpUnavailable();
