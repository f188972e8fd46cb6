#pragma once

// The connection settings: the serial settings dialog, the network
// selection and the pages of the middleware's direct and remote links.
// The numbers are the program's long-standing ones (see studio/Resource.h).

#include "framework/core/FrameworkDefs.h"

constexpr UINT IDD_COMM_SETTINGS = 108;
constexpr int IDC_COMM_PORT = 1000;
constexpr int IDC_COMM_BAUD_RATE = 1001;
constexpr int IDC_COMM_PARITY = 1002;
constexpr int IDC_COMM_DATA_BITS = 1003;
constexpr int IDC_COMM_STOP_BITS = 1004;
constexpr int IDC_COMM_FLOW_CONTROL = 1005;
constexpr int IDC_COMM_LOCAL_ECHO = 1006;
constexpr int IDC_COMM_SEND_LF = 1007;
constexpr int IDC_COMM_PROTOCOL = 1009;
constexpr int IDC_COMM_AXIS_ADDRESS = 1159;

constexpr UINT IDD_NETWORK_SELECTION = 131;
constexpr int IDC_NETWORK_TYPE = 1000;
constexpr int IDC_NETWORK_SETTINGS = 1002;
constexpr int IDC_NETWORK_TOOL = 1306;
constexpr int IDC_MAKE_DEFAULT = 1307;  // of every connection settings page

constexpr UINT IDD_DIRECT_NETWORK = 132;
constexpr int IDC_DIRECT_NODE_SPIN = 1003;
constexpr int IDC_DIRECT_NODE = 1004;
constexpr int IDC_DIRECT_TIMEOUT_SPIN = 1005;
constexpr int IDC_DIRECT_TIMEOUT = 1006;
constexpr int IDC_DIRECT_RETRIES_SPIN = 1007;
constexpr int IDC_DIRECT_RETRIES = 1008;

constexpr UINT IDD_DIRECT_COMM = 133;
constexpr int IDC_DIRECT_PORT = 1007;
constexpr int IDC_DIRECT_BAUD_RATE = 1008;
constexpr int IDC_DIRECT_PARITY = 1009;
constexpr int IDC_DIRECT_STOP_BITS = 1010;
constexpr int IDC_DIRECT_DATA_BITS = 1011;

constexpr UINT IDD_REMOTE_NETWORK = 134;
constexpr int IDC_REMOTE_NODE_SPIN = 1003;
constexpr int IDC_REMOTE_NODE = 1004;
constexpr int IDC_REMOTE_PORT1 = 1017;  // to 1020 for Port4
constexpr int IDC_REMOTE_INNER_BOARD = 1021;
constexpr int IDC_REMOTE_UNIT = 1023;
constexpr int IDC_REMOTE_UNIT_SPIN = 1028;

constexpr UINT IDD_REMOTE_GATEWAY = 314;
constexpr int IDC_GATEWAY_PROPERTIES = 1013;
constexpr int IDC_GATEWAY_ADD = 1014;
constexpr int IDC_GATEWAY_REMOVE = 1015;
constexpr int IDC_GATEWAY_LIST = 1016;
