#pragma once

// The networks of the virtual ports and the PLCs on them: where a
// configuration string puts a PLC, whether a node is there, and each PLC's
// state (device, operating mode, memory), kept from its first open for as
// long as the library is loaded.
//
// One thread (the middleware server's main thread).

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
// Whether a PLC answers at the placement's node.
bool nodePresent(const std::string& config, const Placement& placement);

struct PlcState {
    const middleware::devices::DeviceType* device = nullptr;  // null: none the catalogue knows
    std::string cpu;                                          // [DEV]CPU
    uint16_t mode = 0;                                        // a mode word
    // The words of each area, made when first used.
    std::vector<uint16_t>& area(const middleware::devices::MemoryArea& area);

private:
    std::map<std::string, std::vector<uint16_t>> memory_;
};

// The PLC at a placement; made on first use, from this configuration.
PlcState& stateOf(const Placement& placement, const std::string& config);

}  // namespace vplc
