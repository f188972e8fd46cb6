// CRlyapiApp: the implementations of the memory and program transfer
// exports, and the detection of a PLC's expansion memory.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/config/ConfigString.h"
#include "common/params/ParameterBlock.h"
#include "common/trace/Trace.h"
#include "frame/DeviceComponents.h"
#include "frame/FrameShared.h"
#include "frame/LibraryResults.h"
#include "frame/RlyapiApp.h"
#include "frame/TextOut.h"
#include "platform/files/Files.h"
#include "platform/queue/MessageQueue.h"
#include "platform/text/Text.h"

namespace {

namespace com = platform::com;
using rlyapi::kNoServer;

constexpr RLYRESULT kNoStartAddress = RLY_RESULT(RLY_ERROR, RLY_C_ROUTING, RLY_E_INVALID_ADDRESS);  // 0x8208
constexpr RLYRESULT kBufferOrFile = RLY_RESULT(RLY_ERROR, RLY_C_ROUTING, RLY_E_INVALID_PARM);       // 0x820D
constexpr RLYRESULT kBadSource = RLY_RESULT(RLY_ERROR, RLY_C_ROUTING, RLY_E_INVALID_FILE);          // 0x820A
constexpr RLYRESULT kFileUnusable = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_INVALID_FILE);       // 0x810A
constexpr RLYRESULT kBadTransferArgument =
    RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_INVALID_PARM);                                       // 0x810D
constexpr RLYRESULT kNoBlock = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_ERROR);                   // 0x8106
constexpr RLYRESULT kUploadFailed = RLY_RESULT(RLY_ERROR, RLY_C_ROUTING, RLY_E_ERROR);              // 0x8206
constexpr RLYRESULT kTargetUnusable = RLY_RESULT(RLY_ERROR, RLY_C_MANAGER, RLY_E_INVALID_FILE);     // 0x880A
constexpr RLYRESULT kNoComponent = RLY_RESULT(RLY_ERROR, RLY_C_MANAGER, RLY_E_INVALID_PLC);         // 0x880E
constexpr RLYRESULT kAddressRefused = RLY_RESULT(RLY_ERROR, RLY_C_MANAGER, RLY_E_INVALID_ADDRESS);  // 0x8808

constexpr uint16_t kCmdDownloadProgram = 3;
constexpr uint16_t kCmdDownloadMemory = 4;
constexpr uint16_t kCmdUploadProgram = 5;
constexpr uint16_t kCmdUploadMemory = 6;
constexpr uint16_t kCmdMemoryInfo = 212;
constexpr uint16_t kStructMemoryInfo = 236;

constexpr uint16_t kMemoryBlock = 10;
// The fixed fields take 260 + 52 + 3 * 4 = 324 bytes, and one more byte stands where the buffer's
// data begins. A change to a field means changing this length and the offsets in TransferMemory
// together.
constexpr int32_t kMemoryBlockLength = 325;
constexpr uint16_t kProgramBlock = 9;
// Two paths of 260 bytes and a 2-byte mask length make 522, plus one byte where the mask begins.
constexpr int32_t kProgramBlockLength = 523;
constexpr std::size_t kPathField = 260;
constexpr std::size_t kTransferAddressField = 52;
constexpr uint32_t kTransferCheck = 0x4000;

// Compared as whole names, so a type that merely begins like one of these does not match.
const char* const kEMDevices[] = {"K20HS", "K20HS-Z", "K20HX", "K20HX-Z",
                                  "K20HE", "K20HE-Z", "K20HG", "K20HG-Z"};

