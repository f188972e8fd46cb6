#include "platform/message/RegisteredMessage.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/FileLock.h"
#include "platform/message/Endpoints.h"
#include "platform/places/Places.h"
#include "platform/text/Text.h"

namespace platform::message {
namespace {

constexpr auto kLockBound = std::chrono::milliseconds(2000);
constexpr std::size_t kMaxNames = 0x10000 - kFirstRegistered;

std::vector<std::string> readNames(int fd) {
    std::string all;
    char buffer[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        all.append(buffer, static_cast<std::size_t>(n));
    std::vector<std::string> names;
    std::size_t start = 0;
    // A line cut short by a writer that was killed is not a name.
    for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
        names.push_back(all.substr(start, end - start));
    return names;
}

// Drops the remains of a line that a killed writer left unfinished.
bool appendName(int fd, const std::vector<std::string>& names, const std::string& name) {
    const std::string line = name + '\n';
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0) return false;
    off_t complete = 0;
    for (const std::string& n : names) complete += static_cast<off_t>(n.size() + 1);
    if (complete != end && ::ftruncate(fd, complete) != 0) return false;
    return ::pwrite(fd, line.data(), line.size(), complete) == static_cast<ssize_t>(line.size());
}

}  // namespace

// The table of names is one line per name in the runtime folder; its
// position gives the number. It lasts the user's session, as the numbers
// must for as long as any process holds one.
uint32_t registerMessage(std::string_view name) {
    if (name.empty() || name.find('\n') != std::string_view::npos) return 0;
    const std::filesystem::path runtime = places::runtimeDir();
    if (runtime.empty()) return 0;
    const std::string path = (runtime / "registered-messages").string();
    const auto lock =
        files::FileLock::acquire(path, files::FileLock::Mode::Exclusive, kLockBound, files::Links::Refuse);
    if (!lock) return 0;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return 0;
    uint32_t number = 0;
    const std::vector<std::string> names = readNames(fd);
    std::size_t index = 0;
    while (index < names.size() && !text::equalsNoCase(names[index], name)) ++index;
    if (index < kMaxNames && (index < names.size() || appendName(fd, names, std::string(name))))
        number = kFirstRegistered + static_cast<uint32_t>(index);
    ::close(fd);
    return number;
}

int broadcastMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    const detail::Packet packet{detail::kMagic, message, wParam, lParam};
    int reached = 0;
    for (const std::string& name : detail::listeningEndpoints()) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (name.size() + 1 > sizeof address.sun_path) continue;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        // Never waits: a full or vanished listener misses this message.
        if (::sendto(fd, &packet, sizeof packet, MSG_DONTWAIT | MSG_NOSIGNAL,
                     reinterpret_cast<const sockaddr*>(&address), length) == sizeof packet)
            ++reached;
    }
    ::close(fd);
    return reached;
}

}  // namespace platform::message
