/*
 * Turns a CompoWay/F command into a frame of the drive's own and wraps the drive's reply as a
 * CompoWay/F response. answer() finds the frame, checks node, block check and length in that
 * order, then either passes a coded frame through or builds a register frame. The caller's
 * `native` function carries out the drive frame, so no drive state is held here. No reply from
 * `native` means no response to the host.
 */
#include "simulators/drive/CompoWayF.h"

#include "middleware/serial/CompoWayFFrame.h"
#include "simulators/drive/Checksum.h"
#include "simulators/drive/HexText.h"

namespace drivesim {
namespace {

namespace compowayf = middleware::compowayf;

// Positions in a command's text.
constexpr std::size_t kCommandCode = 5;
constexpr std::size_t kCommandData = 9;
constexpr std::string_view kCoded = "3005";
constexpr std::string_view kRead = "3403";
constexpr std::string_view kWrite = "3404";
constexpr std::string_view kCodedPrefix = "000";
constexpr std::string_view kRegisterPrefix = "00000001";
constexpr std::string_view kOneWord = "0002";

constexpr std::string_view kDone = "00";
constexpr std::string_view kRefused = "0F";
constexpr std::string_view kBlockCheckError = "13";
constexpr std::string_view kFormatError = "14";
constexpr std::string_view kResponseNormal = "0000";
constexpr std::string_view kResponseRefused = "2203";
constexpr std::string_view kResponseUnsupported = "0401";

// The read of watched variables comes in a fixed record, its count and
// indices padded with zeros: the padding is not the drive's argument.
std::string withoutPadding(std::string payload) {
    constexpr std::string_view kReadVariables = "6";
    constexpr std::string_view kReadVariablesOp = "62";
    // The count's two digits follow at position 5 and each index takes four more. A count of 02
    // gives 5 + 2 + 8 = 15 characters, so a record of 23 loses its last 8. A count that does not
    // parse is taken as 0, and one larger than the payload is cut to what is there.
    constexpr std::size_t kData = 5;  // mode digit, entry index, op-code
    if (payload.size() < kData + 2 || payload.substr(0, 1) != kReadVariables ||
        payload.substr(3, 2) != kReadVariablesOp)
        return payload;
    const auto count = parseHex(std::string_view(payload).substr(kData, 2));
    const std::size_t length = kData + 2 + (count ? *count : 0) * 4;
    return payload.substr(0, std::min(length, payload.size()));
}

std::string twoDigits(int node) {
    // Node 5 becomes "005" and then "05"; node 12 becomes "0012" and then "12".
    const std::string digits = "00" + std::to_string(node);
    return digits.substr(digits.size() - 2);
}

// A register frame's reply refuses when its op is above the request's.
bool refused(const std::string& reply) {
    return reply.size() > 2 && reply[0] == 'W' && reply[2] > '2';
}

std::string response(std::string_view node, std::string_view end, std::string_view code,
                     std::string_view responseCode, std::string_view data = {}) {
    return compowayf::frame(std::string(node) + "00" + std::string(end) + std::string(code) +
                            std::string(responseCode) + std::string(data));
}

}  // namespace

std::optional<std::string> CompoWayF::answer(std::string_view frame, int node, int nodeDigit,
                                             const Native& native) {
    // The search begins one character before the last because the block check may itself have the
    // value of STX. Taking the last STX skips noise in front of the frame.
    const std::size_t start = frame.rfind(compowayf::kStx, frame.size() - 2);
    if (start == std::string_view::npos || frame.size() - start < 4) return std::nullopt;
    const std::string_view text = frame.substr(start + 1, frame.size() - start - 3);
    const std::string ourNode = twoDigits(node);
    // The node is compared before the block check, so a damaged frame for another node stays
    // unanswered instead of drawing an error from this drive.
    if (text.substr(0, 2) != ourNode) return std::nullopt;
    // Unlike `text`, this range includes the ETX, which the block check covers.
    const std::string_view checked = frame.substr(start + 1, frame.size() - start - 2);
    if (compowayf::blockCheck(checked) != static_cast<std::uint8_t>(frame.back()))
        return response(ourNode, kBlockCheckError, {}, {});
    if (text.size() < kCommandData) return response(ourNode, kFormatError, {}, {});

    const std::string_view code = text.substr(kCommandCode, 4);
    const std::string_view data = text.substr(kCommandData);
    const std::string digit = toHex(static_cast<std::uint32_t>(nodeDigit), 1);
    // The coded frame arrives without letter, node digit, checksum and CR, so these are put back
    // around it before the drive sees it.
    if (code == kCoded && data.substr(0, kCodedPrefix.size()) == kCodedPrefix) {
        const auto reply =
            native(sealFrame("N" + digit + withoutPadding(std::string(data.substr(kCodedPrefix.size())))));
        if (!reply || reply->size() < 4) return std::nullopt;
        // Dropping the letter in front and the checksum and CR at the end removes four characters:
        // a reply of 10 keeps the 6 from index 1.
        return response(ourNode, kDone, code, kResponseNormal, "00" + reply->substr(1, reply->size() - 4));
    }
    // A read has prefix, register and word count, 8 + 4 + 4 digits; a write adds a value of four.
    // With node digit 1, a read of register 0304 becomes "W1003040000" before sealing.
    const bool read = code == kRead && data.size() == 16;
    const bool write = code == kWrite && data.size() == 20;
    if ((read || write) && data.substr(0, 8) == kRegisterPrefix && data.substr(12, 4) == kOneWord) {
        const std::string address(data.substr(8, 4));
        const auto reply = native(sealFrame(
            "W" + digit + (read ? "0" + address + "0000" : "1" + address + std::string(data.substr(16)))));
        if (!reply) return std::nullopt;
        if (refused(*reply)) return response(ourNode, kRefused, code, kResponseRefused);
        if (write) return response(ourNode, kDone, code, kResponseNormal);
        // The value starts at index 7 of the reply, after the letter, node digit, op digit and
        // four address digits.
        return response(ourNode, kDone, code, kResponseNormal,
                        std::string(kRegisterPrefix) + address + std::string(kOneWord) + reply->substr(7, 4));
    }
    // A known command code gets here only when its data did not fit any form above.
    if (code == kCoded || code == kRead || code == kWrite) return response(ourNode, kFormatError, code, {});
    return response(ourNode, kDone, code, kResponseUnsupported);
}

}  // namespace drivesim
