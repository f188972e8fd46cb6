#pragma once

// The server's open projects: each file's items once, however many opens
// it has, and the handles of the opens.
//
// Main thread only.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "middleware/server/HandleTable.h"
#include "middleware/server/ProjectData.h"

namespace middleware {

class ProjectObject;

class ProjectStore {
public:
    // The items of a project file, shared with its other opens.
    RLYRESULT openFile(const std::filesystem::path& path, bool create, std::shared_ptr<ProjectData>& out);

    HandleTable<ProjectObject>& handles() { return handles_; }

private:
    std::map<std::string, std::weak_ptr<ProjectData>> files_;
    HandleTable<ProjectObject> handles_;
};

}  // namespace middleware
