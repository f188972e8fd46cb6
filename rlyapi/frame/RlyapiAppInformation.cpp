// CRlyapiApp: the implementations of the PLC information, status and
// validation exports, and of making and splitting physical addresses.

#include <cstring>

#include "common/address/PhysicalAddress.h"
#include "common/config/ConfigString.h"
#include "common/trace/Trace.h"
#include "frame/DeviceComponents.h"
#include "frame/FrameShared.h"
#include "frame/LibraryResults.h"
#include "frame/RlyapiApp.h"
#include "frame/TextOut.h"
#include "protocol/RlyItemInfo.h"

namespace {

namespace com = platform::com;
using rlyapi::ItemText;
using rlyapi::kBadArgument;
using rlyapi::kBadKey;
using rlyapi::kBadPlc;
using rlyapi::kNoProject;
using rlyapi::kNoProjectObject;
using rlyapi::kNoServer;
using rlyapi::Wide;

constexpr RLYRESULT kNoDevice = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_NO_NAME);
// GetOpenPLCInfo and ValidateCommand both look up a PLC handle, but report an unknown one with
// different components and codes: this one and kNotOpenPlc.
constexpr RLYRESULT kUnknownHandle = RLY_RESULT(RLY_ERROR, RLY_C_MANAGER, RLY_E_NO_PLC);
constexpr RLYRESULT kNotOpenPlc = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_INVALID_PLC);
constexpr RLYRESULT kOpenInfo = RLY_RESULT(RLY_SUCCESS, RLY_C_MANAGER, RLY_S_OK);
constexpr RLYRESULT kCommandValid = RLY_RESULT(RLY_SUCCESS, RLY_C_MANAGER, RLY_S_OK);
// A refused command is a successful call with the code RLY_S_FALSE. Clients have to look at the
// code, as a test for failure does not show the refusal.
constexpr RLYRESULT kCommandInvalid = RLY_RESULT(RLY_SUCCESS, RLY_C_MANAGER, RLY_S_FALSE);
constexpr RLYRESULT kNotALocation = RLY_RESULT(RLY_SUCCESS, RLY_C_CORE, RLY_S_FALSE);

constexpr uint32_t kCheckCommand = 0x2000000;
// Taken from the record's own field, so that the room assumed in a client's buffer and the field
// cannot drift apart.
constexpr std::size_t kPhysicalAddressBuffer = sizeof(PhysicalAddressRecord::szAddress);

// N is deduced from the array, so the limit passed to CopyOut is the field's real size; a plain
// pointer does not compile here.
template <std::size_t N>
void putText(char (&field)[N], std::string_view text) {
    rlyapi::CopyOut(field, text, N);
}

}  // namespace

// Read from the library's record alone; a PLC lost with its server answers
// all the same as every call with its handle does.
RLYRESULT CRlyapiApp::GetOpenPLCInfo(uint16_t hPLC, uint16_t* lphProject, char* lpszKey) {
    if (!PlcInstance(hPLC)) return kNoServer;
    if (!lphProject || !lpszKey) return kBadArgument;
    // GetDevice returns a pointer into state shared under this lock, so the lock is held until the
    // key and the project handle have been copied out.
    std::lock_guard lock(m_lock);
    CProjectItem* item = GetDevice(hPLC);
    if (!item) return kUnknownHandle;
    rlyapi::CopyOut(lpszKey, item->strKey, rlyapi::kKeyBuffer);
    *lphProject = static_cast<uint16_t>(rly::GetConfigEntryInt(item->strConfig.c_str(), "PROJECT", "HANDLE"));
    return kOpenInfo;
}

RLYRESULT CRlyapiApp::GetPLCInfo(uint16_t hProject, const char* lpszKey, char* lpszName, char* lpszConfig,
                                 char* lpszComment) {
    if (!HasInstance()) return kNoServer;
    if (!lpszKey || !*lpszKey) return kBadKey;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kNoProjectObject, project)) return failure;
    RLYITEM item{};
    item.dwType = middleware::kItemDevice;
    const std::u16string key = Wide(lpszKey);
    // The key needs room for its terminator. One that is too long is refused, because a shortened
    // key could name another item.
    if (key.size() >= std::size(item.szKey)) return kBadKey;
    middleware::setField(item.szKey, key);
    const RLYRESULT result = MapServerResult(project->ReadItem(&item));
    if (RLY_CODE(result) != 0) return result;
    // The client passes no lengths, so its buffers must have the library's fixed sizes for a name,
    // a configuration and a comment.
    rlyapi::CopyOut(lpszName, ItemText(item.szName), rlyapi::kNameBuffer);
    rlyapi::CopyOut(lpszConfig, ItemText(item.szConfig), rlyapi::kConfigBuffer);
    rlyapi::CopyOut(lpszComment, ItemText(item.szComment), rlyapi::kCommentBuffer);
    return result;
}

