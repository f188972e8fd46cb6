/*
 * Turns each register frame into a model access and a reply that echoes the request, with a
 * changed op when it is refused. A block write takes two calls: answer checks the header and keeps
 * it in pendingBlock_, then answerBlock takes the words and writes them. Ranges are checked before
 * the first word is read or written.
 */
#include "simulators/drive/RegisterCommands.h"

#include <vector>

#include "simulators/drive/HexText.h"

namespace drivesim {
namespace {

int refusalOffset(DriveModel::Access access) {
    return access == DriveModel::Access::Refused ? WFrame::kRefused : WFrame::kNotAvailable;
}

}  // namespace

RegisterReply RegisterCommands::answer(const WFrame& request) {
    switch (request.op) {
        case WFrame::Read:
            return read(request);
        case WFrame::Write:
            return write(request);
        case WFrame::BlockRead:
            return blockRead(request);
        case WFrame::BlockWrite:
            return blockWriteHeader(request);
        default:
            // An op the drive does not know: nothing it could carry out.
            return refusal(request, WFrame::kNotAvailable);
    }
}

// The op is a single hexadecimal digit in the frame, so the sum is cut to 4 bits: op 9 with offset
// 8 gives 17, sent as 1.
RegisterReply RegisterCommands::refusal(const WFrame& request, int offset) {
    WFrame frame = request;
    frame.op = (request.op + offset) & 0xF;
    return {frame, {}};
}

RegisterReply RegisterCommands::read(const WFrame& request) {
    const auto value = model_.readFromLine(request.address);
    if (!value) return refusal(request, WFrame::kNotAvailable);
    WFrame frame = request;
    frame.data = *value;
    return {frame, {}};
}

RegisterReply RegisterCommands::write(const WFrame& request) {
    const DriveModel::Access access = model_.write(request.address, request.data);
    if (access != DriveModel::Access::Done) return refusal(request, refusalOffset(access));
    return {request, {}};
}

// The frame's data field is the word count here, so a count of 3 at 0100 returns the words of 0100
// to 0102 as 12 digits.
RegisterReply RegisterCommands::blockRead(const WFrame& request) {
    if (const auto offset = rangeRefusal(request.address, request.data, false))
        return refusal(request, *offset);
    std::string words;
    for (int i = 0; i < request.data; ++i)
        words += toHex(model_.read(static_cast<std::uint16_t>(request.address + i)).value_or(0), 4);
    return {request, words};
}

RegisterReply RegisterCommands::blockWriteHeader(const WFrame& request) {
    // A new header replaces a waiting one even when the new one is then refused.
    pendingBlock_.reset();
    if (const auto offset = rangeRefusal(request.address, request.data, true))
        return refusal(request, *offset);
    pendingBlock_ = request;
    return {request, {}};
}

std::optional<RegisterReply> RegisterCommands::answerBlock(std::string_view line) {
    if (!pendingBlock_) return std::nullopt;
    const WFrame header = *pendingBlock_;
    // A block that does not fit is refused and still awaited: the host sends it again.
    const std::size_t digits = static_cast<std::size_t>(header.data) * 4;
    // A header for 2 words needs 8 digits and the carriage return, 9 characters in all.
    if (line.size() != digits + 1 || line.back() != '\r') return refusal(header, WFrame::kRefused);
    // The whole block is parsed before the first write, so a bad digit in the last word leaves the
    // registers unchanged and the block still awaited.
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i < digits; i += 4) {
        const auto word = parseHex(line.substr(i, 4));
        if (!word) return refusal(header, WFrame::kRefused);
        words.push_back(static_cast<std::uint16_t>(*word));
    }
    pendingBlock_.reset();
    // Access was tested when the header was taken, so the results of these writes are not looked
    // at.
    for (std::size_t i = 0; i < words.size(); ++i)
        model_.write(static_cast<std::uint16_t>(header.address + i), words[i]);
    return RegisterReply{header, {}};
}

std::optional<int> RegisterCommands::rangeRefusal(std::uint16_t first, int count, bool writing) const {
    // This must come before allExist, which is also false for a count of 0 and would turn the
    // refusal into "not available".
    if (count <= 0) return WFrame::kRefused;
    if (!model_.registers().allExist(first, count)) return WFrame::kNotAvailable;
    if (!writing) return std::nullopt;
    // The access code goes to the write-protect register in a write of its
    // own, never inside a block.
    if (first <= DriveModel::kWriteProtect && first + count > DriveModel::kWriteProtect)
        return WFrame::kRefused;
    // The first word that cannot be written decides which refusal the whole range gets.
    for (int i = 0; i < count; ++i) {
        const DriveModel::Access access = model_.writable(static_cast<std::uint16_t>(first + i));
        if (access != DriveModel::Access::Done) return refusalOffset(access);
    }
    return std::nullopt;
}

}  // namespace drivesim
