/*
 * Turns a transfer command and its parameter block into a TransferRequest. parseTransfer sets the
 * kind and direction from the command, then hands the first sub-block's data to parseMemory or
 * parseProgram, which fill in the rest. Both check the size of the fixed part before reading it,
 * because text and signed32 check no bounds themselves. The request is usable only when the result
 * is 0, since a refusal can leave it partly filled.
 */
#include "middleware/server/TransferRequest.h"

#include <cstring>

#include "middleware/devices/PlcBlocks.h"
#include "middleware/server/Results.h"
#include "platform/text/Text.h"

namespace middleware {
namespace {

constexpr uint16_t kMemoryBlock = 10;
constexpr uint16_t kProgramBlock = 9;
constexpr std::size_t kPath = 260;
constexpr std::size_t kAddress = 52;
constexpr std::size_t kMemoryFixed = 324;
constexpr std::size_t kProgramFixed = 522;

std::string text(std::span<const uint8_t> data, std::size_t at, std::size_t width) {
    return platform::text::textOfField(reinterpret_cast<const char*>(data.data() + at), width);
}

int32_t signed32(std::span<const uint8_t> data, std::size_t at) {
    int32_t v;
    // Copied bytewise, since the field may lie at an address not aligned for an int32_t.
    std::memcpy(&v, data.data() + at, 4);
    return v;
}

RLYRESULT parseMemory(std::span<const uint8_t> d, TransferRequest& r) {
    if (d.size() < kMemoryFixed) return kCommsBadArgument;
    r.file = text(d, 0, kPath);
    const std::string address = text(d, kPath, kAddress);
    // Without a slash, find gives npos and the whole address is kept.
    r.location = address.substr(0, address.find('/'));
    // Read as signed so that a set top bit is refused: an offset of 0xFFFFFFFF arrives as -1, not
    // as 4294967295.
    const int32_t offset = signed32(d, 312), length = signed32(d, 316), buffer = signed32(d, 320);
    if (offset < 0 || length <= 0 || r.location.empty()) return kCommsBadArgument;
    r.offset = static_cast<uint32_t>(offset);
    r.length = static_cast<uint32_t>(length);
    if (r.file.empty()) {
        if (buffer != length) return kCommsBadArgument;
        if (!r.upload) {
            // The subtraction cannot wrap after the size check above; a length of 100 needs 424
            // bytes of data.
            if (d.size() - kMemoryFixed < r.length) return kCommsBadArgument;
            r.data.assign(d.begin() + kMemoryFixed, d.begin() + kMemoryFixed + r.length);
        }
    }
    return 0;
}

RLYRESULT parseProgram(std::span<const uint8_t> d, TransferRequest& r) {
    if (d.size() < kProgramFixed) return kCommsBadArgument;
    const std::string first = text(d, 0, kPath), second = text(d, kPath, kPath);
    r.file = r.upload ? second : first;
    r.plcProgram = r.upload ? first : second;
    const uint16_t maskLength = plc::readWord(d, 520);
    // A PC file is required in both directions, while an empty program name passes.
    if (r.file.empty() || d.size() - kProgramFixed < maskLength) return kCommsBadArgument;
    r.mask.assign(d.begin() + kProgramFixed, d.begin() + kProgramFixed + maskLength);
    return 0;
}

}  // namespace

RLYRESULT parseTransfer(uint16_t command, std::span<const uint8_t> block, TransferRequest& r) {
    r = TransferRequest{};
    r.command = command;
    r.program = command == kTransferDownloadProgram || command == kTransferUploadProgram;
    r.upload = command == kTransferUploadProgram || command == kTransferUploadMemory;
    if (command < kTransferDownloadProgram || command > kTransferUploadMemory) return kCommsBadArgument;
    const auto subs = plc::readBlock(block);
    if (!subs || subs->empty() || subs->front().type != (r.program ? kProgramBlock : kMemoryBlock))
        return kCommsBadArgument;
    return r.program ? parseProgram(subs->front().data, r) : parseMemory(subs->front().data, r);
}

}  // namespace middleware
