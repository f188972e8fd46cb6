#pragma once

// The library's start and end within a process (also used by the tests,
// which run many lives in one process).

namespace tvz {

// Clears every state to what it is after load (the binding stays).
void ResetLibrary();
// Ends every thread of the library, the comm thread last.
void StopLibraryThreads();

}  // namespace tvz