// A key goes into the record directly, while a name is first translated by the project. The item
// is then read and its flags are reduced to the status bits.
RLYRESULT CRlyapiApp::GetPLCStatus(uint16_t hProject, const char* lpszPLC, uint16_t* lpwStatus) {
    if (!HasInstance()) return kNoServer;
    if (!lpszPLC || !lpwStatus) return kBadArgument;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kNoProject, project)) return failure;
    RLYITEM item{};
    item.dwType = middleware::kItemDevice;
    if (rlyapi::IsKey(lpszPLC)) {
        rlyapi::PutNameOrKey(item, lpszPLC);
    } else {
        char16_t* key = nullptr;
        char16_t* spelt = nullptr;
        const com::HRESULT hr = project->Translate(Wide(lpszPLC).c_str(), &key, &spelt, 0);
        // Both texts handed back by Translate are taken over before its result is looked at,
        // including `spelt`, whose content is not needed.
        const std::string found = rlyapi::TakeTaskText(key);
        rlyapi::TakeTaskText(spelt);
        // When the translation fails the record stays without a name or key. ReadItem is still
        // called, and a failure of it becomes kBadPlc below.
        if (!RLY_FAILED(MapServerResult(hr))) rlyapi::PutNameOrKey(item, found);
    }
    RLYRESULT result = MapServerResult(project->ReadItem(&item));
    if (RLY_FAILED(result)) result = kBadPlc;
    // The status is written only for a zero code; otherwise the client's variable keeps its value.
    // An open PLC gives 1, the special state gives 4, and both together give 5.
    if (RLY_CODE(result) == 0)
        *lpwStatus = static_cast<uint16_t>(((item.dwFlags & rlyapi::kItemOpen) ? 0x1 : 0) |
                                           ((item.dwFlags & rlyapi::kItemSpecialState) ? 0x4 : 0));
    return result;
}

// The rewritten address goes into lpszPhysAddr as far as an address's room
// (1049 bytes) goes.
RLYRESULT CRlyapiApp::ValidateAddress(uint16_t hProject, char* lpszPhysAddr) {
    // Project 0 is allowed and means an address checked without a project. `project` then stays
    // empty and must not be used, which is why both uses of it depend on hProject.
    if (!ProjectInstance(hProject)) return kNoServer;
    CProjectUse project;
    if (hProject)
        if (const RLYRESULT failure = ProjectObject(hProject, kNoProject, project)) return failure;
    if (!lpszPhysAddr) return kNoDevice;
    PhysicalAddressRecord address{};
    putText(address.szAddress, lpszPhysAddr);
    std::string plc;
    // The PLC part has to be taken out first, since it decides which component parses the rest of
    // the address.
    rly::GetPhysicalAddressPLC(lpszPhysAddr, &plc);
    putText(address.szPLC, plc);
    com::ComPtr<middleware::IRLYItem> component;
    // Without a project there are no definitions to search, so the PLC part itself describes the
    // device: a text starting with "[" is used as the configuration, any other text as a device
    // type name, and an empty one leaves the configuration empty.
    if (hProject == 0) {
        std::string config;
        if (!plc.empty() && plc[0] == '[')
            config = plc;
        else if (!plc.empty())
            rly::SetConfigEntryInPlace(config, "DEV", "DEV", plc.c_str());
        CreateDeviceConfigurationComponent(config, component);
    } else {
        // A PLC the project does not define leaves the component null, which the next test turns
        // into kNoDevice.
        if (const std::optional<CProjectItem> item = DeviceDefinition(*project, hProject, plc))
            GetDeviceConfigurationComponent(item->strConfig, component);
    }
    if (!component || com::failed(component->ParseAddress(&address))) return kNoDevice;
    RLYLOCATIONINFO location{};
    putText(location.szModifier, rlyapi::TextOf(address.szModifier));
    putText(location.szLocation, rlyapi::TextOf(address.szLocation));
    putText(location.szSuffix, rlyapi::TextOf(address.szSuffix));
    location.dwElements = address.dwElements;
    // The address could be parsed but the device refuses the location. This answer has success
    // severity, so PointAddress tests the code and not the severity.
    if (com::failed(component->CheckLocation(0, &location))) return kNotALocation;
    // The client's text is replaced by the PLC part as given and the location as the device
    // answered it: "PLC1" and an answer of "D10" become "PLC1/D10".
    rlyapi::CopyOut(lpszPhysAddr, plc + "/" + rlyapi::TextOf(location.szAnswer), kPhysicalAddressBuffer);
    return 0;
}

