#include "frame/ClipboardItems.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <string_view>

#include "frame/LibraryResults.h"
#include "frame/TextOut.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/process/Forked.h"

namespace rlyapi {
namespace {

namespace clip = platform::clipboard;

constexpr RLYRESULT kBadClipArgument = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_INVALID_PARM);  // 0x810D
constexpr RLYRESULT kFault = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_ERROR);                   // 0x8106
constexpr RLYRESULT kNoMemory = kNoServer;                                                        // 0x8107
constexpr RLYRESULT kNoSuchItem = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_LIMIT);              // 0x811E
constexpr RLYRESULT kDamagedBlock = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_INVALID_DATA);     // 0x8124

constexpr uint32_t kNoFormatYet = 0xFFFFFFFF;
constexpr std::size_t kHeader = 20;
constexpr std::size_t kItemHeader = 28;
constexpr uint32_t kGlobalFlags = clip::GMEM_SHARE | clip::GMEM_ZEROINIT | clip::GMEM_MOVEABLE;  // 0x2042
// Block sizes stay where a 32-bit count describes them.
constexpr std::size_t kMaxBlock = std::numeric_limits<int32_t>::max();

enum Field : std::size_t { kItems = 0, kItemBytes = 4, kGroups = 8, kPoints = 12, kDevices = 16 };
enum ItemField : std::size_t {
    kType = 0,
    kPosition = 4,
    kName = 12,
    kConfig = 16,
    kComment = 20,
    kEnd = 24,
};

std::atomic<uint32_t> g_format{kNoFormatYet};

uint32_t get(const uint8_t* p, std::size_t at) {
    uint32_t v;
    std::memcpy(&v, p + at, 4);
    return v;
}

void put(uint8_t* p, std::size_t at, uint32_t v) {
    std::memcpy(p + at, &v, 4);
}

// The blocks handed out: rendering blocks, and the blocks being extracted
// by the address their extraction gave (with their handle and size).
struct Extraction {
    clip::HGLOBAL handle;
    std::size_t size;
};

struct Handed {
    platform::process::ForkSafeMutex mutex;  // guards both members
    std::set<const void*> rendering;
    std::map<const void*, Extraction> extracting;
};

Handed& handed() {
    static Handed h;
    return h;
}

bool isRendering(const void* block) {
    std::lock_guard lock(handed().mutex);
    return block && handed().rendering.count(block);
}

void replaceRendering(const void* old, const void* now) {
    std::lock_guard lock(handed().mutex);
    handed().rendering.erase(old);
    if (now) handed().rendering.insert(now);
}

// The extraction of an address whose block is still there.
bool extractionOf(const void* address, Extraction& found) {
    std::lock_guard lock(handed().mutex);
    const auto it = handed().extracting.find(address);
    if (it == handed().extracting.end()) return false;
    found = it->second;
    return clip::globalSize(found.handle) == found.size;
}

// One item of a block as the walk finds it; its texts lie within the item.
struct ItemView {
    const uint8_t* item;
    std::size_t textBytes;  // from byte 28 to the end of the texts

    const char* text(uint32_t offset) const {
        return reinterpret_cast<const char*>(item + kItemHeader + offset);
    }
    // A text at `offset` whose NUL comes before the end of the texts.
    bool holds(uint32_t offset) const {
        return offset < textBytes && std::memchr(text(offset), '\0', textBytes - offset) != nullptr;
    }
    bool wellFormed() const {
        return holds(0) && holds(get(item, kName)) && holds(get(item, kConfig)) && holds(get(item, kComment));
    }
};

std::string_view orEmpty(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

}  // namespace

RLYRESULT RegisterClipboard() {
    const uint32_t format = clip::registerClipboardFormat(kClipboardFormatName);
    g_format = format;
    return format ? 0 : kInitFail;
}

RLYRESULT GetClipboardFormat(uint32_t* pFormat) {
    if (!pFormat) return kBadArgument;
    *pFormat = g_format;
    return 0;
}

// A failed registration (0) lets a rendering start: its block can still go
// into another data transfer than the clipboard.
RLYRESULT StartClipboardRendering(void** pClipInfo) {
    if (g_format == kNoFormatYet) return kFault;
    if (!pClipInfo) return kBadClipArgument;
    void* block = std::calloc(1, kHeader);
    *pClipInfo = block;
    if (!block) return kNoMemory;
    replaceRendering(nullptr, block);
    return 0;
}

