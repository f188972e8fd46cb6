/*
 * Shows the configuration dialogs and carries out what the user decided in them. Each method
 * builds a request from the caller's record and the project's items and hands it to ask() with a
 * function for the answer. That function writes the user's text into the caller's record and,
 * where the dialog and its mode call for it, stores the record in the project. It holds the
 * caller's raw pointers, so project, record and out pointers must stay valid until it has run.
 */
#include "middleware/server/ConfigObject.h"

#include "common/util/StringRoutines.h"
#include "middleware/server/ItemRecord.h"
#include "middleware/server/Results.h"
#include "middleware/server/Server.h"
#include "platform/com/ComPtr.h"
#include "platform/com/remote/Marshal.h"
#include "platform/text/Text.h"

namespace middleware {
namespace {

namespace com = platform::com;
using platform::text::toUtf16;

// Modes of the definition dialogs, and of the point and group dialogs.
constexpr uint32_t kNewPoint = 0x40;
constexpr uint32_t kChangedPoint = 0x80;
// The group dialog stores in this mode only; it has no counterpart to kChangedPoint.
constexpr uint32_t kNewGroup = 0x100;

HRESULT closed(const DialogAnswer& a) {
    return answer(a.ok ? kDialogDone : kDialogCancelled);
}

std::string utf8Of(const char16_t* s) {
    return s ? platform::text::toUtf8(s) : std::string();
}

// The project's items of a type, for the dialogs that list or check them.
std::vector<ProjectItem> itemsOf(IRLYProject* project, uint32_t type) {
    // Without a project, or when it cannot list its items, the dialog gets an empty list and is
    // still shown.
    std::vector<ProjectItem> items;
    com::ComPtr<IRLYEnumItems> all;
    if (!project || com::failed(project->EnumItems(type, u"", nullptr, all.put())) || !all) return items;
    RLYITEM record{};
    // One record is reused for each item. The first call that does not deliver exactly one ends
    // the loop, so an error part way keeps the items read so far.
    uint32_t fetched = 0;
    while (all->Next(1, &record, &fetched) == com::S_OK && fetched == 1) items.push_back(fromRecord(record));
    return items;
}

DialogRequest requestFor(std::string_view dialog, uint32_t mode, const RLYITEM* item, IRLYProject* project,
                         uint32_t type, const char16_t* devices = nullptr,
                         const char16_t* networks = nullptr) {
    DialogRequest r;
    r.dialog = std::string(dialog);
    r.mode = mode;
    if (item) {
        const ProjectItem given = fromRecord(*item);
        // Only the flag bits of the editable fields are passed on, while the three texts are sent
        // whatever the flags say.
        r.fields = item->dwFlags & kItemFieldsChanged;
        r.name = given.name;
        r.config = given.config;
        r.comment = given.comment;
    }
    r.deviceTypes = utf8Of(devices);
    r.networkTypes = utf8Of(networks);
    r.items = itemsOf(project, type);
    return r;
}

// The record as the user left it: the fields the answer holds replace the given ones.
void fillIn(const DialogAnswer& a, RLYITEM& item) {
    using platform::text::toUtf16;
    // A field missing from the answer keeps the record's text; one that is present but empty still
    // replaces it.
    if (auto f = a.fields.find("name"); f != a.fields.end()) setField(item.szName, toUtf16(f->second));
    if (auto f = a.fields.find("config"); f != a.fields.end()) setField(item.szConfig, toUtf16(f->second));
    if (auto f = a.fields.find("comment"); f != a.fields.end()) setField(item.szComment, toUtf16(f->second));
}

// Adds or changes the record's item as the user entered it.
HRESULT store(IRLYProject* project, RLYITEM& item, bool add, uint32_t type) {
    // Checked only when something is to be stored, so a dialog that just hands its record back
    // works without a project.
    if (!project) return answer(kDbBadProject);
    // The dialog decides the type, whatever the caller's record said.
    item.dwType = type;
    if (add) return project->AddItem(&item);
    // A change marks all editable fields as changed, in place of the caller's flags; an added item
    // keeps the flags it came with.
    item.dwFlags = kItemFieldsChanged;
    return project->WriteItem(&item);
}

// The answer of an item's dialog: the item as the user left it, added or
// changed when `add` says so.
HRESULT edited(const DialogAnswer& a, IRLYProject* project, RLYITEM* item, uint32_t type,
               std::optional<bool> add) {
    // A cancelled dialog leaves the caller's record untouched.
    if (!a.ok || !item) return closed(a);
    fillIn(a, *item);
    // No value means hand back only, true means add and false means change.
    if (!add) return closed(a);
    const HRESULT hr = store(project, *item, *add, type);
    // The project's refusal takes the place of the dialog's own result; the record holds the
    // user's text by then all the same.
    return com::failed(hr) ? hr : closed(a);
}

HRESULT edit(std::string_view dialog, IRLYProject* project, uint32_t mode, RLYITEM* item, uint32_t type,
             std::optional<bool> add, const char16_t* devices = nullptr, const char16_t* networks = nullptr) {
    return Server::current().dialogs().ask(
        requestFor(dialog, mode, item, project, type, devices, networks),
        [project, item, type, add](const DialogAnswer& a) { return edited(a, project, item, type, add); });
}

// The changes a user made in a project's dialog, in order; the first one the
// project refuses ends them.
HRESULT apply(IRLYProject* project, const DialogAnswer& a) {
    if (!a.ok || !project) return closed(a);
    // Nothing is undone on a refusal: of add A, delete B, add C, a refused delete leaves A added
    // and C untried, and the caller gets the delete's error.
    for (const DialogAnswer::Change& c : a.changes) {
        RLYITEM record = toRecord(c.item);
        // These dialogs list devices only, so each change is stored as one.
        record.dwType = kItemDevice;
        HRESULT hr = com::S_OK;
        if (c.action == "add") {
            hr = project->AddItem(&record);
        } else if (c.action == "delete") {
            hr = project->DeleteItem(&record);
        } else {
            // Any action other than "add" and "delete" counts as a change.
            record.dwFlags = kItemFieldsChanged;
            hr = project->WriteItem(&record);
        }
        if (com::failed(hr)) return hr;
    }
    return closed(a);
}

// The definition dialogs add (mode 1) or change (mode 2) what the user
// entered; in any other mode they only hand it back.
std::optional<bool> definitionStore(uint32_t mode) {
    if (mode == kDialogAddMode) return true;
    if (mode == kDialogChangeMode) return false;
    return std::nullopt;
}

}  // namespace

HRESULT ConfigObject::ConfigureProject(IRLYProject* project, uint16_t flags, const char16_t* devices,
                                       const char16_t* networks) {
    // The flags travel as the request's mode, and there is no single record to fill in: the user's
    // work comes back as a list of changes for apply().
    return Server::current().dialogs().ask(
        requestFor("project", flags, nullptr, project, kItemDevice, devices, networks),
        [project](const DialogAnswer& a) { return apply(project, a); });
}

HRESULT ConfigObject::ConfigurePLC(IRLYProject* project, uint32_t mode, const char16_t* devices,
                                   const char16_t* networks, RLYITEM* item) {
    // The mode serves twice: it goes to the dialog, and through definitionStore it decides whether
    // the result is added, changed or only handed back.
    return edit("plc", project, mode, item, kItemDevice, definitionStore(mode), devices, networks);
}

HRESULT ConfigObject::RenameItem(IRLYProject* project, RLYITEM* item) {
    // Type 0 goes to the project's listing here, since the item to rename is not tied to one type.
    return Server::current().dialogs().ask(requestFor("rename", 0, item, project, 0),
                                           [project, item](const DialogAnswer& a) {
                                               if (!a.ok || !item || !project) return closed(a);
                                               fillIn(a, *item);
                                               // Does not go through store(), which would set a
                                               // type and mark all fields: the record keeps its
                                               // type and only the name is flagged as changed.
                                               item->dwFlags = kItemNameChanged;
                                               const HRESULT hr = project->WriteItem(item);
                                               return com::failed(hr) ? hr : closed(a);
                                           });
}

HRESULT ConfigObject::EditPoint(IRLYProject* project, uint32_t mode, RLYITEM* item) {
    // The whole mode is compared, not single bits: 0x40 adds, 0x80 changes, and 0xC0 matches
    // neither and only hands the record back.
    return edit("point", project, mode, item, kItemPoint,
                mode == kNewPoint       ? std::optional<bool>(true)
                : mode == kChangedPoint ? std::optional<bool>(false)
                                        : std::nullopt);
}

HRESULT ConfigObject::EditGroup(IRLYProject* project, uint32_t mode, RLYITEM* item) {
    // There is no changing mode here, so an existing group's edits reach the caller's record but
    // not the project.
    return edit("group", project, mode, item, kItemGroup,
                mode == kNewGroup ? std::optional<bool>(true) : std::nullopt);
}

HRESULT ConfigObject::SelectPoints(IRLYProject* project, char16_t** points) {
    return Server::current().dialogs().ask(
        requestFor("points", 0, nullptr, project, kItemPoint), [points](const DialogAnswer& a) {
            // The text is set on cancel too, then empty, so a caller that passed a pointer gets a
            // value in both cases.
            if (points) {
                const auto f = a.fields.find("points");
                *points =
                    com::remote::taskText(toUtf16(a.ok && f != a.fields.end() ? f->second : std::string()));
            }
            return closed(a);
        });
}

HRESULT ConfigObject::ConfigureDeviceProject(IRLYProject* project, uint16_t flags, const char16_t* devices,
                                             const char16_t* networks) {
    // Differs from ConfigureProject only in the dialog it names; the answer is applied in the same
    // way.
    return Server::current().dialogs().ask(
        requestFor("device-project", flags, nullptr, project, kItemDevice, devices, networks),
        [project](const DialogAnswer& a) { return apply(project, a); });
}

HRESULT ConfigObject::ConfigureDevice(IRLYProject* project, uint32_t mode, const char16_t* devices,
                                      const char16_t* networks, RLYITEM* item) {
    // Follows the same rules as ConfigurePLC, with the "device" dialog.
    return edit("device", project, mode, item, kItemDevice, definitionStore(mode), devices, networks);
}

}  // namespace middleware
