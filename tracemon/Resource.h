#pragma once

// tracemon's resource ids: menus, dialogs, commands and controls.

#include "framework/core/FrameworkDefs.h"

constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_TRACE_SETTINGS = 102;

// Commands.
constexpr UINT ID_OPTIONS_SETTINGS = 32771;
constexpr UINT ID_FILE_CLEAR = 32772;
constexpr UINT ID_OPTIONS_STOP_OUTPUT = 32773;
constexpr UINT ID_OPTIONS_ALWAYS_ON_TOP = 32774;
constexpr UINT ID_OPTIONS_START_SPOOLING = 32790;
constexpr UINT ID_OPTIONS_STOP_SPOOLING = 32791;
constexpr UINT ID_OPTIONS_MANUAL_UPDATE = 32800;
constexpr UINT ID_OPTIONS_REFRESH_UPDATE = 32801;
constexpr UINT ID_OPTIONS_FONT = 32805;

// Posted by the reader thread to the main frame: lines are waiting.
constexpr UINT WM_TRACE_LINES = WM_USER + 1;
// Posted by the reader thread to the main frame: the viewer that read the
// channel has ended, and this one takes the channel over.
constexpr UINT WM_TRACE_TAKEN_OVER = WM_USER + 2;

// Trace settings dialog.
constexpr int IDC_ERRORS = 1002;
constexpr int IDC_KEY_LIFECYCLES = 1003;
constexpr int IDC_API_CALLS = 1004;
constexpr int IDC_API_PARAMETERS = 1005;
constexpr int IDC_SYSTEM_CLASSES = 1006;
constexpr int IDC_APPLICATION_CLASSES = 1007;
constexpr int IDC_MESSAGE_CLASSES = 1008;
constexpr int IDC_POINT_CLASSES = 1009;
constexpr int IDC_PLC_CLASSES = 1010;
constexpr int IDC_SCRIPT_CLASSES = 1011;
constexpr int IDC_PROTOCOL_CLASSES = 1012;
constexpr int IDC_REPLY_CLASSES = 1013;
constexpr int IDC_CONNECTION_CLASSES = 1014;
constexpr int IDC_TRANSMIT_CLASSES = 1015;
constexpr int IDC_DATABASE_CLASSES = 1016;
constexpr int IDC_WINDOW_CLASSES = 1018;
constexpr int IDC_BREAKPOINTS = 1019;
constexpr int IDC_THREAD_IDS = 1020;
constexpr int IDC_TIMINGS = 1021;
constexpr int IDC_V2_DEVICE_CLASSES = 1022;
constexpr int IDC_V2_PROTOCOL_CLASSES = 1023;
constexpr int IDC_V2_NETWORK_CLASSES = 1024;
constexpr int IDC_V2_PORT_CLASSES = 1025;
constexpr int IDC_V2_CLASSES = 1026;
constexpr int IDC_SCRIPT_DATA = 1027;
constexpr int IDC_RECOMMENDATION = 1028;
constexpr int IDC_PLC_DATA = 1030;
constexpr int IDC_CONNECTION_DATA = 1031;
constexpr int IDC_SELECT_ALL = 1032;
constexpr int IDC_DESELECT_ALL = 1033;
constexpr int IDC_PORT_DATA = 1034;
constexpr int IDC_REPLY_DATA = 1035;
constexpr int IDC_TRANSMIT_DATA = 1036;
constexpr int IDC_DATA_TRACE = 1037;
constexpr int IDC_PROCESS_NAMES = 1038;
constexpr int IDC_LIFECYCLE_TRACE = 1039;
