#include "frame/QFSCallback.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/trace/Trace.h"
#include "frame/LibraryModule.h"
#include "frame/RlyapiApp.h"
#include "frame/ServerDataView.h"
#include "platform/com/remote/Connection.h"
#include "protocol/DataTypes.h"

namespace {

using rlyapi::RebaseInBlock;
using rlyapi::ServerBlock;

// A reply that cannot be read at all.
constexpr RLYRESULT kGarbledReply = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_INVALID_DATA);
constexpr std::size_t kCommandRecord = 6;  // hPLC, command, result
constexpr std::size_t kNamesInTrace = 64;
// The mode a watch reports last, when its reports can no longer come.
constexpr uint32_t kModeNotWatched = 0xFFFFFFFFu;

template <typename T>
T load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

unsigned long fullAddress(const void* p) {
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}

std::string progressText(uint32_t progress) {
    char text[32];
    const uint32_t bytes = progress & 0x3FFFFFFF;
    switch (progress >> 30) {
        case 0:
            std::snprintf(text, sizeof text, "START:   %-8u bytes", bytes);
            break;
        case 1:
            std::snprintf(text, sizeof text, "WORKING: %-8u bytes", bytes);
            break;
        case 2:
            std::snprintf(text, sizeof text, "FINISH:  %-8u bytes", bytes);
            break;
        default:
            std::snprintf(text, sizeof text, "ERROR(%04X)", progress & 0xFFFF);
    }
    return text;
}

// The library's own copy of a data list read out of the server's memory,
// with pointers of this process. Records that cannot be read end the list.
struct DataList {
    std::vector<RLYDATA> records;
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> values;

    static DataList readList(uint32_t offset) {
        DataList list;
        for (int guard = 0; offset && guard < 65536; ++guard) {
            const std::span<const uint8_t> block = ServerBlock(offset);
            if (block.size() < 24) break;
            RLYDATA record{};
            record.wElements = load<uint16_t>(block.data() + 4);
            record.wDataType = load<uint16_t>(block.data() + 6);
            record.dwReserved1 = load<uint32_t>(block.data() + 8);
            record.dwReserved2 = load<uint32_t>(block.data() + 16);
            std::string name;
            if (const uint32_t p = load<uint32_t>(block.data()))
                if (auto at = RebaseInBlock(block, p))
                    name = std::string(
                        reinterpret_cast<const char*>(block.data() + *at),
                        strnlen(reinterpret_cast<const char*>(block.data() + *at), block.size() - *at));
            std::vector<uint8_t> value;
            if (const uint32_t p = load<uint32_t>(block.data() + 12))
                if (auto at = RebaseInBlock(block, p)) value = bytesOf(record, block.subspan(*at));
            list.names.push_back(std::move(name));
            list.values.push_back(std::move(value));
            list.records.push_back(record);
            const uint32_t next = load<uint32_t>(block.data() + 20);
            offset = 0;
            if (next) {
                // The next record may lie in an allocation of its own.
                const auto here = static_cast<uint32_t>(
                    block.data() - reinterpret_cast<const uint8_t*>(GetServerDataBase()));
                const uint32_t base = load<uint32_t>(block.data() - 12 + 8);
                offset = next - base;
                if (offset == here) break;
            }
        }
        for (std::size_t i = 0; i < list.records.size(); ++i) {
            list.records[i].lpszName = list.names[i].empty() ? nullptr : list.names[i].c_str();
            list.records[i].lpData = list.values[i].empty() ? nullptr : list.values[i].data();
            list.records[i].lpNext = i + 1 < list.records.size() ? &list.records[i + 1] : nullptr;
        }
        return list;
    }

    // The value's bytes as the record describes them: an application reads
    // them all, so a value that the allocation does not hold in full is no
    // value (a garbled reply).
    static std::vector<uint8_t> bytesOf(const RLYDATA& record, std::span<const uint8_t> rest) {
        std::size_t size = rest.size();
        if (record.wDataType == 7)
            size = rest.size() >= 4 ? load<uint16_t>(rest.data() + 2) + 4u : 4u;
        else if (const std::size_t each = middleware::elementBytes(record.wDataType))
            size = each * record.wElements;
        if (size > rest.size()) {
            rly::TraceError("Data record whose value runs past its reply\n");
            return {};
        }
        return std::vector<uint8_t>(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(size));
    }

