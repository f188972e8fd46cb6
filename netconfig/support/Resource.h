/*
 * Gives the program's resources, commands, controls, strings and messages their numbers as
 * compile-time constants. A number is unique only within its kind, and the compiler does not tell
 * the kinds apart where both are UINT, so go by the prefix and not by the value. Some strings are
 * reached through runs or tables of numbers instead of a name of their own, and those must keep
 * their order.
 */
#pragma once

// QF-Net's resource ids: its document template, dialogs, commands, controls,
// status panes, strings and private messages.

#include "framework/core/FrameworkDefs.h"

// Document template, form and menus.
constexpr UINT IDR_NETWORK = 836;
constexpr UINT IDR_NETWORK_MENU = 925;
constexpr UINT IDR_POPUP = 884;
constexpr UINT IDR_TOOLBAR = 891;
constexpr UINT IDD_ABOUTBOX = 800;
constexpr UINT IDD_SPLASH = 832;
constexpr UINT IDD_DRAGDROP = 903;
// IDS_DEVICE_OPEN is 877 too; one names a dialog and the other a string.
constexpr UINT IDD_ADD_PROJECT_DEVICE = 877;

// Commands.
constexpr UINT ID_PROJECT_NEW = 15020;
constexpr UINT ID_PROJECT_OPEN = 15021;
constexpr UINT ID_PROJECT_EDIT = 15022;
constexpr UINT ID_PROJECT_CLOSE = 15023;
// The commands do not form one block. This one, ID_TOOL_DISCONNECTION_READ at 34190 and
// ID_TOOL_ERROR_STATUS at 853 lie outside the run from 15000 to 15073, so a range check over that
// run would miss them.
constexpr UINT ID_PROJECT_SAVE_AS = 34191;
constexpr UINT ID_DEVICE_ADD = 15046;
constexpr UINT ID_DEVICE_CHANGE = 15047;
constexpr UINT ID_PLC_OPEN = 15024;
constexpr UINT ID_PROJECT_CONFIGURE = 15044;
constexpr UINT ID_APP_HELP_CONTENTS = 57363;
constexpr UINT ID_APP_HELP_INDEX = 57666;

// The PLC tools' commands, which the main view handles.
constexpr UINT ID_TOOL_SET_MODE = 15019;
constexpr UINT ID_TOOL_INFORMATION = 15017;
constexpr UINT ID_TOOL_UNIT_STATUS = 15009;
constexpr UINT ID_TOOL_ECHO_TEST = 15018;
constexpr UINT ID_TOOL_BROADCAST_TEST = 15045;
constexpr UINT ID_TOOL_PING_TEST = 15001;
constexpr UINT ID_TOOL_GATEWAY_MANAGER = 15000;
constexpr UINT ID_TOOL_NETWORK_STATUS = 15016;
constexpr UINT ID_TOOL_NETWORK_SETUP = 15005;
constexpr UINT ID_TOOL_DATA_LINK_STATUS = 15006;
constexpr UINT ID_TOOL_DISCONNECTION_READ = 34190;
// The middleware's hosted tools and its data-link editor.
constexpr UINT ID_TOOL_IO_TABLE = 15004;
constexpr UINT ID_TOOL_PLC_SETUP = 15003;
constexpr UINT ID_TOOL_ERROR_STATUS = 853;
constexpr UINT ID_TOOL_SCAN_PORTS = 15002;
constexpr UINT ID_TOOL_DATA_LINK_SETUP = 15007;
constexpr UINT ID_TOOL_ROUTING_SETUP = 15068;
constexpr UINT ID_TOOL_ROUTING_NEW_LOCAL = 15069;      // new routing tables: FINS local,
constexpr UINT ID_TOOL_ROUTING_NEW_NETWORK = 15070;    // FINS network,
constexpr UINT ID_TOOL_ROUTING_NEW_VEXNET = 15071;     // VEXTOR NET
constexpr UINT ID_TOOL_DATA_LINK_NEW_TESSEL = 15072;   // new data-link tables: Tessel Link,
constexpr UINT ID_TOOL_DATA_LINK_NEW_VEXLINK = 15073;  // VEXTOR LINK
constexpr UINT ID_TOOL_DATA_LINK_EDITOR = 15010;
// The network unit commands.
constexpr UINT ID_TOOL_UNIT_SETUP = 15014;
constexpr UINT ID_TOOL_VEXNET_OPTIONS = 15066;

