/*
 * Holds as compiled-in tables what a Windows program keeps in its resource script: strings, menus,
 * shortcut keys, the tool bar and a small dialog layout. RegisterProgramResources hands them to
 * the framework's string and resource tables, where windows look them up by id, so it has to run
 * before the first window or string is loaded. The command ids tie the tables together: the same
 * id links a menu item, a key, a button and a prompt to the handler mapped for it. A new command
 * therefore usually needs an entry in more than one table.
 */
#include "studio/app/ProgramResources.h"

#include <QLabel>
#include <QVBoxLayout>

#include "framework/resource/ResourceTable.h"
#include "framework/resource/StringTable.h"
#include "framework/window/Wnd.h"
#include "studio/Resource.h"
#include "studio/app/ProgramImages.h"
#include "studio/charts/ChartWindowResources.h"

namespace {

// Line breaks inside a text separate its parts. A command has its status-bar prompt first and its
// short tool-tip name after the break; a document template has an empty window title, then its
// document name, by which it can be found. The parameter titles and parameter fields are two lists
// of twelve that match by position, so a column must be added to or moved in both. DefaultsValue
// appears twice there because it fills both the Value and the Default column. The brackets around
// Op-Code keep the database from reading its hyphen as a minus sign.
constexpr CStringTable::Entry kStrings[] = {
    {IDS_COMMAND_FIELDS,
     "Commands.Name, Commands.[Op-Code], Commands.Group, Commands.Description, Commands.ArgNumber, "
     "Commands.Immediate, Commands.Program, Commands.Sequential, Commands.Arg1, Commands.Arg2, "
     "Commands.Arg3, "
     "Commands.Arg4, Commands.Arg5,Commands.Arg6,Commands.Color"},
    {IDS_VARIABLES_QUERY,
     "Select Variables.Name,Variables.Index,Variables.Unit,Variables.Description,Variables.Group,"
     "Variables.ReadOnly,Variables.Min,Variables.Max From Variables ORDER BY "
     "Variables.Group,Variables.Name;"},
    {IDS_SETTINGS_FILE, "\\KDR.INI"},
    {IDS_GROUP_TITLE, "Group"},
    {IDS_PARAMETER_TITLES,
     "ID,NeedReastart,Value,Min,Max,Units(Rotary/Linear) "
     ",Default,Description,Hex,Group,AutoTuning,NeedPassword"},
    {IDS_PARAMETER_FIELDS,
     "Parameters.ID,Parameters.NeedRestart,Parameters.DefaultsValue, Parameters.Min, Parameters.Max, "
     "Parameters.Units,  Parameters.DefaultsValue, Parameters.Description,Parameters.HexNumber,"
     "Parameters.Group,Parameters.AutoTuning,Parameters.NeedPassword"},
    {IDS_WIZARD_FILE, "\\Wizard.ksw"},
    {IDS_DATA_NOT_SENT, "Data could not be sent!"},
    {IDS_ERROR_FIELDS, "ErrorMessages.ErrCode,ErrorMessages.ErrMessages"},
    {IDS_PROGRAM_VERSION, "3.0.2"},
    {IDS_DICTIONARY_PREFIX, "KSDic"},
    // Document templates.
    {IDR_PROGRAM_TEMPLATE, "\nProgram\nProgram"},
    {IDR_PAR_TEMPLATE, "\nPar\nPar"},
    {IDR_CHART_TEMPLATE, "\nChart\nChart"},
    {IDR_CAM_TEMPLATE, "\nCam\nCam"},
    // Command prompts.
    {ID_FILE_NEW, "Create a new project with the drive set-up wizard\nNew Project"},
    {ID_FILE_OPEN, "Open an existing project\nOpen Project"},
    {ID_PROJECT_SAVE, "Save the project\nSave Project"},
    {ID_PROJECT_SAVE_AS, "Save the project under a new name\nSave Project As"},
    {ID_PROJECT_CLOSE, "Close the project\nClose Project"},
    {ID_EDIT_WIZARD, "Change the project with the drive set-up wizard\nEdit Wizard"},
    {ID_PRINT_PROGRAM, "Print the motion program\nPrint Program"},
    {ID_PRINT_PARAMETERS, "Print the parameters\nPrint Parameters"},
    {ID_PRINT_CHART, "Print the chart\nPrint Chart"},
    {ID_DOWNLOAD_PROGRAM, "Download the motion program to the drive\nDownload Program"},
    {ID_DOWNLOAD_PARAMETERS, "Download the parameters to the drive\nDownload Parameters"},
    {ID_DOWNLOAD_CAM, "Download the cam profiles to the drive\nDownload Cam"},
    {ID_UPLOAD_PROJECT, "Upload parameters and program from the drive\nUpload Project"},
    {ID_FILE_MRU_FILE1, "Open this project"},
    {ID_FILE_MRU_FILE1 + 1, "Open this project"},
    {ID_FILE_MRU_FILE1 + 2, "Open this project"},
    {ID_FILE_MRU_FILE4, "Open this project"},
    {ID_APP_EXIT, "Quit the application\nExit"},
    {ID_EDIT_CUT, "Cut the selected program lines\nCut"},
    {ID_EDIT_COPY, "Copy the selected program lines\nCopy"},
    {ID_EDIT_PASTE, "Insert the copied program lines\nPaste"},
    {ID_VIEW_PROGRAM, "Show or hide the program window\nProgram"},
    {ID_VIEW_PARAMETERS, "Show or hide the parameters window\nParameters"},
    {ID_VIEW_CAM_LIST, "Show or hide the cam list\nCam List"},
    {ID_VIEW_WORKSPACE, "Show or hide the workspace\nWorkspace"},
    {ID_VIEW_HISTORY, "Show or hide the command history\nHistory"},
    {ID_VIEW_CHART, "Show or hide the chart window\nChart"},
    {ID_VIEW_VARIABLES, "Show or hide the variables window\nVariables"},
    {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle Toolbar"},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle Status Bar"},
    {ID_RUN_PROGRAM, "Run the program stored in the drive\nRun Program"},
    {ID_STOP_PROGRAM, "Stop the running program\nStop Program"},
    {ID_SERVO_ON, "Switch the servo on\nServo On"},
    {ID_SERVO_OFF, "Switch the servo off\nServo Off"},
    {ID_MODE_IMMEDIATE, "Send commands to the drive at once\nImmediate Mode"},
    {ID_MODE_PROGRAM, "Add commands to the motion program\nProgram Mode"},
    {ID_MODE_SEQUENTIAL, "Send commands to the drive one after the other\nSequential Mode"},
    {ID_JOG, "Move the motor by hand\nJog"},
    {ID_STOP, "Stop the motor\nStop"},
    {ID_HOME, "Home\nHome"},
    {ID_ONLINE, "Connect to the drive\nOn-Line"},
    {ID_OFFLINE, "Disconnect from the drive\nOff-Line"},
    {ID_COMPOWAYF, "Reach the drive through the middleware\nCompoWay/F"},
    {ID_COMM_SETTING, "Change the communication settings\nSetting"},
    {ID_ELECTRONIC_CAM, "Edit the cam profiles\nElectronic Cam"},
    {ID_AUTOTUNING, "Tune the drive's gains\nAutotuning"},
    {ID_MECHANICAL_ANALYSIS, "Measure the frequency response of the machine\nMechanical Analysis"},
    {ID_RESET_DRIVE, "Restart the drive\nReset Drive"},
    {ID_RESET_DEFAULTS, "Reset the drive's parameters to their defaults\nReset to default parameters"},
    {ID_ALARMS, "Show the drive's alarms\nAlarms"},
    {ID_ABS_ENCODER, "Set up the absolute encoder\nAbsolute Encoder Setting"},
    {ID_LOG_OPEN, "Record the drive traffic in a log file\nOpen Log File"},
    {ID_LOG_CLOSE, "Stop recording the drive traffic\nClose Log File"},
    {ID_PASSWORD, "Unlock the protected parameters\nPassword"},
    {ID_IMPORT_MOTOR, "Add a motor file to the motor library\nImport motor"},
    {ID_SEND_COMMAND, "Show or hide the terminal window\nSend Command"},
    {ID_SCREEN_PROJECT, "Arrange the windows for the project\nProject Screen"},
    {ID_SCREEN_PROGRAM_EDIT, "Arrange the windows for editing the program\nProgram Edit Screen"},
    {ID_SCREEN_USER, "Arrange the windows as saved\nUser Screen"},
    {ID_SCREEN_SAVE_USER, "Save the window arrangement\nSave User Screen"},
    {ID_APP_ABOUT, "Show the program's version\nAbout"},
    {ID_SYSTEM_INFORMATION, "Show the drive's information\nSystem Information"},
    {ID_HELP_CONTENTS, "Show the help\nHelp"},
    // Status panes.
    {ID_INDICATOR_AXIS, "Axis-0"},
    {ID_INDICATOR_RUN, " "},
    {ID_INDICATOR_RESET, " "},
    {ID_INDICATOR_ONLINE, "Off-line"},
    {ID_INDICATOR_SERVO, " "},
};

// Builds the menu bar afresh on each call and returns it by value; entries appear in the order
// written. In a text, the ampersand marks the letter that is underlined and chosen with the
// keyboard, and what follows the tab is shown as the shortcut. "&Save Project\tCtrl+S" thus shows
// Save Project with S underlined and Ctrl+S at the right. That part is display only: the key
// itself works through the Ctrl+S row of kAccelerators, so a changed shortcut has to be changed in
// both places.
std::vector<MenuItemDef> MainMenu() {
    // The Recent File item carries only the first of the four recent-file ids. It marks the place
    // of the recent projects; the other three ids have prompts and handlers but no item of their
    // own here.
    return {
        MenuPopup("&File",
                  {
                      MenuItem("&New Project\tCtrl+N", ID_FILE_NEW),
                      MenuItem("&Open Project...\tCtrl+O", ID_FILE_OPEN),
                      MenuItem("&Edit Wizard\tCtrl+W", ID_EDIT_WIZARD),
                      MenuItem("&Save Project\tCtrl+S", ID_PROJECT_SAVE),
                      MenuItem("Save Project &As...", ID_PROJECT_SAVE_AS),
                      MenuItem("&Close Project", ID_PROJECT_CLOSE),
                      MenuSeparator(),
                      MenuItem("&Download Program", ID_DOWNLOAD_PROGRAM),
                      MenuItem("D&ownload Parameters", ID_DOWNLOAD_PARAMETERS),
                      MenuItem("Do&wnload Cam", ID_DOWNLOAD_CAM),
                      MenuItem("&Upload Project", ID_UPLOAD_PROJECT),
                      MenuSeparator(),
                      MenuItem("&Print Program...", ID_PRINT_PROGRAM),
                      MenuItem("P&rint Parameters ...", ID_PRINT_PARAMETERS),
                      MenuItem("Pr&int Chart", ID_PRINT_CHART),
                      MenuSeparator(),
                      MenuItem("Recent File", ID_FILE_MRU_FILE1),
                      MenuSeparator(),
                      MenuItem("E&xit", ID_APP_EXIT),
                  }),
        MenuPopup("&Edit",
                  {
                      MenuItem("Cu&t\tCtrl+X", ID_EDIT_CUT),
                      MenuItem("&Copy\tCtrl+C", ID_EDIT_COPY),
                      MenuItem("&Paste\tCtrl+V", ID_EDIT_PASTE),
                  }),
        MenuPopup("&View",
                  {
                      MenuItem("&Program", ID_VIEW_PROGRAM),
                      MenuItem("P&arameters", ID_VIEW_PARAMETERS),
                      MenuItem("Cam &List", ID_VIEW_CAM_LIST),
                      MenuItem("&Workspace", ID_VIEW_WORKSPACE),
                      MenuItem("&History", ID_VIEW_HISTORY),
                      MenuItem("&Chart", ID_VIEW_CHART),
                      MenuItem("&Variables", ID_VIEW_VARIABLES),
                      MenuSeparator(),
                      MenuItem("&Toolbar", ID_VIEW_TOOLBAR),
                      MenuItem("&Status Bar", ID_VIEW_STATUS_BAR),
                  }),
        MenuPopup("&Run",
                  {
                      MenuItem("&Run Program", ID_RUN_PROGRAM),
                      MenuItem("S&top program", ID_STOP_PROGRAM),
                      MenuSeparator(),
                      MenuItem("Servo O&n", ID_SERVO_ON),
                      MenuItem("Servo O&ff", ID_SERVO_OFF),
                      MenuSeparator(),
                      MenuItem("&Immediate Mode", ID_MODE_IMMEDIATE),
                      MenuItem("&Program Mode", ID_MODE_PROGRAM),
                      MenuItem("&Sequential Mode", ID_MODE_SEQUENTIAL),
                      MenuSeparator(),
                      MenuItem("&Jog", ID_JOG),
                      MenuItem("&Stop\tF9", ID_STOP),
                  }),
        MenuPopup("&Communication",
                  {
                      MenuItem("O&n - Line", ID_ONLINE),
                      MenuItem("O&ff - Line", ID_OFFLINE),
                      MenuSeparator(),
                      MenuItem("CompoWay/F", ID_COMPOWAYF),
                      MenuItem("&Setting ...", ID_COMM_SETTING),
                  }),
        MenuPopup("&Tools",
                  {
                      MenuItem("&Electronic Cam", ID_ELECTRONIC_CAM),
                      MenuItem("&Autotuning", ID_AUTOTUNING),
                      MenuItem("&Mechanical Analysis ", ID_MECHANICAL_ANALYSIS),
                  }),
        MenuPopup("&Maintenance",
                  {
                      MenuItem("&Reset Drive", ID_RESET_DRIVE),
                      MenuItem("Reset to &default parameters", ID_RESET_DEFAULTS),
                      MenuItem("&Alarms", ID_ALARMS),
                      MenuItem("Absolute Encoder Setting", ID_ABS_ENCODER),
                      MenuSeparator(),
                      MenuItem("&Open Log File", ID_LOG_OPEN),
                      MenuItem("&Close Log FIle", ID_LOG_CLOSE),
                      MenuSeparator(),
                      MenuItem("&Password", ID_PASSWORD),
                      MenuItem("&Import motor", ID_IMPORT_MOTOR),
                      MenuItem("&Send Command", ID_SEND_COMMAND),
                  }),
        MenuPopup("&Window",
                  {
                      MenuItem("&Project Screen", ID_SCREEN_PROJECT),
                      MenuItem("Program &Edit Screen", ID_SCREEN_PROGRAM_EDIT),
                      MenuItem("&User Screen", ID_SCREEN_USER),
                      MenuItem("Sa&ve User Screen", ID_SCREEN_SAVE_USER),
                  }),
        MenuPopup("&Help",
                  {
                      MenuItem("&About KivoStudio...", ID_APP_ABOUT),
                      MenuItem("&System Information", ID_SYSTEM_INFORMATION),
                      MenuItem("&Help\tF1", ID_HELP_CONTENTS),
                  }),
    };
}

// The Variables window's popup menu.
std::vector<MenuItemDef> VariablesMenu() {
    // The commands sit inside one outer popup because a context menu is kept in the same form as a
    // menu bar: the outer level has a single entry, and the list below it is what opens at the
    // mouse. An item put beside that popup instead of inside it would not belong to the list.
    return {
        MenuPopup("Variables",
                  {
                      MenuItem("Add To Watch", ID_ADD_TO_WATCH),
                      MenuItem("Variables list", ID_VARIABLES_LIST),
                      MenuItem("Set Variable", ID_SET_VARIABLE),
                      MenuItem("Remove From Watch", ID_REMOVE_FROM_WATCH),
                  }),
    };
}

// F9 is no accelerator: the main frame sees it wherever the program has the
// keyboard. A shortcut shown in a menu text is a key only when it is here.
const AccelDef kAccelerators[] = {
    {"Ctrl+N", ID_FILE_NEW},    {"Ctrl+O", ID_FILE_OPEN},   {"Ctrl+S", ID_PROJECT_SAVE},
    {"Ctrl+P", ID_FILE_PRINT},  {"Ctrl+Z", ID_EDIT_UNDO},   {"Ctrl+X", ID_EDIT_CUT},
    {"Ctrl+C", ID_EDIT_COPY},   {"Ctrl+V", ID_EDIT_PASTE},  {"Alt+Backspace", ID_EDIT_UNDO},
    {"Shift+Del", ID_EDIT_CUT}, {"Ctrl+Ins", ID_EDIT_COPY}, {"Shift+Ins", ID_EDIT_PASTE},
    {"F6", ID_NEXT_PANE},       {"Shift+F6", ID_PREV_PANE},
};

// Buttons appear from left to right in this order. By the usual tool-bar convention the strip's
// images are matched by position and separators take no image: ID_STOP uses image 0, ID_FILE_NEW
// image 1, ID_FILE_OPEN image 2, ID_PROJECT_SAVE image 3 and, past the next separator,
// ID_EDIT_WIZARD image 4. Moving, adding or removing a button therefore means changing the strip
// picture in the same way, while separators can be moved freely.
const UINT kToolBarButtons[] = {
    ID_STOP,
    ID_SEPARATOR,
    ID_FILE_NEW,
    ID_FILE_OPEN,
    ID_PROJECT_SAVE,
    ID_SEPARATOR,
    ID_EDIT_WIZARD,
    ID_SEPARATOR,
    ID_RUN_PROGRAM,
    ID_STOP_PROGRAM,
    ID_SEPARATOR,
    ID_SERVO_ON,
    ID_SERVO_OFF,
    ID_SEPARATOR,
    ID_MODE_PROGRAM,
    ID_MODE_IMMEDIATE,
    ID_MODE_SEQUENTIAL,
    ID_DOWNLOAD_PROGRAM,
    ID_DOWNLOAD_PARAMETERS,
    ID_DOWNLOAD_CAM,
    ID_UPLOAD_PROJECT,
    ID_SEPARATOR,
    ID_VIEW_VARIABLES,
    ID_SEPARATOR,
    ID_VIEW_CHART,
    ID_SEPARATOR,
    ID_AUTOTUNING,
    ID_SEPARATOR,
    ID_JOG,
    ID_SEPARATOR,
    ID_MECHANICAL_ANALYSIS,
    ID_SEPARATOR,
    ID_ELECTRONIC_CAM,
    ID_TOOL_BUTTON_32890,
    ID_TOOL_BUTTON_32892,
    ID_SEPARATOR,
    ID_RESET_DRIVE,
};

// The one-line status bars: a centred text, 330 by 16 dialog units.
void BuildStatusBarTemplate(QWidget* dialog) {
    // The label is a child of the dialog, which deletes it; nothing here keeps a pointer to it.
    auto* text = new QLabel(dialog);
    // The id is how other code reaches the label to change its text, since the builder returns
    // nothing.
    CWnd::SetDlgCtrlID(text, IDC_STATUS_BAR_TEXT);
    text->setAlignment(Qt::AlignCenter);
    // The size in pixels follows from the dialog units with a base unit of 6 by 13: 330 * 6 / 4 =
    // 495 wide and 16 * 13 / 8 = 26 high. It is a minimum, so the layout can still stretch the
    // text across a wider bar.
    text->setMinimumSize(495, 26);
    // Giving the dialog as parent installs the layout on it, so no setLayout call is needed and
    // the dialog owns the layout too.
    auto* layout = new QVBoxLayout(dialog);
    // Without this the style's default margins would surround the label and make the bar higher
    // than its one line of text.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
}

}  // namespace

