#pragma once

// The ids of the link networks' dialogs and their controls.

#include "framework/core/FrameworkDefs.h"

constexpr UINT IDD_TESSEL_NETWORK_SETUP = 844;
constexpr UINT IDD_VEXLINK_NETWORK_SETUP = 805;
constexpr UINT IDD_NETWORK_STATUS = 829;
constexpr UINT IDD_DATA_LINK_STATUS = 811;

// Shared by the dialogs.
constexpr int IDC_NET_NODE = 1134;
constexpr int IDC_NET_MODEL = 1095;
constexpr int IDC_NET_STATUS = 1167;
constexpr int IDC_NET_POLLING_NODE = 1096;
constexpr int IDC_NET_POLLING_ROLE = 1319;
constexpr int IDC_NET_WRITE = 1054;
constexpr int IDC_NET_NEW = 1057;
constexpr int IDC_NET_CYCLE_TIME = 1317;

// Tessel Link network set-up.
constexpr int IDC_TLK_MAX_NODE = 1392;
constexpr int IDC_TLK_POLLED_NODES = 1393;
constexpr int IDC_TLK_EVENT_FRAMES = 1394;
constexpr int IDC_TLK_MAX_NODE_LABEL = 1662;
constexpr int IDC_TLK_POLLED_LABEL = 1663;

// VEXTOR LINK network set-up.
constexpr int IDC_VLK_MAX_NODE = 1052;
constexpr int IDC_VLK_POLLING_NODES = 1020;
constexpr int IDC_VLK_EVENT_FRAMES = 1021;

// Network status.
constexpr int IDC_NETSTAT_LIST = 1221;

// Data link status.
constexpr int IDC_DLK_RUN = 1181;  // the radio group: Run 0, Stop 1
constexpr int IDC_DLK_STOP = 1217;
constexpr int IDC_DLK_SET = 2;
constexpr int IDC_DLK_NETWORK = 1132;
constexpr int IDC_DLK_REFRESH = 1315;
constexpr int IDC_DLK_MAX_REFRESH = 1316;
constexpr int IDC_DLK_POLLING_NODE = 1318;
constexpr int IDC_DLK_START_NODE = 1135;
constexpr int IDC_DLK_LIST = 1220;

// The status line's text when a command could not be sent.
constexpr UINT IDS_CANNOT_EXECUTE = 15129;
