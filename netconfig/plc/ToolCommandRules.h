#pragma once

// When each of the main view's PLC tool commands is enabled, from what the
// view knows of its connection.
//
// Plain values; any thread.

#include <string>

#include "framework/core/FrameworkDefs.h"
#include "plc/DeviceTypes.h"

struct ToolState {
    bool initialized = false;  // the view has had its initial update
    bool projectOpen = false;
    bool connected = false;
    bool online = false;  // identified, and the frame follows the PLC's mode
    bool locked = false;
    int device = kNoDevice;     // the connected device code
    std::string network;        // the connection network
    std::string configNetwork;  // [NET]NET of the working configuration
    bool link = false;          // the command flags the view computed
    bool dataLink = false;
    bool plcNetwork = false;
    bool unitStatus = false;
    bool unitSetup = false;
    bool gatewayInstalled = false;  // the gateway service's folder is known
    bool ioTableServes = false;     // the hosted I/O table serves the connected model
    bool plcSetupServes = false;    // the hosted PLC set-up serves the connected model
};

// False for a command that is not a tool command.
bool ToolCommandEnabled(UINT nID, const ToolState& state);
