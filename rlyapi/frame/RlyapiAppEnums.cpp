// CRlyapiApp: the implementations of the enumeration exports.

#include <cstring>

#include "common/config/ConfigString.h"
#include "common/trace/Trace.h"
#include "frame/DeviceComponents.h"
#include "frame/FrameShared.h"
#include "frame/LibraryResults.h"
#include "frame/RlyapiApp.h"
#include "frame/TextOut.h"

namespace {

namespace com = platform::com;
using rlyapi::ItemText;
using rlyapi::kBadAddress;
using rlyapi::kBadArgument;
using rlyapi::kBadPlc;
using rlyapi::kDbDone;
using rlyapi::kInitFail;
using rlyapi::kNoProject;
using rlyapi::kNoProjectObject;
using rlyapi::kNoServer;
using rlyapi::kProjectMissing;
using rlyapi::kStopped;
using rlyapi::Wide;

// EnumPoints answers with this when its procedure stops it, where EnumPLCs and walk answer
// kStopped. The severity is RLY_SUCCESS, so a caller that tests for failure does not take a
// stopped enumeration for an error.
constexpr RLYRESULT kPointsStopped = RLY_RESULT(RLY_SUCCESS, RLY_C_DBMS, RLY_S_STOPPED);
constexpr RLYRESULT kError = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_ERROR);
constexpr RLYRESULT kNoPlcName = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_NO_PLC);
constexpr RLYRESULT kNoDeviceGiven = RLY_RESULT(RLY_ERROR, RLY_C_MANAGER, RLY_E_INVALID_PLC);

// The two kinds of item EnumPoints can ask the project for; the filter decides between them.
constexpr uint32_t kGroups = 2;
constexpr uint32_t kPoints = 3;
// Bits of RLYEnumDeviceData's flags, one of which must be set.
constexpr uint16_t kDeviceDataFlags = 0x7;
// The limit on the location given to EnumModifiers: 47 characters pass, 48 are refused with
// kBadAddress before anything is copied.
constexpr std::size_t kLocationRoom = 48;

// Walks an enumerator of information records, handing each to `call` (the
// caller's procedure, when there is one): 0x8007 when the procedure threw
// (with the error line `failure` when given), 0x0003 when it answered 0,
// else `done`.
template <typename Call>
RLYRESULT walk(middleware::IRLYEnumItemInfo* entries, bool withProcedure, Call call, RLYRESULT done,
               const char* failure = nullptr) {
    RLYITEMINFO entry{};
    uint32_t fetched = 0;
    // A null enumerator gives `done` without a call. Otherwise the loop runs until Next answers
    // something other than S_OK with exactly one record, so a failing fetch ends the walk just as
    // the end of the list does.
    while (entries && entries->Next(1, &entry, &fetched) == com::S_OK && fetched == 1) {
        // The entries are still read to the end without a procedure. The callers' lambdas call
        // their procedure untested and depend on this line to keep a null one from being called.
        if (!withProcedure) continue;
        try {
            // Only 0 stops the walk here, while EnumPLCs and EnumPoints go on for 1 alone. A
            // procedure that answers 2 therefore continues here and stops there.
            if (call(entry) == 0) return kStopped;
        } catch (...) {
            // The text goes through "%s" so that a percent sign in it is not read as a format. The
            // catch also covers the text conversions, as these run inside `call`.
            if (failure) rly::TraceError("%s", failure);
            return kInitFail;
        }
    }
    return done;
}

// The text is returned by value, and the lambdas pass its c_str() straight on. That pointer lives
// only until the procedure returns, so a client must copy what it wants to keep.
std::string nameOf(const RLYITEMINFO& e) {
    return rlyapi::Narrow(middleware::fieldText(e.szName));
}

std::string descriptionOf(const RLYITEMINFO& e) {
    return rlyapi::Narrow(middleware::fieldText(e.szDescription));
}

// The device-type record a client builds to name a device type.
RLYITEMINFO deviceTypeRecord(uint32_t kind, const std::string& name) {
    // Zeroed first, so the fields not set below go out as zero. Class and group are both "DEV",
    // matching the DEV/DEV entry that ComponentByDevice writes when it names the same type in a
    // configuration string.
    RLYITEMINFO record{};
    record.dwKind = kind;
    middleware::setField(record.szClass, u"DEV");
    middleware::setField(record.szGroup, u"DEV");
    middleware::setField(record.szName, Wide(name.c_str()));
    record.dwFlags = middleware::kInfoDeviceTypeRecord;
    return record;
}

}  // namespace

