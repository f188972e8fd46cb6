#pragma once

// KivoStudio's resource ids that the main frame and more than one subsystem
// use: commands, status panes, pictures, strings and the dialogs of the
// application folder. The numbers are the program's long-standing ones
// (project files, dictionaries and documentation quote them); the
// framework's own ids keep the framework's values.
//
// Each subsystem keeps the ids of its own windows in its folder
// (link/LinkResource.h, connection/ConnectionResource.h,
// toolwindows/ToolWindowResource.h, documents/DocumentResource.h,
// tuning/TuningResource.h, wizards/WizardResource.h), so that a window's ids
// change without rebuilding the rest of the program. Dialog ids stay unique
// across all of them.

#include "framework/command/CommandIds.h"

// --- The main window's resources (menu, tool bar, accelerators, icon) -------------
constexpr UINT IDR_MAINFRAME = 128;

// --- Document templates (their document strings) ------------------------------------
constexpr UINT IDR_PROGRAM_TEMPLATE = 103;
constexpr UINT IDR_PAR_TEMPLATE = 139;
constexpr UINT IDR_CHART_TEMPLATE = 140;
constexpr UINT IDR_CAM_TEMPLATE = 151;

// --- Framework commands the program carries -----------------------------------------
// The recent-file list has four entries, ID_FILE_MRU_FILE1 (57616) on.
constexpr UINT ID_FILE_MRU_FILE4 = ID_FILE_MRU_FILE1 + 3;  // 57619

// --- KivoStudio's commands ---------------------------------------------------------
// File
constexpr UINT ID_PROJECT_SAVE = 32771;
constexpr UINT ID_PROJECT_SAVE_AS = 32772;
constexpr UINT ID_PROJECT_CLOSE = 32773;
constexpr UINT ID_PRINT_PROGRAM = 32774;
constexpr UINT ID_DOWNLOAD_PROGRAM = 32819;
constexpr UINT ID_DOWNLOAD_PARAMETERS = 32821;
constexpr UINT ID_DOWNLOAD_CAM = 32900;
constexpr UINT ID_UPLOAD_PROJECT = 32815;
constexpr UINT ID_PRINT_PARAMETERS = 32826;
constexpr UINT ID_PRINT_CHART = 32827;
constexpr UINT ID_EDIT_WIZARD = 32905;
// View
constexpr UINT ID_VIEW_PROGRAM = 32780;
constexpr UINT ID_VIEW_PARAMETERS = 32781;
constexpr UINT ID_VIEW_WORKSPACE = 32782;
constexpr UINT ID_VIEW_HISTORY = 32783;
constexpr UINT ID_VIEW_CHART = 32784;
constexpr UINT ID_VIEW_CAM_LIST = 32899;
constexpr UINT ID_VIEW_VARIABLES = 32852;
// Run
constexpr UINT ID_RUN_PROGRAM = 32785;
constexpr UINT ID_STOP_PROGRAM = 32865;
constexpr UINT ID_SERVO_ON = 32787;
constexpr UINT ID_SERVO_OFF = 32788;
constexpr UINT ID_MODE_IMMEDIATE = 32823;
constexpr UINT ID_MODE_PROGRAM = 32822;
constexpr UINT ID_MODE_SEQUENTIAL = 32824;
constexpr UINT ID_JOG = 32786;
constexpr UINT ID_STOP = 32794;
constexpr UINT ID_HOME = 32793;  // no menu item, button or key carries it
// Communication
constexpr UINT ID_ONLINE = 32795;
constexpr UINT ID_OFFLINE = 32797;
constexpr UINT ID_COMPOWAYF = 32904;
constexpr UINT ID_COMM_SETTING = 32808;
// Tools
constexpr UINT ID_ELECTRONIC_CAM = 32898;
constexpr UINT ID_AUTOTUNING = 32791;
constexpr UINT ID_MECHANICAL_ANALYSIS = 32876;
constexpr UINT ID_TOOL_BUTTON_32890 = 32890;  // tool-bar buttons without any handler
constexpr UINT ID_TOOL_BUTTON_32892 = 32892;
// Maintenance
constexpr UINT ID_RESET_DRIVE = 32874;
constexpr UINT ID_RESET_DEFAULTS = 32841;
constexpr UINT ID_ALARMS = 32902;
constexpr UINT ID_ABS_ENCODER = 32903;
constexpr UINT ID_LOG_OPEN = 32799;
constexpr UINT ID_LOG_CLOSE = 32800;
constexpr UINT ID_PASSWORD = 32851;
constexpr UINT ID_IMPORT_MOTOR = 32908;
constexpr UINT ID_SEND_COMMAND = 32828;
// Window
constexpr UINT ID_SCREEN_PROJECT = 32802;
constexpr UINT ID_SCREEN_PROGRAM_EDIT = 32803;
constexpr UINT ID_SCREEN_USER = 32805;
constexpr UINT ID_SCREEN_SAVE_USER = 32807;
// Help
constexpr UINT ID_SYSTEM_INFORMATION = 32839;
constexpr UINT ID_HELP_CONTENTS = 32840;

// --- Status bar panes (indicator ids) -------------------------------------------------
constexpr UINT ID_INDICATOR_AXIS = 152;
constexpr UINT ID_INDICATOR_RUN = 147;
constexpr UINT ID_INDICATOR_RESET = 148;
constexpr UINT ID_INDICATOR_ONLINE = 101;
constexpr UINT ID_INDICATOR_SERVO = 102;

