/*
 * Builds, grows and frees blocks that carry their own size, so a caller holds just a pointer. Each
 * block starts with one sub-block; extending allocates a larger zeroed block, copies the old one
 * into it, adjusts the length words and frees the old one last. The marker is checked before a
 * block is extended or freed. Sizes are checked before allocation, because the length words hold
 * only 16 bits.
 */
#include "common/params/ParameterBlock.h"

#include <cstdlib>
#include <cstring>
#include <optional>

namespace rly {
namespace {

constexpr RLYRESULT kDone = RLY_RESULT(RLY_SUCCESS, RLY_C_CORE, RLY_S_OK);
constexpr RLYRESULT kNoMemory = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_ERROR);
constexpr RLYRESULT kRefused = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_INVALID_PARM);

constexpr std::size_t kHeader = 4;  // marker and length; a sub-block's type and length alike

// memcpy reads the word at any alignment; a sub-block after an odd number of data bytes starts at
// an odd offset.
uint16_t word(const unsigned char* at) {
    uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Keeps the low 16 bits: a struct type of 0x12345 is stored as 0x2345. Lengths are range-checked
// by the callers first.
void setWord(unsigned char* at, uint32_t value) {
    const auto w = static_cast<uint16_t>(value);
    std::memcpy(at, &w, sizeof w);
}

bool hasMarker(const void* block) {
    return block && word(static_cast<const unsigned char*>(block)) == kParameterBlockMarker;
}

// Offset of the last sub-block, or nullopt when there is none or the
// sub-blocks do not add up to the length word.
std::optional<std::size_t> lastSubBlock(const unsigned char* block) {
    // For one sub-block of 10 data bytes the length word is 14 and the end 18: the walk goes from
    // 4 to 4 + 4 + 10 = 18 and answers 4.
    const std::size_t end = kHeader + word(block + 2);
    std::optional<std::size_t> last;
    for (std::size_t at = kHeader; at < end;) {
        // The four header bytes must lie inside the block before the length word among them is
        // read.
        if (at + kHeader > end) return std::nullopt;
        const std::size_t next = at + kHeader + word(block + at + 2);
        if (next > end) return std::nullopt;
        last = at;
        at = next;
    }
    return last;
}

}  // namespace

RLYRESULT CreateParameterBlock(int32_t structType, int32_t length, void** block, void** data) {
    // The length word also counts the sub-block's own header, so the data may take at most 65535 -
    // 4 = 65531 bytes.
    if (!block || length < 0 || length > kParameterBlockMaxLength - static_cast<int32_t>(kHeader))
        return kRefused;
    auto* created = static_cast<unsigned char*>(std::calloc(1, 2 * kHeader + length));
    if (!created) return kNoMemory;
    setWord(created, kParameterBlockMarker);
    setWord(created + 2, kHeader + length);
    setWord(created + kHeader, static_cast<uint32_t>(structType));
    setWord(created + kHeader + 2, length);
    *block = created;
    if (data) *data = created + 2 * kHeader;
    return kDone;
}

RLYRESULT ExtendParameterBlock(int32_t structType, int32_t length, bool current, void** block, void** data) {
    if (!block || !hasMarker(*block) || length < 0) return kRefused;
    auto* old = static_cast<unsigned char*>(*block);
    const std::size_t oldLength = word(old + 2);
    if (length > kParameterBlockMaxLength) return kRefused;
    // Lengthening the last sub-block adds data only, appending adds a header too: 10 bytes grow
    // the block by 10 or by 14.
    const std::size_t growth = current ? length : kHeader + length;
    if (oldLength + growth > kParameterBlockMaxLength) return kRefused;

    std::size_t last = kHeader + oldLength;  // where an appended sub-block goes
    if (current) {
        // Only this case needs the walk; an appended sub-block goes at the end given by the length
        // word, and the existing ones are not examined.
        const std::optional<std::size_t> found = lastSubBlock(old);
        if (!found) return kRefused;
        last = *found;
    }
    auto* grown = static_cast<unsigned char*>(std::calloc(1, kHeader + oldLength + growth));
    if (!grown) return kNoMemory;
    std::memcpy(grown, old, kHeader + oldLength);
    setWord(grown + 2, oldLength + growth);
    if (current) {
        // Cannot overflow: this length is part of the total checked above. The struct type stays,
        // and `structType` is not used.
        setWord(grown + last + 2, word(grown + last + 2) + length);
    } else {
        setWord(grown + last, static_cast<uint32_t>(structType));
        setWord(grown + last + 2, length);
    }
    // Freed only once nothing can fail any more, so a refusal or lack of memory leaves the
    // caller's block valid. Data pointers into the old block are dead from here on.
    std::free(old);
    *block = grown;
    // With `current` this is the start of the last sub-block's data, old bytes first, not the
    // start of the added zeros.
    if (data) *data = grown + last + kHeader;
    return kDone;
}

RLYRESULT DeleteParameterBlock(void* block) {
    if (!hasMarker(block)) return kRefused;
    std::free(block);
    return kDone;
}

}  // namespace rly
