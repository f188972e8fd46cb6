#pragma once

// The programs' help was written as Windows help files, which this system
// cannot open. Every request for help tells the user so instead.
//
// GUI thread only.

// Shows the message, owned by the active window.
void AfxReportHelpUnavailable();