    RLYDATA* first() { return records.empty() ? nullptr : records.data(); }

    std::string joinedNames() const {
        std::string joined;
        for (const std::string& n : names) joined += (joined.empty() ? "" : ",") + n;
        return joined;
    }
};

// What a reply of `kind` says, copied out of the server's memory.
//
// A reply's records lie in memory that the server which announced the reply
// shares out, and frees them when it has been answered; once that server
// has ended, the next server empties the memory and writes its own clients'
// replies there. What was read counts only when, after the read, the link
// that announced the reply is not known to be gone and the memory is still
// its server's: the reply is read into the library's own copy first, and
// taken only then.
struct ReplyRead {
    std::vector<uint8_t> record;  // a reply of one record
    DataList list;                // a data reply
    bool fromMemory = false;

    static ReplyRead of(uint32_t kind, uint32_t offset) {
        ReplyRead read;
        if (kind == kReplyGetData || kind == kReplySetData) {
            read.list = DataList::readList(offset);
        } else if (kind == kReplyCommand || kind == kReplyMode || kind == kReplyMemoryCopy) {
            const std::span<const uint8_t> record = ServerBlock(offset);
            read.record.assign(record.begin(), record.end());
        } else {
            return read;  // a transfer's progress comes in the reply itself
        }
        read.fromMemory = true;
        return read;
    }
};

// Whether the server that announced the reply being taken was still there
// after its records were read: its link is not known to be gone, and the
// memory is still the one it writes (no server has taken it over since). A
// reply of a server in this process (no link, no process of its own) has
// nothing to outlive.
bool AnnouncerStillThere() {
    const pid_t announcer = platform::com::remote::callingProcess();
    return platform::com::remote::callingPeerLives() &&
           (announcer == 0 || rlyapi::ServerDataWriter() == announcer);
}

}  // namespace

CQFSCallback::CQFSCallback(std::shared_ptr<CRequestTable> requests)
    : m_requests(std::move(requests)), m_hold(rlyapi::LibraryModule()) {
    rly::TraceSystem("CQFSCallback::CQFSCallback[%08X]\n", static_cast<unsigned>(fullAddress(this)));
}

int32_t CQFSCallback::Reply(RLYCALLBACKINFO* info, uint32_t value) {
    RLYCALLBACKINFO request{};
    const bool known = info && m_requests->Find(info, request);
    const uint32_t kind = known ? request.dwKind : kReplyNone;
    if (info && !known) {
        rly::TraceError("Reply for a request that is not open\n");
        return 1;
    }
    if (kind == kReplyNone) return 0;
    rly::TraceSystem("CQFSCallback::Reply\n");
    ReplyRead read = ReplyRead::of(kind, value);
    if (read.fromMemory && !AnnouncerStillThere()) {
        // As if it never came: the request is answered as lost with its
        // server, as every request still open with it is.
        rly::TraceError("Reply of a server that has gone\n");
        return 1;
    }
    int32_t answer = 1;
    switch (kind) {
        case kReplyCommand:
            answer = CommandCallback(request, read.record);
            m_requests->End(info);  // a command has one reply
            break;
        case kReplyGetData:
            answer = GetDataCallback(request, read.list.first(), read.list.joinedNames(), false);
            if (request.bOnce) m_requests->End(info);
            break;
        case kReplySetData:
            answer = GetDataCallback(request, read.list.first(), read.list.joinedNames(), true);
            m_requests->End(info);
            break;
        case kReplyMode:
            answer = GetModeCallback(request, read.record);
            break;
        case kReplyDownload:
        case kReplyUpload:
            answer = TransferCallback(request, value, kind == kReplyUpload);
            if (value >> 30 >= 2) {  // finished or failed
                m_requests->End(info);
                if (request.pCopies) m_requests->End(request.pCopies);
            }
            break;
        case kReplyMemoryCopy:
            answer = MemoryCopy(request, read.record);
            break;
        default:
            break;
    }
    rly::TraceSystem("CQFSCallback::Reply Complete\n");
    return answer;
}

