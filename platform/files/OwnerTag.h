#pragma once

// Files that a process makes for itself and names after itself:
// "<head><process id><tail>", the head and tail being the maker's own (a
// path or prefix before, a suffix or random characters after). A process
// killed half way leaves its files behind; whoever comes next reads the
// process id from their names and removes those whose process has ended.
//
// Plain functions; any thread.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::files {

// "<head><id of this process><tail>".
std::string ownerTaggedName(std::string_view head, std::string_view tail);

struct OwnerTag {
    pid_t owner = 0;
    std::string_view tail;  // what follows the process id
};

// The process id right after `head` in `name`; nullopt when `name` does not
// start with `head` and a positive decimal number.
std::optional<OwnerTag> readOwnerTag(std::string_view name, std::string_view head);

// Removes each entry of `folder` (never a folder) whose name `ownerOf`
// reads a process id from, when that process has ended. The files of
// running processes and of this one stay, and so does every name for which
// `ownerOf` gives nullopt.
void removeFilesOfEndedOwners(const std::filesystem::path& folder,
                              const std::function<std::optional<pid_t>(std::string_view name)>& ownerOf);

}  // namespace platform::files
