#include "simulators/plc/VirtualNetwork.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "common/config/ConfigString.h"
#include "common/util/StringRoutines.h"
#include "middleware/devices/PlcCommands.h"

namespace vplc {
namespace {

constexpr const char* kDefaultNodes = "1-4";
constexpr int kDefaultExpansionBanks = 2;
constexpr int kMaxExpansionBanks = 16;
constexpr uint32_t kDefaultProgramBytes = 131072;
constexpr std::string_view kSerialLines[] = {"VEXWAY", "RVTAP", "KTAPBUS", "SPMA"};
constexpr std::string_view kBehindSerialLine = "VEXLINK";

int entry(const std::string& config, const char* section, const char* key) {
    return rly::GetConfigEntryInt(config.c_str(), section, key);
}

constexpr int kDefaultErrorLogCapacity = 64;
constexpr int kDisconnectionCounters = 10;

// "021E.0000,0101.0002": code and detail of each record, in hexadecimal.
std::vector<ErrorRecord> errorLogOf(const std::string& config) {
    std::vector<ErrorRecord> log;
    for (const std::string& item :
         rly::SplitList(rly::GetConfigEntryString(config.c_str(), "VPLC", "ERRLOG"), ',')) {
        if (item.empty()) continue;
        const std::size_t dot = item.find('.');
        log.push_back({static_cast<uint16_t>(std::strtoul(item.substr(0, dot).c_str(), nullptr, 16)),
                       static_cast<uint16_t>(dot == std::string::npos
                                                 ? 0
                                                 : std::strtoul(item.substr(dot + 1).c_str(), nullptr, 16))});
    }
    return log;
}

}  // namespace

bool listed(const std::string& list, int node) {
    for (const std::string& item : rly::SplitList(list, ',')) {
        const std::size_t dash = item.find('-');
        const int first = std::atoi(item.substr(0, dash).c_str());
        const int last = dash == std::string::npos ? first : std::atoi(item.substr(dash + 1).c_str());
        if (!item.empty() && node >= first && node <= last) return true;
    }
    return false;
}

std::string Placement::resource() const {
    return port + "/" + std::to_string(network) + "/" + std::to_string(node) + "/" + std::to_string(unit);
}

std::optional<Placement> placementOf(const std::string& config) {
    std::string port = rly::GetConfigEntryString(config.c_str(), "DRVR", "PORT");
    port = port.substr(0, port.find(','));
    if (port.rfind("VIRTUAL", 0) != 0) return std::nullopt;
    return Placement{port, entry(config, "ADDRESS", "DNA"), entry(config, "ADDRESS", "DA1"),
                     entry(config, "ADDRESS", "DA2")};
}

bool nodePresent(const std::string& config, const Placement& placement) {
    if (placement.node == 0) return true;
    std::string nodes = rly::GetConfigEntryString(config.c_str(), "VPLC", "NODES");
    if (nodes.empty()) nodes = kDefaultNodes;
    return listed(nodes, placement.node);
}

const middleware::devices::NetworkType* networkReached(const std::string& config,
                                                       const Placement& placement) {
    const std::string named = rly::GetConfigEntryString(config.c_str(), "NET", "NET");
    const bool serialLine = std::ranges::find(kSerialLines, named) != std::end(kSerialLines);
    return middleware::devices::findNetworkType(serialLine && placement.node != 0 ? kBehindSerialLine
                                                                                  : named);
}

// Expansion banks continue the DM area after a gap.
uint32_t PlcState::expansionEnd(const middleware::devices::MemoryArea& area) const {
    if (expansionBanks <= 0 || std::string_view(area.name) != "DM") return 0;
    return middleware::plc::kExpansionFirstWord +
           static_cast<uint32_t>(expansionBanks) * middleware::plc::kExpansionBankWords;
}

bool PlcState::holds(const middleware::devices::MemoryArea& area, uint32_t first, uint32_t count) const {
    if (count == 0) return false;
    if (first < area.words) return count <= area.words - first;
    const uint32_t end = expansionEnd(area);
    return first >= middleware::plc::kExpansionFirstWord && first < end && count <= end - first;
}

std::vector<uint16_t>& PlcState::area(const middleware::devices::MemoryArea& area) {
    std::vector<uint16_t>& words = memory_[area.name];
    const std::size_t size = std::max<std::size_t>(area.words, expansionEnd(area));
    if (words.size() != size) words.resize(size, 0);
    return words;
}

// The PLCs of the K20H family beyond the plain K20H have expansion memory.
bool hasExpansionMemory(const middleware::devices::DeviceType& device) {
    const std::string_view key = device.key;
    return key.starts_with("K20H") && key != "K20H";
}

// A node's device: the one [VPLC] names for it, else the one the network
// was first reached for (a configuration pointed at another node may name
// any device; what answers there is what the network holds).
std::string deviceAt(const Placement& placement, const std::string& config) {
    static std::map<std::string, std::string> networkDevices;
    const std::string network = placement.port + "/" + std::to_string(placement.network);
    const auto [first, made] =
        networkDevices.try_emplace(network, rly::GetConfigEntryString(config.c_str(), "DEV", "DEV"));
    const std::string own =
        rly::GetConfigEntryString(config.c_str(), "VPLC", ("DEV" + std::to_string(placement.node)).c_str());
    return own.empty() ? first->second : own;
}

PlcState& stateOf(const Placement& placement, const std::string& config) {
    static std::map<std::string, PlcState> plcs;
    const auto [it, made] = plcs.try_emplace(placement.resource());
    if (made) {
        const std::string key = deviceAt(placement, config);
        it->second.device = middleware::devices::findDeviceType(key);
        it->second.cpu = rly::GetConfigEntryString(config.c_str(), "DEV", "CPU");
        if (it->second.cpu.empty() && it->second.device) it->second.cpu = it->second.device->cpu;
        it->second.mode = middleware::plc::kModeRun;
        const std::string banks = rly::GetConfigEntryString(config.c_str(), "VPLC", "EM");
        if (it->second.device && hasExpansionMemory(*it->second.device))
            it->second.expansionBanks = banks.empty()
                                            ? kDefaultExpansionBanks
                                            : std::clamp(std::atoi(banks.c_str()), 0, kMaxExpansionBanks);
        const int room = entry(config, "VPLC", "UM");
        it->second.programBytes = room > 0 ? static_cast<uint32_t>(room) : kDefaultProgramBytes;
        it->second.errorLog = errorLogOf(config);
        const int capacity = entry(config, "VPLC", "ERRCAP");
        it->second.errorLogCapacity = capacity > 0 ? capacity : kDefaultErrorLogCapacity;
        it->second.errorLog.resize(std::min<std::size_t>(
            it->second.errorLog.size(), static_cast<std::size_t>(it->second.errorLogCapacity)));
        for (int k = 1; k <= kDisconnectionCounters; ++k) it->second.disconnections.push_back(k);
    }
    return it->second;
}

}  // namespace vplc
