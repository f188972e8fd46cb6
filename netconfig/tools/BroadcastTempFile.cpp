#include "tools/BroadcastTempFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/files/OwnerTag.h"
#include "platform/places/Places.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kRandomChars = 6;

// The process that made a file of ours; none for a name of another pattern.
std::optional<platform::ipc::ProcessIdentity> OwnerOf(std::string_view name) {
    const auto tag = platform::files::readOwnerTag(name, CBroadcastTempFile::kPrefix);
    if (!tag || tag->tail.size() != 1 + kRandomChars || !tag->tail.starts_with('-')) return std::nullopt;
    return tag->owner;
}

}  // namespace

fs::path CBroadcastTempFile::PrivateFolder() {
    // The temporary folder is the user's alone, or empty; so is ours in it.
    const fs::path parent = platform::places::tempDir();
    if (parent.empty()) return {};
    const fs::path folder = parent / "qfnet";
    return platform::places::checkOwnFolder(folder, 077,
                                            "the broadcast test makes no temporary project in it")
               ? folder
               : fs::path();
}

bool CBroadcastTempFile::Create() {
    Remove();
    const fs::path folder = PrivateFolder();
    if (folder.empty()) return false;
    platform::files::removeFilesOfEndedOwners(folder, OwnerOf);
    // The tail is put together in place: prepending the dash to a string
    // trips the optimiser's overflow check with a false alarm.
    std::string tail(1 + kRandomChars, 'X');
    tail.front() = '-';
    std::string name = (folder / platform::files::ownerTaggedName(kPrefix, tail)).string();
    // mkstemp creates the file exclusively (never an existing one, never
    // through a link), for the user alone.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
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
