#include "platform/process/ProcStat.h"

#include <unistd.h>

#include <sstream>
#include <string>

#include "platform/files/Files.h"

namespace platform::process {

std::optional<ProcStat> readProcStat(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    const std::optional<std::string> text = files::readFile("/proc/" + std::to_string(pid) + "/stat");
    if (!text) return std::nullopt;
    // The command name in parentheses may hold blanks and parentheses itself;
    // the fields after its last ')' are plain numbers.
    const std::size_t close = text->rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text->substr(close + 1));
    ProcStat stat;
    fields >> stat.state;
    std::string skipped;
    for (int field = 4; field < 14; ++field) fields >> skipped;  // ppid .. cmajflt
    uint64_t userTicks = 0, systemTicks = 0;
    fields >> userTicks >> systemTicks;
    for (int field = 16; field < 22; ++field) fields >> skipped;  // cutime .. itrealvalue
    fields >> stat.startTime;
    if (!fields) return std::nullopt;
    static const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    stat.processorTime = std::chrono::milliseconds((userTicks + systemTicks) * 1000 / ticksPerSecond);
    return stat;
}

}  // namespace platform::process
