#include "middleware/server/ProjectStore.h"

#include "middleware/server/Results.h"

#include <vector>

namespace middleware {

RLYRESULT ProjectStore::openFile(const std::filesystem::path& path, bool create,
                                 std::shared_ptr<ProjectData>& out) {
    std::erase_if(files_, [](const auto& f) { return f.second.expired(); });
    // By the file it is now (a project saved under a new name keeps that one).
    const auto wanted = std::filesystem::absolute(path).lexically_normal();
    for (const auto& [name, held] : files_)
        if (auto open = held.lock(); open && open->path() == wanted) {
            out = std::move(open);
            return kDbDone;
        }
    const RLYRESULT r = ProjectData::openFile(wanted, create, out);
    if (r == kDbDone) files_[wanted.string()] = out;
    return r;
}

}  // namespace middleware
