#pragma once

// The one look at every stop that a run of the drive takes right before it
// sends a start (a movement, a jog, the servo on, a program run or homing):
// once a stop is asked, nothing starts the motor until the user starts it
// again. The stops are the run's own (its Stop, PAUSE or Cancel, an abort;
// the main frame's Stop and F9 reach the run open as its own stop) and the
// program's close, asked while a window or a wait is open.
//
// GUI thread only.

// Whether a start may go to the drive: `bRunStopped` tells whether the run
// was stopped since its user started it.
bool MayStart(bool bRunStopped = false);