// A text given as NULL is an empty one.
RLYRESULT AddItemToClipboard(void** pClipInfo, int32_t ddtType, const char* lpszKey, const char* lpszItemName,
                             const char* lpszConfig, const char* lpszComment) {
    if (!pClipInfo || !isRendering(*pClipInfo)) return kBadClipArgument;
    const std::string_view texts[] = {orEmpty(lpszKey), orEmpty(lpszItemName), orEmpty(lpszConfig),
                                      orEmpty(lpszComment)};
    auto* old = static_cast<uint8_t*>(*pClipInfo);
    const std::size_t oldSize = kHeader + get(old, kItemBytes);
    std::size_t itemSize = kItemHeader + 4;
    for (std::string_view t : texts) itemSize += t.size();
    if (itemSize > kMaxBlock - oldSize) return kNoMemory;
    auto* block = static_cast<uint8_t*>(std::calloc(1, oldSize + itemSize));
    if (!block) return kNoMemory;
    std::memcpy(block, old, oldSize);
    switch (ddtType) {
        case 1:
            put(block, kPoints, get(block, kPoints) + 1);
            break;
        case 2:
            put(block, kGroups, get(block, kGroups) + 1);
            break;
        case 3:
            put(block, kDevices, get(block, kDevices) + 1);
            break;
        default:
            break;
    }
    uint8_t* item = block + oldSize;
    put(block, kItems, get(block, kItems) + 1);
    put(item, kType, static_cast<uint32_t>(ddtType));
    put(item, kPosition, get(block, kItems));
    const std::size_t offsetFields[] = {kName, kConfig, kComment, kEnd};
    std::size_t at = 0;
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        std::memcpy(item + kItemHeader + at, texts[i].data(), texts[i].size());
        at += texts[i].size() + 1;
        put(item, offsetFields[i], static_cast<uint32_t>(at));
    }
    put(block, kItemBytes, static_cast<uint32_t>(oldSize - kHeader + itemSize));
    replaceRendering(old, block);
    std::free(old);
    *pClipInfo = block;
    return 0;
}

RLYRESULT EndClipboardRendering(void** hGlobal, void* clipInfo) {
    if (!hGlobal || !isRendering(clipInfo)) return kBadClipArgument;
    const auto* block = static_cast<const uint8_t*>(clipInfo);
    const std::size_t size = kHeader + get(block, kItemBytes);
    clip::HGLOBAL global = clip::globalAlloc(kGlobalFlags, size + 1);
    if (!global) return kNoMemory;
    std::memcpy(clip::globalLock(global), block, size);
    clip::globalUnlock(global);
    *hGlobal = global;
    replaceRendering(clipInfo, nullptr);
    std::free(clipInfo);
    return 0;
}

// A block that cannot be locked, or too short for its header, is answered
// 0x8106 with nothing written.
RLYRESULT StartClipboardExtraction(void* hGlobal, int32_t* pNumOfItems, int32_t* pNumOfPoints,
                                   int32_t* pNumOfGroups, int32_t* pNumOfDevices, void** pClipInfo) {
    if (!pNumOfItems || !pNumOfPoints || !pNumOfGroups || !pNumOfDevices || !pClipInfo)
        return kBadClipArgument;
    auto* block = static_cast<uint8_t*>(clip::globalLock(hGlobal));
    if (!block) return kFault;
    const std::size_t size = clip::globalSize(hGlobal);
    if (size < kHeader) {
        clip::globalUnlock(hGlobal);
        return kFault;
    }
    *pNumOfItems = static_cast<int32_t>(get(block, kItems));
    *pNumOfPoints = static_cast<int32_t>(get(block, kPoints));
    *pNumOfGroups = static_cast<int32_t>(get(block, kGroups));
    *pNumOfDevices = static_cast<int32_t>(get(block, kDevices));
    *pClipInfo = block;
    std::lock_guard lock(handed().mutex);
    handed().extracting[block] = Extraction{hGlobal, size};
    return 0;
}

// The walk goes from item to item by their end offsets and never past the
// block; an item that does not fit, or whose texts do not, ends it as a
// damaged block (0x8124). Texts are copied within the buffer sizes of the
// library's other exports (keys 7, names 1024, configurations 4097,
// comments 255), cut at a character boundary.
RLYRESULT ExtractItemFromClipboard(void* pClipInfo, int32_t nItem, int32_t* pddType, char* lpszKey,
                                   char* lpszItemName, char* lpszConfig, char* lpszComment) {
    if (!pClipInfo || !pddType || !lpszKey || !lpszItemName || !lpszConfig || !lpszComment)
        return kBadClipArgument;
    Extraction extraction{};
    if (!extractionOf(pClipInfo, extraction)) return kBadClipArgument;
    const auto* block = static_cast<const uint8_t*>(pClipInfo);
    const uint32_t wanted = static_cast<uint32_t>(nItem);
    if (wanted < 1 || wanted > get(block, kItems)) return kNoSuchItem;
    std::size_t at = kHeader;
    while (at <= extraction.size && extraction.size - at >= kItemHeader) {
        const ItemView view{block + at, get(block + at, kEnd)};
        if (view.textBytes > extraction.size - at - kItemHeader) break;
        if (get(view.item, kPosition) == wanted) {
            if (!view.wellFormed()) break;
            *pddType = static_cast<int32_t>(get(view.item, kType));
            CopyOut(lpszKey, view.text(0), kKeyBuffer);
            CopyOut(lpszItemName, view.text(get(view.item, kName)), kNameBuffer);
            CopyOut(lpszConfig, view.text(get(view.item, kConfig)), kConfigBuffer);
            CopyOut(lpszComment, view.text(get(view.item, kComment)), kCommentBuffer);
            return 0;
        }
        at += kItemHeader + view.textBytes;
    }
    return kDamagedBlock;
}

RLYRESULT EndClipboardExtraction(void* hGlobal) {
    {
        std::lock_guard lock(handed().mutex);
        std::erase_if(handed().extracting, [&](const auto& e) { return e.second.handle == hGlobal; });
    }
    clip::globalUnlock(hGlobal);
    return 0;
}

}  // namespace rlyapi
