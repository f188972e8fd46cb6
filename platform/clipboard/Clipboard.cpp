/*
 * Numbers clipboard formats and carries data between global memory blocks and the installed
 * provider. One static State holds the name table in both directions and the provider, under a
 * single mutex. To place or fetch data, the format number is turned into a MIME type and the
 * provider is copied out, then called with the mutex released.
 */
#include "platform/clipboard/Clipboard.h"

#include <cstring>
#include <map>
#include <mutex>

#include "platform/process/Forked.h"

namespace platform::clipboard {
namespace {

constexpr uint32_t kFirstRegistered = 0xC000;
constexpr uint32_t kLastRegistered = 0xFFFF;
constexpr const char* kTextType = "text/plain";

struct State {
    process::ForkSafeMutex mutex;  // guards every member
    // The transparent comparison lets find take a string_view without building a string first.
    std::map<std::string, uint32_t, std::less<>> byName;
    std::map<uint32_t, std::string> byNumber;
    ClipboardProvider provider;
};

State& state() {
    static State s;
    return s;
}

// The MIME type a format travels under; nullopt for a number that names none.
std::optional<std::string> mimeTypeOf(uint32_t format) {
    // CF_TEXT is not in the table of registered names, so it is answered before the lookup.
    if (format == CF_TEXT) return std::string(kTextType);
    return clipboardFormatName(format);
}

// Hands out a copy, so a provider replaced during a call does not destroy the function that is
// running.
ClipboardProvider currentProvider() {
    std::lock_guard lock(state().mutex);
    return state().provider;
}

}  // namespace

uint32_t registerClipboardFormat(std::string_view name) {
    if (name.empty()) return 0;
    std::lock_guard lock(state().mutex);
    if (const auto it = state().byName.find(name); it != state().byName.end()) return it->second;
    // Entries are never removed, so the count gives the next free number: the first name gets
    // 0xC000, the second 0xC001.
    const uint32_t number = kFirstRegistered + static_cast<uint32_t>(state().byNumber.size());
    if (number > kLastRegistered) return 0;
    state().byName.emplace(std::string(name), number);
    state().byNumber.emplace(number, std::string(name));
    return number;
}

std::optional<std::string> clipboardFormatName(uint32_t format) {
    std::lock_guard lock(state().mutex);
    const auto it = state().byNumber.find(format);
    return it == state().byNumber.end() ? std::nullopt : std::optional<std::string>(it->second);
}

bool setClipboardData(uint32_t format, HGLOBAL block) {
    const std::optional<std::string> type = mimeTypeOf(format);
    const ClipboardProvider provider = currentProvider();
    if (!type || !provider.place) return false;
    const auto* bytes = static_cast<const char*>(globalLock(block));
    if (!bytes) return false;
    std::string data(bytes, globalSize(block));
    globalUnlock(block);
    // c_str() ends in a NUL even when the block has none, so strlen stays inside the string. The
    // six bytes "abc\0xy" become "abc".
    if (format == CF_TEXT) data.resize(std::strlen(data.c_str()));
    if (!provider.place(*type, data)) return false;
    globalFree(block);
    return true;
}

HGLOBAL getClipboardData(uint32_t format) {
    const std::optional<std::string> type = mimeTypeOf(format);
    const ClipboardProvider provider = currentProvider();
    if (!type || !provider.take) return nullptr;
    const std::optional<std::string> data = provider.take(*type);
    if (!data) return nullptr;
    // Text gets one byte more, which stays zero from globalAlloc and serves as its NUL: "abc"
    // makes a block of 4 bytes.
    const std::size_t size = data->size() + (format == CF_TEXT ? 1 : 0);
    HGLOBAL block = globalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    std::memcpy(globalLock(block), data->data(), data->size());
    globalUnlock(block);
    return block;
}

void setClipboardProvider(ClipboardProvider provider) {
    std::lock_guard lock(state().mutex);
    state().provider = std::move(provider);
}

}  // namespace platform::clipboard
