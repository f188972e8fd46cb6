// CRlyapiApp: the implementations of the PLC and device definition exports.

#include <cstring>

#include "common/trace/Trace.h"
#include "frame/DeviceComponents.h"
#include "frame/DialogCall.h"
#include "frame/FrameShared.h"
#include "frame/LibraryResults.h"
#include "frame/RlyapiApp.h"
#include "frame/TextOut.h"
#include "platform/com/TaskMemory.h"

namespace {

namespace com = platform::com;
using rlyapi::ItemText;
using rlyapi::kBadArgument;
using rlyapi::kBadKey;
using rlyapi::kNoProject;
using rlyapi::kNoProjectObject;
using rlyapi::kNoServer;
using rlyapi::kNullName;
using rlyapi::kReadOnly;
using rlyapi::Wide;

constexpr RLYRESULT kBadList = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_INVALID_PARM);
constexpr RLYRESULT kDuplicate = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_DUPLICATE_NAME);
constexpr RLYRESULT kNameRefused = RLY_RESULT(RLY_ERROR, RLY_C_DBMS, RLY_E_INVALID_NAME);
constexpr RLYRESULT kOpenPlc = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_OPEN_PLC);

constexpr uint32_t kAddMode = 1;
constexpr uint32_t kChangeMode = 2;
constexpr uint32_t kNetworkTypes = 4;

// Flags of RLYChangePLCEx: the fields the user is to fill in.
constexpr uint16_t kExComment = 0x40;
constexpr uint16_t kExName = 0x80;
constexpr uint16_t kExConfig = 0x100;

// The text arguments of the definition calls have three states, told apart by these helpers. Null
// means the text is not part of the call, an empty string generally asks the user for it and has
// the buffer filled in, and any other text is used as it stands.
bool given(const char* text) {
    return text != nullptr;
}

bool givenEmpty(const char* text) {
    return text && !*text;
}

bool givenText(const char* text) {
    return text && *text;
}

// The parameter type takes only fields of exactly 1024 characters, so a field of another size does
// not compile here.
void putField(char16_t (&field)[1024], const char* text) {
    middleware::setField(field, Wide(text));
}

void putComment(RLYITEM& item, const char* text) {
    middleware::setField(item.szComment, Wide(text));
}

}  // namespace

// A result of 0 means only that the access flags could be read; callers must still test readOnly
// before they change anything. When the flags cannot be read, project is already set although the
// call fails, and AddDefinition relies on that to tell a missing project from an unreadable one.
RLYRESULT CRlyapiApp::WritableProject(uint16_t hProject, CProjectUse& project, bool& readOnly) {
    if (const RLYRESULT failure = ProjectObject(hProject, kNoProject, project)) return failure;
    uint32_t flags = 0;
    if (RLY_FAILED(MapServerResult(project->GetAccessFlags(&flags)))) return kNoProject;
    readOnly = flags & rlyapi::kItemReadOnly;
    return 0;
}

// The server may have ended since the project was looked up, and no new one
// may start: the call then fails as every call on a gone server does.
com::HRESULT CRlyapiApp::ConfigCall(
    const std::function<com::HRESULT(middleware::IRLYConfig&, const TypeLists&)>& call) {
    CRLYInstance* instance = GetInstance();
    if (!instance) return com::RPC_E_DISCONNECTED;
    // The dialog can stay up for long, so the call works with its own reference to the
    // configuration object and its own wide texts of the type lists. The instance is not used
    // again once the dialog call begins.
    const com::ComPtr<middleware::IRLYConfig> config = instance->m_spConfig;
    const TypeLists types{Wide(instance->m_strDeviceTypes.c_str()),
                          Wide(instance->m_strNetworkTypes.c_str())};
    return CallShowingDialog([&] { return call(*config, types); });
}

