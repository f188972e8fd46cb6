#pragma once

// Autotuning, the mechanical analysis and the drive maintenance dialogs.
// The numbers are the program's long-standing ones (see studio/Resource.h).

#include "framework/core/FrameworkDefs.h"

constexpr UINT IDD_AUTOTUNING_SETUP = 173;
constexpr int IDC_SETUP_SET_PARAMETERS = 3;
constexpr int IDC_SETUP_NOTCH = 1083;
constexpr int IDC_SETUP_INERTIA_LABEL = 1084;
constexpr int IDC_SETUP_COMMAND_FILTER = 1085;
constexpr int IDC_SETUP_AUTO_SELECT = 1086;
constexpr int IDC_SETUP_FAST = 1087;
constexpr int IDC_SETUP_FINE = 1088;
constexpr int IDC_SETUP_USER_PARAMS = 1089;
constexpr int IDC_SETUP_FILTER_LABEL = 1099;
constexpr int IDC_SETUP_WARNING = 1106;
constexpr int IDC_SETUP_INERTIA = 1267;
constexpr int IDC_SETUP_OCA = 1271;

constexpr UINT IDD_AUTOTUNING = 179;
constexpr int IDC_AUTOTUNE_PAUSE = 1092;
constexpr int IDC_AUTOTUNE_CONTINUE = 1093;
constexpr int IDC_AUTOTUNE_ONE_MOVEMENT = 1094;
constexpr int IDC_AUTOTUNE_STOP = 1095;
constexpr int IDC_AUTOTUNE_GRID = 1002;
constexpr int IDC_AUTOTUNE_PICTURE = 1096;
constexpr int IDC_AUTOTUNE_LABEL = 1098;
// The tuning dialog's animated picture (resource type "GIF").
constexpr UINT IDR_AUTOTUNE_ANIMATION = 191;

constexpr UINT IDD_RESET_DEFAULTS = 192;

constexpr UINT IDD_MECHANICAL_ANALYSIS = 218;
constexpr int IDC_ANALYSIS_CHART = 1136;
constexpr int IDC_ANALYSIS_START = 1137;
constexpr int IDC_ANALYSIS_CONDITIONS = 1138;
constexpr int IDC_ANALYSIS_SCROLL = 1140;
constexpr int IDC_ANALYSIS_ANTI_COLOR = 1144;
constexpr int IDC_ANALYSIS_GAIN_SLIDER = 1145;
constexpr int IDC_ANALYSIS_PHASE_SLIDER = 1150;
constexpr int IDC_ANALYSIS_GAIN_COLOR = 1151;
constexpr int IDC_ANALYSIS_PHASE_COLOR = 1152;
constexpr int IDC_ANALYSIS_GAIN_SCALE = 1153;
constexpr int IDC_ANALYSIS_PHASE_SCALE = 1154;
constexpr int IDC_ANALYSIS_RESONANCE_COLOR = 1155;
constexpr int IDC_ANALYSIS_CAPTION = 1158;
// The analysis's tool bar commands.
constexpr UINT ID_ANALYSIS_SAVE = 32877;
constexpr UINT ID_ANALYSIS_OPEN = 32878;
constexpr UINT ID_ANALYSIS_PRINT = 32879;
constexpr UINT ID_ANALYSIS_ZOOM_UP = 32884;
constexpr UINT ID_ANALYSIS_ZOOM_RESET = 32885;
constexpr UINT ID_ANALYSIS_MARKERS = 32886;
constexpr UINT ID_ANALYSIS_MEASURE = 32887;
constexpr UINT ID_ANALYSIS_PICTURE = 32896;
constexpr UINT ID_ANALYSIS_EXPORT = 32897;
// Print's image; the tool bar's others are those of the chart windows' strip.
constexpr UINT IDB_ANALYSIS_PRINT = 221;
// The plot area's grid on the screen and on paper (resource type "BMP").
constexpr UINT IDB_ANALYSIS_SCREEN_GRID = 238;
constexpr UINT IDB_ANALYSIS_PRINT_GRID = 239;

constexpr UINT IDD_ANALYSIS_MEASURE = 225;
constexpr int IDC_MEASURE_EXECUTIONS_BAR = 1146;
constexpr int IDC_MEASURE_TRANSFER_BAR = 1148;
constexpr int IDC_MEASURE_STEP = 1149;
constexpr int IDC_MEASURE_STATUS = 1156;
constexpr int IDC_MEASURE_GRID = 1157;

constexpr UINT IDD_ANALYSIS_START = 245;

constexpr UINT IDD_ALARMS = 304;
constexpr int IDC_ALARM_RESET = 1295;
constexpr int IDC_ALARM_TEXT = 1296;
constexpr int IDC_ALARM_GRID = 1297;
constexpr int IDC_ALARM_CLEAR = 1298;
constexpr int IDC_ALARM_REFRESH = 1299;
