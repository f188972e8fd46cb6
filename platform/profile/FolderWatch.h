#pragma once

// Changes to the files of watched folders, as the kernel reports them
// (inotify): a change made by any process of this machine shows here as soon
// as the call that made it has returned, whatever the file's time stamps say.
// That lets the profile cache trust a parsed file without asking the file
// system on every read.
//
// Folders on network and user-space file systems are not watched: changes
// made on another machine, or behind the file system's back, are never
// reported there.
//
// A forked child starts over with watches of its own: the kernel's queue
// would otherwise be shared with the parent, and each would take the other's
// news. Not thread-safe: the profile cache's mutex guards it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace platform::profile {

class FolderWatch {
public:
    struct Change {
        int folder = -1;          // the watch that reported it
        std::string name;         // the file in the folder; empty for the folder itself
        bool movedIn = false;     // a file was renamed to `name` (how atomic writes end)
        bool folderGone = false;  // the folder was deleted or moved: its watch has ended
    };
    enum class Lost {
        Nothing,
        Changes,  // the queue overflowed: take every file as changed
        Watches,  // every watch has ended (a forked child): watch again
    };

    FolderWatch() = default;
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // The id of the folder's watch, shared by its callers; -1 when the folder
    // cannot be watched. Each id given out is given back through unwatch().
    int watch(const std::filesystem::path& folder);
    void unwatch(int folder);

    // The changes reported since the last call, oldest first.
    Lost poll(std::vector<Change>& changes);
    // Something is watched: poll() makes a system call.
    bool isOpen() const { return fd_ >= 0; }

private:
    bool open();
    void close();

    int fd_ = -1;
    uint64_t generation_ = 0;   // the fork generation the descriptor belongs to
    std::map<int, int> users_;  // watch id -> callers holding it
};

}  // namespace platform::profile