// The component of a device named by a configuration string ("[" first) or a
// device type name; false when none can be had and the result is set.
bool CRlyapiApp::ComponentByDevice(const char* lpszDevice, uint32_t recordKind, DeviceLookup lookup,
                                   com::ComPtr<middleware::IRLYItem>& component, RLYRESULT& result) {
    const std::string device = lpszDevice ? lpszDevice : "";
    if (!device.empty() && device[0] == '[') {
        // NewForConfig makes a component of its own for the string; the other lookups ask for the
        // one kept by GetDeviceConfigurationComponent.
        const com::HRESULT hr = lookup == DeviceLookup::NewForConfig
                                    ? CreateDeviceConfigurationComponent(device, component)
                                    : GetDeviceConfigurationComponent(device, component);
        if (com::failed(hr) || !component) {
            // Only Strict turns a missing component into an error. The other lookups return true
            // with a component that may be null and leave `result` alone, so their callers must
            // test the component before using it.
            if (lookup == DeviceLookup::Strict) result = kNoPlcName;
            return lookup != DeviceLookup::Strict;
        }
        return true;
    }
    // The component of an empty configuration is the starting point for every type name, and the
    // final answer when no device is given.
    if (com::failed(CreateDeviceConfigurationComponent("", component)) || !component) {
        if (lookup == DeviceLookup::Strict) result = kError;
        return lookup != DeviceLookup::Strict;
    }
    if (device.empty()) return true;
    RLYITEMINFO record = deviceTypeRecord(recordKind, device);
    // A type with a component of its own gets one made from a configuration string that names the
    // type, replacing the general one. Every other type is set on the general component below.
    if (HasDeviceConfigurationComponent(record)) {
        std::string config;
        rly::SetConfigEntryInPlace(config, "DEV", "DEV", device.c_str());
        CreateDeviceConfigurationComponent(config, component);
        return true;
    }
    // This refusal counts for every lookup, not just Strict: the general component exists but does
    // not take the type, so even the lenient callers return kNoPlcName for it.
    if (com::failed(component->SetDeviceType(&record))) {
        result = kNoPlcName;
        return false;
    }
    return true;
}

RLYRESULT CRlyapiApp::EnumPLCs(uint16_t hProject, RLYPLCSENUMPROC proc, intptr_t lParam) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kProjectMissing, project)) return failure;
    com::ComPtr<middleware::IRLYEnumItems> items;
    if (com::failed(project->EnumItems(middleware::kItemDevice, u"", nullptr, items.put())) || !items)
        return kProjectMissing;
    RLYITEM item{};
    uint32_t fetched = 0;
    while (items->Next(1, &item, &fetched) == com::S_OK && fetched == 1) {
        if (!proc) continue;
        // Only an answer of 1 goes on to the next item. The converted texts are temporaries that
        // last until the procedure returns.
        if (proc(ItemText(item.szKey).c_str(), ItemText(item.szName).c_str(), ItemText(item.szConfig).c_str(),
                 ItemText(item.szComment).c_str(), lParam) != 1)
            return kStopped;
    }
    return 0;
}

// Lists points, or groups when the filter asks for them, through the same procedure type. The two
// modes also differ in how they report a failure of the server.
RLYRESULT CRlyapiApp::EnumPoints(uint16_t hProject, const char* lpszFilter, RLYPOINTSENUMPROC proc,
                                 intptr_t lParam) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kProjectMissing, project)) return failure;
    const std::string filter = lpszFilter ? lpszFilter : "";
    const bool groups = filter.find("/g") != std::string::npos || filter.find("/G") != std::string::npos;
    com::ComPtr<middleware::IRLYEnumItems> items;
    const com::HRESULT hr =
        project->EnumItems(groups ? kGroups : kPoints, Wide(filter.c_str()).c_str(), nullptr, items.put());
    // Stands as the result for groups only; for points the mapped answer of EnumItems replaces it.
    RLYRESULT result = kDbDone;
    if (groups) {
        if (com::failed(hr) || !items) return kNoProjectObject;
    } else {
        result = MapServerResult(hr);
        // Points pass the server's mapped answer on, where groups turn any failure into
        // kNoProjectObject. A zero code without an enumerator returns that answer with no call
        // made.
        if (RLY_CODE(result) != 0 || !items) return result;
    }
    RLYITEM item{};
    uint32_t fetched = 0;
    while (items->Next(1, &item, &fetched) == com::S_OK && fetched == 1) {
        if (!proc) continue;
        const std::string key = ItemText(item.szKey), name = ItemText(item.szName);
        // A group has no address or comment to give, so the procedure gets empty texts for them,
        // never null. The fifth text is empty in both modes.
        const std::string address = groups ? "" : ItemText(item.szConfig);
        const std::string comment = groups ? "" : ItemText(item.szComment);
        if (proc(key.c_str(), name.c_str(), address.c_str(), comment.c_str(), "", lParam) != 1)
            return kPointsStopped;
    }
    return result;
}

