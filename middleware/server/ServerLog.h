#pragma once

// The server's log: lines on its standard error, which it has from the
// program that started it (and tests from their runner).

#include <string_view>

namespace middleware {

// Writes `line` as one of the server's, whole even when threads write at once.
void logLine(std::string_view line);

}  // namespace middleware
