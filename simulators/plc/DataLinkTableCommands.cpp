// The data-link tables of the network units: read (102) and written (103)
// as the network's table block, VEXTOR NET's (318, 357 bytes) or VEXTOR
// LINK's (311: from byte 19 a pair of bytes per node 1 to 62, 0xFFFF for a
// node that takes no part). A unit that has never been written holds a
// small table of its own; a running data link refuses a new one.

#include <algorithm>
#include <string_view>

#include "middleware/devices/PlcBlocks.h"
#include "simulators/plc/CommandModel.h"

namespace vplc {
namespace {

namespace plc = middleware::plc;

constexpr uint16_t kCmdReadTable = 102;
constexpr uint16_t kCmdWriteTable = 103;
constexpr uint16_t kStructNetTable = 318;
constexpr uint16_t kStructLinkTable = 311;
constexpr std::size_t kNetTableSize = 357;
constexpr std::size_t kLinkPairsAt = 19;
constexpr std::size_t kLinkTableSize = kLinkPairsAt + 2 * kLinkNodes;
constexpr std::size_t kNetEntriesAt = 5;
constexpr std::size_t kNetEntrySize = 11;
constexpr int kNetMaxEntries = 32;

// The table block of the unit's network; 0 for a network without one.
uint16_t tableTypeOf(const Target& t, std::span<const uint8_t> request) {
    const std::string_view network = linkNetworkOf(t, request);
    if (network == "VEXNET") return kStructNetTable;
    if (network == "VEXLINK") return kStructLinkTable;
    return 0;
}

bool toTableUnit(const Target& t, std::span<const uint8_t> request) {
    return tableTypeOf(t, request) != 0;
}

// Two nodes (1 and 2) with 10 words in each area.
std::vector<uint8_t> firstNetTable() {
    std::vector<uint8_t> data(kNetTableSize, 0);
    plc::putWord(data, 0, 20);
    plc::putWord(data, 2, 20);
    data[4] = 2;
    for (int i = 0; i < 2; ++i) {
        const std::size_t at = kNetEntriesAt + kNetEntrySize * i;
        data[at] = static_cast<uint8_t>(i + 1);
        plc::putWord(data, at + 3, 2);  // DM, for a K-series PLC
        plc::putWord(data, at + 5, static_cast<uint16_t>(10 * i));
        plc::putWord(data, at + 7, static_cast<uint16_t>(10 * i));
        data[at + 9] = data[at + 10] = 10;
    }
    return data;
}

// The nodes of the network that answer take part.
std::vector<uint8_t> firstLinkTable(const Target& t) {
    std::vector<uint8_t> data(kLinkTableSize, 0);
    for (int node = 1; node <= kLinkNodes; ++node)
        if (!presentAt(t, node)) plc::putWord(data, kLinkPairsAt + 2 * (node - 1), 0xFFFF);
    return data;
}

Reply readTable(Target& t, std::span<const uint8_t> request) {
    const uint16_t type = tableTypeOf(t, request);
    auto& tables = t.plc.dataLinkTables;
    if (!tables.count(type)) tables[type] = type == kStructNetTable ? firstNetTable() : firstLinkTable(t);
    return Reply{0, plc::BlockWriter().add(type, tables[type]).take()};
}

bool validTable(uint16_t type, std::span<const uint8_t> data) {
    if (type == kStructLinkTable) return data.size() == kLinkTableSize;
    return data.size() == kNetTableSize && data[4] <= kNetMaxEntries;
}

// The unit's sub-block, then the table.
Reply writeTable(Target& t, std::span<const uint8_t> request) {
    const uint16_t type = tableTypeOf(t, request);
    const auto subs = plc::readBlock(request);
    if (!subs || subs->size() < 2 || (*subs)[1].type != type || !validTable(type, (*subs)[1].data))
        return Reply{kInvalidParameter};
    if (t.plc.dataLinkRunning) return Reply{kInvalidMode};
    const auto& data = (*subs)[1].data;
    t.plc.dataLinkTables[type].assign(data.begin(), data.end());
    return Reply{};
}

}  // namespace

void addDataLinkTableCommands(CommandModel& model) {
    model.add({kCmdReadTable, {}, readTable, toTableUnit});
    model.add({kCmdWriteTable, {}, writeTable, toTableUnit});
}

}  // namespace vplc
