/*
 * Reads from a configuration string where a virtual PLC sits and which nodes answer, and keeps the
 * state of each PLC between opens. holdState() makes a PLC from the first configuration that opens
 * it and counts the opens; letGoOf() counts them down and, at zero, forgets the PLCs idle longest.
 * Both work on one store held by kept(), where PLCs are found by their full placement and network
 * records by port and network alone. Each holdState() needs its own letGoOf(), or the PLC is never
 * forgotten.
 */
#include "simulators/plc/VirtualNetwork.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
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

// Shortens the integer lookups below; text entries are read directly.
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
        // Empty items are passed over, so an empty entry or a trailing comma adds no record of
        // code 0.
        if (item.empty()) continue;
        const std::size_t dot = item.find('.');
        // An item without a dot has detail 0: "0101" becomes code 0x0101, detail 0.
        log.push_back({static_cast<uint16_t>(std::strtoul(item.substr(0, dot).c_str(), nullptr, 16)),
                       static_cast<uint16_t>(dot == std::string::npos
                                                 ? 0
                                                 : std::strtoul(item.substr(dot + 1).c_str(), nullptr, 16))});
    }
    return log;
}

// A PLC kept, and whether (and since when) nobody holds it.
struct KeptPlc {
    // Kept beside the state so that the PLC's network key can be worked out when it is forgotten.
    Placement placement;
    PlcState state;
    // Opens not yet let go; while it is above 0 the PLC cannot be forgotten.
    int holds = 0;
    uint64_t closed = 0;  // the count of let-goes when it was let go last
};

struct Kept {
    // Map entries stay where they are when others come or go, so the PlcState& that holdState()
    // returns stays valid while the PLC is held.
    std::map<std::string, KeptPlc> plcs;           // by Placement::resource()
    std::map<std::string, NetworkState> networks;  // by networkKey()
    // A running count instead of a clock, so no two let-goes tie when idle PLCs are ordered.
    uint64_t letGoes = 0;
};

Kept& kept() {
    static Kept k;
    return k;
}

// Leaves out node and unit, so all PLCs of one network on a port share one record.
std::string networkKey(const Placement& placement) {
    return placement.port + "/" + std::to_string(placement.network);
}

// Forgets the PLCs nobody holds beyond the kKeptIdlePlcs let go last, and
// the networks that keep no PLC then.
void forgetIdleBeyondKept() {
    Kept& k = kept();
    std::vector<std::map<std::string, KeptPlc>::iterator> idle;
    for (auto it = k.plcs.begin(); it != k.plcs.end(); ++it)
        if (it->second.holds == 0) idle.push_back(it);
    if (idle.size() <= kKeptIdlePlcs) return;
    // Longest idle first, so the resize below leaves just the surplus to forget: with 33 idle and
    // 32 kept, the one let go earliest.
    std::ranges::sort(idle, {}, [](const auto& it) { return it->second.closed; });
    idle.resize(idle.size() - kKeptIdlePlcs);
    for (const auto& it : idle) {
        // Taken before the erase, which destroys the placement it is made from.
        const std::string network = networkKey(it->second.placement);
        k.plcs.erase(it);
        // Looks at held and idle PLCs alike: the network's record goes only with its last PLC.
        if (std::ranges::none_of(k.plcs,
                                 [&](const auto& p) { return networkKey(p.second.placement) == network; }))
            k.networks.erase(network);
    }
}

}  // namespace

bool listed(const std::string& list, int node) {
    for (const std::string& item : rly::SplitList(list, ',')) {
        // A single number is a range of one: "1-4,9" takes 1 to 4, and 9 to 9.
        const std::size_t dash = item.find('-');
        const int first = std::atoi(item.substr(0, dash).c_str());
        const int last = dash == std::string::npos ? first : std::atoi(item.substr(dash + 1).c_str());
        // An empty item would read as 0 and match node 0, hence the test.
        if (!item.empty() && node >= first && node <= last) return true;
    }
    return false;
}

std::string Placement::resource() const {
    // The separators keep numbers apart: network 1, node 12 and network 11, node 2 would otherwise
    // give the same key.
    return port + "/" + std::to_string(network) + "/" + std::to_string(node) + "/" + std::to_string(unit);
}

std::optional<Placement> placementOf(const std::string& config) {
    std::string port = rly::GetConfigEntryString(config.c_str(), "DRVR", "PORT");
    // What follows the first comma is dropped, so it cannot make a second PLC out of the same
    // port.
    port = port.substr(0, port.find(','));
    if (port.rfind("VIRTUAL", 0) != 0) return std::nullopt;
    return Placement{port, entry(config, "ADDRESS", "DNA"), entry(config, "ADDRESS", "DA1"),
                     entry(config, "ADDRESS", "DA2")};
}

bool nodePresent(const std::string& config, const Placement& placement) {
    // Node 0 is the PLC at the port itself and answers whatever NODES says.
    if (placement.node == 0) return true;
    std::string nodes = rly::GetConfigEntryString(config.c_str(), "VPLC", "NODES");
    if (nodes.empty()) nodes = kDefaultNodes;
    return listed(nodes, placement.node);
}

const middleware::devices::NetworkType* networkReached(const std::string& config,
                                                       const Placement& placement) {
    const std::string named = rly::GetConfigEntryString(config.c_str(), "NET", "NET");
    // A node other than 0 on a serial line gives VEXLINK: VEXWAY with node 3 is reached as
    // VEXLINK, with node 0 as VEXWAY.
    const bool serialLine = std::ranges::find(kSerialLines, named) != std::end(kSerialLines);
    return middleware::devices::findNetworkType(serialLine && placement.node != 0 ? kBehindSerialLine
                                                                                  : named);
}

