#pragma once

// What the rest of the library needs of the connection exports.

namespace tvz {

// Waits for an auto-detect scan to end (the library is being unloaded).
void StopConnectionThreads();

}  // namespace tvz
