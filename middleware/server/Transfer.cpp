/*
 * Moves memory words or a program between a PLC and the PC side (a file, or the client's own data
 * or buffer), piece by piece. start() checks the request and loads what a download sends; then
 * pump() runs step(), which sends one command at a time. The answer reaches onAnswer(), which
 * takes the piece, has moved() count and report it, and pumps again. Errors and a client's refusal
 * are kept in stop_ until the next step, and conclude() ends the transfer once, with a last report
 * and the call of finished_.
 */
#include "middleware/server/Transfer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/config/ConfigString.h"
#include "middleware/devices/DeviceCatalog.h"
#include "middleware/devices/PlcBlocks.h"
#include "middleware/devices/PlcCommands.h"
#include "middleware/server/Results.h"
#include "middleware/server/Server.h"
#include "platform/files/Files.h"
#include "platform/text/Text.h"

namespace middleware {
namespace {

// Progress reports that may be unanswered while the next piece still goes out. The start report
// counts too: with it and two pieces unanswered there are 3, and step() waits.
constexpr int kPiecesAhead = 2;
// What the server holds of the PC side at most: far more than any PLC's memory or program area.
constexpr uint64_t kMaxPcBytes = 16u << 20;
// The low 30 bits of a progress word; the phase has the two above.
constexpr uint32_t kValueMask = 0x3FFFFFFF;

constexpr RLYRESULT kStopped = RLY_RESULT(RLY_ERROR, RLY_C_MANAGER, RLY_E_ABORTED);
constexpr RLYRESULT kBadFile = RLY_RESULT(RLY_ERROR, RLY_C_MANAGER, RLY_E_INVALID_FILE);
constexpr RLYRESULT kBadName = RLY_RESULT(RLY_ERROR, RLY_C_MANAGER, RLY_E_INVALID_NAME);

template <typename Header>
std::vector<uint8_t> pieceBlock(uint16_t type, const Header& header, std::span<const uint8_t> bytes) {
    std::vector<uint8_t> data(sizeof header + bytes.size());
    std::memcpy(data.data(), &header, sizeof header);
    if (!bytes.empty()) std::memcpy(data.data() + sizeof header, bytes.data(), bytes.size());
    return plc::BlockWriter().add(type, data).take();
}

// The header and the bytes after it of a reply's first sub-block of `type`.
template <typename Header>
bool readPiece(const Block& block, uint16_t type, Header& header, std::span<const uint8_t>& bytes) {
    const auto subs = plc::readBlock(std::span(block.data(), block.size()));
    if (!subs || subs->empty() || subs->front().type != type || subs->front().data.size() < sizeof header)
        return false;
    std::memcpy(&header, subs->front().data.data(), sizeof header);
    // A view into the reply, not a copy: good only as long as the block lives.
    bytes = subs->front().data.subspan(sizeof header);
    return true;
}

// The end of a program: after the first end mark, else its last byte.
std::size_t programEnd(std::span<const uint8_t> bytes, const std::vector<uint8_t>& mask) {
    // The mark itself belongs to the program: for 10 20 FF FF 00 and the mask FF FF, the end is 2
    // + 2 = 4. An empty mask cuts nothing.
    if (mask.empty()) return bytes.size();
    const auto found = std::search(bytes.begin(), bytes.end(), mask.begin(), mask.end());
    return found == bytes.end() ? bytes.size()
                                : static_cast<std::size_t>(found - bytes.begin()) + mask.size();
}

// `length` bytes of a file from `offset` (all of it, up to the limit, for
// nullopt); nullopt when the file cannot be read or is too short.
std::optional<std::vector<uint8_t>> readRange(const std::string& path, uint64_t offset,
                                              std::optional<uint64_t> length) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(path, ec);
    if (!in || ec || offset > size) return std::nullopt;
    const uint64_t wanted = length.value_or(size - offset);
    // Compared by subtraction, which cannot wrap because offset <= size was checked: of 100 bytes,
    // offset 40 leaves at most 60.
    if (wanted > size - offset || wanted > kMaxPcBytes) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(wanted));
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(wanted)))
        return std::nullopt;
    return bytes;
}

}  // namespace

uint32_t progressWord(uint32_t phase, uint32_t value) {
    // The value is capped, not cut, so a large one cannot spill into the phase: phase 2 with value
    // 5 gives 0x80000005.
    return phase << 30 | std::min(value, kValueMask);
}

Transfer::Transfer(uint16_t handle, PlcOwner owner, TransferRequest request,
                   std::unique_ptr<TransferSink> sink, Finished finished)
    : handle_(handle),
      owner_(owner),
      request_(std::move(request)),
      sink_(std::move(sink)),
      finished_(std::move(finished)) {}

