/*
 * Keeps a registry hive in memory in step with its file, which other processes may change too.
 * Both view() and change() start with reload(), which parses the file again only when its identity
 * differs from the one loaded. Writing happens under an exclusive lock: change() edits a copy and
 * save() puts it on disk, then adopts the result. Bytes that parse incompletely wait in damaged_
 * until repair() has tried to copy them aside and rewrite the hive.
 */
#include "platform/registry/HiveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/files/FileLock.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/registry/HiveText.h"

namespace platform::registry {
namespace fs = std::filesystem;
using files::FileLock;

namespace {

std::optional<std::string> readAll(int fd) {
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0)
            out.append(buf, static_cast<std::size_t>(n));
        else if (n == 0)
            return out;
        else if (errno != EINTR)
            return std::nullopt;
    }
}

// A hive with no write permission at all stays read-only even for root, as a
// read-only file does on Windows.
bool writable(const fs::path& path) {
    struct stat st {};
    // A missing file counts as writable, since the first save creates it.
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
    return (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

bool denied(const std::error_code& ec) {
    return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
           ec == std::errc::read_only_file_system;
}

}  // namespace

HiveFile::~HiveFile() {
    forget();
}

std::optional<HiveFile::Identity> HiveFile::identityOf(int fd) {
    // Anything but a regular file has no identity, and reload() then treats the hive as
    // unreadable. The time is in nanoseconds: 2 s and 5 ns give 2000000005.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return Identity{st.st_dev, st.st_ino, st.st_size,
                    st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec};
}

fs::path HiveFile::filePath() const {
    return places::registryDir() / fileName_;
}

fs::path HiveFile::lockPath() const {
    return places::registryDir() / (fileName_ + ".lock");
}

const Key& HiveFile::view() {
    reload();
    if (!damaged_.empty()) {
        // Moving the file aside is a change: it waits for the writers' lock.
        if (auto lock = FileLock::acquire(lockPath(), FileLock::Mode::Exclusive)) {
            // Another process may have repaired the file while this one waited for the lock. A
            // changed file is parsed anew and resets damaged_; an unchanged one leaves it for
            // repair().
            reload();
            repair();
        } else {
            damaged_.clear();  // live with what could be read
        }
    }
    return hive_;
}

Status HiveFile::change(const std::function<Status(Key&)>& edit) {
    const auto lock = FileLock::acquire(lockPath(), FileLock::Mode::Exclusive);
    if (!lock) return Status::AccessDenied;
    reload();
    if (!readable_) return Status::AccessDenied;  // saving would drop whatever the file holds
    repair();
    // The edit works on a copy, so a failed edit or save leaves hive_ as it was, and an edit that
    // changes nothing writes nothing.
    Key edited = hive_;
    const Status status = edit(edited);
    if (status != Status::Ok || edited == hive_) return status;
    return save(std::move(edited));
}

void HiveFile::reload() {
    const fs::path path = filePath();
    if (path != path_) {
        forget();
        path_ = path;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        adopt(-1, Identity{}, Key{});  // no file yet: an empty hive
        return;
    }
    const auto identity = fd >= 0 ? identityOf(fd) : std::nullopt;
    // Same file as loaded: the new descriptor is closed and the one already held stays.
    if (identity && identity == loaded_) {
        ::close(fd);
        return;
    }
    auto bytes = identity ? readAll(fd) : std::nullopt;
    if (!bytes) {
        if (fd >= 0) ::close(fd);
        forget();
        // Readers get an empty hive, while readable_ makes change() refuse.
        hive_ = Key{};
        readable_ = false;
        damaged_.clear();
        return;
    }
    ParsedHive parsed = hiveFromText(*bytes);
    adopt(fd, *identity, std::move(parsed.hive));
    if (!parsed.complete) {
        std::fprintf(stderr,
                     "registry: %s is damaged; keeping what could be read, the file goes to %s.corrupt\n",
                     path.c_str(), path.filename().c_str());
        // Has to follow adopt(), which clears damaged_.
        damaged_ = std::move(*bytes);
    }
}

// Takes ownership of fd, or -1 for no file. Holding it open keeps the inode number from being
// reused, so a replacement file cannot pass for the loaded one.
void HiveFile::adopt(int fd, Identity identity, Key hive) {
    forget();
    fd_ = fd;
    loaded_ = identity;
    hive_ = std::move(hive);
    readable_ = true;
    damaged_.clear();
}

void HiveFile::forget() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // With no identity loaded, the next reload() reads the file again; hive_ itself is kept.
    loaded_.reset();
}

void HiveFile::repair() {
    if (damaged_.empty()) return;
    fs::path aside = path_;
    aside += ".corrupt";
    std::error_code ec;
    // Copied rather than renamed, so that readers never find the hive missing.
    if (files::writeFileAtomic(aside, damaged_, ec, 0600)) save(hive_);
    damaged_.clear();
}

// Both callers hold the exclusive lock. The hive comes by value because repair() passes hive_
// itself, which adopt() then assigns.
Status HiveFile::save(Key hive) {
    if (!writable(path_)) return Status::AccessDenied;
    std::error_code ec;
    // The user's settings are no one else's to read.
    if (!files::writeFileAtomic(path_, hiveToText(hive), ec, 0600))
        return denied(ec) ? Status::AccessDenied : Status::WriteFault;
    // Taking the new file's identity spares the next reload() from parsing what was just written.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (const auto identity = fd >= 0 ? identityOf(fd) : std::nullopt) {
        adopt(fd, *identity, std::move(hive));
    } else {
        if (fd >= 0) ::close(fd);
        forget();  // read it back on the next call
    }
    return Status::Ok;
}

}  // namespace platform::registry
