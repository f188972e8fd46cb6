#pragma once

// Sending a command to a network unit: an optional parameter sub-block,
// then the unit sub-block (structure 1, the 16-bit unit value).
//
// GUI thread only, as the sender.

#include <cstdint>
#include <vector>

class CCallbackHelper;

// The link network unit's commands, and the unit value that names it.
constexpr uint16_t kCmdDataLinkStatus = 104;
constexpr uint16_t kCmdNetworkStatus = 105;
constexpr uint16_t kCmdReadParameters = 109;
constexpr uint16_t kCmdWriteParameters = 110;
constexpr uint16_t kUnit = 17;

// True when the middleware took the command.
bool SendUnitCommand(CCallbackHelper& sender, uint16_t hPLC, uint16_t wCommand, uint16_t unit,
                     uint16_t parametersType = 0, const std::vector<uint8_t>& parameters = {});
