// The commands of the network tool's PLC tools: I/O table creation, the
// echo, ping and broadcast tests, the firmware version, a unit's status,
// error log and unit list, and the disconnection data of a Tessel Link
// unit. Each answers with the sub-block layout the tools read;
// what the fields hold is made up to be plausible and stable.

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "common/config/ConfigString.h"
#include "common/util/StringRoutines.h"
#include "middleware/devices/PlcBlocks.h"
#include "middleware/devices/PlcCommands.h"
#include "simulators/plc/CommandModel.h"

namespace vplc {
namespace {

namespace devices = middleware::devices;
namespace plc = middleware::plc;

constexpr uint16_t kCmdCreateIoTable = 87;
constexpr uint16_t kCmdTest = 156;
constexpr uint16_t kCmdFirmware = 423;
constexpr uint16_t kCmdClearErrorLog = 61;
constexpr uint16_t kCmdReadErrorLog = 62;
constexpr uint16_t kCmdUnitList = 93;
constexpr uint16_t kCmdClearDisconnections = 455;
constexpr uint16_t kCmdReadDisconnections = 456;

constexpr uint16_t kStructIoTable = 101;
constexpr uint16_t kStructEcho = 307;
constexpr uint16_t kStructPing = 326;
constexpr uint16_t kStructBroadcast = 327;
constexpr uint16_t kStructFirmware = 111;
constexpr uint16_t kStructErrorLog = 453;
constexpr uint16_t kStructUnitList = 207;
constexpr uint16_t kStructDisconnections = 119;
constexpr uint16_t kStructTesselUnit = 235;
constexpr uint16_t kStructVexLinkUnit = 227;
constexpr uint16_t kStructVexNetUnit = 228;
constexpr uint16_t kStructEthernetUnit = 244;
// Answers for a network without a status layout of its own, so that unitStatus() still returns a
// sub-block, one zero word, instead of an error.
constexpr uint16_t kStructNoStatus = 901;

// Eight words of fields, then two bytes that stay zero.
constexpr std::size_t kErrorRecordSize = 18;
constexpr std::size_t kUnitRecordSize = 9;
// A fixed year instead of the clock's, so that reading an unchanged log twice gives the same
// bytes.
constexpr uint16_t kErrorLogYear = 2026;

// Both names share the ping test, unit type 4 and the Ethernet status layout. asksSystemArea() in
// UnitSetupCommands.cpp compares the same two names itself, so a further Ethernet name has to be
// added there too.
bool isEthernet(std::string_view id) {
    return id == "ETHERNET" || id == "ETNTCPFINS";
}

// The first sub-block of a request; none when it has no block.
std::optional<plc::SubBlock> firstOf(std::span<const uint8_t> request) {
    const auto subs = plc::readBlock(request);
    if (!subs || subs->empty()) return std::nullopt;
    return subs->front();
}

// The I/O table is made in program mode only, as a PLC does.
Reply createIoTable(Target& t, std::span<const uint8_t> request) {
    // The form is checked before the mode, so a malformed request gets kInvalidParameter even
    // outside program mode. Nothing is stored: a good request just gets the empty reply.
    const auto sub = firstOf(request);
    if (!sub || sub->type != kStructIoTable || sub->data.empty() || sub->data[0] != 1)
        return fail(kInvalidParameter);
    if (t.plc.mode != plc::kModeProgram) return fail(kInvalidMode);
    return Reply{};
}

// [VPLC]ECHOCODE:<n> is the completion word an echo reports (0: good).
Reply echoTest(const Target& t, const plc::SubBlock& sub) {
    std::vector<uint8_t> data(4, 0);
    plc::putWord(data, 0, plc::readWord(sub.data, 0));
    plc::putWord(data, 2,
                 static_cast<uint16_t>(rly::GetConfigEntryInt(t.config.c_str(), "VPLC", "ECHOCODE")));
    return single(kStructEcho, data);
}

// An address answers when it lies on the PLC's own network and its host
// number is that of a present node.
Reply pingTest(const Target& t, const plc::SubBlock& sub) {
    // The reply copies eight bytes of the request and overwrites the word at 6, so a shorter
    // request cannot be answered.
    if (!isEthernet(networkOf(t)) || sub.data.size() < 8) return fail(kInvalidParameter);
    uint32_t target = 0;
    // The address comes lowest byte first: 05 FA A8 C0 becomes 0xC0A8FA05, which is 192.168.250.5.
    for (int i = 0; i < 4; ++i) target |= static_cast<uint32_t>(sub.data[i]) << (8 * i);
    const std::vector<std::string> own =
        rly::SplitList(rly::GetConfigEntryString(t.config.c_str(), "ADDRESS", "IPADDR"), '.');
    // Only the first three numbers are compared, highest byte first, as in a /24 network. An
    // IPADDR that does not split into four parts matches no address.
    bool sameNetwork = own.size() == 4;
    for (std::size_t i = 0; sameNetwork && i < 3; ++i)
        sameNetwork = static_cast<uint32_t>(std::atoi(own[i].c_str())) == ((target >> (24 - 8 * i)) & 0xFF);
    const int host = static_cast<int>(target & 0xFF);
    std::vector<uint8_t> data(sub.data.begin(), sub.data.begin() + 8);
    // The host must exceed kHostOffset because nodePresent() takes node 0 as present whatever the
    // node list says. An address that does not answer is still a successful reply, with 0 in this
    // word.
    plc::putWord(data, 6, sameNetwork && host > kHostOffset && presentAt(t, host - kHostOffset) ? 1 : 0);
    return single(kStructPing, data);
}

// Word 0: 0 runs the test (the node's result at byte 2), 1 clears it.
Reply broadcastTest(const plc::SubBlock& sub) {
    if (sub.data.size() < 3) return fail(kInvalidParameter);
    if (plc::readWord(sub.data, 0) == 1) return Reply{};
    return single(kStructBroadcast, std::vector<uint8_t>(3, 0));
}

// One command carries three tests, told apart by the type of the first sub-block; each reply uses
// the same type as its request.
Reply test(Target& t, std::span<const uint8_t> request) {
    const auto sub = firstOf(request);
    if (!sub) return fail(kInvalidParameter);
    switch (sub->type) {
        case kStructEcho:
            return echoTest(t, *sub);
        case kStructPing:
            return pingTest(t, *sub);
        case kStructBroadcast:
            return broadcastTest(*sub);
        default:
            return fail(kInvalidParameter);
    }
}

Reply firmware(Target& t, std::span<const uint8_t>) {
    // Six zero bytes come before the text and one zero ends it: a version of 4 characters gives 11
    // bytes.
    std::vector<uint8_t> data(6, 0);
    const std::string_view version = t.plc.device->version;
    data.insert(data.end(), version.begin(), version.end());
    data.push_back(0);
    return single(kStructFirmware, data);
}

Reply clearErrorLog(Target& t, std::span<const uint8_t>) {
    // Only the records go. The capacity stays, so the next read reports it with both counts at 0.
    t.plc.errorLog.clear();
    return Reply{};
}

// Every record is stamped 15 June at 10:<record>:30.
Reply readErrorLog(Target& t, std::span<const uint8_t>) {
    const std::vector<ErrorRecord>& log = t.plc.errorLog;
    // Three header words (the capacity, then the record count twice) and the records: two records
    // take 6 + 2 * 18 = 42 bytes, the second starting at 24.
    std::vector<uint8_t> data(6 + kErrorRecordSize * log.size(), 0);
    plc::putWord(data, 0, static_cast<uint16_t>(t.plc.errorLogCapacity));
    plc::putWord(data, 2, static_cast<uint16_t>(log.size()));
    plc::putWord(data, 4, static_cast<uint16_t>(log.size()));
    for (std::size_t i = 0; i < log.size(); ++i) {
        const std::size_t at = 6 + kErrorRecordSize * i;
        const uint16_t fields[] = {log[i].code, log[i].detail, 10, static_cast<uint16_t>(i), 30, 15,
                                   6,           kErrorLogYear};
        for (std::size_t f = 0; f < std::size(fields); ++f) plc::putWord(data, at + 2 * f, fields[f]);
    }
    return single(kStructErrorLog, data);
}

// The unit type code of a network's units.
int unitTypeOf(std::string_view id) {
    // linkNetworkOf() and tesselUnit() in UnitSetupCommands.cpp test for the codes 1, 2 and 8, so
    // these must change together with them.
    if (id == "VEXLINK") return 1;
    if (id == "VEXNET") return 2;
    if (isEthernet(id)) return 4;
    if (id == "TESSELLINK") return 8;
    if (id == "DEVICENET") return 18;
    return 0;
}

Reply unitList(Target& t, std::span<const uint8_t>) {
    // Byte 0 counts the records as they are appended. Units "0:8,1:4" give 19 bytes: the count 2,
    // unit 0 at byte 1 with its type 8 at byte 4, and unit 1 at byte 10 with its type 4 at byte
    // 13.
    std::vector<uint8_t> data(1, 0);
    for (const auto& [unit, type] : unitsOf(t)) {
        std::vector<uint8_t> record(kUnitRecordSize, 0);
        record[0] = static_cast<uint8_t>(unit);
        record[3] = static_cast<uint8_t>(type);
        data.insert(data.end(), record.begin(), record.end());
        ++data[0];
    }
    return single(kStructUnitList, data);
}

Reply clearDisconnections(Target& t, std::span<const uint8_t>) {
    // Zeroed in place, not emptied, so that the next read still carries every counter.
    std::fill(t.plc.disconnections.begin(), t.plc.disconnections.end(), 0u);
    return Reply{};
}

// [VPLC]NETDOWN:1 reports the network disconnected between nodes 5 and 6,
// the local node too; logging started 15/06/26 at 23:05:00 (BCD).
Reply readDisconnections(Target& t, std::span<const uint8_t>) {
    std::vector<uint8_t> data(20, 0);
    const bool down = rly::GetConfigEntryInt(t.config.c_str(), "VPLC", "NETDOWN") == 1;
    // Seven words fill bytes 0 to 13 and the stamp bytes 14 to 19. Only the first two follow
    // NETDOWN; the nodes 5 and 6, at bytes 8 and 12, are there in either case.
    const uint16_t words[] = {down, down, 1, 1, 5, 0, 6};
    for (std::size_t i = 0; i < std::size(words); ++i) plc::putWord(data, 2 * i, words[i]);
    // In the order minute, second, day, hour, year, month.
    const uint8_t stamp[] = {0x05, 0x00, 0x15, 0x23, 0x26, 0x06};
    std::copy(std::begin(stamp), std::end(stamp), data.begin() + 14);
    // Each counter is written at the current end of the data, so the counters follow the 20-byte
    // head in their stored order.
    for (uint32_t counter : t.plc.disconnections) plc::putLong(data, data.size(), counter);
    return single(kStructDisconnections, data);
}

// Present nodes of a link network as 62 words from `at`.
void putNodes(const Target& t, std::vector<uint8_t>& data, std::size_t at) {
    // Node 1 is at `at` and node 62 at `at` + 122. Absent nodes are not written, so the caller
    // must pass data already filled with zeros.
    for (int node = 1; node <= kLinkNodes; ++node)
        if (presentAt(t, node)) plc::putWord(data, at + 2 * (node - 1), 1);
}

std::vector<uint8_t> tesselUnit(const Target& t) {
    std::vector<uint8_t> data(166, 0);
    for (std::size_t i = 28; i <= 34; ++i) data[i] = static_cast<uint8_t>(i - 27);
    // Follows the numbered bytes 28 to 34 directly; its 124 bytes end just before the word at 159.
    putNodes(t, data, 35);
    plc::putWord(data, 159, 1);
    plc::putWord(data, 163, 1);
    return data;
}

std::vector<uint8_t> vexLinkUnit(const Target& t) {
    // The size is exact: the node words start at 44 and 44 + 124 = 168. A longer node list needs a
    // larger block.
    std::vector<uint8_t> data(168, 0);
    plc::putWord(data, 4, 1);
    for (std::size_t i = 37; i <= 42; ++i) data[i] = static_cast<uint8_t>(i - 36);
    putNodes(t, data, 44);
    return data;
}

std::vector<uint8_t> ethernetUnit() {
    constexpr std::size_t kSockets = 2;
    constexpr std::size_t kSocketRecords = 574;
    std::vector<uint8_t> data(2562, 0);
    // Five counters at 32, 36, 40, 44 and 48, each ten times its offset (320 to 480), so a field
    // read from the wrong place shows.
    for (std::size_t at = 32; at <= 48; at += 4) plc::putLong(data, at, static_cast<uint32_t>(at * 10));
    plc::putWord(data, 572, kSockets);
    // Records are 32 bytes apart from 574: the second has 17 at 606 and 9601 at 622.
    for (std::size_t k = 0; k < kSockets; ++k) {
        plc::putLong(data, kSocketRecords + 32 * k, k == 0 ? 6 : 17);
        plc::putLong(data, kSocketRecords + 32 * k + 16, static_cast<uint32_t>(9600 + k));
    }
    return data;
}

bool isPlc(const Target& t) {
    // The null test has to come first, as a device the catalogue does not know is null. A device
    // without operating modes does not count as a PLC here.
    return t.plc.device && !devices::modesOf(*t.plc.device).empty();
}

}  // namespace

bool presentAt(const Target& t, int node) {
    // Only the node is replaced; port, network and unit stay those of the target's own
    // configuration. Without a virtual port no node is present.
    const std::optional<Placement> at = placementOf(t.config);
    if (!at) return false;
    Placement other = *at;
    other.node = node;
    return nodePresent(t.config, other);
}

// [VPLC]UNITS:<unit>:<type>,... lists the PLC's CPU bus units; without it,
// unit 0 is one of the network it is reached through.
std::vector<std::pair<int, int>> unitsOf(const Target& t) {
    std::string units = rly::GetConfigEntryString(t.config.c_str(), "VPLC", "UNITS");
    // The default is written as list text and goes through the same parsing: "0:8" on Tessel Link,
    // "0:0" on a network without a type code.
    if (units.empty()) units = "0:" + std::to_string(unitTypeOf(networkOf(t)));
    std::vector<std::pair<int, int>> list;
    for (const std::string& item : rly::SplitList(units, ',')) {
        // An item without a colon is a unit of type 0: "3" gives {3, 0}. Order and duplicates are
        // kept, and typeOf() in UnitSetupCommands.cpp takes the first match.
        const std::size_t colon = item.find(':');
        list.emplace_back(std::atoi(item.substr(0, colon).c_str()),
                          colon == std::string::npos ? 0 : std::atoi(item.c_str() + colon + 1));
    }
    return list;
}

Reply unitStatus(const Target& t) {
    // The layout follows the network the PLC is reached through, not the types that unitsOf()
    // lists.
    const std::string_view id = networkOf(t);
    if (id == "TESSELLINK") return single(kStructTesselUnit, tesselUnit(t));
    if (id == "VEXLINK") return single(kStructVexLinkUnit, vexLinkUnit(t));
    if (id == "VEXNET") {
        std::vector<uint8_t> data(24, 0);
        plc::putWord(data, 4, 1);
        plc::putWord(data, 8, 1);
        return single(kStructVexNetUnit, data);
    }
    if (isEthernet(id)) return single(kStructEthernetUnit, ethernetUnit());
    return single(kStructNoStatus, std::vector<uint8_t>(2, 0));
}

void addToolCommands(CommandModel& model) {
    // Table creation is tied to isPlc and the two disconnection commands to onTesselLink; the
    // others are added without a condition.
    model.add({kCmdCreateIoTable, isPlc, createIoTable});
    model.add({kCmdTest, {}, test});
    model.add({kCmdFirmware, {}, firmware});
    model.add({kCmdClearErrorLog, {}, clearErrorLog});
    model.add({kCmdReadErrorLog, {}, readErrorLog});
    model.add({kCmdUnitList, {}, unitList});
    model.add({kCmdClearDisconnections, onTesselLink, clearDisconnections});
    model.add({kCmdReadDisconnections, onTesselLink, readDisconnections});
}

}  // namespace vplc
