#pragma once

// The chart window: its form, tool bar, commands and the upload dialog.
// The numbers are the program's long-standing ones (see studio/Resource.h);
// the form and the tool bar share the chart template's number,
// IDR_CHART_TEMPLATE (140).

#include "framework/core/FrameworkDefs.h"

// --- The form's controls ----------------------------------------------------------------
constexpr int IDC_CHART = 1044;
constexpr int IDC_SLIDER_Y = 1045;
constexpr int IDC_SCROLL_TIME = 1046;
constexpr int IDC_SLIDER_Y2 = 1058;
constexpr int IDC_GRID_TRIGGER = 1059;
constexpr int IDC_GRID_GRAPH = 1060;
constexpr int IDC_SPIN_IO1 = 1100;
constexpr int IDC_SPIN_IO2 = 1101;
constexpr int IDC_GRID_SHOW = 1119;
constexpr int IDC_CAPTION = 1120;

// --- The chart window's commands --------------------------------------------------------
constexpr UINT ID_SAVE_CHART = 32834;
constexpr UINT ID_OPEN_CHART = 32835;
constexpr UINT ID_ZOOM_OUT = 32836;
constexpr UINT ID_ZOOM_RESET = 32837;
constexpr UINT ID_START_TRACE = 32838;
constexpr UINT ID_ENABLE_MEASURE = 32849;
constexpr UINT ID_DRIVE_UNIT = 32868;
constexpr UINT ID_SHOW_MARKERS = 32869;
constexpr UINT ID_SAVE_PICTURE = 32893;
constexpr UINT ID_EXPORT_DATA = 32894;

// --- The upload dialog ("Uploading data ..") ----------------------------------------------
constexpr UINT IDD_UPLOAD_DATA = 207;
