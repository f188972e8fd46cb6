// The commands of a link network's unit that the network tool's network
// dialogs send: the data-link status (104), the network status (105), the
// data link's start and stop (106, 107) and the network parameters (109
// read, 110 write). The parameters are the network's: they are written
// through the unit of the PLC at the port (node 0) only, never while its
// data link runs, and every PLC of the network then reads them.

#include <chrono>
#include <string_view>

#include "common/config/ConfigString.h"
#include "middleware/devices/PlcBlocks.h"
#include "simulators/plc/CommandModel.h"

namespace vplc {
namespace {

namespace plc = middleware::plc;
using Clock = std::chrono::steady_clock;

constexpr uint16_t kCmdDataLinkStatus = 104;
constexpr uint16_t kCmdNetworkStatus = 105;
constexpr uint16_t kCmdStartDataLink = 106;
constexpr uint16_t kCmdStopDataLink = 107;
constexpr uint16_t kCmdReadParameters = 109;
constexpr uint16_t kCmdWriteParameters = 110;

constexpr uint16_t kStructVexLinkStatus = 304;
constexpr uint16_t kStructTesselStatus = 319;
constexpr uint16_t kStructVexLinkDataLink = 306;
constexpr uint16_t kStructVexNetDataLink = 316;
constexpr uint16_t kStructTesselDataLink = 321;
constexpr uint16_t kStructVexLinkParameters = 305;
constexpr uint16_t kStructTesselParameters = 324;

constexpr std::size_t kVexLinkParameterSize = 137;
constexpr std::size_t kTesselParameterSize = 11;
constexpr std::size_t kNodeRecordsAt = 7;
constexpr std::size_t kNodeRecordSize = 9;
constexpr int kVexLinkNodes = 62;
constexpr int kTesselNodes = 32;
// The cycle time in 0.1 ms, unless [VPLC]CYCLE says otherwise.
constexpr int kDefaultCycle = 25;
// How long a started data link takes before its status says it runs,
// unless [VPLC]DLKDELAY:<ms> says otherwise.
constexpr int kDefaultStartDelayMs = 500;

constexpr RLYRESULT kNotLocalUnit = RLY_RESULT(RLY_ERROR, RLY_C_DEVICE, RLY_E_INVALID_ADDRESS);
constexpr RLYRESULT kLinkRunning = RLY_RESULT(RLY_ERROR, RLY_C_DEVICE, RLY_E_BUSY);

bool onLinkNetwork(const Target& t) {
    return networkOf(t) == "VEXLINK" || networkOf(t) == "TESSELLINK";
}

// Also a unit of the network that a PLC on a serial line is asked through.
bool toDataLinkUnit(const Target& t, std::span<const uint8_t> request) {
    return isDataLinkNetwork(linkNetworkOf(t, request));
}

int configValue(const Target& t, const char* key, int otherwise) {
    const std::string text = rly::GetConfigEntryString(t.config.c_str(), "VPLC", key);
    return text.empty() ? otherwise : std::atoi(text.c_str());
}

// A started link reports running only after its start delay.
bool reportsRunning(const Target& t) {
    if (!t.plc.dataLinkRunning) return false;
    const auto delay = std::chrono::milliseconds(configValue(t, "DLKDELAY", kDefaultStartDelayMs));
    return Clock::now() - t.plc.dataLinkStarted >= delay;
}

// The nodes of the network that take part: the port's own node and those
// present, up to the network's node count.
std::vector<int> nodesTakingPart(const Target& t, int count) {
    std::vector<int> nodes;
    const std::optional<Placement> at = placementOf(t.config);
    const int own = rly::GetConfigEntryInt(t.config.c_str(), "ADDRESS", "SA1");
    for (int node = 1; at && node <= count; ++node) {
        Placement other = *at;
        other.node = node;
        if (node == own || nodePresent(t.config, other)) nodes.push_back(node);
    }
    return nodes;
}

// The unit's own node: the node it was reached at, or the port's own.
uint8_t ownNode(const Target& t) {
    const std::optional<Placement> at = placementOf(t.config);
    const int node = at && at->node ? at->node : rly::GetConfigEntryInt(t.config.c_str(), "ADDRESS", "SA1");
    return static_cast<uint8_t>(node);
}

// Each running record tells its node's PLC runs; one without errors.
Reply dataLinkStatus(Target& t, std::span<const uint8_t> request) {
    const bool running = reportsRunning(t);
    const std::string_view network = linkNetworkOf(t, request);
    if (network == "VEXNET") {
        std::vector<uint8_t> data(5 + 6 * kTesselNodes, 0);
        plc::putWord(data, 0, running);
        plc::putWord(data, 2, 1);  // the master
        for (int k = 0; k < kTesselNodes; ++k) plc::putWord(data, 5 + 6 * k + 2, 1);
        return single(kStructVexNetDataLink, data);
    }
    if (network == "TESSELLINK") {
        std::vector<uint8_t> data(14 + 16 * kTesselNodes, 0);
        plc::putWord(data, 2, 1);  // a table exists
        plc::putWord(data, 6, running);
        plc::putWord(data, 10, 12);
        plc::putWord(data, 12, 20);
        for (int k = 0; k < kTesselNodes; ++k) {
            plc::putWord(data, 14 + 16 * k, 1);
            plc::putWord(data, 14 + 16 * k + 6, running);
        }
        return single(kStructTesselDataLink, data);
    }
    std::vector<uint8_t> data(12 + 8 * kVexLinkNodes, 0);
    plc::putWord(data, 2, 1);
    plc::putWord(data, 6, running);
    plc::putWord(data, 8, 12);
    plc::putWord(data, 10, 20);
    return single(kStructVexLinkDataLink, data);
}

// The cycle time ([VPLC]CYCLE), the polling node ([VPLC]POLLING, else the
// lowest node taking part) and a record per node whose first word is 1
// when it takes part.
Reply networkStatus(Target& t, std::span<const uint8_t>) {
    const int count = onTesselLink(t) ? kTesselNodes : kVexLinkNodes;
    const std::vector<int> nodes = nodesTakingPart(t, count);
    std::vector<uint8_t> data(kNodeRecordsAt + kNodeRecordSize * count, 0);
    plc::putWord(data, 0, static_cast<uint16_t>(configValue(t, "CYCLE", kDefaultCycle)));
    data[2] = static_cast<uint8_t>(configValue(t, "POLLING", nodes.empty() ? 0 : nodes.front()));
    for (int node : nodes) plc::putWord(data, kNodeRecordsAt + kNodeRecordSize * (node - 1), 1);
    return single(onTesselLink(t) ? kStructTesselStatus : kStructVexLinkStatus, data);
}

Reply startDataLink(Target& t, std::span<const uint8_t>) {
    t.plc.dataLinkRunning = true;
    t.plc.dataLinkStarted = Clock::now();
    return Reply{};
}

Reply stopDataLink(Target& t, std::span<const uint8_t>) {
    t.plc.dataLinkRunning = false;
    return Reply{};
}

// The records of the target's network (the PLC's, held while it is asked).
NetworkState& networkStateOf(const Target& t) {
    return vplc::networkStateOf(placementOf(t.config).value_or(Placement{}));
}

// A new network's parameters: those a unit comes with.
std::vector<uint8_t> initialParameters(const Target& t) {
    if (onTesselLink(t)) return {5, 62, 4, 35, 40, 3, 3, 2, 0, 0, 0};
    std::vector<uint8_t> data(kVexLinkParameterSize, 0);
    data[1] = 62;
    data[2] = 4;
    data[3] = 10;
    return data;
}

// The network's parameters with this unit's node number.
Reply readParameters(Target& t, std::span<const uint8_t>) {
    const std::optional<std::vector<uint8_t>>& written = networkStateOf(t).parameters;
    std::vector<uint8_t> data = written ? *written : initialParameters(t);
    data[onTesselLink(t) ? 8 : 9] = ownNode(t);
    return single(onTesselLink(t) ? kStructTesselParameters : kStructVexLinkParameters, data);
}

Reply writeParameters(Target& t, std::span<const uint8_t> request) {
    const std::optional<Placement> at = placementOf(t.config);
    if (!at || at->node != 0) return Reply{kNotLocalUnit};
    if (t.plc.dataLinkRunning) return Reply{kLinkRunning};
    const auto subs = plc::readBlock(request);
    const uint16_t type = onTesselLink(t) ? kStructTesselParameters : kStructVexLinkParameters;
    const std::size_t size = onTesselLink(t) ? kTesselParameterSize : kVexLinkParameterSize;
    if (!subs || subs->empty() || subs->front().type != type || subs->front().data.size() != size)
        return Reply{kInvalidParameter};
    networkStateOf(t).parameters.emplace(subs->front().data.begin(), subs->front().data.end());
    return Reply{};
}

}  // namespace

void addNetworkParameterCommands(CommandModel& model) {
    model.add({kCmdDataLinkStatus, {}, dataLinkStatus, toDataLinkUnit});
    model.add({kCmdNetworkStatus, onLinkNetwork, networkStatus});
    model.add({kCmdStartDataLink, {}, startDataLink, toDataLinkUnit});
    model.add({kCmdStopDataLink, {}, stopDataLink, toDataLinkUnit});
    model.add({kCmdReadParameters, onLinkNetwork, readParameters});
    model.add({kCmdWriteParameters, onLinkNetwork, writeParameters});
}

}  // namespace vplc
