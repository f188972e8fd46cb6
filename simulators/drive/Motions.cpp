/*
 * Picks motor-related register writes out of a log of received lines. Each line is cut at its last
 * W, parsed as a register frame and turned into a word or dropped, so the result keeps the order
 * of the log.
 */
#include "simulators/drive/Motions.h"

#include <cstdint>
#include <string_view>

#include "simulators/drive/WFrame.h"

namespace drivesim {
namespace {

constexpr std::uint16_t kFunction = 0x2000;
constexpr std::uint16_t kCommand = 0x2001;

// Judges one frame alone, without the function chosen before it, so command 2 or 3 counts as a
// start under every function.
const char* motionOf(const WFrame& frame) {
    if (frame.op != WFrame::Write) return nullptr;
    if (frame.address == kFunction) return frame.data == 0 ? "stop" : nullptr;
    if (frame.address != kCommand) return nullptr;
    switch (frame.data) {
        case 0:
            return "stop";
        case 2:
        case 3:
            return "start";
        case 4:
            return "servo";
        default:
            return nullptr;
    }
}

}  // namespace

std::vector<std::string> motions(const std::vector<std::string>& received) {
    std::vector<std::string> found;
    for (const std::string& line : received) {
        // Stray characters before the frame are line noise.
        const std::size_t at = line.rfind('W');
        if (at == std::string::npos) continue;
        const auto frame = WFrame::parse(std::string_view(line).substr(at));
        if (const char* motion = frame ? motionOf(*frame) : nullptr) found.emplace_back(motion);
    }
    return found;
}

}  // namespace drivesim
