// Any bytes as an item block another program put on the clipboard: every
// item is read within the block, and the items read, put into a block of
// the library's own and read again, come back the same.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frame/ClipboardItems.h"
#include "frame/TextOut.h"
#include "platform/clipboard/GlobalMemory.h"
#include "testing/Fuzz.h"

namespace clip = platform::clipboard;
using kivo::testing::fuzzCheck;

namespace {

// Caps the loop in extract whatever count StartClipboardExtraction reports: a block said to hold
// 1000 items yields at most 64.
constexpr int32_t kMostItems = 64;

struct Item {
    int32_t type = 0;
    std::string key, name, config, comment;
    // The final check of the fuzz target rests on this comparison of the type and all four texts;
    // a field added here joins the check by itself.
    bool operator==(const Item&) const = default;
};

// The items of a block, as far as they read.
std::vector<Item> extract(clip::HGLOBAL global) {
    int32_t items = 0, points = 0, groups = 0, devices = 0;
    void* info = nullptr;
    std::vector<Item> read;
    // A refused block gives an empty list and returns before EndClipboardExtraction, which is
    // called only for an extraction that started.
    if (rlyapi::StartClipboardExtraction(global, &items, &points, &groups, &devices, &info) != 0) return read;
    // Items are numbered from 1, so the last one is items itself.
    for (int32_t n = 1; n <= items && n <= kMostItems; ++n) {
        // New zeroed buffers for each item keep text of an earlier item from showing up in a later
        // one.
        std::vector<char> key(rlyapi::kKeyBuffer), name(rlyapi::kNameBuffer), config(rlyapi::kConfigBuffer),
            comment(rlyapi::kCommentBuffer);
        Item item;
        // The first item that fails ends the reading but keeps those before it, and the break
        // still reaches EndClipboardExtraction.
        if (rlyapi::ExtractItemFromClipboard(info, n, &item.type, key.data(), name.data(), config.data(),
                                             comment.data()) != 0)
            break;
        // Assigning from a char pointer copies up to the first NUL, so bytes behind it play no
        // part in the comparison.
        item.key = key.data();
        item.name = name.data();
        item.config = config.data();
        item.comment = comment.data();
        read.push_back(item);
    }
    rlyapi::EndClipboardExtraction(global);
    return read;
}

// Every item here was read by extract, so a refusal to add one fails the run. The caller owns the
// returned block and frees it.
clip::HGLOBAL render(const std::vector<Item>& items) {
    void* info = nullptr;
    fuzzCheck(rlyapi::StartClipboardRendering(&info) == 0, "a rendering did not start");
    for (const Item& item : items)
        fuzzCheck(rlyapi::AddItemToClipboard(&info, item.type, item.key.c_str(), item.name.c_str(),
                                             item.config.c_str(), item.comment.c_str()) == 0,
                  "an item read could not be added");
    void* global = nullptr;
    fuzzCheck(rlyapi::EndClipboardRendering(&global, info) == 0, "a rendering did not end");
    return global;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = rlyapi::RegisterClipboard() == 0 || true;
    (void)registered;
    clip::HGLOBAL global = clip::globalAlloc(0, size);
    // An empty input may come with a null data pointer, so nothing is copied for it.
    if (size) std::memcpy(clip::globalLock(global), data, size);
    clip::globalUnlock(global);
    // The items hold their own strings, so the block can be freed before they are rendered and
    // compared.
    const std::vector<Item> read = extract(global);
    clip::globalFree(global);

    clip::HGLOBAL written = render(read);
    const std::vector<Item> again = extract(written);
    clip::globalFree(written);
    fuzzCheck(again == read, "read -> write -> read changed the items");
    return 0;
}
