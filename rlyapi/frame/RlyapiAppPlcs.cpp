// CRlyapiApp: the implementations of the PLC connection, command and mode
// exports.

#include <cstdlib>
#include <cstring>

#include "common/config/ConfigString.h"
#include "common/params/ParameterBlock.h"
#include "common/trace/Trace.h"
#include "frame/CoreThread.h"
#include "frame/DeviceComponents.h"
#include "frame/FrameShared.h"
#include "frame/LibraryResults.h"
#include "frame/OpenPLCDlg.h"
#include "frame/RlyapiApp.h"
#include "frame/SetPLCModeDlg.h"
#include "frame/TextOut.h"
#include "frame/WaitSet.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/remote/Times.h"
#include "protocol/DataExchange.h"

namespace {

namespace com = platform::com;
using rlyapi::ItemText;
using rlyapi::kAborted;
using rlyapi::kBadArgument;
using rlyapi::kBadPlc;
using rlyapi::kDialogCancelled;
using rlyapi::kInitFail;
using rlyapi::kNoServer;
using rlyapi::kPlcNotOpen;
using rlyapi::kProjectMissing;
using rlyapi::Wide;

constexpr RLYRESULT kBadPlcAccess = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_INVALID_MODE);
constexpr RLYRESULT kBadBlock = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_INVALID_PARM);
constexpr RLYRESULT kUnknownPlc = RLY_RESULT(RLY_ERROR, RLY_C_DBMS, RLY_E_INVALID_PLC);
constexpr RLYRESULT kChosen = RLY_RESULT(RLY_SUCCESS, RLY_C_SESSION, RLY_S_OK);
constexpr RLYRESULT kModeDone = RLY_RESULT(RLY_SUCCESS, RLY_C_MANAGER, RLY_S_OK);
constexpr RLYRESULT kModeCancelled = RLY_RESULT(RLY_SUCCESS, RLY_C_MANAGER, RLY_S_CANCEL);
constexpr RLYRESULT kModeUnknown = RLY_RESULT(RLY_ERROR, RLY_C_MANAGER, RLY_E_INVALID_MODE);
constexpr RLYRESULT kNoModeDialog = RLY_RESULT(RLY_ERROR, RLY_C_MANAGER, RLY_E_INVALID_CONFIG);
constexpr RLYRESULT kOnlineDone = RLY_RESULT(RLY_SUCCESS, RLY_C_DBMS, RLY_S_OK);

// A PLC's time-out when its configuration names none.
constexpr int kDefaultTimeoutMs = 2000;
constexpr uint32_t kReadOpenMark = 0x90004;
constexpr uint32_t kWriteOpenMark = 0x80004;

constexpr uint16_t kCmdStatus = 19;
constexpr uint16_t kCmdIdentify = 20;
constexpr uint16_t kParamPlc = 16;
constexpr uint16_t kParamNetwork = 17;
constexpr uint16_t kStructParameter = 1;
constexpr uint16_t kStructSetMode = 20;
constexpr int32_t kSetModeLength = 124;
constexpr uint16_t kBlockDataType = 7;

// Reads of the mode point: on change, again and again; and the stop.
constexpr uint32_t kModeWatch = middleware::kReadOnChange | middleware::kReadRepeat;
constexpr uint32_t kModeWatchInterval = 1000;

