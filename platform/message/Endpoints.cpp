#include "platform/message/Endpoints.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/places/Places.h"

namespace platform::message::detail {
namespace {

std::string prefix() {
    return "kivo-msg" + places::objectPrefix() + '.';
}

}  // namespace

std::string newEndpointName() {
    static std::atomic<unsigned> next{0};
    return prefix() + std::to_string(getpid()) + '.' + std::to_string(next++);
}

// The kernel lists every bound Unix socket in /proc/net/unix, an abstract
// name with '@' in place of its leading NUL, as the line's last field.
std::vector<std::string> listeningEndpoints() {
    const std::string wanted = '@' + prefix();
    std::ifstream in("/proc/net/unix");
    std::set<std::string> names;
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
        const auto at = line.rfind(' ');
        if (at == std::string::npos) continue;
        const std::string path = line.substr(at + 1);
        if (path.compare(0, wanted.size(), wanted) == 0) names.insert(path.substr(1));
    }
    return {names.begin(), names.end()};
}

}  // namespace platform::message::detail