// The item travels both ways: its flags mark the fields the user is to fill in, and the texts the
// callers copy out afterwards are read from the same item. Both branches pass the same arguments
// and differ only in the method called.
com::HRESULT CRlyapiApp::ConfigDialog(bool device, middleware::IRLYProject* project, uint32_t mode,
                                      RLYITEM& item) {
    return ConfigCall([&](middleware::IRLYConfig& config, const TypeLists& types) {
        return device
                   ? config.ConfigureDevice(project, mode, types.devices.c_str(), types.networks.c_str(),
                                            &item)
                   : config.ConfigurePLC(project, mode, types.devices.c_str(), types.networks.c_str(), &item);
    });
}

RLYRESULT CRlyapiApp::AddDefinition(bool device, uint16_t hProject, char* lpszName, char* lpszConfig,
                                    char* lpszComment, char* lpszKey) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    bool readOnly = false;
    // A project that is not there, or was lost, answers before the name is
    // looked at; one whose access cannot be read, after.
    const RLYRESULT access = WritableProject(hProject, project, readOnly);
    if (!project) return access;
    if (!lpszName) return kNullName;
    if (access) return access;
    if (readOnly) return kReadOnly;
    RLYITEM item{};
    RLYRESULT result = 0;
    // Without an empty text there is nothing to ask, and the item is added with no dialog. A null
    // config or comment counts as complete here: a name alone is added directly, while the same
    // name with an empty config buffer goes to the dialog.
    if (*lpszName && !givenEmpty(lpszConfig) && !givenEmpty(lpszComment)) {
        item.dwType = middleware::kItemDevice;
        putField(item.szName, lpszName);
        // On this path the flags name the fields that carry a value. On the dialog path below they
        // name the fields that are still empty, so the two sets must not be mixed.
        item.dwFlags = rlyapi::kItemNameField;
        if (lpszConfig) {
            com::ComPtr<middleware::IRLYItem> component;
            if (com::failed(CreateDeviceConfigurationComponent(lpszConfig, component)) || !component)
                return kBadArgument;
            // What is stored is the component's form of the string.
            char16_t* config = nullptr;
            if (com::succeeded(component->GetConfiguration(&config)) && config)
                middleware::setField(item.szConfig, std::u16string_view(config));
            // The component's text has been copied into the item by now, so its task memory can
            // go.
            com::taskFree(config);
            item.dwFlags |= rlyapi::kItemConfigField;
        }
        if (lpszComment) {
            putComment(item, lpszComment);
            item.dwFlags |= rlyapi::kItemCommentField;
        }
        result = MapServerResult(project->AddItem(&item));
        if (RLY_CODE(result) != 0) return result;
        // The caller sees the stored form, which may differ from what was passed in. The buffer is
        // taken to have room for kConfigBuffer, however short the text it came with.
        if (lpszConfig) rlyapi::CopyOut(lpszConfig, ItemText(item.szConfig), rlyapi::kConfigBuffer);
        rlyapi::CopyOut(lpszKey, ItemText(item.szKey), rlyapi::kKeyBuffer);
        return result;
    }
    putField(item.szName, lpszName);
    if (!*lpszName) item.dwFlags |= rlyapi::kItemNameField;
    if (lpszConfig) {
        putField(item.szConfig, lpszConfig);
        if (!*lpszConfig) item.dwFlags |= rlyapi::kItemConfigField;
    }
    if (lpszComment) {
        putComment(item, lpszComment);
        if (!*lpszComment) item.dwFlags |= rlyapi::kItemCommentField;
    }
    // Only buffers that came in empty are filled after the dialog, so a text the caller supplied
    // stays as it was. A null pointer does not count as empty and gets nothing.
    const bool nameEmpty = !*lpszName, configEmpty = givenEmpty(lpszConfig),
               commentEmpty = givenEmpty(lpszComment);
    result = MapServerResult(ConfigDialog(device, project.get(), kAddMode, item));
    if (RLY_CODE(result) != 0) return result;
    rlyapi::CopyOut(lpszKey, ItemText(item.szKey), rlyapi::kKeyBuffer);
    rlyapi::CopyIfEmpty(lpszName, nameEmpty, ItemText(item.szName), rlyapi::kNameBuffer);
    rlyapi::CopyIfEmpty(lpszConfig, configEmpty, ItemText(item.szConfig), rlyapi::kConfigBuffer);
    rlyapi::CopyIfEmpty(lpszComment, commentEmpty, ItemText(item.szComment), rlyapi::kCommentBuffer);
    return result;
}