uint16_t word(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// The reply record of the waiting command, written by its reply procedure.
struct CommandReply {
    CWaitSet* waits;
    uint32_t hPLC;
    uint32_t command;
    uint32_t result;
    RLYPARAMETERBLOCK* block;
};

int32_t CommandReplyProc(uint16_t hPLC, uint16_t wCommand, void* lpResults, uint16_t wResult,
                         intptr_t lParam) {
    auto* reply = reinterpret_cast<CommandReply*>(lParam);
    reply->hPLC = hPLC;
    reply->command = wCommand;
    reply->result = wResult;
    if (lpResults) {
        const std::size_t size = word(static_cast<const uint8_t*>(lpResults) + 2) + 4u;
        if (void* copy = std::malloc(size)) {
            std::memcpy(copy, lpResults, size);
            reply->block = static_cast<RLYPARAMETERBLOCK*>(copy);
        }
    }
    reply->waits->Signal();
    return 1;
}

// A block with one sub-block {1, 2 bytes} holding `value`.
struct ParameterBlock {
    explicit ParameterBlock(uint16_t value) {
        void* data = nullptr;
        if (rly::CreateParameterBlock(kStructParameter, 2, &block, &data) == 0) std::memcpy(data, &value, 2);
    }
    ~ParameterBlock() { rly::DeleteParameterBlock(block); }
    ParameterBlock(const ParameterBlock&) = delete;
    ParameterBlock& operator=(const ParameterBlock&) = delete;
    RLYPARAMETERBLOCK* get() const { return static_cast<RLYPARAMETERBLOCK*>(block); }
    void* block = nullptr;
};

// A reply block the library handed out, freed with the holder.
struct ReplyBlock {
    ~ReplyBlock() { rly::DeleteParameterBlock(block); }
    RLYPARAMETERBLOCK* block = nullptr;
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(block); }
    std::size_t size() const { return block ? word(bytes() + 2) + 4u : 0; }
    // The sub-block at `index`: its type and data, or false.
    bool sub(std::size_t index, uint16_t& type, const uint8_t*& data, uint16_t& length) const {
        std::size_t at = 4;
        for (std::size_t i = 0;; ++i) {
            if (at + 4 > size()) return false;
            type = word(bytes() + at);
            length = word(bytes() + at + 2);
            if (at + 4 + length > size()) return false;
            data = bytes() + at + 4;
            if (i == index) return true;
            at += 4 + length;
        }
    }
};

// The bytes of a command's block (none without one); false when it is no block.
bool CommandBlock(uint16_t hPLC, const RLYPARAMETERBLOCK* parameters, std::span<const uint8_t>& block) {
    if (!hPLC) rly::TraceError("command called with NULL PLC handle\n");
    block = {};
    if (!parameters) return true;
    if (parameters->wMarker != 0xFFFF) return false;
    block = std::span(reinterpret_cast<const uint8_t*>(parameters), parameters->wLength + 4u);
    return true;
}

// The run mode a status reply gives: the word at data byte 2 of its first
// sub-block, and bit 16 when the word at byte 4 is not 0.
bool runModeOf(const ReplyBlock& reply, uint32_t& runMode) {
    uint16_t type = 0, length = 0;
    const uint8_t* data = nullptr;
    if (!reply.sub(0, type, data, length) || length < 6) return false;
    runMode = word(data + 2) | (word(data + 4) ? 0x10000u : 0u);
    return true;
}

// The name of the network a network identification reports; empty when it
// is none the library knows.
std::string networkName(const ReplyBlock& reply) {
    uint16_t type = 0, length = 0;
    const uint8_t* data = nullptr;
    if (!reply.sub(0, type, data, length)) return {};
    switch (type) {
        case 221:
            return length >= 4 && word(data + 2) ? "TESSELLINK" : "VEXLINK";
        case 222:
            return "VEXLINK";
        case 223:
            return "ETHERNET";
        case 224:
            return "VEXNET";
        case 234:
            return "TESSELLINK";
        case 900:
            return "DEVICENET";
        default:
            return {};
    }
}

// The configuration string a PLC identification carries in its second sub-block.
std::string configOf(const ReplyBlock& reply) {
    uint16_t type = 0, length = 0;
    const uint8_t* data = nullptr;
    if (!reply.sub(1, type, data, length)) return {};
    return std::string(reinterpret_cast<const char*>(data),
                       strnlen(reinterpret_cast<const char*>(data), length));
}

// The configuration text of the mode point.
std::string modePointConfig() {
    std::string config;
    rly::SetConfigEntryInPlace(config, "POINT", "ADDRESS", middleware::kModePoint);
    return config;
}

bool oneAccessBit(uint16_t mode) {
    return ((mode & rlyapi::kOpenReadWrite) != 0) != ((mode & rlyapi::kOpenReadOnly) != 0);
}

}  // namespace

