/*
 * Connects the middleware's interfaces to the remoting layer, so that a caller can use a remote
 * object through the same interface as a local one. For each interface a proxy class overrides the
 * methods, and each override passes a pointer to the interface method and its arguments, in
 * declared order, to invoke and returns what that returns. registerAll then ties each proxy to the
 * list of its interface's methods. A method therefore stands in three places that have to agree:
 * the interface, the proxy and the registration. The proxies add no fields or checks of their own;
 * registerRemoteInterfaces is the entry point for the rest of the program.
 */
#include "protocol/Remoting.h"

#include <mutex>

#include "platform/com/remote/InterfaceRegistry.h"
#include "protocol/IRLYCategoryManager.h"
#include "protocol/IRLYComms.h"
#include "protocol/IRLYConfig.h"
#include "protocol/IRLYData.h"
#include "protocol/IRLYDbms.h"
#include "protocol/IRLYItemFactory.h"
#include "protocol/IRLYProjectEvents.h"
#include "protocol/IRLYStatistics.h"

namespace middleware {
namespace {

using platform::com::IUnknown;
using platform::com::remote::registerLaterInterface;
using platform::com::remote::registerRemoteInterface;
using platform::com::remote::RemoteProxy;

// Three of the methods hand back an open project as an IRLYProject, the interface for which
// ProjectProxy is registered below. The inherited constructors are all this class needs, since it
// holds nothing beyond its base.
class DbmsProxy final : public RemoteProxy<IRLYDbms> {
public:
    using RemoteProxy::RemoteProxy;
    // Interface pointers go both ways here: the caller's storage goes in and the project comes
    // out. The storage is the caller's own object, so the server's use of it is a call in the
    // opposite direction.
    HRESULT OpenStorage(IUnknown* storage, const char16_t* name, uint16_t mode, IRLYProject** out) override {
        return invoke(&IRLYDbms::OpenStorage, storage, name, mode, out);
    }
    HRESULT OpenFile(const char16_t* path, uint16_t mode, IRLYProject** out) override {
        return invoke(&IRLYDbms::OpenFile, path, mode, out);
    }
    HRESULT NewProject(IRLYProject** out) override { return invoke(&IRLYDbms::NewProject, out); }
    // The handle is the one IRLYProject::GetHandle reports, which lets a caller that kept only the
    // number get back to the open project.
    HRESULT GetProject(uint16_t handle, IRLYProject** out) override {
        return invoke(&IRLYDbms::GetProject, handle, out);
    }
    HRESULT SaveToStorage(uint16_t handle, IUnknown* storage, const char16_t* name) override {
        return invoke(&IRLYDbms::SaveToStorage, handle, storage, name);
    }
    HRESULT GetSystemConfig(uint32_t kind, uint32_t* value) override {
        return invoke(&IRLYDbms::GetSystemConfig, kind, value);
    }
    HRESULT SaveAs(uint16_t handle, const char16_t* path) override {
        return invoke(&IRLYDbms::SaveAs, handle, path);
    }
};

// Several methods share one signature, for instance the five that take just an RLYITEM. Naming the
// wrong member pointer in one of them would still compile and would run another operation, such as
// a delete for a read, so each pointer has to name the method it stands in.
class ProjectProxy final : public RemoteProxy<IRLYProject> {
public:
    using RemoteProxy::RemoteProxy;
    HRESULT EnumItems(uint32_t type, const char16_t* filter, IUnknown* reserved,
                      IRLYEnumItems** out) override {
        return invoke(&IRLYProject::EnumItems, type, filter, reserved, out);
    }
    // first and second have the same type, so the compiler would not notice a swap: the
    // translation would arrive where the caller expects its own text. Note that kind comes last,
    // after the outputs.
    HRESULT Translate(const char16_t* text, char16_t** first, char16_t** second, uint16_t kind) override {
        return invoke(&IRLYProject::Translate, text, first, second, kind);
    }
    HRESULT GetFilePath(char16_t** path) override { return invoke(&IRLYProject::GetFilePath, path); }
    HRESULT SelectGroup(const char16_t* name) override { return invoke(&IRLYProject::SelectGroup, name); }
    HRESULT GetSelectedGroup(uint16_t flags, char16_t** name) override {
        return invoke(&IRLYProject::GetSelectedGroup, flags, name);
    }
    HRESULT AddItem(RLYITEM* item) override { return invoke(&IRLYProject::AddItem, item); }
    HRESULT DeleteItem(RLYITEM* item) override { return invoke(&IRLYProject::DeleteItem, item); }
    HRESULT WriteItem(RLYITEM* item) override { return invoke(&IRLYProject::WriteItem, item); }
    // The record is input and output at once: the caller puts the key or name into it before the
    // call, and the item found is read from the same record afterwards.
    HRESULT ReadItem(RLYITEM* item) override { return invoke(&IRLYProject::ReadItem, item); }
    HRESULT GetHandle(uint16_t* handle) override { return invoke(&IRLYProject::GetHandle, handle); }
    HRESULT CheckName(RLYITEM* item) override { return invoke(&IRLYProject::CheckName, item); }
    HRESULT GetAccessFlags(uint32_t* flags) override { return invoke(&IRLYProject::GetAccessFlags, flags); }
    HRESULT GetConfig(uint16_t index, uint32_t* value) override {
        return invoke(&IRLYProject::GetConfig, index, value);
    }
};

// A caller walks the items by repeated calls, each filling one record, so item needs room for just
// one. The end is S_FALSE, which is a success code too; a loop that tests only for failure would
// not stop there.
class EnumItemsProxy final : public RemoteProxy<IRLYEnumItems> {
public:
    using RemoteProxy::RemoteProxy;
    HRESULT Next(uint32_t count, RLYITEM* item, uint32_t* fetched) override {
        return invoke(&IRLYEnumItems::Next, count, item, fetched);
    }
};

// Calls here run from the project database to the client: the client library implements the sink,
// and the database reports through it. The three methods have the same signature, so only the
// member pointer tells an addition from a change or a deletion.
class ProjectEventsProxy final : public RemoteProxy<IRLYProjectEvents> {
public:
    using RemoteProxy::RemoteProxy;
    HRESULT AddedItem(RLYITEM* item) override { return invoke(&IRLYProjectEvents::AddedItem, item); }
    HRESULT ChangedItem(RLYITEM* item) override { return invoke(&IRLYProjectEvents::ChangedItem, item); }
    HRESULT DeletedItem(RLYITEM* item) override { return invoke(&IRLYProjectEvents::DeletedItem, item); }
};

// The result of each of these calls is not known until the user closes the dialog, which may take
// any length of time. For that reason registerAll enters this interface through
// registerLaterInterface, unlike the others.
class ConfigProxy final : public RemoteProxy<IRLYConfig> {
public:
    using RemoteProxy::RemoteProxy;
    // devices and networks are both plain text pointers. Their order has to match the interface,
    // as swapped lists would compile and offer network types as devices. The same holds for the
    // three other methods that take both lists.
    HRESULT ConfigureProject(IRLYProject* project, uint16_t flags, const char16_t* devices,
                             const char16_t* networks) override {
        return invoke(&IRLYConfig::ConfigureProject, project, flags, devices, networks);
    }
    HRESULT ConfigurePLC(IRLYProject* project, uint32_t mode, const char16_t* devices,
                         const char16_t* networks, RLYITEM* item) override {
        return invoke(&IRLYConfig::ConfigurePLC, project, mode, devices, networks, item);
    }
    HRESULT RenameItem(IRLYProject* project, RLYITEM* item) override {
        return invoke(&IRLYConfig::RenameItem, project, item);
    }
    HRESULT EditPoint(IRLYProject* project, uint32_t mode, RLYITEM* item) override {
        return invoke(&IRLYConfig::EditPoint, project, mode, item);
    }
    HRESULT EditGroup(IRLYProject* project, uint32_t mode, RLYITEM* item) override {
        return invoke(&IRLYConfig::EditGroup, project, mode, item);
    }
    HRESULT SelectPoints(IRLYProject* project, char16_t** points) override {
        return invoke(&IRLYConfig::SelectPoints, project, points);
    }
    HRESULT ConfigureDeviceProject(IRLYProject* project, uint16_t flags, const char16_t* devices,
                                   const char16_t* networks) override {
        return invoke(&IRLYConfig::ConfigureDeviceProject, project, flags, devices, networks);
    }
    HRESULT ConfigureDevice(IRLYProject* project, uint32_t mode, const char16_t* devices,
                            const char16_t* networks, RLYITEM* item) override {
        return invoke(&IRLYConfig::ConfigureDevice, project, mode, devices, networks, item);
    }
};

// Most results of this interface do not come back from the call itself. The return value tells
// whether the server took the request, and the outcome follows through the callback given to
// RegisterCallback, marked with the request's info. A caller therefore registers its callback
// before it sends commands, reads, writes or transfers.
class CommsProxy final : public RemoteProxy<IRLYComms> {
public:
    using RemoteProxy::RemoteProxy;
    HRESULT OpenPLC(const char16_t* config, uint16_t mode, uint16_t* handle, uint32_t* scratch) override {
        return invoke(&IRLYComms::OpenPLC, config, mode, handle, scratch);
    }
    HRESULT ClosePLC(uint16_t handle) override { return invoke(&IRLYComms::ClosePLC, handle); }
    // handle and command are both 16-bit numbers, so their order is not checked by the compiler.
    // The block is a span and carries its own length; an empty one is valid for commands without
    // parameters.
    HRESULT SendCommand(uint16_t handle, uint16_t command, std::span<const uint8_t> block,
                        RLYCALLBACKINFO* info) override {
        return invoke(&IRLYComms::SendCommand, handle, command, block, info);
    }
    // The callback is an object of the client, which the server calls later; those calls are the
    // ones ServerCallbackProxy stands for. base belongs to the same client, because an address
    // written for one client's mapping of the shared memory means nothing in another's.
    HRESULT RegisterCallback(IRLYServerCallback* callback, uint32_t base) override {
        return invoke(&IRLYComms::RegisterCallback, callback, base);
    }
    // One call serves for reading and for changing: with an empty newConfig and a newMode of 0
    // nothing is changed and only the old values come back. The mode has 32 bits here, but 16 in
    // OpenPLC.
    HRESULT OnlineConfig(uint16_t handle, const char16_t* newConfig, char16_t** oldConfig, uint32_t newMode,
                         uint32_t* oldMode) override {
        return invoke(&IRLYComms::OnlineConfig, handle, newConfig, oldConfig, newMode, oldMode);
    }
    // Each PointEntry is written by its Codec as two wide texts followed by hProject and hPLC, and
    // read in that same order. The texts go out through c_str(), so one with a NUL inside is cut
    // there. timing applies to all points of the call; points that need another interval need a
    // call of their own.
    HRESULT GetData(std::span<const PointEntry> points, const DataTiming& timing,
                    RLYCALLBACKINFO* info) override {
        return invoke(&IRLYComms::GetData, points, timing, info);
    }
    HRESULT StopData(uint32_t what) override { return invoke(&IRLYComms::StopData, what); }
    // The value bytes begin with their 32-bit data type, so four bytes come before the first
    // element. A single element of type 3, for example, which elementBytes sizes at 4, makes a
    // span of 8 bytes.
    HRESULT SetData(std::span<const PointEntry> points, std::span<const uint8_t> value,
                    RLYCALLBACKINFO* info) override {
        return invoke(&IRLYComms::SetData, points, value, info);
    }
    // info and copies have the same type but receive different replies, progress words and
    // uploaded bytes. Swapped, they would compile and each kind of reply would reach the wrong
    // receiver.
    HRESULT StartTransfer(uint16_t handle, uint16_t command, std::span<const uint8_t> block,
                          RLYCALLBACKINFO* info, RLYCALLBACKINFO* copies) override {
        return invoke(&IRLYComms::StartTransfer, handle, command, block, info, copies);
    }
};

// RegisterTypes comes before EnumTypes in use, since EnumTypes works on a list that has been
// registered. accepted and echoed are again two outputs of one type, told apart by position alone.
class DataProxy final : public RemoteProxy<IRLYData> {
public:
    using RemoteProxy::RemoteProxy;
    HRESULT RegisterTypes(uint32_t kind, const char16_t* list, char16_t** accepted,
                          char16_t** echoed) override {
        return invoke(&IRLYData::RegisterTypes, kind, list, accepted, echoed);
    }
    // Whether the address text or its parts are the input depends on the record's contents, so the
    // one record serves in both directions. A caller that reuses a record to build a new text has
    // to empty the old text first, or the call splits it instead.
    HRESULT MakeOrSplitAddress(PhysicalAddressRecord* record) override {
        return invoke(&IRLYData::MakeOrSplitAddress, record);
    }
    HRESULT EnumTypes(uint32_t kind, const char16_t* list, IRLYEnumItemInfo** out) override {
        return invoke(&IRLYData::EnumTypes, kind, list, out);
    }
};

// The server's side of the reply path: it calls these methods to reach the callback object that a
// client registered. They return the receiver's int32_t answer where the other proxies return an
// HRESULT.
class ServerCallbackProxy final : public RemoteProxy<IRLYServerCallback> {
public:
    using RemoteProxy::RemoteProxy;
    int32_t Reply(RLYCALLBACKINFO* info, uint32_t value) override {
        return invoke(&IRLYServerCallback::Reply, info, value);
    }
    // The three spans run in parallel: entry i of values belongs to infos[i], and its answer goes
    // to results[i]. They need equal lengths, and results has to be storage of the caller, as it
    // is written to.
    int32_t ReplyList(std::span<RLYCALLBACKINFO* const> infos, std::span<const uint32_t> values,
                      std::span<int32_t> results) override {
        return invoke(&IRLYServerCallback::ReplyList, infos, values, results);
    }
};

// state is read and written by each check. The definitions of one project have to be checked with
// the same variable, starting at 0, and another project needs a fresh one.
class ItemFactoryProxy final : public RemoteProxy<IRLYItemFactory> {
public:
    using RemoteProxy::RemoteProxy;
    HRESULT CheckConfiguration(uint32_t* state, const char16_t* config) override {
        return invoke(&IRLYItemFactory::CheckConfiguration, state, config);
    }
    // context is the caller's own IRLYData, an object already obtained from the middleware and
    // passed back as an argument.
    HRESULT CreateItem(IRLYData* context, const char16_t* config, IRLYItem** out) override {
        return invoke(&IRLYItemFactory::CreateItem, context, config, out);
    }
};

// The UnusedN methods are forwarded like the rest although they answer E_NOTIMPL. They are pure
// virtual in the interface, so without an override this class would be abstract and could not be
// created.
class ItemProxy final : public RemoteProxy<IRLYItem> {
public:
    using RemoteProxy::RemoteProxy;
    HRESULT EnumInfo(uint32_t kind, const char16_t* filter, IRLYEnumItemInfo** out) override {
        return invoke(&IRLYItem::EnumInfo, kind, filter, out);
    }
    HRESULT GetConfiguration(char16_t** config) override {
        return invoke(&IRLYItem::GetConfiguration, config);
    }
    HRESULT Unused5() override { return invoke(&IRLYItem::Unused5); }
    HRESULT SetDeviceType(RLYITEMINFO* record) override { return invoke(&IRLYItem::SetDeviceType, record); }
    HRESULT Unused7() override { return invoke(&IRLYItem::Unused7); }
    HRESULT GetInfo(RLYITEMINFO* record) override { return invoke(&IRLYItem::GetInfo, record); }
    HRESULT Unused9() override { return invoke(&IRLYItem::Unused9); }
    HRESULT Unused10() override { return invoke(&IRLYItem::Unused10); }
    // The record carries the location in and the device's own form of it back in szAnswer, so its
    // contents are changed by a check.
    HRESULT CheckLocation(uint32_t flags, RLYLOCATIONINFO* record) override {
        return invoke(&IRLYItem::CheckLocation, flags, record);
    }
    HRESULT ValidateCommand(uint16_t command, uint32_t flags, uint32_t* detail) override {
        return invoke(&IRLYItem::ValidateCommand, command, flags, detail);
    }
    HRESULT Unused13() override { return invoke(&IRLYItem::Unused13); }
    HRESULT Unused14() override { return invoke(&IRLYItem::Unused14); }
    HRESULT Unused15() override { return invoke(&IRLYItem::Unused15); }
    HRESULT ParseAddress(PhysicalAddressRecord* record) override {
        return invoke(&IRLYItem::ParseAddress, record);
    }
};

// Serves two sources, as IRLYItem::EnumInfo and IRLYData::EnumTypes both return this interface. It
// differs from EnumItemsProxy in its record, RLYITEMINFO instead of RLYITEM.
class EnumItemInfoProxy final : public RemoteProxy<IRLYEnumItemInfo> {
public:
    using RemoteProxy::RemoteProxy;
    HRESULT Next(uint32_t count, RLYITEMINFO* entry, uint32_t* fetched) override {
        return invoke(&IRLYEnumItemInfo::Next, count, entry, fetched);
    }
};

// All five methods take a path and return one text, so a wrong member pointer would compile and
// answer with, say, the description in place of the name.
class CategoryManagerProxy final : public RemoteProxy<IRLYCategoryManager> {
public:
    using RemoteProxy::RemoteProxy;
    HRESULT EnumChildren(const char16_t* path, char16_t** names) override {
        return invoke(&IRLYCategoryManager::EnumChildren, path, names);
    }
    HRESULT GetName(const char16_t* path, char16_t** name) override {
        return invoke(&IRLYCategoryManager::GetName, path, name);
    }
    HRESULT GetDescription(const char16_t* path, char16_t** description) override {
        return invoke(&IRLYCategoryManager::GetDescription, path, description);
    }
    HRESULT GetClassId(const char16_t* path, char16_t** classId) override {
        return invoke(&IRLYCategoryManager::GetClassId, path, classId);
    }
    HRESULT FindCategory(const char16_t* path, char16_t** name) override {
        return invoke(&IRLYCategoryManager::FindCategory, path, name);
    }
};

// The current figures and the running totals come in one record. The difference between two calls
// gives the activity in between for the totals, for example commands going from 100 to 130 for 30
// sent.
class StatisticsProxy final : public RemoteProxy<IRLYStatistics> {
public:
    using RemoteProxy::RemoteProxy;
    HRESULT GetCounters(ServerCounters* counters) override {
        return invoke(&IRLYStatistics::GetCounters, counters);
    }
};

// Every list names the methods in the slot order of the interface, starting at slot 3. A new proxy
// also needs its entry here: the program compiles without one, but the interface is then not
// registered by this function.
void registerAll() {
    registerRemoteInterface<DbmsProxy, &IRLYDbms::OpenStorage, &IRLYDbms::OpenFile, &IRLYDbms::NewProject,
                            &IRLYDbms::GetProject, &IRLYDbms::SaveToStorage, &IRLYDbms::GetSystemConfig,
                            &IRLYDbms::SaveAs>();
    registerRemoteInterface<ProjectProxy, &IRLYProject::EnumItems, &IRLYProject::Translate,
                            &IRLYProject::GetFilePath, &IRLYProject::SelectGroup,
                            &IRLYProject::GetSelectedGroup, &IRLYProject::AddItem, &IRLYProject::DeleteItem,
                            &IRLYProject::WriteItem, &IRLYProject::ReadItem, &IRLYProject::GetHandle,
                            &IRLYProject::CheckName, &IRLYProject::GetAccessFlags, &IRLYProject::GetConfig>();
    registerRemoteInterface<EnumItemsProxy, &IRLYEnumItems::Next>();
    registerRemoteInterface<ProjectEventsProxy, &IRLYProjectEvents::AddedItem,
                            &IRLYProjectEvents::ChangedItem, &IRLYProjectEvents::DeletedItem>();
    // Each shows a dialog, answered when its user closes it: entered as
    // answered later, so that the server serves its other clients meanwhile.
    registerLaterInterface<ConfigProxy, &IRLYConfig::ConfigureProject, &IRLYConfig::ConfigurePLC,
                           &IRLYConfig::RenameItem, &IRLYConfig::EditPoint, &IRLYConfig::EditGroup,
                           &IRLYConfig::SelectPoints, &IRLYConfig::ConfigureDeviceProject,
                           &IRLYConfig::ConfigureDevice>();
    registerRemoteInterface<CommsProxy, &IRLYComms::OpenPLC, &IRLYComms::ClosePLC, &IRLYComms::SendCommand,
                            &IRLYComms::RegisterCallback, &IRLYComms::OnlineConfig, &IRLYComms::GetData,
                            &IRLYComms::StopData, &IRLYComms::SetData, &IRLYComms::StartTransfer>();
    registerRemoteInterface<DataProxy, &IRLYData::RegisterTypes, &IRLYData::MakeOrSplitAddress,
                            &IRLYData::EnumTypes>();
    registerRemoteInterface<ServerCallbackProxy, &IRLYServerCallback::Reply,
                            &IRLYServerCallback::ReplyList>();
    registerRemoteInterface<ItemFactoryProxy, &IRLYItemFactory::CheckConfiguration,
                            &IRLYItemFactory::CreateItem>();
    // The unused slots are listed in their places: Unused5 stands third, after slots 3 and 4, so
    // that SetDeviceType keeps its position as slot 6.
    registerRemoteInterface<ItemProxy, &IRLYItem::EnumInfo, &IRLYItem::GetConfiguration, &IRLYItem::Unused5,
                            &IRLYItem::SetDeviceType, &IRLYItem::Unused7, &IRLYItem::GetInfo,
                            &IRLYItem::Unused9, &IRLYItem::Unused10, &IRLYItem::CheckLocation,
                            &IRLYItem::ValidateCommand, &IRLYItem::Unused13, &IRLYItem::Unused14,
                            &IRLYItem::Unused15, &IRLYItem::ParseAddress>();
    registerRemoteInterface<EnumItemInfoProxy, &IRLYEnumItemInfo::Next>();
    registerRemoteInterface<CategoryManagerProxy, &IRLYCategoryManager::EnumChildren,
                            &IRLYCategoryManager::GetName, &IRLYCategoryManager::GetDescription,
                            &IRLYCategoryManager::GetClassId, &IRLYCategoryManager::FindCategory>();
    registerRemoteInterface<StatisticsProxy, &IRLYStatistics::GetCounters>();
}

}  // namespace

// May be called more than once and from several threads. The first call registers, and a call that
// arrives meanwhile waits until that is done, so on return the interfaces are registered. If
// registerAll throws, the flag stays unset and the next call runs it again from the start.
void registerRemoteInterfaces() {
    static std::once_flag once;
    std::call_once(once, registerAll);
}

}  // namespace middleware