void Transfer::start() {
    const auto self = shared_from_this();
    if (const RLYRESULT why = prepare()) {
        conclude(why);
        return;
    }
    // For a program upload the total is not known yet; it comes with the PLC's first reply.
    report(progressWord(kPhaseStart, total_));
    pump();
}

RLYRESULT Transfer::prepare() {
    // A name as long as the field is refused too, which leaves at least one byte of it free.
    if (request_.plcProgram.size() >= sizeof plc::ProgramRequest{}.name) return kBadName;
    if (!request_.program) return prepareMemory();
    return request_.upload ? 0 : prepareProgramDownload();
}

RLYRESULT Transfer::prepareMemory() {
    const OpenPlc* plc = Server::current().plcs().find(handle_);
    if (!plc) return kCommsBadPlc;
    const devices::DeviceType* device =
        devices::findDeviceType(rly::GetConfigEntryString(plc->config.c_str(), "DEV", "DEV"));
    const std::string& location = request_.location;
    // The location is an area name followed by a decimal word number: D100 is area D, word 100, if
    // the device has such an area. At most 9 digits are taken, so the number fits 32 bits.
    const std::size_t digits = location.find_first_of("0123456789");
    const devices::MemoryArea* area = device && digits != std::string::npos
                                          ? devices::findArea(*device, location.substr(0, digits))
                                          : nullptr;
    if (!area || location.find_first_not_of("0123456789", digits) != std::string::npos ||
        location.size() - digits > 9)
        return kCommsBadAddress;
    area_ = area->name;
    firstWord_ = static_cast<uint32_t>(std::stoul(location.substr(digits)));
    total_ = request_.length;
    // Widened before adding, so that an offset and a length near the 32-bit limit cannot wrap to a
    // small sum.
    if (uint64_t{request_.offset} + request_.length > kMaxPcBytes) return kCommsLimit;
    if (request_.upload) return 0;
    if (request_.file.empty()) {
        bytes_ = request_.data;
    } else {
        auto file = readRange(request_.file, request_.offset, request_.length);
        if (!file) return kBadFile;
        bytes_ = std::move(*file);
    }
    // The PLC is written in whole words. With an odd length the last word's second byte is not the
    // client's to change, so it is read first and written back: 5 bytes from word 100 fill words
    // 100 and 101 and half of 102.
    needTail_ = total_ % 2 != 0;
    return 0;
}

RLYRESULT Transfer::prepareProgramDownload() {
    auto file = readRange(request_.file, 0, std::nullopt);
    if (!file) return kBadFile;
    bytes_ = std::move(*file);
    bytes_.resize(programEnd(bytes_, request_.mask));
    total_ = static_cast<uint32_t>(bytes_.size());
    return 0;
}

// Answers of the PLC and of the client may come inside send() and report()
// (a PLC or a client in this process answers at once): they only ask for
// another step, taken here, never on the stack that asked.
void Transfer::pump() {
    if (pumping_) {
        again_ = true;
        return;
    }
    // Callbacks reached from step() may drop the last other owner; this keeps the members alive
    // until the loop is done.
    const auto self = shared_from_this();
    pumping_ = true;
    do {
        again_ = false;
        step();
    } while (again_ && !over_);
    pumping_ = false;
}

void Transfer::step() {
    // inflight_ also stands for a copy to the client's buffer under way, so neither a stop nor the
    // end is acted on before that is settled.
    if (over_ || inflight_) return;
    // Looked at before complete_: a client that refuses an upload's last progress word still gets
    // a failure, and no file is written.
    if (stop_) return conclude(stop_);
    if (complete_) {
        // A download is done with its last piece; an upload's file waits for
        // the client's last word on it.
        if (!request_.upload || unanswered_ == 0) conclude(0);
        return;
    }
    if (unanswered_ > kPiecesAhead || (lastStepWaits() && unanswered_ > 0)) return;
    if (needTail_) {
        plc::MemoryRequest r{};
        platform::text::copyToField(r.area, sizeof r.area, area_);
        // The half-filled word: 5 bytes from word 100 give 100 + 5 / 2 = 102.
        r.first = firstWord_ + total_ / 2;
        r.count = 1;
        return send(plc::kCmdReadMemory, pieceBlock(plc::kStructMemory, r, {}));
    }
    if (request_.program)
        send(request_.upload ? plc::kCmdReadProgram : plc::kCmdWriteProgram, programPiece());
    else
        send(request_.upload ? plc::kCmdReadMemory : plc::kCmdWriteMemory, memoryPiece());
}

bool Transfer::lastStepWaits() const {
    // The piece that completes a download goes out only when every report is answered, so a client
    // can still refuse while the PLC lacks the end.
    return !request_.upload && total_ - done_ <= kPieceBytes;
}

