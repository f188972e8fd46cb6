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

// The address of the socket at `path`. A path longer than an address holds
// (a runtime folder deep down) is named through a descriptor of its folder,
// as /proc/self/fd/N/name, which the system resolves to the same file: both
// ends meet at one socket wherever the folder lies, and the folder's checks
// stand as they were.
class SocketAddress {
public:
    explicit SocketAddress(const fs::path& path) {
        address_.sun_family = AF_UNIX;
        if (fits(path.string())) return;
        folder_ = ::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder_ < 0) return;
        if (!fits("/proc/self/fd/" + std::to_string(folder_) + "/" + path.filename().string()))
            errno = ENAMETOOLONG;
    }
    ~SocketAddress() {
        if (folder_ >= 0) ::close(folder_);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool ok() const { return ok_; }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address_); }
    socklen_t size() const { return sizeof address_; }

private:
    bool fits(const std::string& text) {
        if (text.size() >= sizeof address_.sun_path) return false;
        std::memcpy(address_.sun_path, text.c_str(), text.size() + 1);
        ok_ = true;
        return true;
    }

    sockaddr_un address_{};
    int folder_ = -1;
    bool ok_ = false;
};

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
    const SocketAddress address(path);
    if (!address.ok()) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // The folder keeps others out; the socket itself says so too.
    if (::bind(fd, address.get(), address.size()) != 0 || ::chmod(path.c_str(), 0600) != 0 ||
        ::listen(fd, 64) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int connectTo(const fs::path& path) {
    const SocketAddress address(path);
    if (!address.ok()) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int r;
    do r = ::connect(fd, address.get(), address.size());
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
