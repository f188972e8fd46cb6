/*
 * Builds a cam table from a run of coded steps and keeps it only when a store follows the finished
 * run. receive() adds each part to the last profile or segment taken so far, so the steps must
 * come in the order begin, profile, segment, point steps, end. store() then copies the result.
 */
#include "simulators/drive/CamTable.h"

#include "simulators/drive/HexText.h"

namespace drivesim {
namespace {

constexpr int kProfileCode = 124;
constexpr int kSegmentCode = 125;
constexpr int kStepsCode = 126;
constexpr std::size_t kSegmentDigits = 14;
constexpr std::size_t kStepDigits = 4;

}  // namespace

bool CamTable::receive(int opCode, std::string_view data) {
    if (opCode == kBegin) {
        receiving_.clear();
        open_ = true;
        complete_ = false;
        return data.empty();
    }
    if (!open_) return false;
    bool ok = false;
    if (opCode == kProfileCode) {
        const auto number = parseHex(data);
        ok = data.size() == 2 && number;
        if (ok) receiving_.push_back({static_cast<int>(*number), {}});
    } else if (opCode == kSegmentCode) {
        const auto width = parseHex(data.substr(0, 8));
        const auto step = parseHex(data.substr(8, 4));
        ok = data.size() == kSegmentDigits && width && step && !receiving_.empty();
        if (ok) receiving_.back().segments.push_back({*width, static_cast<std::uint16_t>(*step), {}});
    } else if (opCode == kStepsCode) {
        ok = takeSteps(data);
    } else if (opCode == kEnd) {
        ok = data.empty();
        complete_ = ok;
        open_ = false;
    }
    // One bad step ends the whole run: later steps are refused until a new kBegin, and a store
    // finds nothing complete.
    if (!ok) open_ = complete_ = false;
    return ok;
}

bool CamTable::takeSteps(std::string_view data) {
    if (data.size() < 2 || receiving_.empty() || receiving_.back().segments.empty()) return false;
    const int count = (data[0] - '0') * 10 + (data[1] - '0');
    // For "020001FFFF" the count is 2, the length 2 + 2 * 4 = 10, and the steps are 1 and -1.
    if (count < 1 || count > 4 || data.size() != 2 + count * kStepDigits) return false;
    std::vector<std::int16_t>& steps = receiving_.back().segments.back().steps;
    for (int i = 0; i < count; ++i) {
        const auto value = parseHex(data.substr(2 + i * kStepDigits, kStepDigits));
        // Steps already added stay in receiving_, but receive() then clears open_ and complete_,
        // so they do not reach stored_.
        if (!value) return false;
        steps.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(*value)));
    }
    return true;
}

void CamTable::store() {
    if (!complete_) return;
    stored_ = receiving_;
    // A second store without a new table changes nothing and is not counted.
    complete_ = false;
    ++stores_;
}

}  // namespace drivesim
