#include "platform/files/OwnerTag.h"

#include <unistd.h>

#include <charconv>
#include <system_error>

#include "platform/process/Process.h"

namespace platform::files {
namespace fs = std::filesystem;

std::string ownerTaggedName(std::string_view head, std::string_view tail) {
    std::string name(head);
    name += std::to_string(::getpid());
    name += tail;
    return name;
}

std::optional<OwnerTag> readOwnerTag(std::string_view name, std::string_view head) {
    if (!name.starts_with(head)) return std::nullopt;
    name.remove_prefix(head.size());
    OwnerTag tag;
    const char* end = name.data() + name.size();
    const auto [afterPid, error] = std::from_chars(name.data(), end, tag.owner);
    if (error != std::errc() || afterPid == name.data() || tag.owner <= 0) return std::nullopt;
    tag.tail = std::string_view(afterPid, static_cast<std::size_t>(end - afterPid));
    return tag;
}

void removeFilesOfEndedOwners(const fs::path& folder,
                              const std::function<std::optional<pid_t>(std::string_view name)>& ownerOf) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<pid_t> owner = ownerOf(it->path().filename().string());
        // unlink never removes a folder.
        if (owner && !process::isRunning(*owner)) ::unlink(it->path().c_str());
    }
}

}  // namespace platform::files
