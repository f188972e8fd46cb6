/*
 * Decides from a snapshot of the connection state which tool commands can be used. It keeps no
 * state of its own, so the caller has to ask again whenever the connection changes.
 */
#include "tools/ToolCommandRules.h"

#include "plc/DeviceTypes.h"
#include "tools/ToolIds.h"

namespace {

// The device code for which unit status stays off even when the view's unitStatus flag is set.
constexpr int kPlcWithoutUnitStatus = 48;

}  // namespace

bool ToolCommandEnabled(UINT nID, const ToolState& s) {
    switch (nID) {
        case ID_TOOL_SET_MODE:
            return s.online && !IsPCDevice(s.device);
        case ID_TOOL_INFORMATION:
            return s.projectOpen;
        case ID_TOOL_UNIT_STATUS:
            return s.online && s.unitStatus && s.device != kPlcWithoutUnitStatus;
        case ID_TOOL_DISCONNECTION_READ:
            return s.online && s.link;
        case ID_TOOL_ECHO_TEST:
            // Echo and ping share the first three conditions; they differ in the network. Echo
            // takes every network but VEXNET, while ping needs an Ethernet one and a device that
            // is not a K20H alpha.
            return s.online && s.plcNetwork && !s.locked && s.network != "VEXNET";
        case ID_TOOL_PING_TEST:
            return s.online && s.plcNetwork && !s.locked && IsEthernet(s.network) && !IsK20HAlpha(s.device);
        case ID_TOOL_GATEWAY_MANAGER:
            return s.gatewayInstalled;
        default:
            return false;
    }
}
