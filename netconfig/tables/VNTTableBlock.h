#pragma once

// The data-link table as the PLC takes and gives it (sub-block 318, 357
// bytes): the words spanned by the first and second areas (RV-mode), the
// entry count, and per entry the node, the second-area type (K-mode), the
// two starts and the two sizes (K-mode). An RV-mode PLC keeps no sizes: they
// follow from the starts and the spans.
//
// Bytes only, no window; any thread.

#include <array>
#include <cstdint>
#include <optional>

#include "plc/ReplyBlock.h"
#include "tables/VNTLink.h"

namespace vntblock {

constexpr uint16_t kStructTable = 318;
constexpr std::size_t kSize = 357;

// One entry as the PLC reports it; RV-mode sizes derived, not cut to a byte.
struct Entry {
    uint8_t node = 0;
    uint16_t secondType = 0;
    uint16_t firstStart = 0;
    uint16_t secondStart = 0;
    int firstSize = 0;
    int secondSize = 0;
};

struct PlcTable {
    uint8_t count = 0;  // as the PLC says, up to 255
    std::array<Entry, CVNTLink::kMaxEntries> entries{};
};

// The block a write sends, for the table's format.
std::array<uint8_t, kSize> Encode(const CVNTLink& table);
// None when the sub-block is too short to hold a table.
std::optional<PlcTable> Decode(const CReplyBlock::SubBlock& sub, uint8_t format);
// How many values of the valid entries differ (1 when the counts differ).
int CountDifferences(const CVNTLink& table, const PlcTable& plc);
// The PLC's table into `table`: at most 32 entries; the types and sizes as
// the format keeps them.
void TakeInto(CVNTLink& table, const PlcTable& plc);

}  // namespace vntblock
