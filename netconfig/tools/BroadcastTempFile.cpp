#include "tools/BroadcastTempFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>

#include "platform/places/Places.h"
#include "platform/process/Process.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kRandomChars = 6;

// A folder that is a real folder (no link) of the user, which no one else
// can enter or write.
bool IsUsersAlone(const fs::path& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    return (st.st_mode & 077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}

// The process that made a file of ours; 0 for a name of another pattern.
pid_t OwnerOf(std::string_view name) {
    const std::string_view prefix = CBroadcastTempFile::kPrefix;
    const std::string_view extension = CBroadcastTempFile::kExtension;
    if (!name.starts_with(prefix) || !name.ends_with(extension)) return 0;
    name.remove_prefix(prefix.size());
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    const std::size_t rest = static_cast<std::size_t>(name.data() + name.size() - end);
    if (error != std::errc() || pid <= 0 || rest != 1 + kRandomChars + extension.size() || *end != '-')
        return 0;
    return pid;
}

}  // namespace

fs::path CBroadcastTempFile::PrivateFolder() {
    const fs::path parent = platform::places::tempDir();
    const fs::path folder = parent / "qfnet";
    struct stat st {};
    // The folder above must be the user's too, or someone else could put
    // another folder in its place.
    if (::lstat(parent.c_str(), &st) != 0 || st.st_uid != ::geteuid()) return {};
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return IsUsersAlone(folder) ? folder : fs::path();
}

void CBroadcastTempFile::RemoveStale(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t owner = OwnerOf(it->path().filename().string());
        if (owner != 0 && owner != ::getpid() && !platform::process::isRunning(owner))
            ::unlink(it->path().c_str());
    }
}

bool CBroadcastTempFile::Create() {
    Remove();
    const fs::path folder = PrivateFolder();
    if (folder.empty()) return false;
    RemoveStale(folder);
    std::string name =
        (folder / (kPrefix + std::to_string(::getpid()) + "-" + std::string(kRandomChars, 'X') + kExtension))
            .string();
    // mkstemps creates the file exclusively (never an existing one, never
    // through a link), for the user alone.
    const int fd = ::mkostemps(name.data(), static_cast<int>(std::string_view(kExtension).size()), O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    m_path = name;
    return true;
}

void CBroadcastTempFile::Remove() {
    if (m_path.empty()) return;
    ::unlink(m_path.c_str());
    m_path.clear();
}
