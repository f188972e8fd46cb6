// The commands of the network tool's unit dialogs: a unit's software
// switches (read 95, write 96 for units 0 to 15; a Tessel Link unit's block
// is 209, any other unit's 208), the KQ7H's routing table permission (434), the system area
// of a VEXTOR NET unit (read 84, write 85: the unit address 206 with the
// area 200), and the unit data of command 20 that these dialogs ask for: a
// Tessel Link unit by its number (234), and the device of a network service
// board (221). What a unit has not been given reads as the unit's defaults.

#include <cstdlib>

#include "common/config/ConfigString.h"
#include "common/util/StringRoutines.h"
#include "middleware/devices/PlcBlocks.h"
#include "middleware/devices/PlcCommands.h"
#include "simulators/plc/CommandModel.h"

namespace vplc {
namespace {

namespace devices = middleware::devices;
namespace plc = middleware::plc;

constexpr uint16_t kCmdSystemRead = 84;
constexpr uint16_t kCmdSystemWrite = 85;
constexpr uint16_t kCmdSwitchRead = 95;
constexpr uint16_t kCmdSwitchWrite = 96;
constexpr uint16_t kCmdRouting = 434;

constexpr uint16_t kStructUnit = 1;
constexpr uint16_t kStructUnitSwitches = 208;
constexpr uint16_t kStructTesselSwitches = 209;
constexpr uint16_t kStructTesselUnitData = 234;
constexpr uint16_t kStructUnitAddress = 206;
constexpr uint16_t kStructSystemArea = 200;
constexpr uint16_t kStructRouting = 329;

constexpr std::size_t kUnitSwitchesSize = 14;
constexpr std::size_t kTesselSwitchesSize = 254;
constexpr std::size_t kSystemAreaSize = 13;
constexpr int kTesselLinkType = 8;
constexpr int kUnits = 16;
constexpr uint16_t kKQ7H = 44;
constexpr uint16_t kRoutingKnown = 0xFFFF;

Reply fail(RLYRESULT result) {
    return Reply{result, {}};
}

std::optional<std::vector<plc::SubBlock>> subsOf(std::span<const uint8_t> request) {
    auto subs = plc::readBlock(request);
    if (!subs || subs->empty()) return std::nullopt;
    return subs;
}

bool firstIs(std::span<const uint8_t> request, uint16_t type) {
    const auto subs = subsOf(request);
    return subs && subs->front().type == type;
}

// The unit a unit sub-block names; -1 for another request.
int unitOf(std::span<const uint8_t> request) {
    const auto subs = subsOf(request);
    if (!subs || subs->front().type != kStructUnit || subs->front().data.size() < 2) return -1;
    return plc::readWord(subs->front().data, 0);
}

int typeOf(const Target& t, int unit) {
    for (const auto& [number, type] : unitsOf(t))
        if (number == unit) return type;
    return 0;
}

// A KQ7H reaches its Tessel Link unit as unit 0.
bool tesselUnit(const Target& t, int unit) {
    return typeOf(t, unit) == kTesselLinkType || (unit == 0 && t.plc.device && t.plc.device->code == kKQ7H);
}

bool isBoard(const Target& t) {
    return t.plc.device && t.plc.device->family == devices::Family::PcSide;
}

// A Tessel Link unit's data: optical (1 at word 3, 62 nodes at word 7)
// unless [VPLC]WIRED:1.
Reply tesselUnitData(Target& t, std::span<const uint8_t>) {
    std::vector<uint8_t> data(12, 0);
    const bool wired = rly::GetConfigEntryInt(t.config.c_str(), "VPLC", "WIRED") == 1;
    data[2] = static_cast<uint8_t>(rly::GetConfigEntryInt(t.config.c_str(), "ADDRESS", "SA1"));
    plc::putWord(data, 3, wired ? 0 : 1);
    plc::putWord(data, 7, wired ? 32 : 62);
    return Reply{0, plc::BlockWriter().add(kStructTesselUnitData, data).take()};
}

// The board's device, and at word 2 whether its network is Tessel Link.
Reply boardData(Target& t, std::span<const uint8_t>) {
    std::vector<uint8_t> data(24, 0);
    plc::putWord(data, 0, t.plc.device->code);
    plc::putWord(data, 2, t.network && std::string_view(t.network->id) == "TESSELLINK" ? 1 : 0);
    return Reply{
        0,
        plc::BlockWriter().add(plc::kStructIdentity, data).add(plc::kStructConfig, configReported(t)).take()};
}

// Unwritten switches: a Tessel Link unit polls on a token bus; any other
// unit has switch B on and values C 1, D 2, G 0 and H 20.
std::vector<uint8_t> defaultSwitches(bool tessel, int unit) {
    std::vector<uint8_t> data(tessel ? kTesselSwitchesSize : kUnitSwitchesSize, 0);
    plc::putWord(data, 0, static_cast<uint16_t>(unit));
    if (tessel) {
        plc::putWord(data, 250, 1);
        return data;
    }
    plc::putWord(data, 4, 1);
    data[6] = 1;
    data[7] = 2;
    plc::putWord(data, 12, 20);
    return data;
}

Reply readSwitches(Target& t, std::span<const uint8_t> request) {
    const int unit = unitOf(request);
    if (unit < 0) return fail(kInvalidParameter);
    const bool tessel = tesselUnit(t, unit);
    const auto stored = t.plc.unitSwitches.find(unit);
    std::vector<uint8_t> data =
        stored != t.plc.unitSwitches.end() && (stored->second.size() == kTesselSwitchesSize) == tessel
            ? stored->second
            : defaultSwitches(tessel, unit);
    return Reply{0,
                 plc::BlockWriter().add(tessel ? kStructTesselSwitches : kStructUnitSwitches, data).take()};
}

// The block written comes back, as the unit now holds it.
Reply writeSwitches(Target& t, std::span<const uint8_t> request) {
    const auto subs = subsOf(request);
    if (!subs) return fail(kInvalidParameter);
    const plc::SubBlock& block = subs->front();
    const std::size_t size = block.type == kStructTesselSwitches ? kTesselSwitchesSize : kUnitSwitchesSize;
    if ((block.type != kStructTesselSwitches && block.type != kStructUnitSwitches) ||
        block.data.size() != size)
        return fail(kInvalidParameter);
    const int unit = plc::readWord(block.data, 0);
    if (unit >= kUnits) return fail(kInvalidAddress);
    t.plc.unitSwitches[unit].assign(block.data.begin(), block.data.end());
    return Reply{0, plc::BlockWriter().add(block.type, block.data).take()};
}

Reply writeRouting(Target& t, std::span<const uint8_t> request) {
    const auto subs = subsOf(request);
    if (!subs || subs->size() < 2 || (*subs)[1].type != kStructRouting) return fail(kInvalidParameter);
    t.plc.routingAllowed = plc::readWord((*subs)[1].data, 0);
    std::vector<uint8_t> data(4, 0);
    plc::putWord(data, 0, kRoutingKnown);
    plc::putWord(data, 2, t.plc.routingAllowed);
    return Reply{0, plc::BlockWriter().add(kStructRouting, data).take()};
}

// Unwritten system areas: [VPLC]SYSAREA:<P>.<mode>.<size>.<master>.<Q>.<R>
// (the words of block 200), else P 0, automatic in CIO, size 1, master.
std::vector<uint8_t> defaultArea(const Target& t) {
    std::vector<uint8_t> data(kSystemAreaSize, 0);
    std::string text = rly::GetConfigEntryString(t.config.c_str(), "VPLC", "SYSAREA");
    if (text.empty()) text = "0.1.1.1.0.0";
    const std::vector<std::string> words = rly::SplitList(text, '.');
    for (std::size_t i = 0; i < words.size() && i < 6; ++i)
        plc::putWord(data, 1 + 2 * i, static_cast<uint16_t>(std::atoi(words[i].c_str())));
    return data;
}

Reply readSystemArea(Target& t, std::span<const uint8_t> request) {
    const auto subs = subsOf(request);
    if (!subs || subs->front().data.empty()) return fail(kInvalidParameter);
    const int unit = subs->front().data[0];
    if (unit >= kUnits) return fail(kInvalidAddress);
    const auto stored = t.plc.systemAreas.find(unit);
    const std::vector<uint8_t> area = stored != t.plc.systemAreas.end() ? stored->second : defaultArea(t);
    return Reply{
        0,
        plc::BlockWriter().add(kStructUnitAddress, subs->front().data).add(kStructSystemArea, area).take()};
}

// The unit address comes back; the area is the request's third sub-block.
Reply writeSystemArea(Target& t, std::span<const uint8_t> request) {
    const auto subs = subsOf(request);
    if (!subs || subs->size() < 3 || (*subs)[2].type != kStructSystemArea ||
        (*subs)[2].data.size() != kSystemAreaSize || subs->front().data.empty())
        return fail(kInvalidParameter);
    const int unit = subs->front().data[0];
    if (unit >= kUnits) return fail(kInvalidAddress);
    t.plc.systemAreas[unit].assign((*subs)[2].data.begin(), (*subs)[2].data.end());
    return Reply{0, plc::BlockWriter().add(kStructUnitAddress, subs->front().data).take()};
}

bool asksTesselUnit(const Target& t, std::span<const uint8_t> request) {
    const int unit = unitOf(request);
    return unit >= 0 && unit < kUnits && tesselUnit(t, unit);
}

bool asksBoard(const Target& t, std::span<const uint8_t> request) {
    return isBoard(t) && unitOf(request) == plc::kIdentifyPlc;
}

// An Ethernet unit's node table is asked for with the same command and
// sub-block.
bool asksSystemArea(const Target& t, std::span<const uint8_t> request) {
    const std::string_view network = t.network ? std::string_view(t.network->id) : std::string_view();
    return network != "ETHERNET" && network != "ETNTCPFINS" && firstIs(request, kStructUnitAddress);
}

}  // namespace

bool isDataLinkNetwork(std::string_view network) {
    return network == "VEXLINK" || network == "TESSELLINK" || network == "VEXNET";
}

std::string_view linkNetworkOf(const Target& t, std::span<const uint8_t> request) {
    const std::string_view reached = networkOf(t);
    if (isDataLinkNetwork(reached)) return reached;
    switch (typeOf(t, unitOf(request))) {
        case 1:
            return "VEXLINK";
        case 2:
            return "VEXNET";
        case kTesselLinkType:
            return "TESSELLINK";
        default:
            return reached;
    }
}

void addUnitSetupCommands(CommandModel& model) {
    model.add({plc::kCmdIdentify, {}, tesselUnitData, asksTesselUnit});
    model.add({plc::kCmdIdentify, {}, boardData, asksBoard});
    model.add({kCmdSwitchRead, {}, readSwitches});
    model.add({kCmdSwitchWrite, {}, writeSwitches});
    model.add({kCmdRouting, {}, writeRouting});
    model.add({kCmdSystemRead, {}, readSystemArea, asksSystemArea});
    model.add({kCmdSystemWrite, {}, writeSystemArea, asksSystemArea});
}

}  // namespace vplc