// Form controls.
constexpr int IDC_MODEL = 1470;
// Control ids are int, unlike the UINT ids of the other kinds. They need to differ only within one
// dialog: in tables/TableIds.h two dialogs both use 1024.
constexpr int IDC_CONNECTED_MODEL = 1463;
constexpr int IDC_CONNECTED_CPU = 1489;
constexpr int IDC_TREE = 1495;
constexpr int IDC_GATE_NAME = 1508;
constexpr int IDC_GATE_DEVICE = 1509;
constexpr int IDC_GATE_CPU = 1510;
constexpr int IDC_NETWORK = 1525;
constexpr int IDC_CPU = 1527;
constexpr int IDC_SOURCE_NETWORK = 1528;
constexpr int IDC_NODE = 1532;
constexpr int IDC_GROUP_PROJECT = 1533;
constexpr int IDC_GROUP_CONNECTION = 1534;
constexpr int IDC_GROUP_GATE = 1535;
constexpr int IDC_NODE_EDIT = 1550;
constexpr int IDC_PROJECT_MODEL = 1551;
constexpr int IDC_CONNECT_BUTTON = 1628;
// About box and splash window.
constexpr int IDC_PROGRAM_VERSION = 1290;
constexpr int IDC_MIDDLEWARE_VERSION = 1291;
constexpr int IDC_ABOUT_VERSION = 1022;
constexpr int IDC_ABOUT_MIDDLEWARE = 1603;

// Status panes.
constexpr UINT ID_PANE_STATUS = 15270;
// The pane ids share numbers with strings: 15268 is also IDS_MODE_UNKNOWN, and 15270 is both
// ID_PANE_STATUS and IDS_STATUS_OFFLINE.
constexpr UINT ID_PANE_MODE = 15268;

