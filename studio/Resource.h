#pragma once

// KivoStudio's resource ids: commands, dialogs and their controls, status
// panes, pictures and strings. The numbers are the program's long-standing
// ones (project files, dictionaries and documentation quote them); the
// framework's own ids keep the framework's values.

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
constexpr UINT IDB_PROJECT_IMAGES = 104;  // the Project page's tree, 16 pixels each
constexpr UINT IDB_COMMAND_IMAGES = 144;  // the Command page's tree, 16 pixels each
constexpr UINT IDI_HISTORY = 163;

// --- Dialogs and their controls ----------------------------------------------------------
constexpr UINT IDD_ABOUTBOX = 100;
constexpr int IDC_ABOUT_ICON = 128;
constexpr int IDC_ABOUT_PRODUCT = 1301;
constexpr int IDC_ABOUT_VERSION = 1160;
constexpr int IDC_ABOUT_EMPTY = 1314;

constexpr UINT IDD_STATUS_BAR = 103;  // the one-line dialog bars
constexpr int IDC_STATUS_BAR_TEXT = 1102;

constexpr UINT IDD_COMM_SETTINGS = 108;
constexpr int IDC_COMM_PORT = 1000;
constexpr int IDC_COMM_BAUD_RATE = 1001;
constexpr int IDC_COMM_PARITY = 1002;
constexpr int IDC_COMM_DATA_BITS = 1003;
constexpr int IDC_COMM_STOP_BITS = 1004;
constexpr int IDC_COMM_FLOW_CONTROL = 1005;
constexpr int IDC_COMM_LOCAL_ECHO = 1006;
constexpr int IDC_COMM_SEND_LF = 1007;
constexpr int IDC_COMM_PROTOCOL = 1009;
constexpr int IDC_COMM_AXIS_ADDRESS = 1159;
constexpr UINT IDD_QFSERVER = 130;
constexpr int IDC_QFSERVER_TRAFFIC = 1309;
constexpr UINT IDD_NETWORK_SELECTION = 131;
constexpr int IDC_NETWORK_TYPE = 1000;
constexpr int IDC_NETWORK_SETTINGS = 1002;
constexpr int IDC_NETWORK_TOOL = 1306;
constexpr int IDC_MAKE_DEFAULT = 1307;  // of every connection settings page
constexpr UINT IDD_DIRECT_NETWORK = 132;
constexpr int IDC_DIRECT_NODE_SPIN = 1003;
constexpr int IDC_DIRECT_NODE = 1004;
constexpr int IDC_DIRECT_TIMEOUT_SPIN = 1005;
constexpr int IDC_DIRECT_TIMEOUT = 1006;
constexpr int IDC_DIRECT_RETRIES_SPIN = 1007;
constexpr int IDC_DIRECT_RETRIES = 1008;
constexpr UINT IDD_DIRECT_COMM = 133;
constexpr int IDC_DIRECT_PORT = 1007;
constexpr int IDC_DIRECT_BAUD_RATE = 1008;
constexpr int IDC_DIRECT_PARITY = 1009;
constexpr int IDC_DIRECT_STOP_BITS = 1010;
constexpr int IDC_DIRECT_DATA_BITS = 1011;
constexpr UINT IDD_REMOTE_NETWORK = 134;
constexpr int IDC_REMOTE_NODE_SPIN = 1003;
constexpr int IDC_REMOTE_NODE = 1004;
constexpr int IDC_REMOTE_PORT1 = 1017;  // to 1020 for Port4
constexpr int IDC_REMOTE_INNER_BOARD = 1021;
constexpr int IDC_REMOTE_UNIT = 1023;
constexpr int IDC_REMOTE_UNIT_SPIN = 1028;
constexpr UINT IDD_REMOTE_GATEWAY = 314;
constexpr int IDC_GATEWAY_PROPERTIES = 1013;
constexpr int IDC_GATEWAY_ADD = 1014;
constexpr int IDC_GATEWAY_REMOVE = 1015;
constexpr int IDC_GATEWAY_LIST = 1016;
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
constexpr UINT IDD_HISTORY = 159;
constexpr int IDC_HISTORY_GRID = 1002;

constexpr UINT IDD_PROPPAGE_PROJ = 136;  // the workspace's Project page
constexpr int IDC_PROJECT_TREE = 1001;
constexpr UINT IDD_PROPPAGE_CMND = 135;  // the workspace's Command page
constexpr int IDC_COMMAND_TREE = 1000;

constexpr UINT IDD_COMMAND_ARG = 145;
constexpr int IDC_COMMAND_ARG_GRID = 1002;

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

constexpr UINT IDD_AUTOTUNING_SETUP = 173;
constexpr UINT IDD_AUTOTUNING = 179;
constexpr int IDC_AUTOTUNE_PAUSE = 1092;
constexpr int IDC_AUTOTUNE_CONTINUE = 1093;
constexpr int IDC_AUTOTUNE_ONE_MOVEMENT = 1094;
constexpr int IDC_AUTOTUNE_STOP = 1095;

