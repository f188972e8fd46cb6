#include "platform/files/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files/DeferredSyncs.h"
#include "platform/files/OwnerTag.h"

namespace platform::files {
namespace fs = std::filesystem;

namespace {

// The random part of a name (mkostemps' six characters after a '.'), which
// follows the maker's tag (OwnerTag.h) and comes before the name's tail.
constexpr std::string_view kRandomPart = ".XXXXXX";

// "<head><pid>-<start>.XXXXXX<tail>": the file of this process that
// mkostemps makes of it.
std::string uniqueName(std::string_view head, std::string_view tail) {
    return ownerTaggedName(head, std::string(kRandomPart) + std::string(tail));
}

// Files of that pattern in `folder` whose maker is gone (killed, or cut
// short).
void removeLeftBehind(const fs::path& folder, std::string_view head, std::string_view tail) {
    removeFilesOfEndedOwners(folder,
                             [head, tail](std::string_view name) -> std::optional<ipc::ProcessIdentity> {
                                 const auto tag = readOwnerTag(name, head);
                                 if (!tag || tag->tail.size() != kRandomPart.size() + tail.size() ||
                                     tag->tail[0] != '.' || !tag->tail.ends_with(tail))
                                     return std::nullopt;
                                 return tag->owner;
                             });
}

// Writes all of `bytes` to `fd`; 0, or the error.
int writeAll(int fd, std::string_view bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Gives the open file `fd` the permissions of the file `old` describes,
// whose place it takes: its mode and, where the user may set it, its group.
// A group that cannot be kept gets no more than others have, so that the
// bytes reach nobody the old file kept them from.
bool takePermissions(int fd, const struct stat& old) {
    mode_t mode = old.st_mode & 07777;
    struct stat now {};
    if (::fstat(fd, &now) == 0 && now.st_gid != old.st_gid &&
        ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
        mode = (mode & ~(S_ISGID | S_IRWXG)) | ((mode & S_IRWXO) << 3);
    return ::fchmod(fd, mode) == 0;
}

}  // namespace

bool fileExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool isFileInUse(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

std::optional<std::string> readFile(const fs::path& path, Links links) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0));
    if (fd < 0) return std::nullopt;
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return out;
}

bool writeFileAtomic(const fs::path& path, std::string_view bytes, std::error_code& ec, mode_t newFileMode,
                     bool durable) {
    ec.clear();
    auto fail = [&](int err) {
        ec.assign(err, std::generic_category());
        return false;
    };
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string head = "." + path.filename().string() + ".";
    removeLeftBehind(folder, head, {});
    std::string temp = (folder / uniqueName(head, {})).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail(errno);

    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        takePermissions(fd, st);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, newFileMode & ~mask);
    }
    if (const int err = writeAll(fd, bytes)) {
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(err);
    }
    // A thread that must not wait for the disk puts the new file in place at
    // once and leaves its flush, and the file it replaces, to the sync
    // thread (DeferredSyncs.h says what that means for a cut of the power).
    const bool later = durable && DeferredSyncs::active();
    int err = durable && !later ? flushToDisk(fd) : 0;
    if (!later && ::close(fd) != 0 && err == 0) err = errno;
    const int replaced = later ? ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1;
    if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        if (later) ::close(fd);
        if (replaced >= 0) ::close(replaced);
        ::unlink(temp.c_str());
        return fail(err);
    }
    if (later) syncLater(path, fd, replaced);
    return true;
}

bool keepPermissions(const fs::path& replaced, const fs::path& replacement) {
    struct stat old {};
    if (::stat(replaced.c_str(), &old) != 0) return false;
    const int fd = ::open(replacement.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool kept = takePermissions(fd, old);
    ::close(fd);
    return kept;
}

std::optional<fs::path> createPrivateFile(const fs::path& folder, std::string_view stem,
                                          std::string_view suffix, std::string_view bytes,
                                          std::error_code& ec) {
    ec.clear();
    const std::string head = std::string(stem) + ".";
    removeLeftBehind(folder, head, suffix);
    std::string path = (folder / uniqueName(head, suffix)).string();
    // Made exclusively (never an existing file, never through a link), 0600.
    const int fd = ::mkostemps(path.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) {
        ec.assign(errno, std::generic_category());
        return std::nullopt;
    }
    const int written = writeAll(fd, bytes);
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (written || closed) {
        ::unlink(path.c_str());
        ec.assign(written ? written : closed, std::generic_category());
        return std::nullopt;
    }
    return path;
}

fs::path replacementPath(const fs::path& path) {
    // Short, whatever the name of the file they replace.
    constexpr std::string_view kHead = ".~.";
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string extension = path.extension().string();
    removeLeftBehind(folder, kHead, extension);
    // The name is taken by making the file, and freed again for its writer:
    // the process's own part of it keeps other processes from taking it.
    std::string name = (folder / uniqueName(kHead, extension)).string();
    const int fd = ::mkostemps(name.data(), static_cast<int>(extension.size()), O_CLOEXEC);
    if (fd < 0) return {};
    ::close(fd);
    ::unlink(name.c_str());
    return name;
}

}  // namespace platform::files
