/*
 * Copies the clipboard's text out of its memory block, then cuts that text at fixed marker phrases
 * into the configuration strings of a PLC and its gate PLC.
 */
#include "views/DroppedText.h"

#include <algorithm>
#include <cstring>

#include "platform/clipboard/Clipboard.h"

namespace clip = platform::clipboard;

namespace {

constexpr std::string_view kNetPrefix = "Vantrel QF-Net PLC ";
constexpr std::string_view kPlcPrefix = "Vantrel QF-Server PLC ";
constexpr std::string_view kGatePrefix = "Vantrel QF-Server Gate PLC ";
constexpr std::size_t kMaxDescription = 8193;

}  // namespace

std::optional<std::string> DroppedClipboardText() {
    clip::HGLOBAL block = clip::getClipboardData(clip::CF_TEXT);
    if (!block) return std::nullopt;
    const auto* bytes = static_cast<const char*>(clip::globalLock(block));
    std::optional<std::string> text;
    if (bytes) {
        const std::size_t size = clip::globalSize(block);
        // At most 22 + 27 + 8193 = 8242 bytes are read, fewer if the block is smaller or a NUL
        // comes first.
        const std::size_t limit = kPlcPrefix.size() + kGatePrefix.size() + kMaxDescription;
        text = std::string(bytes, strnlen(bytes, std::min(size, limit)));
    }
    clip::globalUnlock(block);
    clip::globalFree(block);
    return text;
}

DroppedText SplitDroppedText(std::string_view text) {
    DroppedText dropped;
    if (text.find(kNetPrefix) != std::string_view::npos)
        text.remove_prefix(std::min(kNetPrefix.size(), text.size()));
    if (text.find(kPlcPrefix) == std::string_view::npos) return dropped;
    dropped.plc = std::string(text.substr(kPlcPrefix.size()));
    if (const std::size_t gate = dropped.plc.find(kGatePrefix); gate != std::string::npos) {
        // The gate part is copied before the erase drops it: "A" + gate marker + "B" leaves plc
        // "A" and gate "B".
        dropped.gate = dropped.plc.substr(gate + kGatePrefix.size());
        dropped.plc.erase(gate);
    }
    return dropped;
}