constexpr UINT IDD_PASSWORD = 185;
constexpr int IDC_PASSWORD_CODE = 1103;
constexpr int IDC_PASSWORD_NOTICE = 1135;

constexpr UINT IDD_RESET_DEFAULTS = 192;
constexpr UINT IDD_VARIABLES = 205;
constexpr int IDC_VARIABLE_LIST = 1109;
constexpr int IDC_WATCH_LIST = 1115;
constexpr int IDC_SHOW_VARIABLE_LIST = 32862;  // the "Variable list" check box
constexpr int IDC_DISPLAY_DEC = 1272;
constexpr int IDC_DISPLAY_HEX = 1273;
constexpr int IDC_DISPLAY_BIN = 1274;
constexpr UINT IDR_VARIABLES_MENU = 208;
constexpr UINT ID_SET_VARIABLE = 32860;  // also the "Set Variable" button
constexpr UINT ID_ADD_TO_WATCH = 32861;  // also the "Add To Watch" button
constexpr UINT ID_VARIABLES_LIST = 32863;
constexpr UINT ID_REMOVE_FROM_WATCH = 32907;
constexpr UINT IDD_MECHANICAL_ANALYSIS = 218;
constexpr UINT IDD_ANALYSIS_START = 245;
constexpr UINT IDD_ELECTRONIC_CAM = 265;

constexpr UINT IDD_INFO = 291;
constexpr int IDC_INFO_ICON = 1245;
constexpr int IDC_INFO_TEXT = 1246;

constexpr UINT IDD_ALARMS = 304;
constexpr int IDC_ALARM_RESET = 1295;
constexpr int IDC_ALARM_TEXT = 1296;
constexpr int IDC_ALARM_GRID = 1297;
constexpr int IDC_ALARM_CLEAR = 1298;
constexpr int IDC_ALARM_REFRESH = 1299;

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

constexpr UINT IDD_PARAM_DIGIT = 165;
constexpr int IDC_DIGIT_GRID = 1126;
constexpr int IDC_DIGIT_SPIN_4 = 1127;  // the spins of digit columns 4 (rightmost) to 0
constexpr int IDC_DIGIT_SPIN_0 = 1131;
constexpr int IDC_PARAMETER_GRID = 1;  // the parameter view's grid
constexpr int IDC_PROGRAM_GRID = 1;    // the program view's grid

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

// --- The set-up wizard, its Advanced Setting dialog and the motor wizard -----------------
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
constexpr int IDC_MSET_OVERLOAD_GRID = 1183;

constexpr UINT IDD_WIZ_DRIVER_MODE = 277;
constexpr int IDC_BS_NODE_NUMBER = 1311;
constexpr int IDC_BS_BAUD_RATE = 1314;
constexpr int IDC_BS_AXIS_ADDRESS = 1159;
constexpr int IDC_BS_CONTROL_METHOD = 1203;
constexpr int IDC_BS_EXPLANATION = 1270;
constexpr int IDC_BS_FORWARD = 1244;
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
constexpr int IDC_AI_TORQUE_GAIN = 1179;

constexpr UINT IDD_WIZ_PULSE_TRAIN = 284;
constexpr int IDC_PT_COIN_WIDTH = 1252;
constexpr int IDC_PT_GEAR_NUMERATOR = 1250;
constexpr int IDC_PT_GEAR_DENOMINATOR = 1251;
constexpr int IDC_PT_FIRST_FORM = 1253;  // then 1007 to 1010
constexpr int IDC_PT_POSITIVE_LOGIC = 1242;
constexpr int IDC_PT_NEGATIVE_LOGIC = 1243;

constexpr UINT IDD_WIZ_PG_DIVIDER = 285;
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
constexpr int IDC_UU_ACCEL_DENOMINATOR = 1192;
constexpr int IDC_UU_ACCEL_NUMERATOR = 1208;
constexpr int IDC_UU_POSITION_NUMERATOR = 1205;
constexpr int IDC_UU_SPEED_NUMERATOR = 1207;
constexpr int IDC_UU_POSITION_DENOMINATOR = 1206;
constexpr int IDC_UU_SPEED_DENOMINATOR = 1191;

constexpr UINT IDD_WIZ_OUTPUTS = 289;
constexpr int IDC_OUT_POLARITY_GRID = 1243;
constexpr int IDC_OUT_ASSIGNMENT_GRID = 1237;
constexpr int IDC_OUT_SIGNAL_LIST = 1238;

constexpr UINT IDD_WIZ_FINAL = 293;
constexpr UINT IDB_WIZ_FINAL = 295;  // the Final page's picture
