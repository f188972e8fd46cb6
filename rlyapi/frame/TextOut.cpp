/*
 * Converts texts between UTF-8 and UTF-16 and copies them, bounded, into callers' buffers and item
 * records.
 */
#include "frame/TextOut.h"

#include <cstring>

#include "platform/com/TaskMemory.h"
#include "platform/text/Text.h"

namespace rlyapi {

void CopyOut(char* buffer, std::string_view text, std::size_t size) {
    if (!buffer || size == 0) return;
    // One byte stays free for the NUL: a size of 7 keeps at most 6 bytes.
    const std::string_view cut = platform::text::truncateUtf8(text, size - 1);
    std::memcpy(buffer, cut.data(), cut.size());
    buffer[cut.size()] = '\0';
}

void CopyIfEmpty(char* buffer, bool wasEmpty, std::string_view text, std::size_t size) {
    if (buffer && wasEmpty) CopyOut(buffer, text, size);
}

std::u16string Wide(const char* text) {
    return text ? platform::text::toUtf16(text) : std::u16string();
}

std::string Narrow(std::u16string_view text) {
    return platform::text::toUtf8(text);
}

std::string TakeTaskText(char16_t* text) {
    // The text is converted before its memory is freed.
    std::string out = text ? platform::text::toUtf8(text) : std::string();
    platform::com::taskFree(text);
    return out;
}

bool IsKey(std::string_view text) {
    return !text.empty() && text[0] == '!';
}

bool PutNameOrKey(RLYITEM& item, std::string_view text) {
    const std::u16string wide = platform::text::toUtf16(text);
    if (IsKey(text)) {
        // The length counts UTF-16 units, and equality fails too, as the terminator needs the last
        // place. The item is left unchanged then.
        if (wide.size() >= std::size(item.szKey)) return false;
        middleware::setField(item.szKey, wide);
    } else {
        middleware::setField(item.szName, wide);
    }
    return true;
}

}  // namespace rlyapi
