#include "tables/VNTTableBlock.h"

#include <algorithm>

namespace vntblock {
namespace {

constexpr std::size_t kEntriesAt = 5;
constexpr std::size_t kEntrySize = 11;
constexpr int kMax = CVNTLink::kMaxEntries;

void PutWord(std::array<uint8_t, kSize>& block, std::size_t at, uint16_t value) {
    block[at] = static_cast<uint8_t>(value);
    block[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The K-mode types the PLC knows: IR and HR as they are, all else DM.
uint8_t KType(unsigned type) {
    return type == CVNTLink::kIR || type == CVNTLink::kHR ? static_cast<uint8_t>(type) : CVNTLink::kDM;
}

// The words from the first entry's start to the end of the last valid
// entry's area; 0 for a table without a valid entry.
uint16_t Span(const CVNTLink& t, bool first) {
    const int n = std::min<int>(t.GetCount(), kMax);
    if (n == 0) return 0;
    const auto last = static_cast<uint8_t>(n - 1);
    return first
               ? static_cast<uint16_t>(t.GetFirstSize(last) + t.GetFirstStart(last) - t.GetFirstStart(0))
               : static_cast<uint16_t>(t.GetSecondSize(last) + t.GetSecondStart(last) - t.GetSecondStart(0));
}

// An RV-mode PLC's sizes: up to the next entry's start, the last one up to
// the end of the span.
void DeriveSizes(PlcTable& plc, uint16_t firstSpan, uint16_t secondSpan) {
    const int n = std::min<int>(plc.count, kMax);
    for (int i = 0; i < n; ++i) {
        Entry& e = plc.entries[i];
        if (i + 1 < n) {
            e.firstSize = plc.entries[i + 1].firstStart - e.firstStart;
            e.secondSize = plc.entries[i + 1].secondStart - e.secondStart;
        } else {
            e.firstSize = plc.entries[0].firstStart + firstSpan - e.firstStart;
            e.secondSize = plc.entries[0].secondStart + secondSpan - e.secondStart;
        }
    }
}

}  // namespace

std::array<uint8_t, kSize> Encode(const CVNTLink& t) {
    std::array<uint8_t, kSize> block{};
    const bool k = t.GetFormat() == CVNTLink::kFormatK;
    if (!k) {
        PutWord(block, 0, Span(t, true));
        PutWord(block, 2, Span(t, false));
    }
    block[4] = t.GetCount();
    for (uint8_t i = 0; i < kMax; ++i) {
        const std::size_t at = kEntriesAt + kEntrySize * i;
        block[at] = t.GetNode(i);
        if (k) PutWord(block, at + 3, KType(t.GetSecondType(i)));
        PutWord(block, at + 5, t.GetFirstStart(i));
        PutWord(block, at + 7, t.GetSecondStart(i));
        if (k) {
            block[at + 9] = t.GetFirstSize(i);
            block[at + 10] = t.GetSecondSize(i);
        }
    }
    return block;
}

std::optional<PlcTable> Decode(const CReplyBlock::SubBlock& sub, uint8_t format) {
    if (sub.data.size() < kSize) return std::nullopt;
    PlcTable plc;
    plc.count = *sub.Byte(4);
    for (std::size_t i = 0; i < kMax; ++i) {
        const std::size_t at = kEntriesAt + kEntrySize * i;
        Entry& e = plc.entries[i];
        e.node = *sub.Byte(at);
        e.secondType = *sub.Word(at + 3);
        e.firstStart = *sub.Word(at + 5);
        e.secondStart = *sub.Word(at + 7);
        e.firstSize = *sub.Byte(at + 9);
        e.secondSize = *sub.Byte(at + 10);
    }
    if (format != CVNTLink::kFormatK) DeriveSizes(plc, *sub.Word(0), *sub.Word(2));
    return plc;
}

// An RV-mode PLC is never sent the second-area type, so it is not compared
// there: a table with EM areas verifies as it was written.
int CountDifferences(const CVNTLink& t, const PlcTable& plc) {
    if (t.GetCount() != plc.count) return 1;
    const bool k = t.GetFormat() == CVNTLink::kFormatK;
    int differences = 0;
    const int n = std::min<int>(t.GetCount(), kMax);
    for (uint8_t i = 0; i < n; ++i) {
        const Entry& e = plc.entries[i];
        differences += (t.GetNode(i) != e.node) + (t.GetFirstStart(i) != e.firstStart) +
                       (t.GetSecondStart(i) != e.secondStart) +
                       (k && KType(t.GetSecondType(i)) != e.secondType) + (t.GetFirstSize(i) != e.firstSize) +
                       (t.GetSecondSize(i) != e.secondSize);
    }
    return differences;
}

void TakeInto(CVNTLink& t, const PlcTable& plc) {
    const bool k = t.GetFormat() == CVNTLink::kFormatK;
    t.SetCount(std::min<uint8_t>(plc.count, kMax));
    for (uint8_t i = 0; i < t.GetCount(); ++i) {
        const Entry& e = plc.entries[i];
        t.SetNode(i, e.node);
        t.SetSecondType(i, k ? KType(e.secondType) : CVNTLink::kRvDM);
        t.SetFirstStart(i, e.firstStart);
        t.SetSecondStart(i, e.secondStart);
        // A size is one byte: a derived one is kept modulo 256.
        t.SetFirstSize(i, static_cast<uint8_t>(e.firstSize));
        t.SetSecondSize(i, static_cast<uint8_t>(e.secondSize));
    }
}

}  // namespace vntblock
