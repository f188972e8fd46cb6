#pragma once

// The main frame's tool windows: the workspace's Project and Command pages,
// History, Variables and the command argument dialog.
// The numbers are the program's long-standing ones (see studio/Resource.h).

#include "framework/core/FrameworkDefs.h"

constexpr UINT IDB_PROJECT_IMAGES = 104;  // the Project page's tree, 16 pixels each
constexpr UINT IDB_COMMAND_IMAGES = 144;  // the Command page's tree, 16 pixels each
constexpr UINT IDI_HISTORY = 163;

constexpr UINT IDD_HISTORY = 159;
constexpr int IDC_HISTORY_GRID = 1002;

constexpr UINT IDD_PROPPAGE_PROJ = 136;  // the workspace's Project page
constexpr int IDC_PROJECT_TREE = 1001;

constexpr UINT IDD_PROPPAGE_CMND = 135;  // the workspace's Command page
constexpr int IDC_COMMAND_TREE = 1000;

constexpr UINT IDD_COMMAND_ARG = 145;
constexpr int IDC_COMMAND_ARG_GRID = 1002;

constexpr UINT IDD_VARIABLES = 205;
constexpr int IDC_VARIABLE_LIST = 1109;
constexpr int IDC_WATCH_LIST = 1115;
constexpr int IDC_SHOW_VARIABLE_LIST = 32862;  // the "Variable list" check box
constexpr int IDC_DISPLAY_DEC = 1272;
constexpr int IDC_DISPLAY_HEX = 1273;
constexpr int IDC_DISPLAY_BIN = 1274;
