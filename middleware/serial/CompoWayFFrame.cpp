/*
 * Builds and recognises CompoWay/F frames. blockCheck serves both directions: frame appends its
 * result, and takeFrame compares it before handing a frame out. takeFrame works on the caller's
 * buffer, which must be kept between calls so that a frame arriving in pieces can be completed.
 */
#include "middleware/serial/CompoWayFFrame.h"

namespace middleware::compowayf {

uint8_t blockCheck(std::string_view bytes) {
    uint8_t check = 0;
    for (char c : bytes) check ^= static_cast<uint8_t>(c);
    return check;
}

std::string frame(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() + 3);
    bytes += kStx;
    bytes += text;
    bytes += kEtx;
    // substr(1) leaves STX out of the check: for the text "A" it is 0x41 ^ 0x03 = 0x42.
    bytes += static_cast<char>(blockCheck(std::string_view(bytes).substr(1)));
    return bytes;
}

std::optional<std::string_view> textOf(std::string_view frame) {
    // Three bytes at least, or the size arithmetic here and below would wrap.
    if (frame.size() < 3 || frame.front() != kStx || frame[frame.size() - 2] != kEtx) return std::nullopt;
    return frame.substr(1, frame.size() - 3);
}

std::optional<std::string> takeFrame(std::string& received) {
    for (;;) {
        // The text is plain characters: the first ETX ends a frame, and the
        // frame begins at the last STX before it.
        const std::size_t end = received.find(kEtx);
        // Without an ETX, `end` is npos and this searches the whole buffer, so an unfinished frame
        // is kept from its last STX on.
        const std::size_t start = received.rfind(kStx, end);
        // An ETX that is the last byte still lacks its block check, so the frame has to wait.
        if (end == std::string::npos || end + 1 >= received.size()) {
            if (start == std::string::npos)
                received.clear();
            else
                received.erase(0, start);
            return std::nullopt;
        }
        if (start == std::string::npos) {
            received.erase(0, end + 2);
            continue;
        }
        std::string whole = received.substr(start, end + 2 - start);
        received.erase(0, end + 2);
        if (blockCheck(std::string_view(whole).substr(1, whole.size() - 2)) ==
            static_cast<uint8_t>(whole.back()))
            return whole;
    }
}

}  // namespace middleware::compowayf
