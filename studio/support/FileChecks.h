#pragma once

// File tests used before the program reads, copies or replaces a file. Paths
// may use either separator.

#include <QString>

// An existing file (not a folder).
bool FileExists(const QString& path);

// True when the file cannot be opened for reading on its own: another program
// holds it, it is missing, or it may not be read. With `report` the reason is
// shown to the user first.
bool IsFileInUse(const QString& path, bool report);