int32_t CQFSCallback::ReplyList(std::span<RLYCALLBACKINFO* const> infos, std::span<const uint32_t> values,
                                std::span<int32_t> results) {
    for (std::size_t i = 0; i < infos.size() && i < values.size(); ++i) {
        const int32_t answer = Reply(infos[i], values[i]);
        if (i < results.size()) results[i] = answer;
    }
    return 0;
}

int32_t CQFSCallback::CommandCallback(const RLYCALLBACKINFO& info, std::vector<uint8_t>& record) {
    rly::TraceReply("CQFSCallback::CommandCallback[%08lX]\n", fullAddress(this));
    auto proc = reinterpret_cast<RLYCOMMANDPROC>(info.lpfnProc);
    if (!proc) return 1;
    if (record.size() < kCommandRecord) return FailCommand(info, kGarbledReply);
    const uint16_t hPLC = load<uint16_t>(record.data());
    const uint16_t command = load<uint16_t>(record.data() + 2);
    RLYRESULT result = load<uint16_t>(record.data() + 4);
    const std::span<const uint8_t> block = std::span<const uint8_t>(record).subspan(kCommandRecord);
    if (!RLY_FAILED(result))
        result = static_cast<RLYRESULT>(RLY_RESULT(RLY_SUCCESS, RLY_C_DEVICE, RLY_CODE(result)));
    const bool unitReply = command == 87 && RLY_CODE(result) == RLY_E_INVALID_UNIT;
    const bool wellFormed = block.size() > 4 && load<uint16_t>(block.data()) == 0xFFFF &&
                            load<uint16_t>(block.data() + 2) != 0 &&
                            load<uint16_t>(block.data() + 2) + 4u <= block.size();
    const bool passed = (!RLY_FAILED(result) && wellFormed) || (unitReply && block.size() >= 4);
    // The procedure reads as far as the block's length word says: what the
    // reply did not hold reads as zeros, as the rest of its allocation did.
    if (passed)
        record.resize(std::max(record.size(), kCommandRecord + 4u + load<uint16_t>(block.data() + 2)));
    void* results = passed ? record.data() + kCommandRecord : nullptr;
    rly::TraceReplyData("   COMMAND[%08X](%d, %d, %08X, %04X, %08X)\n",
                        static_cast<unsigned>(fullAddress(info.lpfnProc)), hPLC, command,
                        static_cast<unsigned>(fullAddress(results)), result,
                        static_cast<unsigned>(info.lParam));
    int32_t taken = 0;
    try {
        taken = proc(hPLC, command, results, result, info.lParam);
    } catch (...) {
        rly::TraceError("Caught exception from command callback\n");
    }
    rly::TraceReplyData("   RETURN(%s)\n", taken ? "true" : "false");
    return taken ? 0 : 1;
}

int32_t CQFSCallback::FailCommand(const RLYCALLBACKINFO& info, RLYRESULT result) {
    auto proc = reinterpret_cast<RLYCOMMANDPROC>(info.lpfnProc);
    if (!proc) return 1;
    int32_t taken = 0;
    try {
        taken = proc(info.hPLC, info.wCommand, nullptr, result, info.lParam);
    } catch (...) {
        rly::TraceError("Caught exception from command callback\n");
    }
    return taken ? 0 : 1;
}

void CQFSCallback::EndModeWatch(const RLYCALLBACKINFO& info) {
    auto proc = reinterpret_cast<RLYPLCMODEPROC>(info.lpfnProc);
    if (!proc) return;
    try {
        proc(info.hPLC, kModeNotWatched, info.lParam);
    } catch (...) {
        rly::TraceError("Caught exception from get mode callback\n");
    }
}