// Expansion banks continue the DM area after a gap.
uint32_t PlcState::expansionEnd(const middleware::devices::MemoryArea& area) const {
    // 0 stands for no expansion, and holds() then refuses every word past the area's own.
    if (expansionBanks <= 0 || std::string_view(area.name) != "DM") return 0;
    return middleware::plc::kExpansionFirstWord +
           static_cast<uint32_t>(expansionBanks) * middleware::plc::kExpansionBankWords;
}

bool PlcState::holds(const middleware::devices::MemoryArea& area, uint32_t first, uint32_t count) const {
    if (count == 0) return false;
    // Compares by subtraction because first + count could overflow. In an area of 100 words, 2
    // words from 98 fit and 3 do not, so a run never crosses into the gap before the banks.
    if (first < area.words) return count <= area.words - first;
    const uint32_t end = expansionEnd(area);
    return first >= middleware::plc::kExpansionFirstWord && first < end && count <= end - first;
}

const std::vector<uint8_t>* PlcState::program(const std::string& name) const {
    const auto it = programs_.find(name);
    return it == programs_.end() ? nullptr : &it->second;
}

bool PlcState::fits(const std::string& name, uint32_t size) const {
    const std::vector<uint8_t>* older = program(name);
    // The main program's entry is kept for it, written or not.
    const std::size_t named = programs_.size() - programs_.count("");
    // With 256 entries and one reserved for the main program, the 255th named program still fits
    // and the 256th does not. Replacing a program needs no new entry.
    if (!older && !name.empty() && named + 1 >= kProgramEntries) return false;
    // The older version's bytes count as free, since store() replaces them. The 64-bit sum cannot
    // wrap for a large size.
    const uint64_t others = programTotal_ - (older ? older->size() : 0);
    return others + size <= programBytes;
}

void PlcState::store(const std::string& name, std::vector<uint8_t> bytes) {
    std::vector<uint8_t>& stored = programs_[name];
    // Must run before the move, while both sizes can still be read. A new name starts as an empty
    // entry and subtracts 0.
    programTotal_ = programTotal_ - stored.size() + bytes.size();
    stored = std::move(bytes);
}

std::vector<uint16_t>& PlcState::area(const middleware::devices::MemoryArea& area) {
    std::vector<uint16_t>& words = memory_[area.name];
    // Sized to the end of the last bank, gap included, so that a word's number is its index;
    // holds() keeps callers out of the gap.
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
    NetworkState& network = networkStateOf(placement);
    // Set once per network, even to an empty name, so later configurations do not change it while
    // the network is kept.
    if (!network.device) network.device = rly::GetConfigEntryString(config.c_str(), "DEV", "DEV");
    const std::string own =
        rly::GetConfigEntryString(config.c_str(), "VPLC", ("DEV" + std::to_string(placement.node)).c_str());
    return own.empty() ? *network.device : own;
}

PlcState madeState(const Placement& placement, const std::string& config) {
    PlcState state;
    state.device = middleware::devices::findDeviceType(deviceAt(placement, config));
    state.cpu = rly::GetConfigEntryString(config.c_str(), "DEV", "CPU");
    if (state.cpu.empty() && state.device) state.cpu = state.device->cpu;
    // A new PLC runs, so commands that need program mode, such as I/O table creation, are refused
    // until the mode changes.
    state.mode = middleware::plc::kModeRun;
    // Read as text to tell a missing entry from "0": missing gives 2 banks, "0" none, "20" the
    // limit of 16.
    const std::string banks = rly::GetConfigEntryString(config.c_str(), "VPLC", "EM");
    if (state.device && hasExpansionMemory(*state.device))
        state.expansionBanks = banks.empty() ? kDefaultExpansionBanks
                                             : std::clamp(std::atoi(banks.c_str()), 0, kMaxExpansionBanks);
    const int room = entry(config, "VPLC", "UM");
    state.programBytes =
        room > 0 ? std::min(static_cast<uint32_t>(room), kMaxProgramBytes) : kDefaultProgramBytes;
    state.errorLog = errorLogOf(config);
    const int capacity = entry(config, "VPLC", "ERRCAP");
    state.errorLogCapacity = capacity > 0 ? capacity : kDefaultErrorLogCapacity;
    // Records past the capacity are dropped from the end of the configured list.
    state.errorLog.resize(
        std::min<std::size_t>(state.errorLog.size(), static_cast<std::size_t>(state.errorLogCapacity)));
    // Seeded 1 to 10, so each counter can be told apart until they are cleared.
    for (int k = 1; k <= kDisconnectionCounters; ++k) state.disconnections.push_back(k);
    return state;
}

PlcState& holdState(const Placement& placement, const std::string& config) {
    // The configuration counts only when the PLC is made; a later open gets the state as earlier
    // ones left it.
    auto& plcs = kept().plcs;
    auto it = plcs.find(placement.resource());
    if (it == plcs.end())
        it = plcs.emplace(placement.resource(), KeptPlc{placement, madeState(placement, config)}).first;
    ++it->second.holds;
    return it->second.state;
}

void letGoOf(const Placement& placement) {
    Kept& k = kept();
    const auto it = k.plcs.find(placement.resource());
    // Letting go of an unknown or already idle PLC changes nothing, so the count never falls below
    // 0.
    if (it == k.plcs.end() || it->second.holds == 0) return;
    // Stamped before the clean-up, which orders by it; otherwise the PLC just closed could be
    // taken for the longest idle.
    it->second.closed = ++k.letGoes;
    if (--it->second.holds == 0) forgetIdleBeyondKept();
}

NetworkState& networkStateOf(const Placement& placement) {
    // Makes an empty record on first use. deviceAt() relies on this, as it runs before the
    // network's first PLC is in the store.
    return kept().networks[networkKey(placement)];
}

}  // namespace vplc