// Registers the tables one kind at a time. IDR_MAINFRAME serves as the key of the menu, the
// shortcut keys and the tool bar alike: each kind has its own registration, so the shared id does
// not clash, and the main frame finds all three under one id.
void RegisterProgramResources() {
    // The array is constant and lives as long as the program, so its texts remain valid however
    // long the string table uses them.
    CStringTable::Register(kStrings);
    CResourceTable::RegisterMenu(IDR_MAINFRAME, MainMenu());
    CResourceTable::RegisterMenu(IDR_VARIABLES_MENU, VariablesMenu());
    // The range from begin to end copies the whole array, so a row added to kAccelerators is
    // registered without a count to update.
    CResourceTable::RegisterAccelerators(IDR_MAINFRAME, {std::begin(kAccelerators), std::end(kAccelerators)});
    // The braces fill the tool-bar definition by position, so their order must follow its members.
    // ToolBarStripPath also makes sure that the Qt resources are registered, and it gives only the
    // path of the strip; the picture is not read at this point.
    CResourceTable::RegisterToolBar(IDR_MAINFRAME, {{19, 19},
                                                    {std::begin(kToolBarButtons), std::end(kToolBarButtons)},
                                                    ToolBarStripPath(IDR_MAINFRAME),
                                                    {}});
    // What is registered is the builder function and not a finished dialog: it is given the dialog
    // to fill, so each status bar made from the template gets its own label and layout.
    CResourceTable::RegisterDialogTemplate(IDD_STATUS_BAR, BuildStatusBarTemplate);
    // The chart window keeps its resources in its own module; registering them here lets one call
    // at start-up cover both sets.
    RegisterChartWindowResources();
}
