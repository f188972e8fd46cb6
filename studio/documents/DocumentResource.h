#pragma once

// The project's documents: the parameter and program grids, the parameter
// digit editor and the electronic cam.
// The numbers are the program's long-standing ones (see studio/Resource.h).

#include "framework/core/FrameworkDefs.h"

constexpr UINT IDD_ELECTRONIC_CAM = 265;

constexpr UINT IDD_PARAM_DIGIT = 165;
constexpr int IDC_DIGIT_GRID = 1126;
constexpr int IDC_DIGIT_SPIN_4 = 1127;  // the spins of digit columns 4 (rightmost) to 0
constexpr int IDC_DIGIT_SPIN_0 = 1131;
constexpr int IDC_PARAMETER_GRID = 1;  // the parameter view's grid
constexpr int IDC_PROGRAM_GRID = 1;    // the program view's grid
