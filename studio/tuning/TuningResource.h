#pragma once

// Autotuning, the mechanical analysis and the drive maintenance dialogs.
// The numbers are the program's long-standing ones (see studio/Resource.h).

#include "framework/core/FrameworkDefs.h"

constexpr UINT IDD_AUTOTUNING_SETUP = 173;

constexpr UINT IDD_AUTOTUNING = 179;
constexpr int IDC_AUTOTUNE_PAUSE = 1092;
constexpr int IDC_AUTOTUNE_CONTINUE = 1093;
constexpr int IDC_AUTOTUNE_ONE_MOVEMENT = 1094;
constexpr int IDC_AUTOTUNE_STOP = 1095;

constexpr UINT IDD_RESET_DEFAULTS = 192;

constexpr UINT IDD_MECHANICAL_ANALYSIS = 218;

constexpr UINT IDD_ANALYSIS_START = 245;

constexpr UINT IDD_ALARMS = 304;
constexpr int IDC_ALARM_RESET = 1295;
constexpr int IDC_ALARM_TEXT = 1296;
constexpr int IDC_ALARM_GRID = 1297;
constexpr int IDC_ALARM_CLEAR = 1298;
constexpr int IDC_ALARM_REFRESH = 1299;