// --- PLC connections

RLYRESULT CRlyapiApp::OpenPLC(uint16_t hProject, char* lpszPLCName, uint16_t wMode, uint16_t* lphPLC) {
    CRLYInstance* instance = GetInstance();
    if (!instance) return kNoServer;
    if (!oneAccessBit(wMode)) return kBadPlcAccess;
    CProjectUse project;
    if (const RLYRESULT failure = RecordedProject(hProject, kProjectMissing, project)) return failure;
    uint16_t handle = 0;
    uint16_t* out = lphPLC ? lphPLC : &handle;
    std::string opened = lpszPLCName ? lpszPLCName : "";
    RLYRESULT result = 0;
    if (opened.empty()) {
        COpenPLCDlg dialog(hProject, wMode, out, project.get(), instance->m_spComms.get());
        if (dialog.DoModal() != IDOK) return kDialogCancelled;
        opened = dialog.m_strName;
        if (lpszPLCName) rlyapi::CopyOut(lpszPLCName, opened, rlyapi::kNameBuffer);
        result = kChosen;
    } else {
        RLYITEM item{};
        if (rlyapi::IsKey(opened)) {
            if (!rlyapi::PutNameOrKey(item, opened)) return kUnknownPlc;
        } else {
            char16_t* key = nullptr;
            char16_t* spelt = nullptr;
            const com::HRESULT hr = project->Translate(Wide(opened.c_str()).c_str(), &key, &spelt, 0);
            const std::string found = rlyapi::TakeTaskText(key);
            rlyapi::TakeTaskText(spelt);
            if (RLY_FAILED(MapServerResult(hr)) || !rlyapi::PutNameOrKey(item, found)) return kUnknownPlc;
        }
        if (RLY_FAILED(MapServerResult(project->ReadItem(&item)))) return kUnknownPlc;
        com::ComPtr<middleware::IRLYItem> component;
        GetDeviceConfigurationComponent(ItemText(item.szConfig), component);
        result = OpenServerPLC(*instance->m_spComms, ItemText(item.szConfig), wMode, out);
    }
    if (RLY_CODE(result) != 0) return result;
    // The definition is marked open in the project database. A key goes in
    // the key field, so that a PLC opened by its key is marked as well.
    RLYITEM mark{};
    mark.dwType = middleware::kItemDevice;
    rlyapi::PutNameOrKey(mark, opened);
    mark.dwFlags = kReadOpenMark;
    const bool marked = !RLY_FAILED(MapServerResult(project->ReadItem(&mark)));
    if (marked) {
        mark.dwFlags = kWriteOpenMark;
        project->WriteItem(&mark);
    }
    if (OpenDevice(*project, hProject, *out, opened, wMode)) return result;
    // The project's number was closed meanwhile (by another thread, or in a
    // wait of this call): the PLC goes with it, as it would have.
    if (CRLYInstance* now = FindInstance(); now && now->m_spComms) now->m_spComms->ClosePLC(*out);
    if (marked) MarkClosed(*project, ItemText(mark.szKey));
    return kProjectMissing;
}

RLYRESULT CRlyapiApp::OpenServerPLC(middleware::IRLYComms& comms, const std::string& config, uint16_t wMode,
                                    uint16_t* lphPLC) {
    std::size_t tries = 0;
    {
        std::lock_guard lock(m_lock);
        tries = m_mapOpenPLCs.size() + 1;
    }
    std::vector<uint16_t> held;
    RLYRESULT result = kNoServer;
    for (; tries > 0; --tries) {
        uint32_t scratch = 0;
        result = MapServerResult(comms.OpenPLC(Wide(config.c_str()).c_str(), wMode, lphPLC, &scratch));
        if (RLY_CODE(result) != 0 || !IsLostPLC(*lphPLC)) break;
        held.push_back(*lphPLC);
        result = kNoServer;
    }
    for (uint16_t hPLC : held) comms.ClosePLC(hPLC);
    return result;
}