// Steps 2 to 6 of a change: the definition of the key read, checked and
// given the new texts.
RLYRESULT CRlyapiApp::PrepareChange(middleware::IRLYProject& project, const char* lpszKey,
                                    const char* lpszNewName, const char* lpszNewConfig,
                                    const char* lpszComment, RLYITEM& item, bool& open) {
    item = RLYITEM{};
    item.dwType = middleware::kItemDevice;
    // The new name is tried before the key is looked at. If it already belongs to a definition
    // with another key, the change is a duplicate; if it belongs to this same key, it is kept and
    // CheckName is skipped.
    if (givenText(lpszNewName)) {
        putField(item.szName, lpszNewName);
        const bool found = !RLY_FAILED(MapServerResult(project.ReadItem(&item)));
        if (found && ItemText(item.szKey) != lpszKey) return kDuplicate;
        // A definition may keep its own name; a new one must be one the project takes.
        if (!found && RLY_FAILED(MapServerResult(project.CheckName(&item)))) return kNameRefused;
        // The name lookup may have filled the item, so it is cleared before the same structure is
        // used to read by key.
        item = RLYITEM{};
        item.dwType = middleware::kItemDevice;
    }
    // PutNameOrKey alone would also let a plain name through; the IsKey test limits a change to
    // real keys.
    if (!rlyapi::PutNameOrKey(item, lpszKey) || !rlyapi::IsKey(lpszKey)) return kBadKey;
    if (RLY_FAILED(MapServerResult(project.ReadItem(&item)))) return kBadKey;
    // The open state has to be taken now, because the flags that carry it are cleared at the end
    // of this method.
    open = item.dwFlags & rlyapi::kItemOpen;
    if (givenText(lpszNewConfig)) {
        // The component is created only to find out whether the config is acceptable, and is then
        // dropped. Unlike in AddDefinition, the caller's own text is what goes into the item.
        com::ComPtr<middleware::IRLYItem> component;
        if (com::failed(CreateDeviceConfigurationComponent(lpszNewConfig, component)) || !component)
            return kBadArgument;
    }
    // Null and empty texts leave the values just read in place, so a dialog starts from the
    // current definition.
    if (givenText(lpszNewName)) putField(item.szName, lpszNewName);
    if (givenText(lpszNewConfig)) putField(item.szConfig, lpszNewConfig);
    if (givenText(lpszComment)) putComment(item, lpszComment);
    // The flags from the read describe the item's state. Callers set field flags in the same
    // member next, and leftovers would be taken for fields.
    item.dwFlags = 0;
    return 0;
}

