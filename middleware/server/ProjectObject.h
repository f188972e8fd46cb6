#pragma once

// One open of a project, as a client holds it: the project's items (shared
// with every other open of the same file), this open's handle, access and
// selected group, and the connection point through which its clients hear
// of every change to the items, whoever made it. The project closes when
// its last reference goes.
//
// Main thread only.

#include <memory>
#include <string>

#include "middleware/server/ProjectData.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionPointContainer.h"
#include "platform/com/Implements.h"
#include "protocol/IRLYProject.h"
#include "protocol/IRLYProjectEvents.h"

namespace middleware {

class ProjectStore;

class ProjectObject final
    : public platform::com::Implements<IRLYProject, platform::com::ConnectionPointContainer> {
public:
    // Null when the store has no handle left.
    static platform::com::ComPtr<ProjectObject> open(ProjectStore& store, std::shared_ptr<ProjectData> data,
                                                     bool readOnly);

    uint16_t handle() const { return handle_; }
    const std::shared_ptr<ProjectData>& data() const { return data_; }

    HRESULT EnumItems(uint32_t type, const char16_t* filter, platform::com::IUnknown* reserved,
                      IRLYEnumItems** out) override;
    HRESULT Translate(const char16_t* text, char16_t** first, char16_t** second, uint16_t kind) override;
    HRESULT GetFilePath(char16_t** path) override;
    HRESULT SelectGroup(const char16_t* name) override;
    HRESULT GetSelectedGroup(uint16_t flags, char16_t** name) override;
    HRESULT AddItem(RLYITEM* item) override;
    HRESULT DeleteItem(RLYITEM* item) override;
    HRESULT WriteItem(RLYITEM* item) override;
    HRESULT ReadItem(RLYITEM* item) override;
    HRESULT GetHandle(uint16_t* handle) override;
    HRESULT CheckName(RLYITEM* item) override;
    HRESULT GetAccessFlags(uint32_t* flags) override;
    HRESULT GetConfig(uint16_t index, uint32_t* value) override;

private:
    ProjectObject(ProjectStore& store, std::shared_ptr<ProjectData> data, bool readOnly);
    ~ProjectObject() override;

    void fire(ProjectData::Event event, const ProjectItem& item, uint32_t changed);
    // The item a record names by its key, else by its name among the
    // record's type (0: any).
    const ProjectItem* named(const RLYITEM& record) const;

    ProjectStore& store_;
    std::shared_ptr<ProjectData> data_;
    const bool readOnly_;
    uint16_t handle_ = 0;
    int listener_ = 0;
    std::string selectedGroup_;
    platform::com::ConnectionPoint* events_ = nullptr;
};

}  // namespace middleware