RLYRESULT CRlyapiApp::WaitingCommand(uint16_t hPLC, uint16_t wCommand, RLYPARAMETERBLOCK* lpParameters,
                                     RLYPARAMETERBLOCK** lppResults) {
    CRLYInstance* instance = PlcInstance(hPLC);
    if (!instance) return kNoServer;
    std::span<const uint8_t> block;
    if (!CommandBlock(hPLC, lpParameters, block)) return kBadBlock;
    const CWaitSet::Lease waits;
    CommandReply reply{&*waits, 0, 0, 0, nullptr};
    const std::shared_ptr<CRequestTable> requests = instance->Requests();
    RLYCALLBACKINFO* info = requests->Add(
        RLYCALLBACKINFO{kReplyCommand, reinterpret_cast<void*>(&CommandReplyProc),
                        reinterpret_cast<intptr_t>(&reply), nullptr, hPLC, wCommand, nullptr, 0});
    if (!info) return kNoServer;
    const com::HRESULT hr = instance->m_spComms->SendCommand(hPLC, wCommand, block, info);
    const RLYRESULT sent = MapServerResult(hr);
    if (RLY_CODE(sent) != 0) {
        requests->End(info);
        // A program that hears of its replies only while it waits here
        // hears here that the others will not come either.
        if (com::facilityOf(hr) != com::FACILITY_ITF) instance->FailOutstanding();
        return sent;
    }
    // The wait runs the thread's handlers, which may close the PLC or give
    // the instance new server objects: nothing of the PLC is held across it,
    // and the request's table is the call's own reference.
    const CCoreThread::WaitEnd end = CCoreThread::WaitForEvent(*waits, ReplyLimit(hPLC));
    if (end != CCoreThread::WaitEnd::Set) {
        // Asked to quit, or the server stopped answering, before the reply
        // came: the reply, should it come later, finds no request to write
        // into.
        requests->End(info);
        rly::DeleteParameterBlock(reply.block);
        return end == CCoreThread::WaitEnd::Quit ? kAborted : kNoServer;
    }
    const auto result = static_cast<RLYRESULT>(reply.result);
    if (RLY_CODE(result) == 0 && lppResults)
        *lppResults = reply.block;
    else
        rly::DeleteParameterBlock(reply.block);
    return result;
}

// The PLC answers within its time-out, and a server that lives answers for
// it when it does not; the link's silence time more is the server's margin.
std::chrono::milliseconds CRlyapiApp::ReplyLimit(uint16_t hPLC) {
    int timeout = 0;
    {
        std::lock_guard lock(m_lock);
        if (CProjectItem* item = GetDevice(hPLC))
            timeout = rly::GetConfigEntryInt(item->strConfig.c_str(), "NET", "TMO");
    }
    if (timeout <= 0) timeout = kDefaultTimeoutMs;
    return std::chrono::milliseconds(timeout) + platform::com::remote::silenceTime();
}

RLYRESULT CRlyapiApp::OpenPLCEx(uint16_t hProject, char* lpszPLCName, uint16_t wMode, uint16_t* lphPLC,
                                uint32_t* lpdwRunMode, char* lpszConfiguration) {
    uint16_t hPLC = 0;
    RLYRESULT result = OpenPLC(hProject, lpszPLCName, wMode, &hPLC);
    if (RLY_CODE(result) != 0) return result;
    if (lphPLC) *lphPLC = hPLC;
    result = OpenPLCSteps(hPLC, lpdwRunMode, lpszConfiguration);
    // A PLC whose opening did not go through does not stay open.
    if (RLY_CODE(result) != 0) ClosePLC(hPLC);
    return result;
}

