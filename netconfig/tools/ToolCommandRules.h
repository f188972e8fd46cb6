#pragma once

// When each of the main view's PLC tool commands is enabled, from what the
// view knows of its connection.
//
// Plain values; any thread.

#include <string>

#include "framework/core/FrameworkDefs.h"

struct ToolState {
    bool projectOpen = false;
    bool online = false;  // identified, and the frame follows the PLC's mode
    bool locked = false;
    int device = 255;           // the connected device code
    std::string network;        // the connection network
    std::string configNetwork;  // [NET]NET of the working configuration
    bool link = false;          // the command flags the view computed
    bool plcNetwork = false;
    bool unitStatus = false;
    bool gatewayInstalled = false;  // the gateway service's folder is known
};

// False for a command that is not a tool command.
bool ToolCommandEnabled(UINT nID, const ToolState& state);
