#include "platform/files/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "platform/ipc/ProcessIdentity.h"

namespace platform::files {
namespace fs = std::filesystem;

namespace {

// ".<name>.<pid>-<start>." and six random characters (mkostemp's): the
// writer's process (its id and start time, which a recycled id does not
// repeat), so that the next writer can tell a file a dead writer left behind.
std::string temporaryName(const std::string& filename, const ipc::ProcessIdentity& writer) {
    std::string name = ".";
    name += filename;
    name += '.';
    name += std::to_string(writer.pid);
    name += '-';
    name += std::to_string(writer.startTime);
    name += ".XXXXXX";
    return name;
}

// Replacements are named as temporary files of this name: short, whatever
// the name of the file they replace.
constexpr const char* kReplacement = "~";

// The writer of a temporary file of `filename` (followed by `suffix`), or
// nullopt for a name of another pattern.
std::optional<ipc::ProcessIdentity> writerOf(std::string_view name, std::string_view filename,
                                             std::string_view suffix) {
    if (!name.ends_with(suffix)) return std::nullopt;
    name.remove_suffix(suffix.size());
    const std::size_t head = filename.size() + 2;  // ".<name>."
    if (name.size() <= head || name.front() != '.' || name.substr(1, filename.size()) != filename ||
        name[head - 1] != '.')
        return std::nullopt;
    name.remove_prefix(head);
    ipc::ProcessIdentity writer;
    const char* end = name.data() + name.size();
    auto [afterPid, pidError] = std::from_chars(name.data(), end, writer.pid);
    if (pidError != std::errc() || afterPid == end || *afterPid != '-') return std::nullopt;
    auto [afterStart, startError] = std::from_chars(afterPid + 1, end, writer.startTime);
    if (startError != std::errc() || end - afterStart != 7 || *afterStart != '.') return std::nullopt;
    return writer;
}

// Temporary files of saves that were cut short (their process is gone).
void removeStaleTemporaries(const fs::path& folder, const std::string& filename,
                            std::string_view suffix = {}) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (const auto writer = writerOf(name, filename, suffix); writer && !writer->isRunning())
            ::unlink(it->path().c_str());
    }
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

std::optional<std::string> readFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
    const std::string filename = path.filename().string();
    removeStaleTemporaries(folder, filename);
    std::string temp = (folder / temporaryName(filename, ipc::ProcessIdentity::current())).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail(errno);

    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, newFileMode & ~mask);
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return fail(err);
        }
        done += static_cast<std::size_t>(n);
    }
    const int synced = !durable || ::fsync(fd) == 0 ? 0 : errno;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (synced || closed) {
        const int err = synced ? synced : closed;
        ::unlink(temp.c_str());
        return fail(err);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return fail(err);
    }
    return true;
}

fs::path replacementPath(const fs::path& path) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string extension = path.extension().string();
    removeStaleTemporaries(folder, kReplacement, extension);
    // The name is taken by making the file, and freed again for its writer:
    // the process's own part of it keeps other processes from taking it.
    std::string name =
        (folder / (temporaryName(kReplacement, ipc::ProcessIdentity::current()) + extension)).string();
    const int fd = ::mkostemps(name.data(), static_cast<int>(extension.size()), O_CLOEXEC);
    if (fd < 0) return {};
    ::close(fd);
    ::unlink(name.c_str());
    return name;
}

}  // namespace platform::files