int32_t CQFSCallback::GetDataCallback(const RLYCALLBACKINFO& info, RLYDATA* records, std::string names,
                                      bool set) {
    auto proc = reinterpret_cast<RLYDATAPROC>(info.lpfnProc);
    if (!proc) return 1;
    if (!set && names.size() > kNamesInTrace) names = names.substr(0, kNamesInTrace) + "...";
    rly::TraceReplyData(set ? "   SETDATA[%08X](%s, %08X)\n" : "   GETDATA[%08X](%s, %08X)\n",
                        static_cast<unsigned>(fullAddress(info.lpfnProc)), names.c_str(),
                        static_cast<unsigned>(info.lParam));
    int32_t taken = 0;
    try {
        taken = proc(records, info.lParam);
    } catch (...) {
        rly::TraceError(set ? "Caught exception from set data callback\n"
                            : "Caught exception from get data callback\n");
    }
    rly::TraceReplyData("   RETURN(%s)\n", taken ? "true" : "false");
    if (set) return 1;
    return taken ? 0 : 1;
}

int32_t CQFSCallback::GetModeCallback(const RLYCALLBACKINFO& info, std::span<const uint8_t> record) {
    rly::TraceReply("CQFSCallback::GetModeCallback[%08X]\n", static_cast<unsigned>(fullAddress(this)));
    auto proc = reinterpret_cast<RLYPLCMODEPROC>(info.lpfnProc);
    if (!proc) return 1;
    if (record.size() < 6) return 1;
    const uint16_t hPLC = load<uint16_t>(record.data());
    const uint32_t mode = load<uint32_t>(record.data() + 2);
    CRlyapiApp::Get().SetDeviceMode(hPLC, static_cast<int32_t>(mode));
    rly::TraceReplyData("   GETMODE[%08X](%d, %08X, %08X)\n",
                        static_cast<unsigned>(fullAddress(info.lpfnProc)), hPLC, mode,
                        static_cast<unsigned>(info.lParam));
    try {
        proc(hPLC, mode, info.lParam);
    } catch (...) {
        rly::TraceError("Caught exception from get mode callback\n");
    }
    rly::TraceReplyData("   RETURN\n");
    return 0;
}

// Transfers without a procedure that named a window in lParam would have a
// message sent to it; windows are not reached that way here, so such a
// reply is answered like one without a procedure.
int32_t CQFSCallback::TransferCallback(const RLYCALLBACKINFO& info, uint32_t progress, bool upload) {
    const std::string text = progressText(progress);
    rly::TraceReplyData("%s\n", text.c_str());
    rly::TraceReplyData(upload ? "   UPLOAD[%08X](%s, %08X)\n" : "   DOWNLOAD[%08X](%s, %08X)\n",
                        static_cast<unsigned>(fullAddress(info.lpfnProc)), text.c_str(),
                        static_cast<unsigned>(info.lParam));
    auto proc = reinterpret_cast<RLYTRANSFERPROC>(info.lpfnProc);
    if (!proc) return 1;
    int32_t taken = 0;
    try {
        taken = proc(progress, info.lParam);
    } catch (...) {
        rly::TraceError(upload ? "Caught exception from Upload callback\n"
                               : "Caught exception from Download callback\n");
    }
    rly::TraceReplyData("   RETURN(%s)\n", taken ? "true" : "false");
    return taken ? 0 : 1;
}

// The bytes go only into the buffer the request registered, at the offset
// the reply gives, and only when they fit there: whatever destination the
// reply names besides.
int32_t CQFSCallback::MemoryCopy(const RLYCALLBACKINFO& info, std::span<const uint8_t> record) {
    rly::TraceSystem("CQFSCallback::MemoryCopy[%08X]\n", static_cast<unsigned>(fullAddress(this)));
    if (record.size() < 12) return 0;
    const uint32_t at = load<uint32_t>(record.data() + 4);
    const uint32_t length = load<uint32_t>(record.data() + 8);
    if (!info.lpBuffer || length > record.size() - 12 || at > info.dwBufferSize ||
        length > info.dwBufferSize - at) {
        rly::TraceError("Caught exception from memory copy\n");
        return 0;
    }
    std::memcpy(info.lpBuffer + at, record.data() + 12, length);
    return 0;
}