void Transfer::send(uint16_t command, std::vector<uint8_t> block) {
    Server& server = Server::current();
    OpenPlc* plc = server.plcs().find(handle_);
    // Looked up anew for each command, as the PLC may have been closed since the last one; the
    // lock is checked each time for the same reason.
    if (!plc) return conclude(kCommsBadPlc);
    if (server.plcs().lockedFor(plc->transport->resource(), owner_)) return conclude(kPlcLocked);
    if (block.empty()) return conclude(kCommsLimit);
    // Set before the send, since the answer may come inside it and clears the flag.
    inflight_ = true;
    ++server.statistics().commands;
    std::weak_ptr<Transfer> weak = weak_from_this();
    plc->transport->send(command, std::string_view(reinterpret_cast<const char*>(block.data()), block.size()),
                         [weak](PlcTransport::Answer a) {
                             if (const auto self = weak.lock()) self->onAnswer(std::move(a));
                         });
}

std::vector<uint8_t> Transfer::memoryPiece() {
    const uint32_t bytes = std::min(kPieceBytes, total_ - done_);
    plc::MemoryRequest r{};
    platform::text::copyToField(r.area, sizeof r.area, area_);
    // done_ counts bytes and the PLC counts words: after 400 bytes the next piece starts 200 words
    // on.
    r.first = firstWord_ + done_ / 2;
    r.count = static_cast<uint16_t>((bytes + 1) / 2);
    if (request_.upload) return pieceBlock(plc::kStructMemory, r, {});
    std::vector<uint8_t> words(bytes_.begin() + done_, bytes_.begin() + done_ + bytes);
    // Only a last piece of odd length needs this; it gets back the byte read from the PLC
    // beforehand.
    if (words.size() % 2) words.push_back(tailHigh_.value_or(0));
    return pieceBlock(plc::kStructMemory, r, words);
}

std::vector<uint8_t> Transfer::programPiece() {
    plc::ProgramRequest r{};
    platform::text::copyToField(r.name, sizeof r.name, request_.plcProgram);
    r.offset = done_;
    if (request_.upload) {
        // An upload asks for a full piece each time; the count in the reply tells how much there
        // was.
        r.count = kPieceBytes;
        return pieceBlock(plc::kStructProgram, r, {});
    }
    const uint32_t bytes = std::min(kPieceBytes, total_ - done_);
    r.total = total_;
    r.count = static_cast<uint16_t>(bytes);
    // A program that fits one piece carries both flags, and so does an empty one, which still goes
    // out as a piece without bytes.
    r.flags = static_cast<uint16_t>((done_ == 0 ? plc::kProgramFirst : 0) |
                                    (done_ + bytes == total_ ? plc::kProgramLast : 0));
    // From here on a failure makes conclude() tell the PLC to drop what it holds.
    programStarted_ = true;
    return pieceBlock(plc::kStructProgram, r, std::span(bytes_).subspan(done_, bytes));
}

void Transfer::onAnswer(PlcTransport::Answer answer) {
    inflight_ = false;
    // Counted even when the transfer is over, because the command was counted when it was sent.
    Server::current().statistics().answered(answer.result);
    if (over_) return;
    RLYRESULT why = RLY_FAILED(answer.result) ? answer.result : 0;
    if (!why) why = request_.program ? takeProgram(answer) : takeMemory(answer);
    // The first reason stands; a later one does not replace it.
    if (why && !stop_) stop_ = why;
    pump();
}

RLYRESULT Transfer::takeMemory(const PlcTransport::Answer& answer) {
    plc::MemoryRequest header{};
    std::span<const uint8_t> words;
    if (!readPiece(answer.block, plc::kStructMemory, header, words)) return kCommsBadData;
    if (needTail_) {
        if (words.size() < 2) return kCommsBadData;
        // The reply is one word, and its second byte is the one to keep. Nothing is reported, as
        // none of the client's bytes have moved.
        tailHigh_ = words[1];
        needTail_ = false;
        return 0;
    }
    const uint32_t bytes = std::min(kPieceBytes, total_ - done_);
    if (!request_.upload) {
        moved(bytes);
        return 0;
    }
    // Sizes here are in bytes, and a reply may hold more than is wanted: for 5 bytes, 3 words
    // bring 6 and the last is left out.
    if (words.size() < bytes) return kCommsBadData;
    if (!request_.toBuffer()) {
        bytes_.insert(bytes_.end(), words.begin(), words.begin() + bytes);
        moved(bytes);
        return 0;
    }
    // The next progress word waits until the bytes are on their way.
    inflight_ = true;
    std::weak_ptr<Transfer> weak = weak_from_this();
    // The bytes handed over are a view into the answer, which does not outlive onAnswer().
    sink_->copy(request_.offset + done_, words.first(bytes), [weak, bytes] {
        const auto self = weak.lock();
        if (!self || self->over_) return;
        self->inflight_ = false;
        self->moved(bytes);
        self->pump();
    });
    return 0;
}