// A file that opens for reading (and writing) and that no other open holds
// for itself.
bool fileOpens(const std::string& path, bool writing) {
    // The answer holds only for the moment of the test, because the trial descriptor is closed
    // again before the transfer starts.
    if (!platform::files::fileExists(path) || platform::files::isFileInUse(path)) return false;
    // Without O_CREAT and O_TRUNC the trial neither makes a file nor empties one, even when opened
    // for writing.
    const int fd = ::open(path.c_str(), (writing ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// A full path that the block's 260-byte field holds with its NUL; empty
// when it does not.
std::string fullPath(const char* name) {
    const std::string path = CRlyapiApp::MakeFullPath(name);
    // A path of 259 bytes passes; one of 260 would leave no room for the NUL. The callers take the
    // empty string as a refusal.
    return path.size() < kPathField ? path : std::string();
}

uint8_t* dataOf(void* block) {
    return static_cast<uint8_t*>(block) + 8;  // marker, length, then the one sub-block's type and length
}

void putText(uint8_t* field, std::size_t width, std::string_view text) {
    platform::text::copyToField(reinterpret_cast<char*>(field), width, text);
}

void put32(uint8_t* at, int32_t value) {
    // Copied bytewise, because the fields lie at offsets into a byte block and need not be aligned
    // for an int32_t.
    std::memcpy(at, &value, 4);
}

// The length at offset 2 does not count the marker and itself, 4 bytes together: a stored 6 means
// a block of 10 bytes.
std::size_t blockSize(const void* block) {
    uint16_t length;
    std::memcpy(&length, static_cast<const uint8_t*>(block) + 2, 2);
    return length + 4u;
}

// A parameter block freed with its holder.
struct OwnedBlock {
    // Frees the block on each way out of a transfer, early returns and exceptions included. The
    // struct must not be copied, or both copies would free the same block.
    ~OwnedBlock() { rly::DeleteParameterBlock(block); }
    void* block = nullptr;
    void* data = nullptr;
};

// The number of expansion banks a memory information reply gives.
bool banksOf(const RLYPARAMETERBLOCK* reply, long& banks) {
    const auto* block = reinterpret_cast<const uint8_t*>(reply);
    // The count ends at byte 10: 8 bytes of headers and 2 for the value. A shorter block must not
    // be read that far.
    if (!block || blockSize(block) < 10) return false;
    uint16_t type;
    int16_t count;
    std::memcpy(&type, block + 4, 2);
    std::memcpy(&count, block + 8, 2);
    // The sub-block's type is tested before the count is used, and `banks` stays untouched if the
    // reply is of another kind.
    if (type != kStructMemoryInfo) return false;
    banks = count;
    return true;
}

}  // namespace

// The question to the PLC costs a wait, so it is kept to addresses that begin with "DM" on the
// device types listed above. The address is tested first, as that needs no call to the component.
bool CRlyapiApp::NeedsEMDetection(const RLYLOCATIONINFO& location, middleware::IRLYItem& component) {
    if (!rlyapi::TextOf(location.szLocation).starts_with("DM")) return false;
    // Zeroed, so that a GetInfo which fills in nothing leaves an empty name, which matches none of
    // the types.
    RLYITEMINFO device{};
    device.dwKind = middleware::kInfoDevice;
    component.GetInfo(&device);
    const std::string type = rlyapi::ItemText(device.szName);
    for (const char* name : kEMDevices)
        if (type == name) return true;
    return false;
}

// The question is a waiting command, whose wait serves the thread's
// messages; a quit that ends it stays for the caller's own loop (its exit
// code is not kept).
bool CRlyapiApp::DetectEMBanks(uint16_t hPLC, std::string& configuration) {
    // Asks the PLC for its memory information and writes the bank count into the EM entry of
    // `configuration`. False means that no usable count came back and the text is unchanged; true
    // means that the text agrees with the PLC, even where nothing had to be altered.
    RLYPARAMETERBLOCK* reply = nullptr;
    const RLYRESULT result = WaitingCommand(hPLC, kCmdMemoryInfo, nullptr, &reply);
    if (result == rlyapi::kAborted) platform::queue::MessageQueue::current().postQuit(0);
    long banks = 0;
    const bool found = RLY_CODE(result) == 0 && banksOf(reply, banks);
    // The count has been copied out by now, so the reply can go before either return.
    rly::DeleteParameterBlock(reply);
    if (!found) return false;
    const std::string em = rly::GetConfigEntryString(configuration.c_str(), "DEV", "EM");
    // No entry and no banks already agree.
    if (em.empty() && banks == 0) return true;
    if (banks == 0) {
        rly::SetConfigEntryInPlace(configuration, "DEV", "EM", nullptr);
    } else {
        char value[64];
        // Each bank counts for 1000: three banks give "DM,7000,3000,WORD,RW,1,RAM". The count
        // comes from 16 bits, so neither the product nor the 64-byte text can overflow.
        std::snprintf(value, sizeof value, "DM,7000,%ld,WORD,RW,1,RAM", banks * 1000);
        rly::SetConfigEntryInPlace(configuration, "DEV", "EM", value);
    }
    return true;
}

// Splits the start address into `location` and has the device's component check it twice, first
// for a single element and then for the full length. Between the two the unit kind is used to turn
// bytes into elements. Returns 0 when the whole range is accepted, and may update the stored
// configuration on the way.
RLYRESULT CRlyapiApp::CheckTransferAddress(uint16_t hPLC, const char* lpszStartAddress, int32_t lLength,
                                           RLYLOCATIONINFO& location) {
    std::string config;
    {
        // The text is copied under the lock because `item` may be used only while it is held; the
        // steps below talk to the component and the PLC without it.
        std::lock_guard lock(m_lock);
        CProjectItem* item = GetDevice(hPLC);
        if (!item) return kNoComponent;
        config = item->strConfig;
    }
    com::ComPtr<middleware::IRLYItem> component;
    if (com::failed(GetDeviceConfigurationComponent(config, component)) || !component) return kNoComponent;

    // [AREA:]ADDRESS[/SUFFIX], each part within its field.
    const std::string start = lpszStartAddress;
    // "a:DM100/x" gives the area "A", the address "DM100" and the suffix "x"; "DM100" alone leaves
    // area and suffix empty. Only the area is put into upper case here.
    const std::size_t colon = start.find(':');
    const std::string area =
        colon == std::string::npos ? std::string() : platform::text::toUpperAscii(start.substr(0, colon));
    const std::string rest = colon == std::string::npos ? start : start.substr(colon + 1);
    const std::size_t slash = rest.find('/');
    const std::string address = rest.substr(0, slash);
    const std::string suffix = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    // A part that would not fit with its NUL is refused, since a shortened address could name a
    // different place in the PLC.
    if (area.size() >= sizeof location.szModifier || address.size() >= sizeof location.szLocation ||
        suffix.size() >= sizeof location.szSuffix)
        return kNoStartAddress;
    location = RLYLOCATIONINFO{};
    platform::text::copyToField(location.szModifier, sizeof location.szModifier, area);
    platform::text::copyToField(location.szLocation, sizeof location.szLocation, address);
    platform::text::copyToField(location.szSuffix, sizeof location.szSuffix, suffix);
    // One element is enough for the first check, which has to come before the length can be
    // converted: dwUnitKind is read only after it.
    location.dwElements = 1;

    bool detected = false;
    std::string withBanks = config;
    try {
        // Works on the copy `withBanks`, with the lock released during the wait. A failed question
        // leaves `config` and the component made from it in use.
        detected = NeedsEMDetection(location, *component) && DetectEMBanks(hPLC, withBanks);
    } catch (...) {
        detected = false;  // the transfer goes on with what the PLC's configuration said
    }
    if (detected) {
        {
            std::lock_guard lock(m_lock);
            // Looked up again, since the PLC may have been closed while the question was waiting;
            // then there is nothing to update.
            if (CProjectItem* item = GetDevice(hPLC)) item->strConfig = withBanks;
        }
        // The component in hand was made from the old text and would check the address without the
        // banks just found, so it is replaced.
        if (com::failed(GetDeviceConfigurationComponent(withBanks, component)) || !component)
            return kNoComponent;
    }
    // Captures by reference, so the second call sees the element count set in between.
    auto check = [&] {
        return RLY_CODE(MapServerResult(component->CheckLocation(kTransferCheck, &location))) == 0;
    };
    if (!check()) return kAddressRefused;
    const auto length = static_cast<uint32_t>(lLength);
    // Kinds 0 to 3 take one element per byte, kind 5 one per four bytes and the rest one per two,
    // rounded up: 10 bytes are 3 elements of kind 5, and 5 bytes are 3 of a two-byte kind. lLength
    // is positive here, so the additions cannot wrap in 32 unsigned bits.
    switch (location.dwUnitKind) {
        case 0:
        case 1:
        case 2:
        case 3:
            location.dwElements = length;
            break;
        case 5:
            location.dwElements = (length + 3) / 4;
            break;
        default:
            location.dwElements = (length + 1) / 2;
    }
    return check() ? 0 : kAddressRefused;
}

// Checks the arguments, files and address, fills a parameter block and hands it to SendTransfer.
// The PC side is either a file or the caller's buffer, and the two directions differ in which file
// is acceptable, in the command and in the copies request.
RLYRESULT CRlyapiApp::TransferMemory(bool upload, uint16_t hPLC, const char* lpszStartAddress,
                                     const char* lpszFilename, uint8_t* lpbData, int32_t lOffset,
                                     int32_t lLength, RLYTRANSFERPROC lpfnProc, intptr_t lParam) {
    if (!PlcInstance(hPLC)) return kNoServer;
    if (!lpszStartAddress || !*lpszStartAddress) return kNoStartAddress;
    const bool file = lpszFilename && *lpszFilename;
    // Exactly one of file and buffer must be given: both or neither makes the two sides equal and
    // is refused.
    if (file == (lpbData != nullptr)) return kBufferOrFile;
    // The caller's lengths, before anything is read or written with them.
    if (lOffset < 0 || lLength <= 0 || lLength > INT32_MAX - lOffset) return kBadTransferArgument;
    std::string path;
    if (file) {
        path = fullPath(lpszFilename);
        // A download needs a file that can be read. An upload may create its target, so only an
        // existing file has to open for writing.
        if (!upload && (path.empty() || !fileOpens(path, false))) return kFileUnusable;
        if (upload && (path.empty() || (std::filesystem::exists(path) && !fileOpens(path, true))))
            return kTargetUnusable;
    }
    RLYLOCATIONINFO location{};
    if (const RLYRESULT why = CheckTransferAddress(hPLC, lpszStartAddress, lLength, location)) return why;

    OwnedBlock block;
    if (rly::CreateParameterBlock(kMemoryBlock, kMemoryBlockLength, &block.block, &block.data) != 0)
        return kNoBlock;
    const bool fromBuffer = !upload && lpbData;
    // Extending may move the block, as it takes the addresses of both pointers; `data` is
    // therefore worked out only afterwards.
    if (fromBuffer && rly::ExtendParameterBlock(kMemoryBlock, lLength, true, &block.block, &block.data) != 0)
        return kNoBlock;
    uint8_t* data = dataOf(block.block);
    putText(data, kPathField, path);
    // Taken from the checked `location`, not from the caller's string. The slash is written even
    // without a suffix, as in "DM100/".
    putText(data + 260, kTransferAddressField,
            rlyapi::TextOf(location.szLocation) + "/" + rlyapi::TextOf(location.szSuffix));
    put32(data + 312, lOffset);
    put32(data + 316, lLength);
    // Non-zero marks a transfer with the caller's buffer; for a file it is 0.
    put32(data + 320, lpbData ? lLength : 0);
    // The offset applies to the buffer too: offset 100 and length 20 send the bytes 100 to 119.
    if (fromBuffer) std::memcpy(data + 324, lpbData + lOffset, static_cast<std::size_t>(lLength));
    const RLYCALLBACKINFO record{upload ? kReplyUpload : kReplyDownload,
                                 reinterpret_cast<void*>(lpfnProc),
                                 lParam,
                                 nullptr,
                                 hPLC,
                                 upload ? kCmdUploadMemory : kCmdDownloadMemory,
                                 nullptr,
                                 0};
    try {
        // For an upload into a buffer the limit is counted from its start: offset 100 and length
        // 20 allow writes to the first 120 bytes. The caller's buffer must be that large and
        // outlive the transfer.
        return SendTransfer(hPLC, record.wCommand, block.block, record, upload ? lpbData : nullptr,
                            static_cast<uint32_t>(lOffset) + static_cast<uint32_t>(lLength));
    } catch (...) {
        rly::TraceError(upload ? "Caught exception from Upload\n"
                               : "Caught exception from download memory\n");
        return upload ? kUploadFailed : kNoServer;
    }
}

RLYRESULT CRlyapiApp::TransferProgram(bool upload, uint16_t hPLC, const char* lpszSrcFilename,
                                      const char* lpszDestFilename, uint8_t* lpEndmask, uint16_t wMasklen,
                                      RLYTRANSFERPROC lpfnProc, intptr_t lParam) {
    if (!PlcInstance(hPLC)) return kNoServer;
    // Source and destination swap roles with the direction; the checks below concern the file on
    // the PC, whichever argument names it.
    const char* pcFile = upload ? lpszDestFilename : lpszSrcFilename;
    const char* plcName = upload ? lpszSrcFilename : lpszDestFilename;
    if (!pcFile || !*pcFile) return kBadSource;
    const std::string path = fullPath(pcFile);
    if (!upload && (path.empty() || !fileOpens(path, false))) return kBadSource;
    if (upload && path.empty()) return kBadSource;
    if (upload && std::filesystem::exists(path) && !fileOpens(path, true)) return kFileUnusable;
    if (wMasklen && !lpEndmask) return kBadTransferArgument;
    const std::string program = plcName ? plcName : "";
    // Refused rather than cut, since a shortened name could mean another program.
    if (program.size() >= kPathField) return kBadTransferArgument;

    OwnedBlock block;
    if (rly::CreateParameterBlock(kProgramBlock, kProgramBlockLength, &block.block, &block.data) != 0)
        return kNoBlock;
    const uint16_t maskLength = lpEndmask ? wMasklen : 0;
    if (maskLength &&
        rly::ExtendParameterBlock(kProgramBlock, maskLength, true, &block.block, &block.data) != 0)
        return kNoBlock;
    uint8_t* data = dataOf(block.block);
    // The block keeps the order source, destination, so the PC path stands first in a download and
    // second in an upload.
    putText(data, kPathField, upload ? program : path);
    putText(data + 260, kPathField, upload ? path : program);
    // The mask's length sits right behind the two paths at 520, and the mask follows at 522. A
    // length of 0 means that no mask follows.
    std::memcpy(data + 520, &maskLength, 2);
    if (maskLength) std::memcpy(data + 522, lpEndmask, maskLength);
    const RLYCALLBACKINFO record{upload ? kReplyUpload : kReplyDownload,
                                 reinterpret_cast<void*>(lpfnProc),
                                 lParam,
                                 nullptr,
                                 hPLC,
                                 upload ? kCmdUploadProgram : kCmdDownloadProgram,
                                 nullptr,
                                 0};
    try {
        return SendTransfer(hPLC, record.wCommand, block.block, record, nullptr, 0);
    } catch (...) {
        rly::TraceError(upload ? "Caught exception from Upload\n" : "Caught exception from Download\n");
        return kUploadFailed;
    }
}

// An upload into a buffer has a second request: the memory copies, which
// may write only into that buffer.
RLYRESULT CRlyapiApp::SendTransfer(uint16_t hPLC, uint16_t wCommand, void* block, RLYCALLBACKINFO record,
                                   uint8_t* lpbCopies, uint32_t dwCopiesSize) {
    // Looked up again although the callers tested it: the address check may have waited for the
    // PLC in between, and the instance may have gone.
    CRLYInstance* instance = PlcInstance(hPLC);
    if (!instance) return kNoServer;
    RLYCALLBACKINFO* copies = nullptr;
    if (lpbCopies) {
        // Made before the main request, because that one's record has to carry the pointer to it.
        copies = instance->NewRequest(
            RLYCALLBACKINFO{kReplyMemoryCopy, nullptr, 0, nullptr, hPLC, wCommand, lpbCopies, dwCopiesSize});
        if (!copies) return kNoServer;
        record.pCopies = copies;
    }
    RLYCALLBACKINFO* info = instance->NewRequest(record);
    if (!info) {
        if (copies) instance->EndRequest(copies);
        return kNoServer;
    }
    // Ends whatever was registered. It is needed on both failure paths, the exception and the
    // refused start.
    const auto end = [&] {
        instance->EndRequest(info);
        if (copies) instance->EndRequest(copies);
    };
    // The span only borrows the block, which the caller frees after this method returns; its size
    // comes from the length within the block.
    const std::span bytes(static_cast<const uint8_t*>(block), blockSize(block));
    RLYRESULT result = 0;
    try {
        result = MapServerResult(instance->m_spComms->StartTransfer(hPLC, wCommand, bytes, info, copies));
    } catch (...) {
        end();
        // Passed on so that the transfer methods can trace it and choose the result for their
        // direction.
        throw;
    }
    // After a successful start the requests stay registered, because the transfer's replies still
    // refer to them.
    if (RLY_CODE(result) != 0) end();
    return result;
}