RLYRESULT CRlyapiApp::EnumNetworkTypes(RLYNETWORKENUMPROC proc, intptr_t lParam, const char* lpszDevice) {
    CRLYInstance* instance = GetInstance();
    if (!instance) return kNoServer;
    RLYRESULT result = 0;
    com::ComPtr<middleware::IRLYItem> component;
    // Strict: a device that yields no component ends the call with the error that
    // ComponentByDevice put in `result`.
    if (!ComponentByDevice(lpszDevice, middleware::kInfoDevice, DeviceLookup::Strict, component, result))
        return result;
    com::ComPtr<middleware::IRLYEnumItemInfo> entries;
    if (com::failed(component->EnumInfo(middleware::kInfoNetwork,
                                        Wide(instance->m_strNetworkTypes.c_str()).c_str(), entries.put())) ||
        !entries)
        return kError;
    // The lambda may capture by reference because walk has finished with it before this method
    // returns.
    return walk(
        entries.get(), proc != nullptr,
        [&](const RLYITEMINFO& e) { return proc(nameOf(e).c_str(), descriptionOf(e).c_str(), lParam); }, 0);
}

RLYRESULT CRlyapiApp::EnumPLCDeviceTypes(RLYDEVENUMPROC proc, intptr_t lParam) {
    CRLYInstance* instance = GetInstance();
    if (!instance) return kNoServer;
    com::ComPtr<middleware::IRLYEnumItemInfo> entries;
    // The types come from the instance's data object, not from a device's component. A failure
    // here is answered with 0, which a client cannot tell from an empty list.
    if (com::failed(instance->m_spData->EnumTypes(
            rlyapi::kDeviceTypes, Wide(instance->m_strDeviceTypes.c_str()).c_str(), entries.put())) ||
        !entries)
        return 0;
    return walk(
        entries.get(), proc != nullptr, [&](const RLYITEMINFO& e) { return proc(nameOf(e).c_str(), lParam); },
        0);
}

RLYRESULT CRlyapiApp::EnumPLCModes(RLYPLCMODEENUMPROC proc, intptr_t lParam, const char* lpszDevice) {
    if (!HasInstance()) return kNoServer;
    RLYRESULT result = 0;
    com::ComPtr<middleware::IRLYItem> component;
    // With Cached the lookup may succeed without a component. `result` is then still 0, so the
    // call reports success and lists nothing; a refused type name returns its error instead.
    if (!ComponentByDevice(lpszDevice, 0, DeviceLookup::Cached, component, result) || !component)
        return result;
    com::ComPtr<middleware::IRLYEnumItemInfo> entries;
    if (com::failed(component->EnumInfo(middleware::kInfoMode, u"", entries.put())) || !entries) return 0;
    return walk(
        entries.get(), proc != nullptr,
        [&](const RLYITEMINFO& e) {
            // The mode is narrowed to the procedure's 16 bits, so only the low half of dwValue
            // reaches the client.
            return proc(static_cast<uint16_t>(e.dwValue), descriptionOf(e).c_str(), lParam);
        },
        0);
}

// Shared by EnumDataTypes and EnumModifiers, which pass their own error for a PLC that has no
// definition: kNoPlcName and kBadPlc. `config` is written only on success.
RLYRESULT CRlyapiApp::DefinitionConfig(uint16_t hProject, const char* lpszPLC, RLYRESULT unknown,
                                       std::string& config) {
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kNoProject, project)) return failure;
    const std::optional<CProjectItem> item = DeviceDefinition(*project, hProject, lpszPLC ? lpszPLC : "");
    if (!item) return unknown;
    config = item->strConfig;
    return 0;
}

