#pragma once

// Template and control ids of the controls' windows.

constexpr unsigned IDD_STANDIN_EDITOR = 9101;
constexpr unsigned IDD_PLC_ERROR_LOG = 9102;
constexpr unsigned IDD_PORT_SCAN = 9103;

constexpr int IDC_EDITOR_TABLE = 9110;  // the table's text
constexpr int IDC_EDITOR_SAVE = 9111;
constexpr int IDC_ERROR_LOG_LIST = 9120;
constexpr int IDC_ERROR_LOG_STATUS = 9121;
constexpr int IDC_ERROR_LOG_CLEAR = 9122;
constexpr int IDC_PORT_SCAN_LIST = 9130;
constexpr int IDC_PORT_SCAN_STATUS = 9131;
