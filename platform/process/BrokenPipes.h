#pragma once

// A program's writes to a pipe or socket whose reader has gone.

namespace platform::process {

// From now on such a write fails with EPIPE instead of ending the process
// (SIGPIPE is ignored, process-wide). Every program of the suite calls it
// first thing in main() (those on the framework through AfxWinMain): its
// standard error may be a filter's pipe that has gone with its terminal,
// and a warning written there must not end it with its changes unsaved. A
// program that start() starts has SIGPIPE at its default, as any program
// expects.
void ignoreBrokenPipes();

}  // namespace platform::process
