// CRlyapiApp: the implementations of the data exchange exports.

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/trace/Trace.h"
#include "frame/LibraryResults.h"
#include "frame/RlyapiApp.h"
#include "frame/TextOut.h"
#include "protocol/DataExchange.h"

namespace {

namespace com = platform::com;
using rlyapi::kNoProject;
using rlyapi::kNoServer;

constexpr RLYRESULT kBadRequest = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_INVALID_PARM);
constexpr RLYRESULT kNoList = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_INVALID_PARM);
constexpr RLYRESULT kEmptyPointList = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_INVALID_NAME);
constexpr RLYRESULT kUnknownPoint = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_NO_NAME);

constexpr uint32_t kMinIntervalMs = 10;

// Milliseconds of one unit of an interval (seconds, ms, minutes, hours,
// days); 0 for the units that are not.
uint64_t unitMs(uint16_t access) {
    static constexpr uint64_t kUnits[] = {1000, 1, 60000, 3600000, 86400000};
    const uint16_t unit = access & middleware::kReadUnitMask;
    return unit < std::size(kUnits) ? kUnits[unit] : 0;
}

// The point list the server is given, and freed with it.
struct Points {
    // BuildPointsList hands out the entries and their count, and the destructor gives both back
    // unchanged. Entries without a point are skipped, so points can be shorter than count; callers
    // test points for empty to see that nothing was found.
    Points(CRlyapiApp& app, uint16_t hProject, const char* list) : app(app) {
        count = app.BuildPointsList(hProject, list, &entries);
        for (int i = 0; i < count; ++i)
            if (entries[i].pszPoint)
                points.push_back({entries[i].pszPoint, entries[i].pszConfig ? entries[i].pszConfig : u"",
                                  entries[i].hProject, entries[i].hPLC});
    }
    ~Points() { app.DeletePointsList(count, entries); }
    // A copy would hand the same entries to DeletePointsList a second time.
    Points(const Points&) = delete;
    Points& operator=(const Points&) = delete;

    CRlyapiApp& app;
    RLYPOINTENTRY* entries = nullptr;
    int count = 0;
    std::vector<middleware::PointEntry> points;
};

}  // namespace

// Intervals too long for 32 bits are cut to the longest one.
RLYRESULT CRlyapiApp::GetData(uint16_t hProject, const char* lpszPointList, uint16_t wInterval,
                              uint16_t wAccess, RLYDATAPROC lpDataProc, intptr_t lParam) {
    CRLYInstance* instance = GetInstance();
    if (!instance) return kNoServer;
    const bool stop = wAccess & middleware::kReadStop;
    const bool noList = !lpszPointList || !*lpszPointList;
    // A stop may come without list or receiver. A start needs a list and either a callback or a
    // nonzero lParam.
    if (!stop && (noList || (!lpDataProc && lParam == 0))) return kBadRequest;
    if (const RLYRESULT failure = ProjectFound(hProject, kNoProject)) return failure;
    // A stop without a list needs no points and no request. A stop with a list goes on to GetData,
    // which gets kReadStop in timing.access.
    if (stop && noList) return MapServerResult(instance->m_spComms->StopData(0));
    Points list(*this, hProject, lpszPointList);
    if (list.points.empty()) return kEmptyPointList;
    uint64_t interval = (wAccess & middleware::kReadRepeat) ? wInterval * unitMs(wAccess) : 0;
    // One-time reads and unknown units arrive as 0 and become 10 ms. At the other end, 50 days
    // make 4320000000 ms and are cut to 4294967295.
    interval = std::clamp<uint64_t>(interval, kMinIntervalMs, UINT32_MAX);
    middleware::DataTiming timing{};
    timing.intervalMs = static_cast<uint32_t>(interval);
    timing.access = wAccess;
    RLYCALLBACKINFO request{
        kReplyGetData, reinterpret_cast<void*>(lpDataProc), lParam, nullptr, 0, 0, nullptr, 0};
    request.bOnce = !(wAccess & middleware::kReadRepeat);
    // The request is registered first because the server call is handed its address. It stays
    // registered only after a start with code 0; a nonzero code or a stop ends it right after the
    // call.
    RLYCALLBACKINFO* info = instance->NewRequest(request);
    if (!info) return kNoServer;
    const RLYRESULT result = MapServerResult(instance->m_spComms->GetData(list.points, timing, info));
    if (RLY_CODE(result) != 0 || stop) instance->EndRequest(info);
    return result;
}

