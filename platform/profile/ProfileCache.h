#pragma once

// Parsed INI files of this process, so that reading a thousand keys one by one
// parses the file once.
//
// A file is known by its identity (device, inode), size and modification time.
// A stamp only tells changes apart when the next change gets a later time, so
// a file changed within the last few seconds is compared byte for byte with
// the cached copy before the copy is used again.
//
// Thread-safe: one mutex guards the cached files and is held for the whole of
// a read or a read-modify-write, so threads of one process never lose each
// other's changes. Between processes the last writer of a file wins.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/profile/IniDocument.h"

namespace platform::profile {

class ProfileCache {
public:
    static ProfileCache& instance();

    // Runs `use` on the file's content; a missing or unreadable file reads as empty.
    void read(const std::filesystem::path& file, const std::function<void(const IniDocument&)>& use);

    // Runs `change` on the file's content (empty when the file is missing) and
    // writes the file atomically when `change` returns true. False when an
    // existing file cannot be read or the file cannot be written.
    bool update(const std::filesystem::path& file, const std::function<bool(IniDocument&)>& change);

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long seconds = 0;
        long nanoseconds = 0;
        bool sameFile(const Stamp& o) const { return device == o.device && inode == o.inode; }
        bool operator==(const Stamp&) const = default;
    };
    struct CachedFile {
        Stamp stamp;
        bool recent = false;  // changed too lately for the stamp to be trusted
        std::string bytes;
        IniDocument document;
    };
    enum class State { Missing, Unreadable, Present };
    struct Snapshot {
        State state = State::Missing;
        Stamp stamp;
        bool recent = false;
        std::string bytes;
    };

    static constexpr std::size_t kCapacity = 8;

    static State stampOf(const std::filesystem::path& file, Stamp& stamp);
    static Snapshot snapshot(const std::filesystem::path& file);
    CachedFile* find(const Stamp& stamp);
    CachedFile* touch(CachedFile* file);
    CachedFile* remember(CachedFile file);
    void forget(CachedFile* file);
    // The cached copy of the file's current content; nullptr with `state` saying why.
    CachedFile* current(const std::filesystem::path& file, State& state);

    std::mutex mutex_;               // guards files_ and serialises read-modify-write cycles
    std::vector<CachedFile> files_;  // most recently used first
};

}  // namespace platform::profile
