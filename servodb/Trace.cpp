#include "servodb/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace tvdb {

void trace(std::string_view line) {
    const char* on = std::getenv("KIVO_TVDB_TRACE");
    if (!on || !*on) return;
    static std::mutex mutex;  // keeps lines of different threads apart
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "tvdbase: %.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace tvdb