// Strings.
constexpr UINT IDS_UNTITLED = 80;
constexpr UINT IDS_NONE = 76;
constexpr UINT IDS_OLE_FAILED = 102;
constexpr UINT IDS_UNKNOWN = 8;
constexpr UINT IDS_VEXTOR_LINK = 9;
constexpr UINT IDS_VEXTOR_NET = 10;
constexpr UINT IDS_ETHERNET = 11;
constexpr UINT IDS_NO_UNIT = 12;
constexpr UINT IDS_VEXTOR_BUS2 = 13;
constexpr UINT IDS_HOST_LINK = 14;
constexpr UINT IDS_PLC_UNIT = 15;
constexpr UINT IDS_BASIC = 16;
constexpr UINT IDS_INVALID = 20;
constexpr UINT IDS_UNKNOWN_UNIT = 21;
constexpr UINT IDS_NETWORK_WORD = 22;
constexpr UINT IDS_SERIAL_UNIT = 29;
constexpr UINT IDS_TESSEL_LINK = 88;
constexpr UINT IDS_MOTION_CONTROLLER = 106;
constexpr UINT IDS_SERIAL_BOARD = 108;
constexpr UINT IDS_DEVICE_NET = 918;
// Eleven consecutive strings that end right before IDS_CODE_FIRST, so the run cannot grow in
// place.
constexpr UINT IDS_COMPONENT_FIRST = 32;  // 32 to 42: the components of a result
// Code 3 has no string, so the codes after it sit one place lower than their number suggests: code
// 2 is 45, code 4 is 46 and code 29 is 71. Adding the code to 43 is right only up to 2.
constexpr UINT IDS_CODE_FIRST = 43;       // 43 to 71: codes 0, 1, 2 and 4 to 29
// This string and the next are also the last two entries of kErrorContextStrings, contexts 15 and
// 16, written there as plain numbers; a change here must be made there too.
constexpr UINT IDS_ERROR_867 = 867;
constexpr UINT IDS_ERROR_868 = 868;
constexpr UINT IDS_DEVICE_OPEN = 877;
constexpr UINT IDS_LOCKED = 883;
constexpr UINT IDS_ATTEMPTING = 15074;
constexpr UINT IDS_CONNECTED = 15075;
constexpr UINT IDS_CONNECTION_FAILED = 15076;
constexpr UINT IDS_GATE_NAME = 15095;
constexpr UINT IDS_ERROR_TITLE = 15114;
constexpr UINT IDS_FROM = 15173;
constexpr UINT IDS_SAVE_FAILED = 15244;
constexpr UINT IDS_MODE_PROGRAM = 15262;
constexpr UINT IDS_MODE_DEBUG = 15263;
constexpr UINT IDS_MODE_MONITOR = 15264;
constexpr UINT IDS_MODE_RUN = 15265;
constexpr UINT IDS_MODE_STANDBY = 15266;
constexpr UINT IDS_MODE_UNKNOWN = 15268;
constexpr UINT IDS_STATUS_ONLINE = 15269;
constexpr UINT IDS_STATUS_OFFLINE = 15270;
constexpr UINT IDS_STATUS_CONNECTING = 15271;
constexpr UINT IDS_STATUS_NOT_CONNECTED = 15272;
// Stands apart from the other mode texts, after the status texts, so a mode's text cannot be found
// by counting on from IDS_MODE_PROGRAM.
constexpr UINT IDS_MODE_STARTED = 15273;
constexpr UINT IDS_DRAG_IN_PROGRESS = 15485;
constexpr UINT IDS_EDITOR_BUSY = 15536;
constexpr UINT IDS_PROJECT_FILTER = 15563;
constexpr UINT IDS_SAVE_QUESTION = 15564;
constexpr UINT IDS_NEW_PLC = 15565;
constexpr UINT IDS_SAVE_NO_FILE = 15566;
constexpr UINT IDS_NETWORK_MENU = 15765;
// ServerLostMessage chooses among this and the next two: not started without a middleware client,
// silent when the server does not answer or still has the project open, lost when it answers but
// the project is gone.
constexpr UINT IDS_SERVER_LOST = 15766;
constexpr UINT IDS_SERVER_SILENT = 15767;
constexpr UINT IDS_SERVER_NOT_STARTED = 15768;
constexpr UINT IDS_IDLE_PROMPT = 57345;

// Error contexts 0 to 16 of the view's error report.
constexpr UINT kErrorContextStrings[] = {15087, 15103, 15104, 15105, 15106, 15107, 15108, 15109, 15110,
                                         15128, 15133, 15135, 15117, 15129, 15150, 867,   868};
// Warnings 1 to 9.
constexpr UINT kWarningStrings[] = {15115, 15116, 15119, 15120, 15121, 15122, 15124, 15125, 15131};

// Private messages.
constexpr UINT WM_NET_REBUILD_TREE = 0x41B;
// The private messages lie above WM_USER (0x400), this one by 28. WM_VNT_EDITOR in
// tables/TableIds.h takes 0x40A from the same range, so a new number must avoid that as well.
constexpr UINT WM_NET_CHECK_CONTROLS = 0x41C;
constexpr UINT WM_NET_SHOW_ERROR_868 = 0x41F;
constexpr UINT WM_NET_QUERY_NETWORK = 0x423;
constexpr UINT WM_NET_LOCK_ENDED = 0x429;
constexpr UINT WM_NET_WATCH_ENDED = 0x42A;
