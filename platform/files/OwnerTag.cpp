/*
 * Writes the running process's id and start time into a file name and reads them back, so that a
 * sweep can remove what ended processes left. The reader must mirror the writer's format. The
 * sweep leaves the choice of names to its callback.
 */
#include "platform/files/OwnerTag.h"

#include <unistd.h>

#include <charconv>
#include <system_error>

namespace platform::files {
namespace fs = std::filesystem;

std::string ownerTaggedName(std::string_view head, std::string_view tail) {
    const ipc::ProcessIdentity self = ipc::ProcessIdentity::current();
    std::string name(head);
    name += std::to_string(self.pid);
    name += '-';
    name += std::to_string(self.startTime);
    name += tail;
    return name;
}

std::optional<OwnerTag> readOwnerTag(std::string_view name, std::string_view head) {
    if (!name.starts_with(head)) return std::nullopt;
    name.remove_prefix(head.size());
    OwnerTag tag;
    const char* end = name.data() + name.size();
    const auto [afterPid, pidError] = std::from_chars(name.data(), end, tag.owner.pid);
    // The end is tested before the '-' is read. With head "dialog.", "dialog.42-7.a1b2.request"
    // gives 42, then 7, then the tail ".a1b2.request".
    if (pidError != std::errc() || tag.owner.pid <= 0 || afterPid == end || *afterPid != '-')
        return std::nullopt;
    const auto [afterStart, startError] = std::from_chars(afterPid + 1, end, tag.owner.startTime);
    if (startError != std::errc()) return std::nullopt;
    // A view into the caller's `name`, which must outlive it.
    tag.tail = std::string_view(afterStart, static_cast<std::size_t>(end - afterStart));
    return tag;
}

void removeFilesOfEndedOwners(
    const fs::path& folder,
    const std::function<std::optional<ipc::ProcessIdentity>(std::string_view name)>& ownerOf) {
    std::error_code ec;
    // A folder that cannot be read ends the sweep without telling the caller.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<ipc::ProcessIdentity> owner = ownerOf(it->path().filename().string());
        // unlink never removes a folder.
        if (owner && !owner->isRunning()) ::unlink(it->path().c_str());
    }
}

}  // namespace platform::files
