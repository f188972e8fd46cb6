#pragma once

// The networks of the virtual ports and the PLCs on them: where a
// configuration string puts a PLC, whether a node is there, and each PLC's
// state (device, operating mode, memory with its expansion banks, programs),
// kept from its first open while it is open, and after that while it is
// among the kKeptIdlePlcs PLCs closed last (the one closed longest ago is
// forgotten first, with its network's records when it was the last PLC
// kept on that network): so that the server, which loads the library for as
// long as it runs, holds no more of it than its clients have open, whatever
// placements they try.
//
// One thread (the middleware server's main thread).

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "middleware/devices/DeviceCatalog.h"

namespace vplc {

struct Placement {
    std::string port;  // "VIRTUAL1"
    int network = 0;   // [ADDRESS]DNA
    int node = 0;      // [ADDRESS]DA1; 0 the PLC at the port
    int unit = 0;      // [ADDRESS]DA2

    // The same text for every placement of one PLC.
    std::string resource() const;
};

// Null when the configuration names no virtual port.
std::optional<Placement> placementOf(const std::string& config);
// Whether `node` is one of a list such as "1-4,9".
bool listed(const std::string& list, int node);
// Whether a PLC answers at the placement's node.
bool nodePresent(const std::string& config, const Placement& placement);
// The network a PLC at the placement is reached through: the one [NET]NET
// names (null: one the catalogue does not know). A serial line reaches the
// PLC at the port alone; its other nodes are those of the link network
// behind that PLC, which passes commands on to them: VEXTOR LINK.
const middleware::devices::NetworkType* networkReached(const std::string& config, const Placement& placement);

// A program being written: it replaces the stored one only once complete.
struct StagedProgram {
    std::string name;
    uint32_t total = 0;
    std::vector<uint8_t> bytes;
};

// One record of a unit's error log.
struct ErrorRecord {
    uint16_t code = 0;
    uint16_t detail = 0;
};

inline constexpr std::size_t kKeptIdlePlcs = 32;
// The most a program area holds ([VPLC]UM).
inline constexpr uint32_t kMaxProgramBytes = 1u << 20;
// The entries of a PLC's program table, the main program's among them: a
// PLC runs a program per task, and has a task table of fixed size.
inline constexpr std::size_t kProgramEntries = 256;

struct PlcState {
    const middleware::devices::DeviceType* device = nullptr;  // null: none the catalogue knows
    std::string cpu;                                          // [DEV]CPU
    uint16_t mode = 0;                                        // a mode word
    int expansionBanks = 0;                                   // EM banks continuing the DM area ([VPLC]EM)
    uint32_t programBytes = 0;  // room of the program area ([VPLC]UM), for all its programs
    std::optional<StagedProgram> staged;
    // The error log of its network unit ([VPLC]ERRLOG, oldest first) and how
    // many records the unit keeps ([VPLC]ERRCAP).
    std::vector<ErrorRecord> errorLog;
    int errorLogCapacity = 0;
    // The disconnection counters of its Tessel Link unit, until cleared.
    std::vector<uint32_t> disconnections;
    // Whether the data link of its network unit runs (started and stopped by
    // commands; every other command that changes the link's set-up is refused
    // while it runs).
    bool dataLinkRunning = false;
    std::chrono::steady_clock::time_point dataLinkStarted;  // when it last started
    // The data-link tables of its network unit by their block type, once
    // read or written.
    std::map<uint16_t, std::vector<uint8_t>> dataLinkTables;
    // The software switches (the last switch block written, by unit), the
    // VEXTOR NET system areas (by unit) and the KQ7H's routing table
    // permission, as written; none until then.
    std::map<int, std::vector<uint8_t>> unitSwitches;
    std::map<int, std::vector<uint8_t>> systemAreas;
    uint16_t routingAllowed = 0;

    // Whether `count` words from `first` lie in the area (its catalogue
    // words, or its expansion banks).
    bool holds(const middleware::devices::MemoryArea& area, uint32_t first, uint32_t count) const;
    // The stored program of `name` ("" the main program); null when there is none.
    const std::vector<uint8_t>* program(const std::string& name) const;
    // Whether a program of `name` and `size` bytes may be stored: in the
    // place of its older self or in a free entry of the program table, and
    // in the room of the program area that the other programs leave.
    bool fits(const std::string& name, uint32_t size) const;
    // Stores it in the place of its older self (fits() said it may).
    void store(const std::string& name, std::vector<uint8_t> bytes);
    // The words of each area, made when first used.
    std::vector<uint16_t>& area(const middleware::devices::MemoryArea& area);

private:
    uint32_t expansionEnd(const middleware::devices::MemoryArea& area) const;

    std::map<std::string, std::vector<uint16_t>> memory_;
    std::map<std::string, std::vector<uint8_t>> programs_;  // by name; "" the main program
    // What they take together, kept as they are stored: a client may store
    // as many as the table holds, and each write must not cost them all.
    uint64_t programTotal_ = 0;
};

// Whether the device's DM area can be continued by expansion banks.
bool hasExpansionMemory(const middleware::devices::DeviceType& device);

// What a network holds besides its PLCs.
struct NetworkState {
    std::optional<std::string> device;  // the [DEV]DEV of the first configuration that reached it
    std::optional<std::vector<uint8_t>> parameters;  // its network parameters, once written
};

// The PLC at a placement for an open of it: made on first use, from this
// configuration; held until the open ends with letGoOf().
PlcState& holdState(const Placement& placement, const std::string& config);
void letGoOf(const Placement& placement);
// The network of a placement whose PLC is held.
NetworkState& networkStateOf(const Placement& placement);

}  // namespace vplc
