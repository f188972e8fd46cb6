#include "platform/process/ProcStat.h"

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
    for (int field = 4; field < 22; ++field) fields >> skipped;  // ppid .. itrealvalue
    fields >> stat.startTime;
    if (!fields) return std::nullopt;
    return stat;
}

}  // namespace platform::process