RLYRESULT CRlyapiApp::OpenPLCSteps(uint16_t hPLC, uint32_t* lpdwRunMode, char* lpszConfiguration) {
    std::string config;
    RLYRESULT result = ReadOnlineConfig(hPLC, config);
    if (RLY_CODE(result) != 0) return result;
    com::ComPtr<middleware::IRLYItem> component;
    if (com::failed(CreateDeviceConfigurationComponent(config, component)) || !component) return kBadPlc;
    RLYITEMINFO device{}, network{};
    device.dwKind = middleware::kInfoDevice;
    network.dwKind = middleware::kInfoNetwork;
    component->GetInfo(&device);
    component->GetInfo(&network);
    std::string name;
    if ((network.dwFlags & middleware::kInfoAskNetwork) ||
        rly::GetConfigEntryInt(config.c_str(), "ADDRESS", "DA1") != 0) {
        ParameterBlock ask(kParamNetwork);
        ReplyBlock reply;
        if (RLY_CODE(WaitingCommand(hPLC, kCmdIdentify, ask.get(), &reply.block)) == 0)
            name = networkName(reply);
    } else {
        name = rlyapi::Narrow(middleware::fieldText(network.szName));
    }
    if (name.empty()) return kBadPlc;
    ParameterBlock ask(kParamPlc);
    std::string reported;
    {
        ReplyBlock reply;
        result = WaitingCommand(hPLC, kCmdIdentify, ask.get(), &reply.block);
        if (RLY_CODE(result) != 0) return result;
        reported = configOf(reply);
    }
    result = ApplyOnlineConfig(hPLC, reported);
    if (RLY_CODE(result) != 0) return result;
    component->GetInfo(&device);
    ReplyBlock status;
    uint32_t runMode = 0;
    const RLYRESULT read = WaitingCommand(hPLC, kCmdStatus, ask.get(), &status.block);
    if (RLY_CODE(read) == 0 && runModeOf(status, runMode)) {
        if (lpdwRunMode) *lpdwRunMode = runMode;
    } else if (device.dwValue == 0) {
        if (lpdwRunMode) *lpdwRunMode = 0xFFFF;
        result = kModeDone;
    } else {
        result = RLY_CODE(read) ? read : kBadPlc;
    }
    if (RLY_CODE(result) == 0) {
        rly::SetConfigEntryInPlace(reported, "NET", "RNET", name.c_str());
        rlyapi::CopyOut(lpszConfiguration, reported, rlyapi::kConfigBuffer);
    }
    return result;
}

RLYRESULT CRlyapiApp::ReadOnlineConfig(uint16_t hPLC, std::string& config) {
    return ChangeOnline(hPLC, "", 0, &config, nullptr);
}

RLYRESULT CRlyapiApp::ApplyOnlineConfig(uint16_t hPLC, const std::string& config) {
    return ChangeOnline(hPLC, config, 0, nullptr, nullptr);
}

RLYRESULT CRlyapiApp::ChangeOnline(uint16_t hPLC, const std::string& config, uint32_t mode,
                                   std::string* oldConfig, uint32_t* oldMode) {
    CRLYInstance* instance = PlcInstance(hPLC);
    if (!instance) return kNoServer;
    char16_t* previous = nullptr;
    uint32_t previousMode = 0;
    RLYRESULT result = kInitFail;
    try {
        result = MapServerResult(instance->m_spComms->OnlineConfig(hPLC, Wide(config.c_str()).c_str(),
                                                                   &previous, mode, &previousMode));
    } catch (...) {
        rly::TraceError("caught exception from change PLC online\n");
    }
    const std::string text = rlyapi::TakeTaskText(previous);
    if (RLY_CODE(result) == 0) {
        if (oldConfig) *oldConfig = text;
        if (oldMode) *oldMode = previousMode;
    }
    return result;
}

