/*
 * Numbers the wizard's dialogs and their controls, one block for each dialog with its own id
 * first. Control numbers are unique only within a block and several recur in others, so a control
 * has to be looked up through its own page. A new control needs a number its block does not use
 * yet.
 */
#pragma once

// The set-up wizard's pages, its Advanced Setting dialog and the motor wizard.
// The numbers are the program's long-standing ones (see studio/Resource.h).

#include "framework/core/FrameworkDefs.h"

constexpr UINT IDD_WIZ_MOTOR_SELECT = 251;
constexpr int IDC_MS_SERIES_LIST = 1165;
constexpr int IDC_MS_MODEL_LIST = 1179;
constexpr int IDC_MS_ADD_ANOTHER = 1182;
constexpr int IDC_MS_SCALE_PITCH = 1256;
constexpr int IDC_MS_SHOW_MOTOR = 1265;
constexpr int IDC_MS_NEW_SERIES = 1180;
constexpr int IDC_MS_NEW_MODEL = 1181;
constexpr int IDC_MS_MOTOR_TYPE = 1183;
constexpr int IDC_MS_SET_MOTOR = 1255;

constexpr UINT IDD_WIZ_MOTOR_SETTING = 252;
constexpr int IDC_MSET_ENCODER = 1011;
constexpr int IDC_MSET_TYPE_GROUP = 1266;
constexpr int IDC_MSET_TYPE = 1179;
constexpr int IDC_MSET_DATA_GRID = 1002;
// 1183 is also IDC_MS_MOTOR_TYPE on the motor selection page.
constexpr int IDC_MSET_OVERLOAD_GRID = 1183;

constexpr UINT IDD_WIZ_DRIVER_MODE = 277;
constexpr int IDC_BS_NODE_NUMBER = 1311;
constexpr int IDC_BS_BAUD_RATE = 1314;
constexpr int IDC_BS_AXIS_ADDRESS = 1159;
constexpr int IDC_BS_CONTROL_METHOD = 1203;
constexpr int IDC_BS_EXPLANATION = 1270;
constexpr int IDC_BS_FORWARD = 1244;
// 1007 is used again among the pulse forms of the pulse-train page.
constexpr int IDC_BS_REVERSE = 1007;
constexpr int IDC_BS_DISABLE_IO = 1261;
constexpr int IDC_BS_ENABLE_IO = 1262;
constexpr int IDC_BS_IO_GROUP = 1264;
constexpr int IDC_BS_SOFTWARE_COMMUTATION = 1276;
constexpr int IDC_BS_SENSORS_UVW = 1277;
constexpr int IDC_BS_SENSORS_NOT_UVW = 1278;
constexpr int IDC_BS_COMMUTATION_GROUP = 1279;
constexpr int IDC_BS_USE_COMPOWAYF = 1312;

constexpr UINT IDD_WIZ_INPUT = 278;
constexpr int IDC_IN_PIN_GRID = 1199;
constexpr int IDC_IN_SIGNAL_GRID = 1200;

constexpr UINT IDD_WIZ_DEFAULT_PROFILE = 280;
constexpr int IDC_DP_GRID = 1204;
constexpr int IDC_DP_ADVANCED_SETTING = 1247;

constexpr UINT IDD_WIZ_ANALOG_INPUTS = 283;
constexpr int IDC_AI_SPEED_GAIN = 1249;
// 1179 is also the model list of the motor selection page and IDC_MSET_TYPE.
constexpr int IDC_AI_TORQUE_GAIN = 1179;

constexpr UINT IDD_WIZ_PULSE_TRAIN = 284;
constexpr int IDC_PT_COIN_WIDTH = 1252;
constexpr int IDC_PT_GEAR_NUMERATOR = 1250;
constexpr int IDC_PT_GEAR_DENOMINATOR = 1251;
// The five numbers do not run on, so a form's id cannot be had by adding its index to this one:
// 1253 + 1 is already IDC_PG_DIVIDER.
constexpr int IDC_PT_FIRST_FORM = 1253;  // then 1007 to 1010
constexpr int IDC_PT_POSITIVE_LOGIC = 1242;
constexpr int IDC_PT_NEGATIVE_LOGIC = 1243;

constexpr UINT IDD_WIZ_PG_DIVIDER = 285;
// The gap up to 1257 is taken: 1255 and 1256 belong to the motor selection page.
constexpr int IDC_PG_DIVIDER = 1254;
constexpr int IDC_PG_UNIT = 1257;
constexpr int IDC_PG_RATIO_TEXT = 1258;
constexpr int IDC_PG_RATIO_LINE = 1259;
constexpr int IDC_PG_RATIO_DENOMINATOR = 1260;
constexpr int IDC_PG_PULSES_INPUT = 1290;
constexpr int IDC_PG_INSTRUCTION = 1291;
constexpr int IDC_PG_PARAMETER = 1292;
constexpr int IDC_PG_INPUT_LINE = 1293;
constexpr int IDC_PG_EQUALS = 1294;

constexpr UINT IDD_ADVANCED_SETTING = 286;
constexpr int IDC_AS_GRID = 1248;
constexpr int IDC_AS_ROTATION_BASE = 1313;

constexpr UINT IDD_WIZ_USER_UNITS = 288;
// The pairs follow no common step: position is 1205 over 1206, but speed is 1207 over 1191 and
// acceleration 1208 over 1192. Name both ids rather than deriving one from the other.
constexpr int IDC_UU_ACCEL_DENOMINATOR = 1192;
constexpr int IDC_UU_ACCEL_NUMERATOR = 1208;
constexpr int IDC_UU_POSITION_NUMERATOR = 1205;
constexpr int IDC_UU_SPEED_NUMERATOR = 1207;
constexpr int IDC_UU_POSITION_DENOMINATOR = 1206;
constexpr int IDC_UU_SPEED_DENOMINATOR = 1191;

constexpr UINT IDD_WIZ_OUTPUTS = 289;
// 1243 is also IDC_PT_NEGATIVE_LOGIC on the pulse-train page.
constexpr int IDC_OUT_POLARITY_GRID = 1243;
constexpr int IDC_OUT_ASSIGNMENT_GRID = 1237;
constexpr int IDC_OUT_SIGNAL_LIST = 1238;

constexpr UINT IDD_WIZ_FINAL = 293;
constexpr UINT IDB_WIZ_FINAL = 295;  // the Final page's picture
