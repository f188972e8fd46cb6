#include "platform/com/remote/Endpoint.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/places/Places.h"
#include "platform/text/Text.h"

namespace platform::com::remote {
namespace fs = std::filesystem;
namespace {

bool addressOf(const fs::path& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

constexpr std::string_view kNoServer = "no server is reached through it";

}  // namespace

std::optional<fs::path> socketFolder() {
    const fs::path runtime = places::runtimeDir();
    if (runtime.empty()) return std::nullopt;
    // Only the user enters the folder of the sockets.
    const fs::path folder = runtime / "com";
    if (!places::checkOwnFolder(folder, 077, kNoServer)) return std::nullopt;
    return folder;
}

std::optional<fs::path> sharedEndpoint(const fs::path& program) {
    const auto folder = socketFolder();
    if (!folder) return std::nullopt;
    // The client names the program by its registered path, the server by
    // what it runs as: both are taken with links resolved.
    std::error_code ec;
    fs::path real = fs::weakly_canonical(program, ec);
    if (ec) real = program.lexically_normal();
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(text::hash64(real.string())));
    return *folder / (std::string(hex) + ".sock");
}

fs::path startLockOf(const fs::path& endpoint) {
    fs::path lock = endpoint;
    lock += ".lock";
    return lock;
}

fs::path serverLockOf(const fs::path& endpoint) {
    fs::path lock = endpoint;
    lock += ".server";
    return lock;
}

int listenAt(const fs::path& path) {
    sockaddr_un address;
    if (!addressOf(path, address)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // The folder keeps others out; the socket itself says so too.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 64) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int connectTo(const fs::path& path) {
    sockaddr_un address;
    if (!addressOf(path, address)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int r;
    do r = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

pid_t peerOf(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 ? peer.pid : 0;
}

}  // namespace platform::com::remote
