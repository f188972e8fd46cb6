#pragma once

// The working copy of a master database. Each process has its own, in the
// writable program folder, named after the process (its id and start time),
// so that two programs using the library never replace or delete each
// other's copy. Copies of processes that have ended are stale and go.

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace tvdb {

class WorkingCopy {
public:
    // This process's working copy.
    static std::filesystem::path path();

    // The shipped master of a language: IdeInfoJ.mdb for 1, IdeInfo.mdb for any other.
    static std::filesystem::path master(std::int16_t language);

    // Replaces this process's copy with a writable copy of the master of
    // `language`, after removing stale copies. On failure no copy is left.
    static std::error_code copyFrom(std::int16_t language);

    // Deletes this process's copy; no_such_file_or_directory when there is none.
    static std::error_code remove();

    // Deletes the copies of processes that no longer run.
    static void removeStale();
};

}  // namespace tvdb