RLYRESULT CRlyapiApp::ValidateCommand(uint16_t hPLC, uint16_t wCommand) {
    if (!PlcInstance(hPLC)) return kNoServer;
    std::string config;
    {
        // The configuration is copied inside this block so that the lock is released before the
        // component is fetched and called.
        std::lock_guard lock(m_lock);
        CProjectItem* item = GetDevice(hPLC);
        if (!item) return kNotOpenPlc;
        config = item->strConfig;
    }
    com::ComPtr<middleware::IRLYItem> component;
    if (com::failed(GetDeviceConfigurationComponent(config, component)) || !component) return kNotOpenPlc;
    uint32_t detail = 0;
    // Anything but S_OK counts as invalid, a failure of the check itself included. `detail` is not
    // passed on to the client.
    return component->ValidateCommand(wCommand, kCheckCommand, &detail) == com::S_OK ? kCommandValid
                                                                                     : kCommandInvalid;
}

RLYRESULT CRlyapiApp::ValidateLogical(uint16_t hProject, const char* lpszLogName, uint16_t wType) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kNoProject, project)) return failure;
    RLYITEM item{};
    // Only the lowest bit of wType matters: 1 and 3 check a device name, 0 and 2 a point name.
    item.dwType = (wType & 1) ? middleware::kItemDevice : middleware::kItemPoint;
    middleware::setField(item.szName, Wide(lpszLogName));
    item.dwFlags = middleware::kItemNameChanged;
    const RLYRESULT result = MapServerResult(project->CheckName(&item));
    // A result with code zero is reduced to a plain 0, dropping its component; others are returned
    // as they are.
    return RLY_CODE(result) == 0 ? 0 : result;
}

RLYRESULT CRlyapiApp::MakePhysicalAddress(const char* lpszPLCName, const char* lpszModifier,
                                          const char* lpszDataLocation, uint16_t wElements,
                                          uint16_t wInternalDataType, char* lpszAddress) {
    middleware::IRLYData* data = GetData();
    if (!data) return kNoServer;
    if (!lpszPLCName || !lpszDataLocation || !lpszAddress) return kBadArgument;
    PhysicalAddressRecord record{};
    // The lengths are checked before putText bounds the texts to their fields, so a long part is
    // refused and not shortened. A modifier may have two characters at most.
    if (std::strlen(lpszPLCName) >= sizeof record.szPLC || (lpszModifier && std::strlen(lpszModifier) > 2) ||
        std::strlen(lpszDataLocation) >= sizeof record.szLocation)
        return kBadArgument;
    putText(record.szPLC, lpszPLCName);
    if (lpszModifier) putText(record.szModifier, lpszModifier);
    putText(record.szLocation, lpszDataLocation);
    record.dwElements = wElements;
    record.dwInternalType = wInternalDataType;
    // The same call serves SplitPhysicalAddress. Here the parts are filled in and the address is
    // empty; there the address is filled in and the parts are empty.
    if (com::failed(data->MakeOrSplitAddress(&record))) return kBadArgument;
    rlyapi::CopyOut(lpszAddress, rlyapi::TextOf(record.szAddress), kPhysicalAddressBuffer);
    return 0;
}

RLYRESULT CRlyapiApp::SplitPhysicalAddress(const char* lpszAddress, char* lpszPLCName, char* lpszModifier,
                                           char* lpszDataLocation, uint16_t* lpwElements,
                                           uint16_t* lpwInternalDataType, uint16_t* lpwExternalDataType) {
    middleware::IRLYData* data = GetData();
    if (!data) return kNoServer;
    PhysicalAddressRecord record{};
    if (!lpszAddress || !*lpszAddress || std::strlen(lpszAddress) >= sizeof record.szAddress)
        return kBadArgument;
    putText(record.szAddress, lpszAddress);
    if (com::failed(data->MakeOrSplitAddress(&record))) return kBadArgument;
    // The text buffers must be as large as the record's fields, since those sizes are the only
    // limits used.
    rlyapi::CopyOut(lpszPLCName, rlyapi::TextOf(record.szPLC), sizeof record.szPLC);
    rlyapi::CopyOut(lpszModifier, rlyapi::TextOf(record.szModifier), sizeof record.szModifier);
    rlyapi::CopyOut(lpszDataLocation, rlyapi::TextOf(record.szLocation), sizeof record.szLocation);
    // Each of the three number pointers may be null when the client does not want that value.
    if (lpwElements) *lpwElements = static_cast<uint16_t>(record.dwElements);
    if (lpwInternalDataType) *lpwInternalDataType = static_cast<uint16_t>(record.dwInternalType);
    if (lpwExternalDataType) *lpwExternalDataType = static_cast<uint16_t>(record.dwExternalType);
    return 0;
}