RLYRESULT CRlyapiApp::ChangeDefinition(bool device, uint16_t hProject, const char* lpszKey, char* lpszNewName,
                                       char* lpszNewConfig, char* lpszComment) {
    if (!HasInstance()) return kNoServer;
    if (!givenText(lpszKey)) return kBadKey;
    CProjectUse project;
    bool readOnly = false;
    if (const RLYRESULT r = WritableProject(hProject, project, readOnly); r) return r;
    if (readOnly) return kReadOnly;
    RLYITEM item{};
    bool open = false;
    if (const RLYRESULT r =
            PrepareChange(*project, lpszKey, lpszNewName, lpszNewConfig, lpszComment, item, open);
        r)
        return r;
    // This test follows PrepareChange, so a bad key, a duplicate name or a refused config is
    // reported ahead of an open PLC.
    if (open) return kOpenPlc;
    const bool nameEmpty = givenEmpty(lpszNewName), configEmpty = givenEmpty(lpszNewConfig),
               commentEmpty = givenEmpty(lpszComment);
    // One empty text is enough for the dialog. Texts that were supplied are already in the item
    // and are not flagged, since the user is asked only for the empty ones.
    if (nameEmpty || configEmpty || commentEmpty) {
        item.dwFlags = (nameEmpty ? rlyapi::kItemNameField : 0) |
                       (configEmpty ? rlyapi::kItemConfigField : 0) |
                       (commentEmpty ? rlyapi::kItemCommentField : 0);
        const RLYRESULT result = MapServerResult(ConfigDialog(device, project.get(), kChangeMode, item));
        if (RLY_CODE(result) != 0) return result;
        rlyapi::CopyIfEmpty(lpszNewName, nameEmpty, ItemText(item.szName), rlyapi::kNameBuffer);
        rlyapi::CopyIfEmpty(lpszNewConfig, configEmpty, ItemText(item.szConfig), rlyapi::kConfigBuffer);
        rlyapi::CopyIfEmpty(lpszComment, commentEmpty, ItemText(item.szComment), rlyapi::kCommentBuffer);
        return result;
    }
    // With no dialog the flags tell WriteItem which fields to take. A new name with null config
    // and comment sets kItemNameField alone, and a null text is left unflagged.
    item.dwFlags = (given(lpszNewName) ? rlyapi::kItemNameField : 0) |
                   (given(lpszNewConfig) ? rlyapi::kItemConfigField : 0) |
                   (given(lpszComment) ? rlyapi::kItemCommentField : 0);
    return MapServerResult(project->WriteItem(&item));
}

// A read-only project ends the call with 0 and nothing shown, as an open
// PLC shows the dialog with nothing to fill in.
RLYRESULT CRlyapiApp::ChangePLCEx(uint16_t hProject, const char* lpszKey, char* lpszNewName,
                                  char* lpszNewConfig, char* lpszComment, uint16_t wFlags) {
    if (!HasInstance()) return kNoServer;
    if (!givenText(lpszKey)) return kBadKey;
    CProjectUse project;
    bool readOnly = false;
    if (const RLYRESULT r = WritableProject(hProject, project, readOnly); r) return r;
    if (readOnly) return 0;
    RLYITEM item{};
    bool open = false;
    if (const RLYRESULT r =
            PrepareChange(*project, lpszKey, lpszNewName, lpszNewConfig, lpszComment, item, open);
        r)
        return r;
    // With no flags left, no field is marked for input and none of the three buffers is written
    // after the dialog.
    if (open) wFlags = 0;
    // Here wFlags chooses the fields, not the empty buffers as in ChangeDefinition, and the dialog
    // is shown in either case. With 0x180, an empty name and a config text, both fields are marked
    // for the user, but only the name is copied back.
    item.dwFlags = ((wFlags & kExName) ? rlyapi::kItemNameField : 0) |
                   ((wFlags & kExConfig) ? rlyapi::kItemConfigField : 0) |
                   ((wFlags & kExComment) ? rlyapi::kItemCommentField : 0);
    const bool nameEmpty = givenEmpty(lpszNewName), configEmpty = givenEmpty(lpszNewConfig),
               commentEmpty = givenEmpty(lpszComment);
    const RLYRESULT result = MapServerResult(ConfigDialog(false, project.get(), kChangeMode, item));
    if (RLY_CODE(result) != 0) return result;
    rlyapi::CopyIfEmpty(lpszNewName, (wFlags & kExName) && nameEmpty, ItemText(item.szName),
                        rlyapi::kNameBuffer);
    rlyapi::CopyIfEmpty(lpszNewConfig, (wFlags & kExConfig) && configEmpty, ItemText(item.szConfig),
                        rlyapi::kConfigBuffer);
    rlyapi::CopyIfEmpty(lpszComment, (wFlags & kExComment) && commentEmpty, ItemText(item.szComment),
                        rlyapi::kCommentBuffer);
    return result;
}

