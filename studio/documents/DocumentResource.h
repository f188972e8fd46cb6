#pragma once

// The project's documents: the parameter and program grids, the parameter
// digit editor and the electronic cam.
// The numbers are the program's long-standing ones (see studio/Resource.h).

#include "framework/core/FrameworkDefs.h"

constexpr UINT IDD_ELECTRONIC_CAM = 265;
constexpr UINT IDD_CAM_GEAR_UNIT = 266;
constexpr UINT IDD_CAM_POSITION_SETTING = 267;
constexpr UINT IDD_CAM_DATA_LIST = 268;
constexpr UINT IDD_CAM_DATA_GRAPH = 269;
constexpr UINT IDD_CURVE_SHAPE = 275;
constexpr int IDC_CAM_ADD_PROFILE = 1164;
constexpr int IDC_CAM_PROFILE_LIST = 1210;
constexpr int IDC_CAM_POINT_TABLE = 1217;
constexpr int IDC_CAM_SEGMENT_TABLE = 1218;
constexpr int IDC_CAM_SEGMENT_GRID = 1216;
constexpr int IDC_CAM_SAVE_PROFILE = 1229;
constexpr int IDC_CAM_OPEN_PROFILE = 1230;
constexpr int IDC_CURVE_POINT_GRID = 1231;
constexpr int IDC_CURVE_IMPORT = 1232;
constexpr int IDC_CAM_INSERT_SEGMENT = 1234;
constexpr int IDC_CAM_DELETE_SEGMENT = 1235;
constexpr int IDC_CAM_CHART = 1236;
constexpr int IDC_CURVE_SHAPE_COMBO = 1280;
constexpr int IDC_CAM_PRINT = 1282;
constexpr int IDC_CAM_PROFILE_NUMBER = 1283;
constexpr int IDC_CAM_DELETE_PROFILE = 1284;
constexpr int IDC_CAM_LIST_GRID = 1;  // the Cam List view's grid

constexpr UINT IDD_PARAM_DIGIT = 165;
constexpr int IDC_DIGIT_GRID = 1126;
constexpr int IDC_DIGIT_SPIN_4 = 1127;  // the spins of digit columns 4 (rightmost) to 0
constexpr int IDC_DIGIT_SPIN_0 = 1131;
constexpr int IDC_PARAMETER_GRID = 1;  // the parameter view's grid
constexpr int IDC_PROGRAM_GRID = 1;    // the program view's grid