RLYRESULT CRlyapiApp::ChangePLCNode(uint16_t hPLC, uint16_t wNode, uint32_t* lpdwRunMode,
                                    char* lpszConfiguration) {
    if (!HasInstance()) return kNoServer;
    std::string old;
    RLYRESULT result = ReadOnlineConfig(hPLC, old);
    if (RLY_CODE(result) != 0) return result;
    com::ComPtr<middleware::IRLYItem> component;
    if (com::failed(CreateDeviceConfigurationComponent(old, component)) || !component) return kBadPlc;
    const std::string gateway = rly::GetConfigEntryString(old.c_str(), "DEV", "GDEV");
    std::string config = rly::SetConfigEntryString(old, "DEV", nullptr, nullptr);
    rly::SetConfigEntryInPlace(config, "DEV", "DEV", "RV50");
    if (!gateway.empty()) rly::SetConfigEntryInPlace(config, "DEV", "GDEV", gateway.c_str());
    config = rly::SetConfigEntryIntString(config, "ADDRESS", "DA1", wNode);
    ParameterBlock ask(kParamPlc);
    result = ApplyOnlineConfig(hPLC, config);
    std::string reported;
    if (RLY_CODE(result) == 0) {
        ReplyBlock reply;
        result = WaitingCommand(hPLC, kCmdIdentify, ask.get(), &reply.block);
        if (RLY_CODE(result) == 0) {
            reported = configOf(reply);
            result = ApplyOnlineConfig(hPLC, reported);
        }
    }
    if (RLY_CODE(result) == 0) {
        // The run mode when the PLC tells it; the node has changed either way.
        ReplyBlock status;
        uint32_t runMode = 0;
        if (RLY_CODE(WaitingCommand(hPLC, kCmdStatus, ask.get(), &status.block)) == 0 &&
            runModeOf(status, runMode) && lpdwRunMode)
            *lpdwRunMode = runMode;
        rlyapi::CopyOut(lpszConfiguration, reported, rlyapi::kConfigBuffer);
    }
    if (RLY_FAILED(result)) ApplyOnlineConfig(hPLC, old);
    return result;
}

RLYRESULT CRlyapiApp::ChangePLCOnline(uint16_t hPLC, const char* lpszNewConfig, char* lpszOldConfig,
                                      uint16_t wNewMode, uint16_t* lpwOldMode) {
    if (!HasInstance()) return kNoServer;
    std::string old;
    uint32_t oldMode = 0;
    const RLYRESULT result = ChangeOnline(hPLC, lpszNewConfig ? lpszNewConfig : "", wNewMode, &old, &oldMode);
    if (RLY_CODE(result) != 0) return result;
    rlyapi::CopyOut(lpszOldConfig, old, rlyapi::kConfigBuffer);
    if (lpwOldMode) *lpwOldMode = static_cast<uint16_t>(oldMode);
    return kOnlineDone;
}

// --- PLC commands and modes

RLYRESULT CRlyapiApp::PLCCommand(uint16_t hPLC, uint16_t wCommand, RLYPARAMETERBLOCK* lpParameters,
                                 RLYCOMMANDPROC lpCommandProc, intptr_t lParam) {
    CRLYInstance* instance = PlcInstance(hPLC);
    if (!instance) return kNoServer;
    std::span<const uint8_t> block;
    if (!CommandBlock(hPLC, lpParameters, block)) return kBadBlock;
    RLYCALLBACKINFO* info = instance->NewRequest(RLYCALLBACKINFO{
        kReplyCommand, reinterpret_cast<void*>(lpCommandProc), lParam, nullptr, hPLC, wCommand, nullptr, 0});
    if (!info) return kNoServer;
    const RLYRESULT result = MapServerResult(instance->m_spComms->SendCommand(hPLC, wCommand, block, info));
    if (RLY_CODE(result) != 0) instance->EndRequest(info);
    return result;
}

