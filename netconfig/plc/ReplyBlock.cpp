/*
 * Takes a reply block apart in steps: Read checks the marker and spans the body, Sub walks the
 * chain of sub-blocks, and the sub-block's accessors pick out fields by byte offset. The spans
 * refer to the middleware's memory and copy nothing.
 */
#include "plc/ReplyBlock.h"

#include <cstring>

namespace {

constexpr uint16_t kMarker = 0xFFFF;
constexpr std::size_t kHeader = 4;

uint16_t WordAt(const uint8_t* bytes) {
    uint16_t value;
    // Copied bytewise because a word may lie at an odd address.
    std::memcpy(&value, bytes, 2);
    return value;
}

}  // namespace

std::optional<uint8_t> CReplyBlock::SubBlock::Byte(std::size_t at) const {
    if (at >= data.size()) return std::nullopt;
    return data[at];
}

std::optional<uint16_t> CReplyBlock::SubBlock::Word(std::size_t at) const {
    // With 4 bytes of data, Word(2) is the last that fits; Word(3) would need a fifth byte and
    // gives none.
    if (at + 2 > data.size()) return std::nullopt;
    return WordAt(data.data() + at);
}

std::optional<uint32_t> CReplyBlock::SubBlock::Long(std::size_t at) const {
    if (at + 4 > data.size()) return std::nullopt;
    uint32_t value;
    std::memcpy(&value, data.data() + at, 4);
    return value;
}

std::string CReplyBlock::SubBlock::Text() const {
    return TextFrom(0);
}

std::string CReplyBlock::SubBlock::TextFrom(std::size_t at) const {
    if (at >= data.size()) return std::string();
    const auto* chars = reinterpret_cast<const char*>(data.data() + at);
    return std::string(chars, strnlen(chars, data.size() - at));
}

std::optional<CReplyBlock> CReplyBlock::Read(const void* block) {
    if (!block) return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*>(block);
    if (WordAt(bytes) != kMarker) return std::nullopt;
    return CReplyBlock(std::span(bytes + kHeader, WordAt(bytes + 2)));
}

std::optional<CReplyBlock::SubBlock> CReplyBlock::Sub(std::size_t index) const {
    std::size_t at = 0;
    for (std::size_t i = 0;; ++i) {
        if (at + kHeader > m_body.size()) return std::nullopt;
        const uint16_t length = WordAt(m_body.data() + at + 2);
        if (at + kHeader + length > m_body.size()) return std::nullopt;
        if (i == index) return SubBlock{WordAt(m_body.data() + at), m_body.subspan(at + kHeader, length)};
        // A first sub-block with 6 bytes of data puts the next header at 0 + 4 + 6 = 10.
        at += kHeader + length;
    }
}
