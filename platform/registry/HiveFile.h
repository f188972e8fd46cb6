#pragma once

// One hive file and this process's parsed copy of it. Not thread-safe: the
// registry's mutex guards every HiveFile.
//
// The file is only ever replaced whole (written beside it, then renamed over
// it), so a reader needs no lock, and a change of the file shows in its inode,
// size or modification time. The copy's file stays open while the copy is
// kept, so that its inode cannot be reused by a later version. Changes take
// an exclusive lock on "<file>.lock" and re-read the file under it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/registry/Key.h"

namespace platform::registry {

class HiveFile {
public:
    // `fileName` is the hive's file in places::registryDir().
    explicit HiveFile(std::string fileName) : fileName_(std::move(fileName)) {}
    ~HiveFile();
    HiveFile(const HiveFile&) = delete;
    HiveFile& operator=(const HiveFile&) = delete;

    // The hive as its file holds it now.
    const Key& view();

    // Runs `edit` on a copy of the current hive, under the hive's lock, and
    // saves the copy when `edit` gives Ok and changed something. A copy that
    // cannot be saved is dropped.
    Status change(const std::function<Status(Key&)>& edit);

private:
    struct Identity {
        uint64_t device = 0;
        uint64_t inode = 0;  // 0: there is no file
        int64_t size = 0;
        int64_t modifiedNs = 0;
        bool operator==(const Identity&) const = default;
    };

    static std::optional<Identity> identityOf(int fd);  // nullopt unless a regular file
    std::filesystem::path filePath() const;
    std::filesystem::path lockPath() const;
    void reload();
    void adopt(int fd, Identity identity, Key hive);
    void forget();
    void repair();
    Status save(Key hive);

    std::string fileName_;
    std::filesystem::path path_;      // where the copy came from
    std::optional<Identity> loaded_;  // the copy's file version; nullopt: no usable copy
    int fd_ = -1;                     // open on that version
    Key hive_;
    bool readable_ = true;  // false: the file exists but cannot be read
    std::string damaged_;   // bytes of a version that did not parse in full, until moved aside
};

}  // namespace platform::registry
