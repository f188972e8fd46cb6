#include "simulators/drive/Drive.h"

#include "middleware/serial/CompoWayFFrame.h"
#include "simulators/drive/Checksum.h"
#include "simulators/drive/CompoWayF.h"
#include "simulators/drive/HexText.h"

namespace drivesim {
namespace {

// Longer input without a carriage return is noise; the longest frame the
// drive takes is a block of 1000 words.
constexpr std::size_t kMaxLine = 1 << 16;
// The first data digit of a reply, where a garbled character lands.
constexpr std::size_t kGarbledAt = 7;
// Pn2F1: the CompoWay/F node, digits 1 and 0 in decimal.
constexpr std::uint16_t kCompoWayFSettings = 0x02F1;

}  // namespace

Drive::Drive(const DriveOptions& options)
    : model_(options.identity, options.catalog, options.accessCode), registers_(model_), coded_(model_) {}

std::vector<Drive::Output> Drive::receive(std::string_view bytes) {
    std::vector<Output> outputs;
    pending_ += bytes;
    while (auto frame = takeFrame()) {
        log_.add(FrameLog::Direction::Received, frame->bytes);
        auto reply = frame->compoWayF ? answerCompoWayF(frame->bytes) : answer(frame->bytes);
        if (!reply) continue;
        Output output{std::move(*reply)};
        if (faults_.garbled.take() && output.bytes.size() > kGarbledAt) output.bytes[kGarbledAt] = '?';
        if (faults_.stray.take()) output.bytes.insert(0, faults_.strayText);
        if (faults_.unfinished.take()) output.bytes.pop_back();
        if (faults_.late.take()) output.delay = faults_.lateBy;
        output.held = held_;
        held_ = false;
        log_.add(FrameLog::Direction::Sent, output.bytes);
        outputs.push_back(std::move(output));
    }
    if (pending_.size() > kMaxLine) pending_.clear();
    return outputs;
}

std::optional<Drive::Frame> Drive::takeFrame() {
    // A CompoWay/F frame runs from STX to the character after its ETX (which
    // may be anything, a CR too); a line of the drive's own ends at its CR.
    // An STX with no ETX before the next CR was noise on such a line.
    const std::size_t npos = std::string::npos;
    const std::size_t cr = pending_.find('\r');
    const std::size_t stx = pending_.find(middleware::compowayf::kStx);
    std::size_t end = cr == npos ? 0 : cr + 1;
    bool compoWayF = false;
    if (stx != npos && stx < cr) {
        const std::size_t etx = pending_.find(middleware::compowayf::kEtx, stx);
        compoWayF = etx != npos && etx < cr;
        if (compoWayF) end = etx + 2 <= pending_.size() ? etx + 2 : 0;
    }
    if (end == 0) return std::nullopt;
    Frame frame{pending_.substr(0, end), compoWayF};
    pending_.erase(0, end);
    return frame;
}

std::optional<std::string> Drive::answerCompoWayF(std::string_view frame) {
    return CompoWayF::answer(frame, compoWayFNode(), model_.node(),
                             [this](const std::string& own) { return answer(own); });
}

int Drive::compoWayFNode() const {
    // Digits 1 and 0 of Pn2F1, in decimal; node 1 for a drive without it.
    const auto settings = model_.read(kCompoWayFSettings);
    if (!settings) return 1;
    const std::string digits = toHex(*settings, 4);
    return std::stoi(digits.substr(2));
}

std::optional<std::string> Drive::answer(std::string_view line) {
    const std::size_t start = line.find_last_of("WN");
    if (start == std::string_view::npos) {
        // The words of a block write come on a line of their own; a silenced
        // block stays awaited, so that the host can send it again.
        if (!registers_.awaitsBlock() || (!faults_.silenceRegister && faults_.silence.take()))
            return std::nullopt;
        return registerReply(*registers_.answerBlock(line));
    }
    registers_.cancelBlock();
    const std::string_view frame = line.substr(start);
    return frame[0] == 'W' ? answerRegister(frame) : answerCoded(frame);
}

std::optional<std::string> Drive::answerRegister(std::string_view frame) {
    const auto request = WFrame::parse(frame);
    if (!request || request->node != model_.node() || !hasValidChecksum(frame)) return std::nullopt;
    const auto matches = [&](const std::optional<std::uint16_t>& only) {
        return !only || *only == request->address;
    };
    if (matches(faults_.silenceRegister) && faults_.silence.take()) return std::nullopt;
    held_ = matches(faults_.holdRegister) && faults_.hold.take();
    if (request->op == WFrame::Write && matches(faults_.ignoredWriteRegister) && faults_.ignoredWrite.take())
        return registerReply({*request, {}});
    const bool refuse = matches(faults_.refusalRegister) && faults_.refusal.take();
    RegisterReply reply =
        refuse ? RegisterCommands::refusal(*request, faults_.refusalOffset) : registers_.answer(*request);
    // Whole words only: four digits each.
    if (request->op == WFrame::BlockRead && faults_.shortBlock.take())
        reply.words.resize(reply.words.size() / 8 * 4);
    return registerReply(reply);
}

std::optional<std::string> Drive::answerCoded(std::string_view frame) {
    const auto request = NFrame::parse(frame);
    const auto node = frame.size() > 1 ? parseHex(frame.substr(1, 1)) : std::nullopt;
    if (!node || static_cast<int>(*node) != model_.node()) return std::nullopt;
    if (!faults_.silenceRegister && faults_.silence.take()) return std::nullopt;
    if (!request) {
        const auto entry = frame.size() > 4 ? parseHex(frame.substr(3, 2)) : std::nullopt;
        return seal(coded_.report(static_cast<std::uint8_t>(entry.value_or(0)), CodedCommands::kErrorFormat));
    }
    if (!hasValidChecksum(frame)) return seal(coded_.report(request->entry, CodedCommands::kErrorChecksum));
    const bool fail = (!faults_.driveErrorCommand || *faults_.driveErrorCommand == request->opCode) &&
                      faults_.driveError.take();
    return seal(fail ? coded_.report(request->entry, faults_.driveErrorCode) : coded_.answer(*request));
}

std::string Drive::registerReply(const RegisterReply& reply) {
    std::string bytes = seal(reply.frame.text());
    if (!reply.words.empty()) bytes.insert(bytes.size() - 1, reply.words);
    return bytes;
}

std::string Drive::seal(const std::string& frame) {
    std::uint8_t checksum = frameChecksum(frame);
    if (faults_.badChecksum.take()) ++checksum;
    return frame + toHex(checksum, 2) + '\r';
}

}  // namespace drivesim