// --- Icons and pictures ------------------------------------------------------------------
constexpr UINT IDI_MAINFRAME = 128;
constexpr UINT IDI_ONLINE = 130;
constexpr UINT IDI_OFFLINE = 131;
constexpr UINT IDI_SERVO_OFF = 133;
constexpr UINT IDI_SERVO_ON = 134;
constexpr UINT IDI_RUN = 240;
constexpr UINT IDI_STOP = 241;
constexpr UINT IDI_NEED_RESET = 242;
constexpr UINT IDI_NO_RESET = 243;
constexpr UINT IDB_MDI_BACKGROUND = 154;

// --- Dialogs and their controls ----------------------------------------------------------
constexpr UINT IDD_ABOUTBOX = 100;
constexpr int IDC_ABOUT_ICON = 128;
constexpr int IDC_ABOUT_PRODUCT = 1301;
constexpr int IDC_ABOUT_VERSION = 1160;
constexpr int IDC_ABOUT_EMPTY = 1314;

constexpr UINT IDD_STATUS_BAR = 103;  // the one-line dialog bars
constexpr int IDC_STATUS_BAR_TEXT = 1102;

constexpr UINT IDD_SYSTEM_INFO = 172;
constexpr int IDC_SYSINFO_DRIVE = 1064;
constexpr int IDC_SYSINFO_DRIVE_VERSION = 1065;
constexpr int IDC_SYSINFO_OPTION_BOARD = 1066;
constexpr int IDC_SYSINFO_MOTOR_TYPE = 1067;
constexpr int IDC_SYSINFO_MOTOR_CAPACITY = 1068;
constexpr int IDC_SYSINFO_INPUT_VOLTAGE = 1069;
constexpr int IDC_SYSINFO_ENCODER_RESOLUTION = 1070;
constexpr int IDC_SYSINFO_ENCODER_VERSION = 1071;
constexpr int IDC_SYSINFO_ENCODER_TYPE = 1072;

constexpr UINT IDD_PASSWORD = 185;
constexpr int IDC_PASSWORD_CODE = 1103;
constexpr int IDC_PASSWORD_NOTICE = 1135;

constexpr UINT IDR_VARIABLES_MENU = 208;
constexpr UINT ID_SET_VARIABLE = 32860;  // also the "Set Variable" button
constexpr UINT ID_ADD_TO_WATCH = 32861;  // also the "Add To Watch" button
constexpr UINT ID_VARIABLES_LIST = 32863;
constexpr UINT ID_REMOVE_FROM_WATCH = 32907;

constexpr UINT IDD_INFO = 291;
constexpr int IDC_INFO_ICON = 1245;
constexpr int IDC_INFO_TEXT = 1246;

constexpr UINT IDD_JOG = 209;
constexpr int IDC_JOG_SPEED = 1121;
constexpr int IDC_JOG_SERVO_ON = 1122;
constexpr int IDC_JOG_FORWARD = 1123;
constexpr int IDC_JOG_REVERSE = 1124;
constexpr int IDC_JOG_PARAMETER = 1201;
constexpr int IDC_JOG_UNIT = 1202;
constexpr int IDC_JOG_SPIN = 129;
constexpr UINT IDB_JOG_REVERSE = 216;
constexpr UINT IDB_JOG_FORWARD = 217;

constexpr UINT IDD_PROJECT_INFO = 298;
constexpr int IDC_PROJECT_NAME = 1285;
constexpr int IDC_PROJECT_VERSION = 1286;
constexpr int IDC_PROJECT_AUTHOR = 1287;
constexpr int IDC_PROJECT_DESCRIPTION = 1288;
constexpr int IDC_PROJECT_DATE = 1289;
constexpr int IDC_PROJECT_TIME = 1179;

constexpr UINT IDD_PROGRESS = 164;
constexpr int IDC_PROGRESS_BAR = 1020;
constexpr int IDC_PROGRESS_TEXT = 1021;

constexpr UINT IDD_DRIVE_VERSION = 313;
constexpr int IDC_DRIVE_VERSION_LIST = 1302;
constexpr int IDC_DRIVE_VERSION_NOTE = 1304;

// --- Strings -------------------------------------------------------------------------------
constexpr UINT IDS_GROUP_TITLE = 104;        // "Group", the group list's column
constexpr UINT IDS_PARAMETER_TITLES = 105;   // the parameter grid's column titles
constexpr UINT IDS_PARAMETER_FIELDS = 106;   // the Parameters columns the grid reads
constexpr UINT IDS_WIZARD_FILE = 150;        // "\Wizard.ksw"
constexpr UINT IDS_COMMAND_FIELDS = 107;     // the Commands columns the catalog reads
constexpr UINT IDS_SETTINGS_FILE = 109;      // "\KDR.INI"
constexpr UINT IDS_DATA_NOT_SENT = 122;      // "Data could not be sent!"
constexpr UINT IDS_ERROR_FIELDS = 124;       // the ErrorMessages columns the program reads
constexpr UINT IDS_VARIABLES_QUERY = 132;    // the statement of the variable list
constexpr UINT IDS_PROGRAM_VERSION = 149;    // "3.0.2"
constexpr UINT IDS_DICTIONARY_PREFIX = 154;  // "KSDic"

// --- Control ids of windows the main frame makes ---------------------------------------
constexpr int IDC_TRANSLATOR = 128;
