/*
 * Keeps the tables of one open project's items and the connection that feeds them. A project event
 * reaches AddItem, ChangeItem or DeleteItem through the sink, whose owner is this record between
 * Connect and Close. The key map owns the items; the name map and the open map hold plain pointers
 * into it, so an item has to leave those two before its key entry goes. Opening and dropping a PLC
 * only move a handle in and out of the open map and the item's hPLC, and the item itself stays.
 */
#include "frame/OpenProject.h"

#include "common/trace/Trace.h"
#include "frame/FrameShared.h"
#include "frame/ProjectEvents.h"
#include "frame/RlyapiApp.h"
#include "platform/com/IConnectionPointContainer.h"
#include "platform/com/remote/Connection.h"
#include "platform/queue/MessageQueue.h"
#include "platform/text/Text.h"
#include "protocol/IRLYProjectEvents.h"

namespace {

namespace com = platform::com;
using middleware::fieldText;
using platform::text::toUtf16;
using platform::text::toUtf8;

bool isKey(const std::string& text) {
    return !text.empty() && text[0] == '!';
}

// Groups and points are not kept in the tables; events about them are traced and then ignored.
bool otherKind(const RLYITEM& item) {
    return item.dwType == middleware::kItemGroup || item.dwType == middleware::kItemPoint;
}

}  // namespace

COpenProject::COpenProject(com::ComPtr<middleware::IRLYProject> project, uint16_t number)
    : hProject(number), spProject(std::move(project)) {}

// Defined here because the header only declares CProjectEvents, and releasing spEvents needs the
// full type.
COpenProject::~COpenProject() = default;

// Null when there is no project object or it offers no connection points; callers then go on
// without events.
com::ComPtr<com::IConnectionPoint> COpenProject::EventPoint() const {
    com::ComPtr<com::IConnectionPointContainer> container;
    com::ComPtr<com::IConnectionPoint> point;
    if (spProject && com::succeeded(spProject.as(container)))
        container->FindConnectionPoint(middleware::IRLYProjectEvents::iid, point.put());
    return point;
}

void COpenProject::Connect(RLYPROJECTPROC proc, intptr_t value) {
    rly::TraceSystem("COpenProject::Initialise[%08X]\n", rlyapi::TraceAddress(this));
    lpfnProjectProc = proc;
    lParam = value;
    // The procedure's calls come through this thread's queue.
    if (proc) platform::queue::MessageQueue::current();
    // The sink is given the id of the connecting thread, whose queue was made just above when
    // there is a procedure to call.
    spEvents = com::ComPtr<CProjectEvents>::adopt(new CProjectEvents(platform::queue::currentThreadId()));
    spEvents->SetOwner(this);
    if (const auto point = EventPoint()) {
        const com::remote::HandOverToAnyThread anyThread;
        point->Advise(static_cast<middleware::IRLYProjectEvents*>(spEvents.get()), &dwCookie);
    }
}

// The sink lets the record go first: an event that comes on meanwhile finds
// no tables to change.
void COpenProject::Close() {
    rly::TraceSystem("COpenProject::Close[%08X]\n", rlyapi::TraceAddress(this));
    if (spEvents) spEvents->SetOwner(nullptr);
    // A cookie of 0 means that no connection was made, so there is nothing to undo.
    if (dwCookie)
        if (const auto point = EventPoint()) point->Unadvise(dwCookie);
    // The record must have been made with new, and the caller may not touch it after this call.
    delete this;
}

std::function<void()> COpenProject::Callback(const std::string& key) const {
    rly::TraceSystem("COpenProject::Callback[%08X](%s)\n", rlyapi::TraceAddress(this), key.c_str());
    // Procedure, value and key are captured by copy; without a procedure the returned function
    // does nothing.
    return [proc = lpfnProjectProc, value = lParam, key] {
        if (proc) proc(key.c_str(), value);
    };
}

// An item heard of again keeps its record, and with it its open state.
void COpenProject::Enter(const std::string& key, const std::string& name, const std::string& config) {
    auto& slot = mapByKey[key];
    if (!slot) {
        slot = std::make_unique<CProjectItem>();
        slot->strKey = key;
    } else {
        // The old name is found by item, before strName changes: key "!1" entered as "A" and then
        // as "B" loses "A", which would otherwise still lead to it. The item keeps its address, so
        // pointers in mapOpen stay good.
        std::erase_if(mapByName, [&](const auto& e) { return e.second == slot.get(); });
    }
    slot->strName = name;
    slot->strConfig = config;
    // If two items share a name, the one entered last is found by it.
    mapByName[name] = slot.get();
}

void COpenProject::AddItem(const RLYITEM& item) {
    const std::string key = toUtf8(fieldText(item.szKey));
    rly::TraceSystem("COpenProject::AddItem[%s]\n", key.c_str());
    if (otherKind(item)) return;
    Enter(key, toUtf8(fieldText(item.szName)), toUtf8(fieldText(item.szConfig)));
}