// The mode of the dialog is the caller's wFlags, passed on unchanged. lpszConfig supplies the
// starting text and receives the result, so it must be a writable buffer with room for
// kConfigBuffer; it is left alone when the dialog returns a nonzero code.
RLYRESULT CRlyapiApp::ConfigDefinition(bool device, uint16_t hProject, const char* lpszKey, char* lpszConfig,
                                       uint16_t wFlags) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    bool readOnly = false;
    if (const RLYRESULT r = WritableProject(hProject, project, readOnly); r) return r;
    if (readOnly) return kReadOnly;
    RLYITEM item{};
    item.dwType = middleware::kItemDevice;
    // The key is optional: with null the dialog gets an item that has only a config. A name is
    // accepted as well, since IsKey is not asked here.
    if (lpszKey && !rlyapi::PutNameOrKey(item, lpszKey)) return kBadKey;
    if (!lpszConfig) return kBadArgument;
    putField(item.szConfig, lpszConfig);
    const RLYRESULT result = MapServerResult(ConfigDialog(device, project.get(), wFlags, item));
    if (RLY_CODE(result) == 0) rlyapi::CopyOut(lpszConfig, ItemText(item.szConfig), rlyapi::kConfigBuffer);
    return result;
}

// Takes a name or a key, where the change calls insist on a key. The item carries just that and
// its type, and the result of DeleteItem goes back to the caller as mapped.
RLYRESULT CRlyapiApp::DeleteDefinition(uint16_t hProject, const char* lpszName) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    bool readOnly = false;
    if (const RLYRESULT r = WritableProject(hProject, project, readOnly); r) return r;
    if (readOnly) return kReadOnly;
    if (!lpszName) return kBadArgument;
    RLYITEM item{};
    item.dwType = middleware::kItemDevice;
    if (!rlyapi::PutNameOrKey(item, lpszName)) return kBadKey;
    return MapServerResult(project->DeleteItem(&item));
}

// Only a missing server or project is reported. The outcome of the dialog is dropped, so 0 does
// not say that the user confirmed anything, and the project's read-only flag is not consulted
// here.
RLYRESULT CRlyapiApp::ConfigDeviceProject(uint16_t hProject, uint16_t wFlags) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kNoProjectObject, project)) return failure;
    ConfigCall([&](middleware::IRLYConfig& config, const TypeLists& types) {
        return config.ConfigureDeviceProject(project.get(), wFlags, types.devices.c_str(),
                                             types.networks.c_str());
    });
    return 0;
}

// The list the server hands back goes into the caller's buffer as far as
// the list the caller gave took room.
RLYRESULT CRlyapiApp::RegisterTypes(bool devices, char* lpszList) {
    CRLYInstance* instance = GetInstance();
    if (!instance) return kNoServer;
    // A null list is an error for device types only; for network types it is passed on to the
    // server as null.
    if (devices && !lpszList) return kBadList;
    char16_t* kept = nullptr;
    char16_t* echoed = nullptr;
    // The temporary wide text lives until the end of this statement, which covers the whole call.
    // The call's own result is not looked at: what came back in kept decides below.
    instance->m_spData->RegisterTypes(devices ? rlyapi::kDeviceTypes : kNetworkTypes,
                                      lpszList ? Wide(lpszList).c_str() : nullptr, &kept, &echoed);
    const std::string first = rlyapi::TakeTaskText(kept), second = rlyapi::TakeTaskText(echoed);
    // The room is measured from the caller's text before it is overwritten: a list of 11
    // characters gives 12 bytes with the terminator. This copy is made even when nothing was kept.
    if (lpszList) rlyapi::CopyOut(lpszList, second, std::strlen(lpszList) + 1);
    // Nothing kept leaves the stored lists as they were. That is an error for device types, but an
    // ordinary result for network types.
    if (first.empty()) return devices ? kBadList : 0;
    // The lock covers both stores, the instance's list and the application's own, so they change
    // together.
    std::lock_guard lock(m_lock);
    (devices ? instance->m_strDeviceTypes : instance->m_strNetworkTypes) = first;
    // Only the main thread also updates the application's list; a call from another thread changes
    // just the list of its instance.
    if (platform::queue::currentThreadId() == m_dwMainThreadId)
        (devices ? m_strDeviceTypes : m_strNetworkTypes) = first;
    return 0;
}
