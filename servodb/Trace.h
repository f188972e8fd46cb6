#pragma once

// Trace lines of the library. They go to standard error while the
// environment variable KIVO_TVDB_TRACE is set to a non-empty value.

#include <string_view>

namespace tvdb {

void trace(std::string_view line);

}  // namespace tvdb
