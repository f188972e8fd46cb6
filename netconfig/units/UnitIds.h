#pragma once

// The ids of the network unit dialogs: choosing a unit or its operating
// level, its software switches, the VEXTOR NET system area, and their
// controls (the main view's unit commands are in support/Resource.h).

#include "framework/core/FrameworkDefs.h"

// Dialogs.
constexpr UINT IDD_UNIT_OP_LEVEL = 843;
constexpr UINT IDD_DLK_UNIT_SETUP = 897;
constexpr UINT IDD_INPUT_UNIT = 801;
constexpr UINT IDD_AUTO_UNIT_LEVEL = 899;
constexpr UINT IDD_TLK_SWITCHES = 841;
constexpr UINT IDD_VLK_SWITCHES = 814;
constexpr UINT IDD_VNT_SWITCHES = 818;
constexpr UINT IDD_ETN_SWITCHES = 819;
constexpr UINT IDD_VNT_SYSTEM = 804;

// Unit operating levels.
constexpr int IDC_LEVEL0_UNITS = 1376;
constexpr int IDC_LEVEL1_UNITS = 1164;
constexpr int IDC_LEVEL0_LABEL = 1385;
constexpr int IDC_LEVEL1_LABEL = 1386;
constexpr int IDC_LEVEL0_SETUP = 1377;
constexpr int IDC_LEVEL1_SETUP = 1378;
constexpr int IDC_UNIT_NODE_NUMBER = 1134;
constexpr int IDC_UNIT_MODEL = 1095;

// Unit choice by number.
constexpr int IDC_UNIT_LIST = 1163;
constexpr int IDC_UNIT_SETUP_BUTTON = 1622;
constexpr int IDC_UNIT_TYPE_NAME = 1101;
constexpr int IDC_UNIT_NUMBER = 1215;
constexpr int IDC_SYSTEM_AREA_SETUP = 1325;
constexpr int IDC_SOFTWARE_SWITCHES = 1326;

// Choosing the operating level.
constexpr int IDC_AUTO_LEVEL = 1630;
constexpr int IDC_AUTO_LEVEL_SPIN = 1544;
constexpr int IDC_AUTO_SEARCHING = 1640;
constexpr int IDC_AUTO_FOUND0 = 1641;
constexpr int IDC_AUTO_FOUND1 = 1642;
constexpr int IDC_AUTO_COMPLETE = 1643;

// Software switches; the status line of these and of the system area.
constexpr int IDC_SWITCH_STATUS = 1184;
constexpr int IDC_TLK_POLLING = 1366;
constexpr int IDC_TLK_ROUTING = 1370;
constexpr int IDC_TLK_CLEAR_EEPROM = 1367;
constexpr int IDC_TLK_RING = 1645;  // the path group: ring 0, bus 1
constexpr int IDC_TLK_BUS = 1646;
constexpr int IDC_TLK_READ = 1380;
constexpr int IDC_TLK_WRITE = 1381;
constexpr int IDC_SW_UNIT = 1164;
constexpr int IDC_SW_G = 1076;
constexpr int IDC_SW_D = 1074;
constexpr int IDC_SW_C = 1075;
constexpr int IDC_SW_H = 1078;
constexpr int IDC_SW_G_RADIO = 1077;  // off, on
constexpr int IDC_SW_A_RADIO = 1071;  // 0, 1
constexpr int IDC_SW_B_RADIO = 1073;  // 0, 1
constexpr int IDC_SW_H_RADIO = 1080;  // off, default, value
constexpr int IDC_SW_STORE = 1318;
constexpr int IDC_SW_NEW = 1319;

// VEXTOR NET system area.
constexpr int IDC_SYS_MODE = 1158;  // the mode group: manual, CIO, DM, CIO and DM
constexpr int IDC_SYS_SIZE = 1103;
constexpr int IDC_SYS_MASTER = 1623;  // master 0, slave 1
constexpr int IDC_SYS_P = 1015;       // 0 to 3
constexpr int IDC_SYS_Q = 1025;       // off, on
constexpr int IDC_SYS_R = 1021;       // off, on
constexpr int IDC_SYS_READ = 1078;
constexpr int IDC_SYS_WRITE = 1077;
