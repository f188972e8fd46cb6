/*
 * Decides from a command's ID and the caller's snapshot of the connection whether the command can
 * be used. Each case combines the snapshot's flags with the device and network tests of
 * DeviceTypes.h. Nothing is kept between calls, so an answer holds only as long as the state it
 * was given.
 */
#include "plc/ToolCommandRules.h"

#include "plc/DeviceTypes.h"
#include "support/Resource.h"

bool ToolCommandEnabled(UINT nID, const ToolState& s) {
    switch (nID) {
        case ID_TOOL_SET_MODE:
            return s.online && !IsPCDevice(s.device);
        case ID_TOOL_INFORMATION:
            return s.projectOpen;
        case ID_TOOL_UNIT_STATUS:
            return s.online && s.unitStatus && HasUnitStatus(s.device);
        case ID_TOOL_UNIT_SETUP:
            // The last test excludes a pairing: an IsK20HAlpha device loses the command over a
            // serial connection but keeps it over another network that passes.
            return s.online && s.unitSetup && !s.locked && !IsDeviceNet(s.network) && !IsPCDevice(s.device) &&
                   !(IsK20HAlpha(s.device) && IsSerialConnection(s.network));
        case ID_TOOL_VEXNET_OPTIONS:
            // On VEXTOR NET, a PLC network, whatever the project's connection.
            return s.online && s.dataLink && IsVexNet(s.network);
        case ID_TOOL_DISCONNECTION_READ:
        case ID_TOOL_NETWORK_STATUS:
        case ID_TOOL_NETWORK_SETUP:
            return s.online && s.link;
        case ID_TOOL_DATA_LINK_STATUS:
            return s.online && s.dataLink && IsVexNet(s.network);
        case ID_TOOL_ECHO_TEST:
            return s.online && s.plcNetwork && !s.locked && !IsVexNet(s.network);
        case ID_TOOL_BROADCAST_TEST:
            // Link networks pass whatever the configuration says; on Ethernet the configured
            // network decides too, and a TCP one there turns the command off.
            return s.online && s.plcNetwork && !s.locked &&
                   (IsLinkNetwork(s.network) || (IsEthernet(s.network) && !IsEthernetTcp(s.configNetwork)));
        case ID_TOOL_PING_TEST:
            return s.online && s.plcNetwork && !s.locked && IsEthernet(s.network) && !IsK20HAlpha(s.device);
        case ID_TOOL_GATEWAY_MANAGER:
            return s.gatewayInstalled;
        case ID_TOOL_IO_TABLE:
            return s.online && s.ioTableServes;
        case ID_TOOL_PLC_SETUP:
            return s.online && s.plcSetupServes;
        case ID_TOOL_ERROR_STATUS:
            // The gateway service has no operating mode for the frame to follow.
            return IsGatewiseNetwork(s.network) ? s.connected : s.online;
        case ID_TOOL_SCAN_PORTS:
            // The one command that needs the connection to be absent.
            return s.initialized && !s.connected;
        // These are offered in every state, even before the view's initial update.
        case ID_TOOL_DATA_LINK_SETUP:
        case ID_TOOL_ROUTING_SETUP:
        case ID_TOOL_ROUTING_NEW_LOCAL:
        case ID_TOOL_ROUTING_NEW_NETWORK:
        case ID_TOOL_ROUTING_NEW_VEXNET:
        case ID_TOOL_DATA_LINK_NEW_TESSEL:
        case ID_TOOL_DATA_LINK_NEW_VEXLINK:
        case ID_TOOL_DATA_LINK_EDITOR:
            return true;
        default:
            return false;
    }
}
