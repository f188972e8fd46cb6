/*
 * Turns parameter blocks into sub-blocks and back. readBlock checks each length before it takes a
 * sub-block, whose data stays a view of the caller's bytes, so those must outlive the result.
 * BlockWriter keeps room for the header in front, add appends sub-blocks, and take fills in the
 * marker and length.
 */
#include "middleware/devices/PlcBlocks.h"

#include <cstring>
#include <utility>

namespace middleware::plc {
namespace {

constexpr uint16_t kMarker = 0xFFFF;
constexpr std::size_t kMaxLength = 0xFFFF;
constexpr std::size_t kHeader = 4;  // the marker and the length word

}  // namespace

uint16_t readWord(std::span<const uint8_t> data, std::size_t at) {
    if (at + 2 > data.size()) return 0;
    return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}

std::optional<std::vector<SubBlock>> readBlock(std::span<const uint8_t> block) {
    if (block.size() < 4 || readWord(block, 0) != kMarker) return std::nullopt;
    // The length word leaves out the header: FF FF 06 00 01 00 02 00 10 00 ends at 4 + 6 = 10 and
    // holds one sub-block of type 1 with two data bytes. Bytes after the end are ignored.
    const std::size_t end = 4u + readWord(block, 2);
    if (end > block.size()) return std::nullopt;
    std::vector<SubBlock> out;
    for (std::size_t at = 4; at < end;) {
        if (at + 4 > end) return std::nullopt;
        const std::size_t length = readWord(block, at + 2);
        if (at + 4 + length > end) return std::nullopt;
        out.push_back({readWord(block, at), block.subspan(at + 4, length)});
        at += 4 + length;
    }
    return out;
}

// The block is built where it is handed out: its marker and length word
// go in front once it is taken.
BlockWriter::BlockWriter() : block_(kHeader) {}

BlockWriter& BlockWriter::add(uint16_t type, std::span<const uint8_t> data) {
    const std::size_t at = block_.size();
    block_.resize(at + 4 + data.size());
    putWord(block_, at, type);
    // A size above 65535 is cut here, but take then finds the block too long and returns nothing.
    putWord(block_, at + 2, static_cast<uint16_t>(data.size()));
    if (!data.empty()) std::memcpy(block_.data() + at + 4, data.data(), data.size());
    return *this;
}

BlockWriter& BlockWriter::add(uint16_t type, std::string_view text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return add(type, bytes);
}

std::vector<uint8_t> BlockWriter::take() {
    // The writer is left with a fresh header, ready for another block.
    std::vector<uint8_t> block = std::exchange(block_, std::vector<uint8_t>(kHeader));
    const std::size_t length = block.size() - kHeader;
    if (length > kMaxLength) return {};
    putWord(block, 0, kMarker);
    putWord(block, 2, static_cast<uint16_t>(length));
    return block;
}

void putWord(std::vector<uint8_t>& bytes, std::size_t at, uint16_t value) {
    if (bytes.size() < at + 2) bytes.resize(at + 2);
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void putLong(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
    putWord(bytes, at, static_cast<uint16_t>(value));
    putWord(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace middleware::plc
