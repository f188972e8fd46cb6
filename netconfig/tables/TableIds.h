#pragma once

// The ids of the VEXTOR NET data-link table's dialogs and their controls.

#include "framework/core/FrameworkDefs.h"

constexpr UINT IDD_VNT_TABLE = 808;
constexpr UINT IDD_TABLE_INFO = 802;

// The data-link table dialog.
constexpr int IDC_VNT_FORMAT = 1004;
constexpr int IDC_VNT_NODE = 1165;
constexpr int IDC_VNT_MODEL = 1095;
constexpr int IDC_VNT_MASTER = 1096;
constexpr int IDC_VNT_COUNT = 1024;
constexpr int IDC_VNT_LIST = 1023;
constexpr int IDC_VNT_STATUS = 1184;
constexpr int IDC_VNT_READ = 1153;
constexpr int IDC_VNT_WRITE = 1158;
constexpr int IDC_VNT_VERIFY = 1075;
constexpr int IDC_VNT_NEW = 1160;
constexpr int IDC_VNT_OPEN = 1154;
constexpr int IDC_VNT_INFO = 1155;
constexpr int IDC_VNT_SAVE_AS = 1157;
constexpr int IDC_VNT_EDIT = 1156;
constexpr int IDC_VNT_UPDATE = 1159;
constexpr int IDC_VNT_HELP = 9;  // the Help button (IDHELP)

// The table information dialog.
constexpr int IDC_TABLE_INFO_HEADER = 1036;
constexpr int IDC_TABLE_INFO_AUTHOR = 1293;
constexpr int IDC_TABLE_INFO_TITLE = 1294;
constexpr int IDC_TABLE_INFO_COMMENT = 1024;

// What the main frame passes on of the network message, and what it carries.
constexpr UINT WM_VNT_EDITOR = 0x40A;
constexpr WPARAM kTableDialogClosed = 1;
constexpr WPARAM kEditorEnded = 2;
constexpr WPARAM kEditorRunning = 3;
