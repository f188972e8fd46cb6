#pragma once

// Parameter blocks as bytes: reading the sub-blocks of a command's block or
// reply, and writing a new block. Little-endian throughout; a block's length
// word never exceeds 65535.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace middleware::plc {

struct SubBlock {
    uint16_t type;
    std::span<const uint8_t> data;
};

// The sub-blocks of a block, in order; nullopt when it has no marker, or its
// length word or a sub-block's length runs past the bytes given.
std::optional<std::vector<SubBlock>> readBlock(std::span<const uint8_t> block);

uint16_t readWord(std::span<const uint8_t> data, std::size_t at);  // 0 beyond the end

class BlockWriter {
public:
    BlockWriter();
    BlockWriter& add(uint16_t type, std::span<const uint8_t> data);
    BlockWriter& add(uint16_t type, std::string_view text);  // with its NUL
    // The block; empty when it outgrew the length word.
    std::vector<uint8_t> take();

private:
    std::vector<uint8_t> block_;  // the header's room, then the sub-blocks
};

void putWord(std::vector<uint8_t>& bytes, std::size_t at, uint16_t value);
void putLong(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value);

}  // namespace middleware::plc
