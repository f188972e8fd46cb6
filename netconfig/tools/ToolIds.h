/*
 * Gives the numbers by which the tool dialogs and their controls are identified; the dialogs' code
 * sets them on the widgets and looks the widgets up by them. A control id has to be unique within
 * its own dialog only, and several numbers are used again in another one: 1134, for example, is
 * the node in the device information, unit status and mode dialogs. Before adding an id, compare
 * it with the others of the same dialog.
 */
#pragma once

// The ids of the PLC tools' dialogs and their controls (the main view's
// tool commands are in support/Resource.h).

#include "framework/core/FrameworkDefs.h"

// Dialogs.
constexpr UINT IDD_DEVICE_INFO = 821;
constexpr UINT IDD_DIP_SWITCHES = 886;
constexpr UINT IDD_ECHO_TEST = 830;
constexpr UINT IDD_PING_TEST = 855;
constexpr UINT IDD_CLOSE_TOOLS = 910;
// This and the next id belong to one class, CTableTypeChooser, which picks between them by its
// kind. The ids of its radio buttons are literals in its constructor.
constexpr UINT IDD_ROUTING_TABLE_TYPE = 928;
constexpr UINT IDD_DATA_LINK_TYPE = 929;

// Closing the PLC tools: the name of the tool being closed.
constexpr int IDC_CLOSE_TOOLS_NAME = 1661;

// Device information.
constexpr int IDC_INFO_DEVICE_NAME = 1577;
constexpr int IDC_INFO_DEVICE_TYPE = 1095;
constexpr int IDC_INFO_CPU_TYPE = 1096;
constexpr int IDC_INFO_GATE_NAME = 1583;
constexpr int IDC_INFO_INTERFACE = 1581;
// 1231 is also IDC_ECHO_CONNECT, in the echo test.
constexpr int IDC_INFO_NETWORK = 1231;
constexpr int IDC_INFO_NODE = 1134;
constexpr int IDC_INFO_UNIT = 1164;
constexpr int IDC_INFO_COMMENT = 1024;
constexpr int IDC_INFO_CONNECTED_TYPE = 1574;
constexpr int IDC_INFO_CONNECTED_CPU = 1489;
constexpr int IDC_INFO_CONNECTED_NETWORK = 1575;
constexpr int IDC_INFO_CONNECTED_NODE = 1576;
constexpr int IDC_INFO_UM_SIZE = 1565;
constexpr int IDC_INFO_UM_PROTECTED = 1566;
constexpr int IDC_INFO_DM_SIZE = 1567;
constexpr int IDC_INFO_IO_SIZE = 1568;
constexpr int IDC_INFO_TC_SIZE = 1569;
constexpr int IDC_INFO_MEMORY_CARD = 1570;
constexpr int IDC_INFO_EM_SIZE = 1571;
constexpr int IDC_INFO_EM_BANKS = 1572;
constexpr int IDC_INFO_MODE = 1573;
constexpr int IDC_INFO_ERRORS = 1578;
constexpr int IDC_INFO_FIRMWARE = 1580;
constexpr int IDC_INFO_DIP_BUTTON = 1579;
constexpr int IDC_INFO_FIRMWARE_LABEL = 1582;
// DIP switches: the label of SW3 (the boxes are in CDipSwitchDlg).
constexpr int IDC_DIP_SW3_LABEL = 1644;

// Echo and ping tests.
constexpr int IDC_ECHO_NODE = 1459;
// The ping test's spin button has the next number up, 254, defined in PingTest.cpp.
constexpr int IDC_ECHO_NODE_SPIN = 253;
constexpr int IDC_ECHO_NETWORK = 1458;
constexpr int IDC_ECHO_SHOWN_NODE = 1461;
constexpr int IDC_ECHO_SHOWN_NETWORK = 1462;
constexpr int IDC_ECHO_SHOWN_MODEL = 1463;
constexpr int IDC_ECHO_SHOWN_NAME = 1469;
constexpr int IDC_ECHO_LENGTH = 1224;
constexpr int IDC_ECHO_REPEAT = 1225;
constexpr int IDC_ECHO_RUN = 1465;
constexpr int IDC_ECHO_GOOD = 1466;
constexpr int IDC_ECHO_FAILED = 1467;
// Not tied to one tool by name: the ping test uses this id for its status label and IDC_TOOL_START
// for its Ping button.
constexpr int IDC_TOOL_STATUS = 1167;
constexpr int IDC_ECHO_CONNECT = 1231;
constexpr int IDC_TOOL_START = 1226;
constexpr int IDC_ECHO_STOP = 1230;
constexpr int IDC_PING_ADDRESS = 1631;
constexpr int IDC_PING_WAIT = 1460;

