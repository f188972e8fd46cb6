#pragma once

// Files that a process makes for itself and names after itself:
// "<head><process id>-<start time><tail>", the head and tail being the
// maker's own (a path or prefix before, a suffix or random characters
// after). A process killed half way leaves its files behind; whoever comes
// next reads the maker from their names and removes those whose maker has
// ended. The start time tells a maker from a later process that was given
// its id again, so that such a process never keeps a leftover for its own.
//
// Plain functions; any thread.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ipc/ProcessIdentity.h"

namespace platform::files {

// "<head><id of this process>-<its start time><tail>".
std::string ownerTaggedName(std::string_view head, std::string_view tail);

struct OwnerTag {
    ipc::ProcessIdentity owner;
    std::string_view tail;  // what follows the start time
};

// The maker named right after `head` in `name`; nullopt when `name` does
// not go on after `head` with a positive decimal process id, '-' and a
// decimal start time.
std::optional<OwnerTag> readOwnerTag(std::string_view name, std::string_view head);

// Removes each entry of `folder` (never a folder) whose name `ownerOf`
// reads a maker from, when that maker has ended. The files of running
// processes and of this one stay, and so does every name for which
// `ownerOf` gives nullopt.
void removeFilesOfEndedOwners(
    const std::filesystem::path& folder,
    const std::function<std::optional<ipc::ProcessIdentity>(std::string_view name)>& ownerOf);

}  // namespace platform::files
