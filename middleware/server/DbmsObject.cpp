/*
 * Gives clients their project objects, opened from a file, new in memory or looked up by handle,
 * and saves projects to a path or reports how many PLCs, clients and projects the server has.
 * State lives in the server's tables, not here, so a handle works whichever object opened the
 * project. Out pointers are cleared before any other check, so a failed call leaves null.
 */
#include "middleware/server/DbmsObject.h"

#include "middleware/server/ClientPath.h"
#include "middleware/server/ProjectObject.h"
#include "middleware/server/Results.h"
#include "middleware/server/Server.h"
#include "platform/text/Text.h"

namespace middleware {
namespace {

namespace com = platform::com;

// Bits of OpenFile's mode; kCreate is added to one of the other two.
constexpr uint16_t kReadWrite = 0x1;
constexpr uint16_t kReadOnly = 0x2;
constexpr uint16_t kCreate = 0x4;

// Kinds of GetSystemConfig.
constexpr uint32_t kOpenPlcs = 2;
constexpr uint32_t kClients = 3;
constexpr uint32_t kOpenProjects = 4;

// A null project here means that none could be opened, reported as kDbLimit. Otherwise detach
// passes the reference on to the caller, who must release it.
HRESULT handOver(com::ComPtr<ProjectObject> project, IRLYProject** out) {
    if (!project) return answer(kDbLimit);
    *out = project.detach();
    return answer(kDbDone);
}

}  // namespace

// Projects kept in a caller's compound-file storage have no counterpart here.
HRESULT DbmsObject::OpenStorage(com::IUnknown*, const char16_t*, uint16_t, IRLYProject** out) {
    if (out) *out = nullptr;
    return answer(kDbNoService);
}

HRESULT DbmsObject::OpenFile(const char16_t* path, uint16_t mode, IRLYProject** out) {
    if (!out) return answer(kDbBadArgument);
    *out = nullptr;
    // Exactly one access bit must be set: 0x1, 0x2 and 0x5 pass, 0 and 0x3 are refused.
    if (((mode & kReadWrite) != 0) == ((mode & kReadOnly) != 0)) return answer(kDbBadMode);
    const auto name = clientPath(path ? platform::text::toUtf8(path) : std::string());
    if (!name) return answer(kDbBadName);
    Server& server = Server::current();
    std::shared_ptr<ProjectData> data;
    if (const RLYRESULT r = server.projects().openFile(*name, mode & kCreate, data); r != kDbDone)
        return answer(r);
    // Read-only access is given to the project object, separately from the data it opens on.
    return handOver(ProjectObject::open(server.projects(), std::move(data), mode & kReadOnly), out);
}

// The project starts writable and without a file; SaveAs can write it to one.
HRESULT DbmsObject::NewProject(IRLYProject** out) {
    if (!out) return answer(kDbBadArgument);
    *out = nullptr;
    Server& server = Server::current();
    return handOver(ProjectObject::open(server.projects(), ProjectData::inMemory(), false), out);
}

HRESULT DbmsObject::GetProject(uint16_t handle, IRLYProject** out) {
    if (!out) return answer(kDbBadArgument);
    *out = nullptr;
    ProjectObject* project = Server::current().projects().handles().find(handle);
    if (!project) return answer(kDbBadProject);
    // The table's pointer is borrowed, so the caller's reference is added here.
    project->AddRef();
    *out = project;
    return answer(kDbDone);
}

HRESULT DbmsObject::SaveToStorage(uint16_t, com::IUnknown*, const char16_t*) {
    return answer(kDbNoService);
}

HRESULT DbmsObject::GetSystemConfig(uint32_t kind, uint32_t* value) {
    if (!value) return answer(kDbBadArgument);
    Server& server = Server::current();
    switch (kind) {
        case kOpenPlcs:
            *value = static_cast<uint32_t>(server.plcs().size());
            break;
        case kClients:
            *value = static_cast<uint32_t>(server.clients());
            break;
        case kOpenProjects:
            *value = static_cast<uint32_t>(server.projects().handles().size());
            break;
        default:
            // An unknown kind leaves the value as it was.
            return answer(kDbBadArgument);
    }
    return answer(kDbDone);
}

// The handle is checked before the path, so a bad handle is reported first when both are wrong.
HRESULT DbmsObject::SaveAs(uint16_t handle, const char16_t* path) {
    ProjectObject* project = Server::current().projects().handles().find(handle);
    if (!project) return answer(kDbBadProject);
    const auto name = clientPath(path ? platform::text::toUtf8(path) : std::string());
    if (!name) return answer(kDbBadName);
    return answer(project->data()->saveAs(*name));
}

}  // namespace middleware