RLYRESULT CRlyapiApp::GetPLCMode(uint16_t hPLC, uint32_t* lpdwMode, RLYPLCMODEPROC lpfnPLCModeProc,
                                 intptr_t lParam) {
    CRLYInstance* instance = PlcInstance(hPLC);
    if (!instance) {
        rly::TraceError("SDK Interface: Invalid applicaiton\n");
        return kNoServer;
    }
    int32_t cached = 0;
    {
        std::lock_guard lock(m_lock);
        CProjectItem* item = GetDevice(hPLC);
        if (!item) return kPlcNotOpen;
        cached = item->nMode;
    }
    if (!lpdwMode && !lpfnPLCModeProc) return kBadArgument;
    if (!lpfnPLCModeProc) {
        *lpdwMode = static_cast<uint32_t>(cached);
        return kModeDone;
    }
    const middleware::PointEntry point{u"SPEC1", Wide(modePointConfig().c_str()), 0, hPLC};
    middleware::DataTiming timing{};
    timing.intervalMs = kModeWatchInterval;
    timing.access = kModeWatch | (lpdwMode ? 0 : middleware::kReadStop);
    RLYCALLBACKINFO* info = instance->NewRequest(RLYCALLBACKINFO{
        kReplyMode, reinterpret_cast<void*>(lpfnPLCModeProc), lParam, nullptr, hPLC, 0, nullptr, 0});
    if (!info) return kNoServer;
    const RLYRESULT result =
        MapServerResult(instance->m_spComms->GetData(std::span(&point, 1), timing, info));
    if (!lpdwMode) {
        // A stop has no reply; neither has the subscription it ends any more.
        instance->EndRequest(info);
        if (RLY_CODE(result) == 0) instance->EndRequests(kReplyMode, hPLC);
    }
    if (RLY_CODE(result) != 0) {
        instance->EndRequest(info);
        rly::TraceError("SDK Interface: GetPLCMode is failed at GetData Service\n");
        return result;
    }
    return kModeDone;
}

RLYRESULT CRlyapiApp::SetPLCMode(uint16_t hPLC, uint16_t wMode) {
    CRLYInstance* instance = PlcInstance(hPLC);
    if (!instance) return kNoServer;
    std::string config;
    int32_t current = 0;
    {
        std::lock_guard lock(m_lock);
        CProjectItem* item = GetDevice(hPLC);
        if (!item) return kPlcNotOpen;
        config = item->strConfig;
        current = item->nMode;
    }
    com::ComPtr<middleware::IRLYItem> component;
    const bool haveComponent =
        com::succeeded(GetDeviceConfigurationComponent(config, component)) && component;
    if (wMode == 0xFFFF) {
        if (!haveComponent) return kNoModeDialog;
        CSetPLCModeDlg dialog(component.get(), static_cast<uint16_t>(current));
        if (dialog.DoModal() != IDOK) return kModeCancelled;
        wMode = dialog.m_wMode;
    } else if (!haveComponent || !ListsMode(*component, wMode)) {
        return kModeUnknown;
    }
    void* block = nullptr;
    void* data = nullptr;
    if (rly::CreateParameterBlock(kStructSetMode, kSetModeLength, &block, &data) != 0) return kInitFail;
    std::memcpy(static_cast<uint8_t*>(data) + 2, &wMode, 2);
    const std::size_t size = word(static_cast<const uint8_t*>(block) + 2) + 4u;
    std::vector<uint8_t> value(4 + size);
    const uint32_t type = kBlockDataType;
    std::memcpy(value.data(), &type, 4);
    std::memcpy(value.data() + 4, block, size);
    rly::DeleteParameterBlock(block);
    const middleware::PointEntry point{u"", Wide(modePointConfig().c_str()), 0, hPLC};
    RLYCALLBACKINFO* info =
        instance->NewRequest(RLYCALLBACKINFO{kReplySetData, nullptr, 0, nullptr, hPLC, 0, nullptr, 0});
    if (!info) return kNoServer;
    const RLYRESULT result = MapServerResult(instance->m_spComms->SetData(std::span(&point, 1), value, info));
    if (RLY_CODE(result) != 0) {
        instance->EndRequest(info);
        return result;
    }
    // The mode the PLC was told to take, once the write went through.
    SetDeviceMode(hPLC, wMode);
    return kModeDone;
}

bool CRlyapiApp::ListsMode(middleware::IRLYItem& component, uint16_t wMode) {
    com::ComPtr<middleware::IRLYEnumItemInfo> modes;
    if (com::failed(component.EnumInfo(middleware::kInfoMode, u"", modes.put())) || !modes) return false;
    RLYITEMINFO entry{};
    uint32_t fetched = 0;
    while (modes->Next(1, &entry, &fetched) == com::S_OK && fetched == 1)
        if (entry.dwValue == wMode) return true;
    return false;
}