// Every item is written; the first failure is the result.
RLYRESULT CRlyapiApp::SetData(uint16_t hProject, RLYDATA* lpData, RLYDATAPROC lpDataProc, intptr_t lParam) {
    CRLYInstance* instance = GetInstance();
    if (!instance) return kNoServer;
    if (!lpData) return kNoList;
    struct Item {
        std::string name;
        int16_t type;
        std::vector<uint8_t> value;
        std::size_t size;
    };
    // The whole chain is copied before the first server call, so the write loop does not go back
    // to the caller's list. An item with a size but a null lpData keeps an empty value, and the
    // loop rejects it by that mismatch.
    std::vector<Item> items;
    for (const RLYDATA* d = lpData; d; d = d->lpNext) {
        Item item{d->lpszName ? d->lpszName : "", static_cast<int16_t>(d->wDataType), {}, 0};
        item.size = SetDataSize(*d);
        if (d->lpData && item.size) {
            const auto* bytes = static_cast<const uint8_t*>(d->lpData);
            item.value.assign(bytes, bytes + item.size);
        }
        items.push_back(std::move(item));
    }
    if (const RLYRESULT failure = ProjectFound(hProject, kNoProject)) return failure;
    RLYRESULT first = 0, last = 0;
    for (const Item& item : items) {
        Points list(*this, hProject, item.name.c_str());
        if (list.points.empty()) {
            last = kUnknownPoint;
        } else if (item.size == 0 || item.value.size() != item.size) {
            // A missing value ends the call here, with the earlier items already handled and the
            // later ones not sent. An unknown point is only noted and the loop goes on.
            return first ? first : kBadRequest;
        } else {
            // The server gets the type as a 32-bit number followed by the raw value. Three
            // elements of type 3 are 12 bytes, which makes a buffer of 16.
            std::vector<uint8_t> buffer(4 + item.size);
            const int32_t type = item.type;
            std::memcpy(buffer.data(), &type, 4);
            std::memcpy(buffer.data() + 4, item.value.data(), item.size);
            RLYCALLBACKINFO* info = instance->NewRequest(RLYCALLBACKINFO{
                kReplySetData, reinterpret_cast<void*>(lpDataProc), lParam, nullptr, 0, 0, nullptr, 0});
            last =
                info ? MapServerResult(instance->m_spComms->SetData(list.points, buffer, info)) : kNoServer;
            if (info && RLY_CODE(last) != 0) instance->EndRequest(info);
        }
        if (RLY_FAILED(last) && !first) first = last;
    }
    return first ? first : last;
}

// Returns 0 for a type without a known size, which SetData takes as a bad item. Type 7 holds its
// own length in bytes 2 and 3: a length of 10 gives 14 with the 4 bytes in front, and wElements is
// ignored. Other types multiply wElements by their table entry.
std::size_t CRlyapiApp::SetDataSize(const RLYDATA& d) {
    static constexpr std::size_t kElementBytes[] = {1, 1, 2, 4, 2, 4, 8, 0, 0, 8, 8};
    const auto type = static_cast<int16_t>(d.wDataType);
    if (type == 7) {
        if (!d.lpData) return 0;
        uint16_t length = 0;
        std::memcpy(&length, static_cast<const uint8_t*>(d.lpData) + 2, 2);
        return length + 4u;
    }
    if (type < 0 || type > 10) return 0;
    return static_cast<std::size_t>(d.wElements) * kElementBytes[type];
}
