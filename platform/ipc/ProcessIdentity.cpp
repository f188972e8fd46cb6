#include "platform/ipc/ProcessIdentity.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace platform::ipc {
namespace {

struct StatLine {
    char state = '?';
    uint64_t startTime = 0;
};

// The command name in field 2 may hold blanks and parentheses, so the fields
// are counted from its last ')'. The state is field 3, the start time field 22.
std::optional<StatLine> readStat(int32_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    StatLine stat;
    const char* p = line.data() + close + 1;
    const char* end = line.data() + line.size();
    for (int field = 3; field <= 22; ++field) {
        while (p < end && *p == ' ') ++p;
        if (p == end) return std::nullopt;
        if (field == 3) stat.state = *p;
        if (field == 22 && std::from_chars(p, end, stat.startTime).ec != std::errc()) return std::nullopt;
        while (p < end && *p != ' ') ++p;
    }
    return stat;
}

}  // namespace

ProcessIdentity ProcessIdentity::current() {
    const int32_t pid = static_cast<int32_t>(getpid());
    const auto stat = readStat(pid);
    return {pid, stat ? stat->startTime : 0};
}

bool ProcessIdentity::isRunning() const {
    if (pid <= 0) return false;
    const auto stat = readStat(pid);
    return stat && stat->startTime == startTime && stat->state != 'Z' && stat->state != 'X';
}

}  // namespace platform::ipc