RLYRESULT CRlyapiApp::EnumDataTypes(uint16_t hProject, const char* lpszPLC, const char* lpszDataLocation,
                                    RLYDATATYPEENUMPROC proc, intptr_t lParam) {
    if (!HasInstance()) return kNoServer;
    std::string config;
    if (const RLYRESULT failure = DefinitionConfig(hProject, lpszPLC, kNoPlcName, config)) return failure;
    com::ComPtr<middleware::IRLYItem> component;
    // A defined PLC without a component has no data types to list and gives 0. EnumModifiers
    // answers kError in the same case.
    if (com::failed(GetDeviceConfigurationComponent(config, component)) || !component) return 0;
    com::ComPtr<middleware::IRLYEnumItemInfo> entries;
    // A null location is passed on as null, not as an empty text. The converted text lives only to
    // the end of this statement, so its pointer must stay inside the call.
    if (com::failed(component->EnumInfo(middleware::kInfoDataType,
                                        lpszDataLocation ? Wide(lpszDataLocation).c_str() : nullptr,
                                        entries.put())) ||
        !entries)
        return kBadAddress;
    return walk(
        entries.get(), proc != nullptr,
        [&](const RLYITEMINFO& e) {
            return proc(nameOf(e).c_str(), static_cast<uint16_t>(e.dwDataType), descriptionOf(e).c_str(),
                        lParam);
        },
        0, "caught exception from enum data types callback\n");
}

// Checks the location with the device's component first and lists the modifiers only when it is
// accepted. A null location is checked as an empty one, but goes to EnumInfo as null.
RLYRESULT CRlyapiApp::EnumModifiers(uint16_t hProject, const char* lpszPLC, const char* lpszDataLocation,
                                    RLYADDRMODIFIERENUMPROC proc, intptr_t lParam) {
    if (!HasInstance()) return kNoServer;
    std::string config;
    if (const RLYRESULT failure = DefinitionConfig(hProject, lpszPLC, kBadPlc, config)) return failure;
    com::ComPtr<middleware::IRLYItem> component;
    if (com::failed(GetDeviceConfigurationComponent(config, component)) || !component) return kError;
    const std::string location = lpszDataLocation ? lpszDataLocation : "";
    if (location.size() >= kLocationRoom) return kBadAddress;
    // The location may run on over the suffix's room.
    RLYLOCATIONINFO record{};
    // Only the characters are copied, without a terminator; the zeroes the record was made with
    // end the text.
    std::memcpy(reinterpret_cast<char*>(&record) + offsetof(RLYLOCATIONINFO, szLocation), location.data(),
                location.size());
    record.dwElements = 1;
    // Only the verdict counts here; what the check writes into the record is not used.
    if (com::failed(component->CheckLocation(0, &record))) return kBadAddress;
    com::ComPtr<middleware::IRLYEnumItemInfo> entries;
    // The location has passed its check by now, so the lack of a list means nothing to enumerate,
    // not a bad address as in EnumDataTypes.
    if (com::failed(component->EnumInfo(middleware::kInfoModifier,
                                        lpszDataLocation ? Wide(lpszDataLocation).c_str() : nullptr,
                                        entries.put())) ||
        !entries)
        return 0;
    return walk(
        entries.get(), proc != nullptr,
        [&](const RLYITEMINFO& e) { return proc(nameOf(e).c_str(), descriptionOf(e).c_str(), lParam); }, 0,
        "caught exception from enum data types callback\n");
}

RLYRESULT CRlyapiApp::EnumDeviceData(uint16_t hPLC, const char* lpszDevice, const char* lpszFilter,
                                     uint16_t wFlags, RLYDEVICEDATAENUMPROC proc, intptr_t lParam) {
    if (!HasInstance()) return kNoServer;
    // The flags are only tested, not passed on: 0x8 is refused, while 0x9 is accepted because of
    // its lowest bit.
    if (!(wFlags & kDeviceDataFlags)) return kBadArgument;
    if (!hPLC && (!lpszDevice || !*lpszDevice)) return kNoDeviceGiven;
    RLYRESULT result = 0;
    com::ComPtr<middleware::IRLYItem> component;
    // A PLC handle takes precedence; lpszDevice is not looked at when one is given.
    if (hPLC) {
        std::string config;
        result = ReadOnlineConfig(hPLC, config);
        if (RLY_CODE(result) != 0) return result;
        GetDeviceConfigurationComponent(config, component);
        // A result with code zero can still carry severity and component, so it is cleared before
        // it becomes the result of the enumeration.
        result = 0;
    } else if (!ComponentByDevice(lpszDevice, 0, DeviceLookup::NewForConfig, component, result)) {
        return result;
    }
    com::ComPtr<middleware::IRLYEnumItemInfo> entries;
    // The lookup may have left the component null. `result` is 0 on every path to this point, so
    // having nothing to list is not an error.
    if (!component ||
        com::failed(component->EnumInfo(middleware::kInfoDeviceData,
                                        lpszFilter ? Wide(lpszFilter).c_str() : nullptr, entries.put())) ||
        !entries)
        return result;
    return walk(
        entries.get(), proc != nullptr, [&](const RLYITEMINFO& e) { return proc(nameOf(e).c_str(), lParam); },
        result);
}
