#pragma once

// The drive link's windows: the message layer's terminal window with its
// register tool, and the middleware transport's traffic window.
// The numbers are the program's long-standing ones (see studio/Resource.h).

#include "framework/core/FrameworkDefs.h"

constexpr UINT IDD_QFSERVER = 130;
constexpr int IDC_QFSERVER_TRAFFIC = 1309;

constexpr UINT IDD_TERMINAL = 155;
constexpr int IDC_TERMINAL_SENT = 1003;     // the frame last sent
constexpr int IDC_TERMINAL_TRAFFIC = 1004;  // the traffic box
constexpr int IDC_TERMINAL_SEND = 1005;
constexpr int IDC_TERMINAL_READ = 1006;  // the op of the register tool: read, write, block read
constexpr int IDC_TERMINAL_WRITE = 1007;
constexpr int IDC_TERMINAL_BLOCK_READ = 1008;
constexpr int IDC_TERMINAL_ADDRESS = 1010;
constexpr int IDC_TERMINAL_PAR_VALUE = 1011;
constexpr int IDC_TERMINAL_CALC_HEX = 1012;
constexpr int IDC_TERMINAL_CALC_DEC = 1013;
constexpr int IDC_TERMINAL_DECIMAL = 1014;
constexpr int IDC_TERMINAL_COMM = 1017;  // the serial communications control
