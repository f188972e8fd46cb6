#pragma once

// Where a file that a client names lies. A client means the files of its
// user: an absolute name is taken as it is; a name without a folder, or
// with a relative one, lies in the middleware's folder and must stay inside
// it (a name that climbs out of it is refused), never in whatever folder
// the server happens to run in.

#include <filesystem>
#include <optional>
#include <string_view>

namespace middleware {

// The absolute path `name` (UTF-8) stands for; nullopt for an empty name or
// a relative one that leaves the middleware's folder.
std::optional<std::filesystem::path> clientPath(std::string_view name);

}  // namespace middleware