// Broadcast test.
constexpr UINT IDD_BROADCAST_TEST = 853;
// The same number as IDC_UNIT_LOG_LIST in the unit status dialog.
constexpr int IDC_BCAST_LIST = 1625;
constexpr int IDC_BCAST_PROGRESS = 1563;
constexpr int IDC_BCAST_START = 1431;
constexpr int IDC_BCAST_NODE = 1222;
constexpr int IDC_BCAST_NETWORK = 1474;
constexpr int IDC_BCAST_MODEL = 1470;
constexpr int IDC_BCAST_STATUS = 1472;
constexpr int IDC_BCAST_NAME = 1475;
constexpr int IDC_BCAST_RANGE_126 = 1636;
constexpr int IDC_BCAST_RANGE_254 = 1637;

// Unit status.
constexpr UINT IDD_UNIT_STATUS = 842;
constexpr int IDC_UNIT_NODE = 1134;
constexpr int IDC_UNIT_STATUS_TEXT = 1373;
constexpr int IDC_UNIT_ERRORS_TEXT = 1374;
constexpr int IDC_UNIT_LOG_TEXT = 1111;
constexpr int IDC_UNIT_LOG_LIST = 1625;
constexpr int IDC_UNIT_LOG_FULL = 1131;
constexpr int IDC_UNIT_LOG_RECORDS = 1132;
constexpr int IDC_UNIT_READ_TIME = 1706;
constexpr int IDC_UNIT_CLEAR_LOG = 1048;
constexpr int IDC_UNIT_SAVE = 1705;

// Unit chooser and disconnection information.
constexpr UINT IDD_UNIT_CHOOSER = 849;
constexpr UINT IDD_DISCONNECTION_INFO = 129;
constexpr int IDC_CHOOSER_UNITS = 1376;
// The chooser's OK button has this id instead of IDOK, so looking up IDOK in that dialog does not
// find it. The number is also IDC_BCAST_START.
constexpr int IDC_CHOOSER_OK = 1431;
constexpr int IDC_DISC_REFRESH_RATE = 1601;
constexpr int IDC_DISC_SET_RATE = 1647;
constexpr int IDC_DISC_CLEAR = 1000;
// Ten ids in a row, the third being 1666. IDC_DISC_START_TIME takes 1674, so the run cannot grow
// without moving that one.
constexpr int IDC_DISC_FIRST_COUNTER = 1664;  // to 1673
constexpr int IDC_DISC_FIRST_LABEL = 1695;    // to 1704
constexpr int IDC_DISC_START_TIME = 1674;
constexpr int IDC_DISC_START_DATE = 1675;
constexpr int IDC_DISC_NODE_A = 1679;
// The numbers run against the letters: A is 1679 and B is 1678.
constexpr int IDC_DISC_NODE_B = 1678;
constexpr int IDC_DISC_STATUS = 1688;
constexpr int IDC_DISC_LOCAL_NODE = 1680;
constexpr int IDC_DISC_NETWORK_GROUP = 1683;
constexpr int IDC_DISC_LOCAL_GROUP = 1682;

// PLC operating mode.
constexpr UINT IDD_MODE_INPUT = 850;
constexpr int IDC_MODE_MODEL = 1095;
constexpr int IDC_MODE_NODE = 1134;
// The four radios take consecutive ids, 1445 to 1448; keep them so, since the order carries the
// mode.
constexpr int IDC_MODE_PROGRAM = 1445;  // the radio group, in mode order
constexpr int IDC_MODE_MONITOR = 1446;
constexpr int IDC_MODE_RUN = 1447;
constexpr int IDC_MODE_DEBUG = 1448;
// 2 is the value of IDCANCEL in the Windows dialog conventions, so a cancel button with the
// standard id would clash with this control.
constexpr int IDC_MODE_SET = 2;
constexpr int IDC_MODE_CREATE_IO = 1295;
constexpr int IDC_MODE_ERROR = 1434;
constexpr int IDC_MODE_STATUS = 1184;
constexpr int IDC_MODE_ERROR_CTRL = 1436;  // the window of the PLC error display
