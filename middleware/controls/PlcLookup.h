#pragma once

// What the controls look up about the PLCs they are called for: the name of
// an open PLC (through the client library, in the host's process) and the
// catalogue's device of a model text, with the devices each control serves.

#include <cstdint>
#include <optional>
#include <string>

#include "middleware/devices/DeviceCatalog.h"

namespace middleware::controls {

// The project handle a configuration names ([PROJECT]HANDLE), or 0.
uint16_t projectOf(const std::string& config);
// The name of the definition the PLC handle was opened from, looked for in
// the project the open PLC's configuration names, else in `hProject`; its
// key when neither tells; nullopt when the handle names no open PLC of this
// process.
std::optional<std::string> openPlcName(uint16_t hPLC, uint16_t hProject);

// The device of a model text: a configuration ("[DEV]DEV:MX7G-H;...") or a
// model name ("MX7G-H", "MX7G-H(FB)"); null when the catalogue has none.
const devices::DeviceType* deviceOfModel(const std::string& text);

// A PLC: a device with operating modes, as the virtual PLCs model them.
bool isPlc(const std::string& model);
// A PLC on a network that routes between networks (one that is identified).
bool routesNetworks(const std::string& model);
// A PLC on a network that links data (VEXTOR LINK, Tessel Link, VEXTOR NET).
bool linksData(const std::string& model);

}  // namespace middleware::controls
