#pragma once

// Reading a parameter block that a PLC command's reply brings: the marker
// 0xFFFF, the length of the rest, then sub-blocks {type, data length, data}.
// Every window reads its replies through this one reader, and every field
// only within the block's and its sub-block's lengths: a block that is too
// short for what is asked reads as no field at all, never past its end.
//
// Plain values over the middleware's block, valid while the reply procedure
// runs; any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

class CReplyBlock {
public:
    struct SubBlock {
        uint16_t type = 0;
        std::span<const uint8_t> data;

        std::optional<uint8_t> Byte(std::size_t at) const;
        std::optional<uint16_t> Word(std::size_t at) const;
        std::optional<uint32_t> Long(std::size_t at) const;
        // Up to the data's length or its first NUL, whichever comes first.
        std::string Text() const;
        // The same from byte `at` on; empty when the data ends before it.
        std::string TextFrom(std::size_t at) const;
    };

    // Null, or a block without the marker: no block.
    static std::optional<CReplyBlock> Read(const void* block);

    // The sub-block at `index` (0 the first); none when the block ends
    // before it or its data runs past the block's length.
    std::optional<SubBlock> Sub(std::size_t index) const;

private:
    explicit CReplyBlock(std::span<const uint8_t> body) : m_body(body) {}

    std::span<const uint8_t> m_body;  // the bytes after the length word
};
