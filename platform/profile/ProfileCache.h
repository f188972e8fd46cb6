#pragma once

// Parsed INI files of this process, so that reading a thousand keys one by
// one parses the file once.
//
// A parsed file is trusted for as long as the watch on its folder (see
// FolderWatch) reports no change of it: a read then costs one look at the
// watch's queue, not a look at the file.
//
// A thread learns of a change (its own write, another program's message, a
// child's end) only through a system call of its own. So when a thread reads
// again sooner after its last look, or its last read that took none, than
// any system call takes, it can know of no change that look did not see: the
// read takes no look, and a loop that reads key after key makes one system
// call, not one per key. The shortest of the looks so far (at least 16)
// stands for the shortest system call, and half of it is the bound. (A
// change that another thread of this process, or another process through
// shared memory, hands over without a system call, faster than that, shows
// at the next look.) Every kMostReadsUnlooked-th read looks all the same, so
// a thread that waits for a change by reading again and again sees it.
//
// Files whose changes a watch could miss (a symbolic link, a file with more
// than one name, a folder on a network file system, or no watch to be had)
// are known by their identity (device, inode), size and modification time
// instead; as a stamp only tells changes apart when the next change gets a
// later time, such a file changed within the last few seconds is compared
// byte for byte with the cached copy before the copy is used again.
//
// Writers take turns: an exclusive lock on the file's folder, held for the
// whole read-modify-write, serialises the writers of all processes, and each
// reads the file afresh under it.
//
// Thread-safe: one mutex guards the cached files and the watch and is held
// for the whole of a read or a read-modify-write.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "platform/profile/FolderWatch.h"
#include "platform/profile/IniDocument.h"

namespace platform::profile {

class ProfileCache {
public:
    static ProfileCache& instance();

    // The file's content, kept as it is while the Reading lives (it holds the
    // cache's mutex).
    class Reading {
    public:
        const IniDocument& document() const { return *document_; }

    private:
        friend class ProfileCache;
        Reading(std::unique_lock<std::mutex> lock, const IniDocument& document)
            : lock_(std::move(lock)), document_(&document) {}
        std::unique_lock<std::mutex> lock_;
        const IniDocument* document_;
    };

    // A missing or unreadable file reads as empty. `file` may use '\' as
    // separator.
    Reading read(const std::filesystem::path& file);

    // Runs `change` on the file's content (empty when the file is missing) and
    // writes the file atomically when `change` returns true. False when an
    // existing file cannot be read, the file cannot be written, or the
    // writers' lock does not come within kWriteLockLimit.
    bool update(const std::filesystem::path& file, const std::function<bool(IniDocument&)>& change);

    static constexpr std::chrono::seconds kWriteLockLimit{10};

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long seconds = 0;
        long nanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct CachedFile {
        std::string given;           // the path as its last reader wrote it
        std::filesystem::path path;  // as the file system reads it
        std::string name;            // its name in its folder
        int folder = -1;             // the watch on its folder; -1: its stamp decides
        bool changed = false;        // the watch reported a change since it was read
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
    // A watch on the folder sees every change of the file.
    static bool watchable(const std::filesystem::path& file);
    static std::filesystem::path folderOf(const std::filesystem::path& file);

    // Marks what the watch reports as changed.
    void poll();
    // Whether this thread, reading at `asked`, may have learnt of a change
    // since its last read.
    bool mayKnowOfChanges(std::chrono::steady_clock::time_point asked) const;
    int watchFolderOf(const std::filesystem::path& file);
    CachedFile* findGiven(const std::string& given);
    CachedFile* findPath(const std::filesystem::path& path);
    CachedFile* touch(CachedFile* file);
    CachedFile* remember(CachedFile file);
    void forget(CachedFile* file);
    // The cached copy of the file's current content; nullptr with `state` saying why.
    CachedFile* current(const std::filesystem::path& file, State& state);
    CachedFile* reload(const std::filesystem::path& path, const std::string& given, CachedFile* cached,
                       State& state);

    std::mutex mutex_;  // guards everything below; held across whole reads and writes
    FolderWatch watch_;
    std::vector<CachedFile> files_;  // most recently used first
    std::vector<FolderWatch::Change> changes_;
    // The shortest of the looks at the watch's queue so far. Any one of
    // them may have waited for the processor: reads skip no look before
    // kFirstLooks of them were taken.
    std::chrono::steady_clock::duration shortestLook_{};
    int looks_ = 0;
    static constexpr int kFirstLooks = 16;
    static constexpr int kMostReadsUnlooked = 256;
    // The file this process has just replaced: the one rename the watch
    // reports of it is ours, and no change.
    const CachedFile* ownRename_ = nullptr;
};

}  // namespace platform::profile
