/*
 * Answers a client's calls on one open project by converting between its records and wide strings
 * and the shared ProjectData, which does the work. Calls that take an item's record to read, write
 * or delete find the item through named(). A change made through any open comes back by the
 * listener that the constructor registers, and fire() passes it to this open's sinks. Read-only
 * access, the handle and the selected group belong to the single open; items and their status are
 * shared.
 */
#include "middleware/server/ProjectObject.h"

#include "common/util/StringRoutines.h"
#include "middleware/server/ItemRecord.h"
#include "middleware/server/NamePattern.h"
#include "middleware/server/ProjectStore.h"
#include "middleware/server/RecordEnumerator.h"
#include "middleware/server/Results.h"
#include "platform/com/remote/Marshal.h"
#include "platform/text/Text.h"

namespace middleware {
namespace {

namespace com = platform::com;
using platform::text::toUtf16;
using platform::text::toUtf8;

// Flags of WriteItem: fields to replace, or the item's open state.
constexpr uint32_t kStateSet = 0x80000;
constexpr uint32_t kStateClear = kItemClosedByLibrary;

// Translation kinds.
constexpr uint16_t kNamesToKeys = 1;
constexpr uint16_t kKeysToAddresses = 5;

// A null string from the caller counts as an empty one.
std::string text(const char16_t* s) {
    return s ? toUtf8(s) : std::string();
}

char16_t* out(const std::string& s) {
    return com::remote::taskText(toUtf16(s));
}

// Only the part before the first "/" is matched against the name: "Line1/abc" filters by "Line1".
// A filter that is empty, or empty before the "/", lets every item through.
bool passes(const std::string& filter, const ProjectItem& item) {
    std::string pattern = filter.substr(0, filter.find('/'));
    if (pattern.empty() || pattern == "!NOGWPARAMETERS!") return true;
    return matchesPattern(pattern, item.name);
}

}  // namespace

com::ComPtr<ProjectObject> ProjectObject::open(ProjectStore& store, std::shared_ptr<ProjectData> data,
                                               bool readOnly) {
    // The constructor cannot report failure, so a handle of 0 stands for it. The object is then
    // released here, and its destructor still ends the listening.
    auto project = com::ComPtr<ProjectObject>::adopt(new ProjectObject(store, std::move(data), readOnly));
    return project->handle_ ? project : nullptr;
}

ProjectObject::ProjectObject(ProjectStore& store, std::shared_ptr<ProjectData> data, bool readOnly)
    : store_(store), data_(std::move(data)), readOnly_(readOnly) {
    // Set before listening begins, because fire() uses events_ without a check.
    events_ = &addConnectionPoint(IRLYProjectEvents::iid);
    handle_ = store_.handles().enter(this);
    listener_ = data_->listen([this](ProjectData::Event event, const ProjectItem& item, uint32_t changed) {
        fire(event, item, changed);
    });
}

ProjectObject::~ProjectObject() {
    // The shared data can outlive this open, and the listener holds a bare `this`: left
    // registered, it would be called on a destroyed object.
    data_->stopListening(listener_);
    if (handle_) store_.handles().leave(handle_);
}

void ProjectObject::fire(ProjectData::Event event, const ProjectItem& item, uint32_t changed) {
    for (const auto& sink : events_->sinks<IRLYProjectEvents>()) {
        // Made anew for each sink, which gets a pointer it may write through, so that one sink
        // cannot alter what the next one sees.
        RLYITEM record = toRecord(item, changed);
        switch (event) {
            case ProjectData::Event::Added:
                sink->AddedItem(&record);
                break;
            case ProjectData::Event::Changed:
                sink->ChangedItem(&record);
                break;
            case ProjectData::Event::Deleted:
                sink->DeletedItem(&record);
                break;
        }
    }
}

// A key, when given, decides alone: if it is unknown, the name is not tried. That lets WriteItem
// rename an item, with the key finding it and the name field holding the new name.
const ProjectItem* ProjectObject::named(const RLYITEM& record) const {
    const ProjectItem wanted = fromRecord(record);
    if (!wanted.key.empty()) return data_->findByKey(wanted.key);
    return wanted.name.empty() ? nullptr : data_->findByName(record.dwType, wanted.name);
}

HRESULT ProjectObject::EnumItems(uint32_t type, const char16_t* filter, com::IUnknown*,
                                 IRLYEnumItems** result) {
    if (!result) return answer(kDbBadArgument);
    const std::string pattern = text(filter);
    std::vector<ProjectItem> items = data_->items(type);
    std::vector<RLYITEM> records;
    // The records are copies that carry the item's status as it is now; later changes to the
    // project do not show in the enumeration.
    for (const ProjectItem& i : items)
        if (passes(pattern, i)) records.push_back(toRecord(i, data_->status(i.key)));
    *result = new ItemEnumerator(std::move(records));
    return answer(kDbDone);
}

// Kinds 1 and 5 take a comma-separated list, the others a single name or key. `first` receives the
// translation, `second` the request as the project spells it: with an item DIRECT under !00001,
// "direct" and kind 1 give "!00001" and "DIRECT".
HRESULT ProjectObject::Translate(const char16_t* given, char16_t** first, char16_t** second, uint16_t kind) {
    if (!given || !first || !second) return answer(kDbBadArgument);
    *first = *second = nullptr;
    const std::string request = toUtf8(given);
    std::vector<std::string> translated, spelt;
    if (kind == kNamesToKeys || kind == kKeysToAddresses) {
        for (const std::string& entry : rly::SplitList(request, ',')) {
            const ProjectItem* item =
                kind == kNamesToKeys ? data_->findByName(0, entry) : data_->findByKey(entry);
            // One unknown entry fails the whole list, and both results stay null.
            if (!item) return answer(kind == kNamesToKeys ? kDbBadName : kDbBadKey);
            translated.push_back(kind == kNamesToKeys ? item->key : item->config);
            spelt.push_back(kind == kNamesToKeys ? item->name : item->key);
        }
    } else if (kind == 0 || kind == kItemGroup || kind == kItemPoint) {
        // No item name may begin with "!", so the first character settles the direction of the
        // translation.
        const bool isKey = !request.empty() && request[0] == '!';
        const ProjectItem* item = isKey ? data_->findByKey(request) : data_->findByName(kind, request);
        // The type check matters for keys, since findByKey looks among all types while findByName
        // was already given the kind.
        if (!item || (kind && item->type != kind)) return answer(isKey ? kDbBadKey : kDbBadName);
        translated.push_back(isKey ? item->name : item->key);
        spelt.push_back(isKey ? item->key : item->name);
    } else {
        return answer(kDbBadArgument);
    }
    *first = out(rly::JoinList(translated, ','));
    *second = out(rly::JoinList(spelt, ','));
    return answer(kDbDone);
}

HRESULT ProjectObject::GetFilePath(char16_t** path) {
    if (!path) return answer(kDbBadArgument);
    *path = out(data_->path().string());
    return answer(kDbDone);
}

HRESULT ProjectObject::SelectGroup(const char16_t* name) {
    const std::string group = text(name);
    if (group.empty()) {
        selectedGroup_.clear();
        return answer(kDbDone);
    }
    // An unknown group leaves the earlier selection in force. The name is kept in the project's
    // own spelling, whatever case the caller used.
    const ProjectItem* item = data_->findByName(kItemGroup, group);
    if (!item) return answer(kDbBadName);
    selectedGroup_ = item->name;
    return answer(kDbDone);
}

HRESULT ProjectObject::GetSelectedGroup(uint16_t, char16_t** name) {
    if (!name) return answer(kDbBadArgument);
    *name = out(selectedGroup_);
    // The name is set in both cases; the result code tells that no group is selected.
    return answer(selectedGroup_.empty() ? kDbNoName : kDbDone);
}

HRESULT ProjectObject::AddItem(RLYITEM* record) {
    if (!record) return answer(kDbBadArgument);
    if (readOnly_) return answer(kDbReadOnly);
    ProjectItem item = fromRecord(*record);
    const RLYRESULT r = data_->add(item);
    // The caller learns the new key from its own record, which is touched only when the item was
    // added.
    if (r == kDbDone) setField(record->szKey, toUtf16(item.key));
    return answer(r);
}

HRESULT ProjectObject::DeleteItem(RLYITEM* record) {
    if (!record) return answer(kDbBadArgument);
    if (readOnly_) return answer(kDbReadOnly);
    const ProjectItem* item = named(*record);
    // The error names what the caller searched by: the key if the record has one, else the name.
    if (!item) return answer(record->szKey[0] ? kDbBadKey : kDbBadName);
    // The key is copied because remove() takes only a view, and the item that owns the text goes
    // during the call.
    return answer(data_->remove(std::string(item->key)));
}

// Sets either the open status or the item's fields, depending on the flags. If any field flag is
// present, the state flags are ignored.
HRESULT ProjectObject::WriteItem(RLYITEM* record) {
    if (!record) return answer(kDbBadArgument);
    const ProjectItem* item = named(*record);
    if (!item) return answer(record->szKey[0] ? kDbBadKey : kDbBadName);
    const uint32_t flags = record->dwFlags;
    // The open state of a definition is the server's own business, not a
    // change of the project.
    if (!(flags & kItemFieldsChanged) && (flags & kStateSet)) {
        // The full kStateClear mask resets the status to 0; otherwise the low 16 bits become the
        // status. This comes before the read-only check, so a read-only open may set it too.
        data_->setStatus(item->key, (flags & kStateClear) == kStateClear ? 0 : flags & 0xFFFF);
        return answer(kDbDone);
    }
    if (readOnly_) return answer(kDbReadOnly);
    ProjectItem changed = fromRecord(*record);
    // The record may have named the item by name alone, while change() needs the key to find it.
    changed.key = item->key;
    // Without any field flag, all fields are replaced; with some, just those.
    return answer(
        data_->change(changed, flags & kItemFieldsChanged ? flags & kItemFieldsChanged : kItemFieldsChanged));
}

// On success the whole record is overwritten, key and spelling included, so a record holding just
// a name is enough to ask with. On failure it stays as given.
HRESULT ProjectObject::ReadItem(RLYITEM* record) {
    if (!record) return answer(kDbBadArgument);
    const ProjectItem* item = named(*record);
    if (!item) return answer(record->szKey[0] ? kDbBadKey : kDbBadName);
    *record = toRecord(*item, data_->status(item->key));
    return answer(kDbDone);
}

HRESULT ProjectObject::GetHandle(uint16_t* handle) {
    if (!handle) return answer(kDbBadArgument);
    *handle = handle_;
    return answer(kDbDone);
}

HRESULT ProjectObject::CheckName(RLYITEM* record) {
    if (!record) return answer(kDbBadArgument);
    // Only the type and name of the record are used. Nothing is reserved: a later AddItem can
    // still be refused if the name has been taken since.
    return answer(data_->checkName(record->dwType, toUtf8(fieldText(record->szName))));
}

HRESULT ProjectObject::GetAccessFlags(uint32_t* flags) {
    if (!flags) return answer(kDbBadArgument);
    *flags = readOnly_ ? 0x2 : 0;
    return answer(kDbDone);
}

// 0: how many other opens the project has (0 while only the caller has it
// open); 1: how many PLC definitions it holds.
HRESULT ProjectObject::GetConfig(uint16_t index, uint32_t* value) {
    if (!value) return answer(kDbBadArgument);
    // Each open listens from its constructor to its destructor, so the count includes this one and
    // subtracting 1 cannot wrap: three opens give 2.
    switch (index) {
        case 0:
            *value = static_cast<uint32_t>(data_->listenerCount() - 1);
            return answer(kDbDone);
        case 1:
            *value = static_cast<uint32_t>(data_->items(kItemDevice).size());
            return answer(kDbDone);
        default:
            return answer(kDbBadArgument);
    }
}

}  // namespace middleware
