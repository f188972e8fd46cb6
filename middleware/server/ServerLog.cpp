/*
 * Puts a prefixed, newline-ended line on standard error with a single fwrite call.
 */
#include "middleware/server/ServerLog.h"

#include <cstdio>
#include <string>

namespace middleware {

void logLine(std::string_view line) {
    const std::string whole = "kivo-middleware: " + std::string(line) + '\n';
    std::fwrite(whole.data(), 1, whole.size(), stderr);
}

}  // namespace middleware