void COpenProject::ChangeItem(const RLYITEM& item) {
    const std::string key = toUtf8(fieldText(item.szKey));
    rly::TraceSystem("COpenProject::ChangeItem[%s]\n", key.c_str());
    if (otherKind(item)) return;
    const auto it = mapByKey.find(key);
    // A change to an item the tables do not know enters it whole, whatever its change flags say.
    if (it == mapByKey.end()) {
        AddItem(item);
        return;
    }
    CProjectItem& record = *it->second;
    // Only fields flagged as changed are taken over; the others in the event are not looked at.
    if (item.dwFlags & middleware::kItemNameChanged) {
        const std::string name = toUtf8(fieldText(item.szName));
        if (name != record.strName) {
            // The old name is the map key to remove, so this has to come before strName is
            // overwritten.
            mapByName.erase(record.strName);
            record.strName = name;
            mapByName[name] = &record;
        }
    }
    if (item.dwFlags & middleware::kItemConfigChanged) record.strConfig = toUtf8(fieldText(item.szConfig));
}

void COpenProject::DeleteItem(const RLYITEM& item) {
    const std::string key = toUtf8(fieldText(item.szKey));
    rly::TraceSystem("COpenProject::DeleteItem[%s]\n", key.c_str());
    if (otherKind(item)) return;
    const auto it = mapByKey.find(key);
    if (it == mapByKey.end()) return;
    mapByName.erase(it->second->strName);
    // Handles of the item go before the item does, or mapOpen would keep a pointer to freed
    // memory. GetDevice answers null for them from then on.
    std::erase_if(mapOpen, [&](const auto& e) { return e.second == it->second.get(); });
    mapByKey.erase(it);
}

// A text starting with "!" is looked up as a key only, with no second try by name. The pointer
// belongs to mapByKey and lasts until the item is deleted.
CProjectItem* COpenProject::FindDevice(const std::string& nameOrKey) {
    if (isKey(nameOrKey)) {
        if (const auto it = mapByKey.find(nameOrKey); it != mapByKey.end()) return it->second.get();
    } else if (const auto it = mapByName.find(nameOrKey); it != mapByName.end()) {
        return it->second;
    }
    return nullptr;
}

bool COpenProject::ReadDefinition(middleware::IRLYProject& project, const std::string& nameOrKey,
                                  RLYITEM& item) {
    rly::TraceSystem("COpenProject::GetDevice[%s]\n", nameOrKey.c_str());
    item = RLYITEM{};
    item.dwType = middleware::kItemDevice;
    // Just one of the two fields is filled, the other staying empty from the reset above, so the
    // item is asked for either by key or by name.
    if (isKey(nameOrKey))
        middleware::setField(item.szKey, toUtf16(nameOrKey));
    else
        middleware::setField(item.szName, toUtf16(nameOrKey));
    return !RLY_FAILED(CRlyapiApp::MapServerResult(project.ReadItem(&item)));
}

CProjectItem* COpenProject::GetDevice(uint16_t hPLC) {
    const auto it = mapOpen.find(hPLC);
    return it == mapOpen.end() ? nullptr : it->second;
}

// The definition may be a copy from outside the tables, so the handle is tied to the table's own
// item of the same key, never to the argument.
void COpenProject::OpenDevice(uint16_t hPLC, const CProjectItem& definition, uint32_t mode) {
    rly::TraceSystem("COpenProject::OpenDevice[%08X](%d, %s)\n", rlyapi::TraceAddress(this), hPLC,
                     definition.strKey.c_str());
    if (!mapByKey.contains(definition.strKey))
        Enter(definition.strKey, definition.strName, definition.strConfig);
    CProjectItem& item = *mapByKey[definition.strKey];
    mapOpen[hPLC] = &item;
    item.hPLC = hPLC;
    item.nMode = static_cast<int32_t>(mode);
}

std::string COpenProject::DropDevice(uint16_t hPLC) {
    rly::TraceSystem("COpenProject::CloseDevice[%08X](%d)\n", rlyapi::TraceAddress(this), hPLC);
    const auto it = mapOpen.find(hPLC);
    if (it == mapOpen.end()) return {};
    // A handle of 0 marks the item as not open; nMode keeps its last value.
    it->second->hPLC = 0;
    std::string key = it->second->strKey;
    mapOpen.erase(it);
    return key;
}

// Items are entered anew here instead of sharing pointers, because the other record owns its own
// and frees them when it goes. Handle and mode are then copied over.
void COpenProject::TakeOpenDevices(const COpenProject& other) {
    for (const auto& [hPLC, item] : other.mapOpen) {
        Enter(item->strKey, item->strName, item->strConfig);
        CProjectItem& taken = *mapByKey[item->strKey];
        taken.hPLC = hPLC;
        taken.nMode = item->nMode;
        mapOpen[hPLC] = &taken;
    }
}

std::vector<uint16_t> COpenProject::OpenHandles() const {
    std::vector<uint16_t> handles;
    for (const auto& [h, item] : mapOpen) handles.push_back(h);
    return handles;
}
