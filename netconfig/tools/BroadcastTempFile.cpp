#include "tools/BroadcastTempFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/OwnerTag.h"
#include "platform/places/Places.h"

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

// The process that made a file of ours; none for a name of another pattern.
std::optional<pid_t> OwnerOf(std::string_view name) {
    const auto tag = platform::files::readOwnerTag(name, CBroadcastTempFile::kPrefix);
    const std::string_view extension = CBroadcastTempFile::kExtension;
    if (!tag || tag->tail.size() != 1 + kRandomChars + extension.size() || !tag->tail.starts_with('-') ||
        !tag->tail.ends_with(extension))
        return std::nullopt;
    return tag->owner;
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

bool CBroadcastTempFile::Create() {
    Remove();
    const fs::path folder = PrivateFolder();
    if (folder.empty()) return false;
    platform::files::removeFilesOfEndedOwners(folder, OwnerOf);
    std::string name = (folder / platform::files::ownerTaggedName(
                                     kPrefix, "-" + std::string(kRandomChars, 'X') + kExtension))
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