RLYRESULT Transfer::takeProgram(const PlcTransport::Answer& answer) {
    plc::ProgramRequest header{};
    std::span<const uint8_t> bytes;
    if (!readPiece(answer.block, plc::kStructProgram, header, bytes)) return kCommsBadData;
    if (!request_.upload) {
        const uint32_t sent = std::min(kPieceBytes, total_ - done_);
        // The PLC has to confirm the very count it was sent, or the offsets of later pieces would
        // no longer fit.
        if (header.count != sent) return kCommsBadData;
        moved(sent);
        return 0;
    }
    if (header.count > bytes.size() || header.offset != done_ || header.count > header.total - done_)
        return kCommsBadData;
    if (done_ == 0) {
        if (header.total > kMaxPcBytes) return kCommsLimit;
        total_ = header.total;
    }
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.begin() + header.count);
    // The end mark may come before the PLC's end of the program.
    const std::size_t end = programEnd(bytes_, request_.mask);
    if (end < bytes_.size()) {
        bytes_.resize(end);
        total_ = static_cast<uint32_t>(end);
    }
    // Never negative: a mark that ended before done_ would have been cut off earlier. One that
    // ended exactly at done_ is seen when more bytes follow; these are dropped, 0 is counted, and
    // total_ equals done_.
    moved(static_cast<uint32_t>(bytes_.size()) - done_);
    // Without new bytes done_ stands still, and asking again would repeat the same request.
    if (header.count == 0) complete_ = true;
    return 0;
}

void Transfer::moved(uint32_t bytes) {
    done_ += bytes;
    Server::current().statistics().bytesTransferred += bytes;
    // Set before the report, whose answer may pump at once: a step taken there must not send a
    // piece past the end.
    if (done_ >= total_) complete_ = true;
    report(progressWord(kPhaseWorking, done_));
}

void Transfer::report(uint32_t word) {
    // Counted first, because the client may answer inside progress().
    ++unanswered_;
    std::weak_ptr<Transfer> weak = weak_from_this();
    sink_->progress(word, [weak](bool goOn) {
        const auto self = weak.lock();
        if (!self) return;
        --self->unanswered_;
        if (!goOn && !self->stop_) self->stop_ = kStopped;
        self->pump();
    });
}

void Transfer::conclude(RLYRESULT result) {
    if (over_) return;
    // Set before anything below calls out, so that an answer arriving from there finds the
    // transfer over and starts no step.
    over_ = true;
    const auto self = shared_from_this();
    // An upload's file is written only after everything has arrived, and a failed write turns the
    // whole transfer into a failed one.
    if (!result && request_.upload && !request_.file.empty()) result = writeFile();
    Server& server = Server::current();
    if (result) {
        // What the PLC holds of an unfinished program goes (the PLC may no
        // longer hear it: that is no matter, it never stores it).
        if (programStarted_ && !request_.upload)
            if (OpenPlc* plc = server.plcs().find(handle_)) {
                plc::ProgramRequest r{};
                platform::text::copyToField(r.name, sizeof r.name, request_.plcProgram);
                r.flags = plc::kProgramAbort;
                const std::vector<uint8_t> block = pieceBlock(plc::kStructProgram, r, {});
                // Its answer is ignored, and the command is left out of the statistics on both
                // sides, sent and answered.
                plc->transport->send(
                    plc::kCmdWriteProgram,
                    std::string_view(reinterpret_cast<const char*>(block.data()), block.size()),
                    [](PlcTransport::Answer) {});
            }
        ++server.statistics().transfersFailed;
        report(progressWord(kPhaseError, result));
    } else {
        ++server.statistics().transfersDone;
        report(progressWord(kPhaseFinish, total_));
    }
    // Comes last, after the closing report has been handed to the sink.
    if (finished_) finished_(result);
}

RLYRESULT Transfer::writeFile() const {
    std::string content;
    if (!request_.program) {
        // The bytes go at their offset; the rest of an existing file stays.
        if (platform::files::fileExists(request_.file)) {
            const std::optional<std::string> existing = platform::files::readFile(request_.file);
            // A file that is there but cannot be read fails the transfer; going on would lose the
            // rest of it.
            if (!existing) return kBadFile;
            content = *existing;
        }
        // A gap before the offset is filled with zeros: 4 bytes at offset 8 of a 3-byte file make
        // 12 bytes, with 3 to 7 zero.
        if (content.size() < request_.offset + bytes_.size()) content.resize(request_.offset + bytes_.size());
        std::memcpy(content.data() + request_.offset, bytes_.data(), bytes_.size());
    } else {
        content.assign(bytes_.begin(), bytes_.end());
    }
    std::error_code ec;
    return platform::files::writeFileAtomic(request_.file, content, ec) ? 0 : kBadFile;
}

}  // namespace middleware
