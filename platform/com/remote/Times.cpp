/*
 * Reads the time limits from the environment at each call, so a change counts from the next one,
 * and turns a deadline into a timeout for poll.
 */
#include "platform/com/remote/Times.h"

#include <algorithm>
#include <cstdlib>

namespace platform::com::remote {
namespace {

using std::chrono::milliseconds;

milliseconds fromEnvironment(const char* name, milliseconds fallback, long least) {
    if (const char* v = std::getenv(name); v && *v) {
        const long ms = std::strtol(v, nullptr, 10);
        if (ms >= least) return milliseconds(ms);
    }
    return fallback;
}

}  // namespace

milliseconds silenceTime() {
    return fromEnvironment("KIVO_COM_SILENCE_MS", milliseconds(10000), 1);
}

milliseconds startTime() {
    return fromEnvironment("KIVO_COM_START_MS", milliseconds(10000), 1);
}

milliseconds lingerTime() {
    return fromEnvironment("KIVO_COM_LINGER_MS", milliseconds(5000), 0);
}

int pollMs(std::chrono::steady_clock::time_point deadline) {
    // Rounded up: 0.4 ms left gives 1, where 0 would make a poll loop spin. A passed deadline is
    // clamped to 0, as poll takes a negative timeout as no limit.
    const auto left = std::chrono::ceil<milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

}  // namespace platform::com::remote
