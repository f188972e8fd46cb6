#pragma once

// The items of one project, shared by every open of it: a project file is
// held once, however many clients open it, so that each sees the others'
// changes. A file project is written back (atomically) after every change,
// before the change is answered, and held locked while open, so that other
// programs see it in use; in the server program its flush to the disk
// follows off the main thread (platform/files/DeferredSyncs.h). A change
// that cannot be written is taken back.
//
// Names are unique among the items of one type, compared without regard to
// case; keys are unique in the project.
//
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "middleware/server/ProjectFile.h"
#include "platform/files/FileLock.h"
#include "rlyresult.h"

namespace middleware {

class ProjectData {
public:
    enum class Event { Added, Changed, Deleted };
    // Told about every change: the item (as it is now, or was before it
    // went) and, for changes, what changed (item flags).
    using Listener = std::function<void(Event event, const ProjectItem& item, uint32_t changed)>;

    static std::shared_ptr<ProjectData> inMemory();
    // Opens `path` (made absolute); with `create` a missing file starts as
    // an empty project. kDbBadFile for a file that is not a project (or
    // cannot be written when created), kDbBadName when it is missing. A
    // project whose key counter can give no new key opens all the same:
    // only add() refuses.
    static RLYRESULT openFile(const std::filesystem::path& path, bool create,
                              std::shared_ptr<ProjectData>& out);

    ~ProjectData();
    ProjectData(const ProjectData&) = delete;
    ProjectData& operator=(const ProjectData&) = delete;

    const std::filesystem::path& path() const { return path_; }  // empty in memory

    const ProjectItem* findByKey(std::string_view key) const;
    // Type 0: any type.
    const ProjectItem* findByName(uint32_t type, std::string_view name) const;
    std::vector<ProjectItem> items(uint32_t type) const;  // type 0: all
    uint32_t status(std::string_view key) const;
    void setStatus(std::string_view key, uint32_t status);

    // kDbDone; kDbNoName for an empty or unfit name, kDbDuplicate when the
    // type has the name already, kDbLimit when no new key is left. `item.key`
    // receives the new key.
    RLYRESULT add(ProjectItem& item);
    RLYRESULT remove(std::string_view key);
    // Replaces the item's fields named by `changed` (item flags).
    RLYRESULT change(const ProjectItem& item, uint32_t changed);
    // kDbDone when `name` may be given to a new item of `type`.
    RLYRESULT checkName(uint32_t type, std::string_view name) const;
    // Writes the project to `path`, which it keeps from then on.
    RLYRESULT saveAs(const std::filesystem::path& path);

    // Each open of the project listens.
    int listen(Listener listener);
    void stopListening(int id);
    std::size_t listenerCount() const { return listeners_.size(); }

private:
    ProjectData() = default;
    bool write();
    void tell(Event event, const ProjectItem& item, uint32_t changed);
    ProjectItem* find(std::string_view key);

    std::filesystem::path path_;
    std::optional<platform::files::FileLock> lock_;
    ProjectContent content_;
    std::vector<std::pair<std::string, uint32_t>> status_;  // by key
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
};

// Whether `name` can be an item's name: not empty, at most 1023 characters,
// no control characters, not beginning with "!" (which marks keys).
bool isItemName(std::string_view name);

}  // namespace middleware
