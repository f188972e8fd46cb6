/*
 * Builds the window's menus, tool bar and shortcuts, and turns commands and posted messages into
 * calls on the active document or view. The constructor maps the handlers, OnCreate builds the
 * controls, and the first ActivateFrame reads the stored placement and on-top flag, which OnClose
 * writes back. Apart from the on-top state, the switches live in the document: the command
 * handlers change them there, and the update handlers read them back to set checks and enable
 * items. Without a document or view of the expected type, the command handlers that need one do
 * nothing.
 */
#include "MainFrame.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>

#include "Placement.h"
#include "Resource.h"
#include "ToolBarImages.h"
#include "TraceMonDoc.h"
#include "TraceMonView.h"
#include "TraceSettingsDlg.h"
#include "framework/app/WinApp.h"
#include "framework/command/CommandIds.h"

namespace {

// Shared by RestorePlacement and OnClose; both have to use the same section and value names, or
// the stored state is not found again.
constexpr const char* kSection = "TraceMon";

struct Prompt {
    UINT nID;
    // Two parts split by the line feed, as in MFC prompt strings: the status bar text, then the
    // tool tip.
    const char* text;
};

constexpr Prompt kPrompts[] = {
    {ID_OPTIONS_SETTINGS, "Edit the tracemon settings\nEdit settings"},
    {ID_FILE_CLEAR, "Clear the tracemon window\nClear output"},
    {ID_OPTIONS_STOP_OUTPUT, "Disable debug tracing\nToggle Start / Stop Output"},
    {ID_OPTIONS_ALWAYS_ON_TOP,
     "Trace tool remains on top of other windows unless minimised\nToggle Stay on Top"},
    {ID_OPTIONS_START_SPOOLING, "Start spooling trace data to a disk file\nStart Spooling"},
    {ID_OPTIONS_STOP_SPOOLING, "Stop spooling trace data to disk\nStop Spooling"},
};

}  // namespace

CMainFrame::CMainFrame() {
    MapMessage(WM_TRACE_LINES, &CMainFrame::OnTraceLines);
    MapMessage(WM_TRACE_TAKEN_OVER, &CMainFrame::OnTraceTakenOver);
    MapCommands();
}

// Some commands of the Options and File menus have no handler here: Clear, Font and Refresh Update
// are mapped by the view. Refresh Update still gets its update handler here, because whether it is
// enabled depends on the document's mode.
void CMainFrame::MapCommands() {
    MapCommand(ID_OPTIONS_ALWAYS_ON_TOP, &CMainFrame::OnAlwaysOnTop);
    MapCommandUpdate(ID_OPTIONS_ALWAYS_ON_TOP, &CMainFrame::OnUpdateAlwaysOnTop);
    MapCommand(ID_OPTIONS_STOP_OUTPUT, &CMainFrame::OnStopOutput);
    MapCommandUpdate(ID_OPTIONS_STOP_OUTPUT, &CMainFrame::OnUpdateStopOutput);
    MapCommand(ID_OPTIONS_SETTINGS, &CMainFrame::OnTraceSettings);
    MapCommand(ID_OPTIONS_START_SPOOLING, &CMainFrame::OnStartSpooling);
    MapCommandUpdate(ID_OPTIONS_START_SPOOLING, &CMainFrame::OnUpdateStartSpooling);
    MapCommand(ID_OPTIONS_STOP_SPOOLING, &CMainFrame::OnStopSpooling);
    MapCommandUpdate(ID_OPTIONS_STOP_SPOOLING, &CMainFrame::OnUpdateStopSpooling);
    MapCommand(ID_OPTIONS_MANUAL_UPDATE, &CMainFrame::OnManualUpdate);
    MapCommandUpdate(ID_OPTIONS_MANUAL_UPDATE, &CMainFrame::OnUpdateManualUpdate);
    MapCommandUpdate(ID_OPTIONS_REFRESH_UPDATE, &CMainFrame::OnUpdateRefreshUpdate);
}

bool CMainFrame::OnCreate() {
    BuildMenus();
    BuildToolBar();
    BuildAccelerators();
    // The prompts are set last, when the menu items and tool buttons they describe have been made.
    for (const Prompt& prompt : kPrompts) SetCommandPrompt(prompt.nID, prompt.text);
    return true;
}

void CMainFrame::BuildMenus() {
    QMenu* file = AddMenu(tr("&File"));
    AddCommand(file, ID_FILE_CLEAR, tr("&New\tCtrl+N"));
    AddCommand(file, ID_FILE_SAVE, tr("&Save\tCtrl+S"));
    AddCommand(file, ID_FILE_SAVE_AS, tr("Save &As..."));
    file->addSeparator();
    AddCommand(file, ID_FILE_PRINT, tr("&Print...\tCtrl+P"));
    AddCommand(file, ID_FILE_PRINT_SETUP, tr("P&rint Setup..."));
    file->addSeparator();
    AddRecentFileMenu(file, tr("Recent File"));
    file->addSeparator();
    AddCommand(file, ID_APP_EXIT, tr("E&xit"));

    QMenu* edit = AddMenu(tr("&Edit"));
    AddCommand(edit, ID_EDIT_CUT, tr("Cu&t\tCtrl+X"));
    AddCommand(edit, ID_EDIT_COPY, tr("&Copy\tCtrl+C"));
    AddCommand(edit, ID_EDIT_PASTE, tr("&Paste\tCtrl+V"));
    AddCommand(edit, ID_EDIT_FIND, tr("Find..."));

    QMenu* options = AddMenu(tr("&Options"));
    AddCommand(options, ID_OPTIONS_ALWAYS_ON_TOP, tr("&Always On Top"));
    AddCommand(options, ID_OPTIONS_STOP_OUTPUT, tr("S&top Output"));
    AddCommand(options, ID_OPTIONS_SETTINGS, tr("Trace &Settings..."));
    AddCommand(options, ID_OPTIONS_FONT, tr("&Font"));
    AddCommand(options, ID_OPTIONS_START_SPOOLING, tr("Start Spooling..."));
    AddCommand(options, ID_OPTIONS_STOP_SPOOLING, tr("Stop Spooling"));
    AddCommand(options, ID_OPTIONS_MANUAL_UPDATE, tr("Manual Update"));
    AddCommand(options, ID_OPTIONS_REFRESH_UPDATE, tr("Refresh Update"));

    QMenu* help = AddMenu(tr("&Help"));
    AddCommand(help, ID_APP_ABOUT, tr("&About tracemon..."));
}

// The buttons carry the same command ids as the menu items, so one handler and one update handler
// serve both.
void CMainFrame::BuildToolBar() {
    m_pToolBar = addToolBar(tr("tracemon Toolbar"));
    m_pToolBar->setObjectName("tracemon Toolbar");
    m_pToolBar->setIconSize(QSize(16, 16));
    const auto button = [this](UINT nID) { AddToolButton(m_pToolBar, nID, ToolBarImage(nID)); };
    // This button cannot go through the lambda: ToolBarImage has no entry for its id and would
    // give a null icon. The picture drawn here follows the initial m_bOnTop, as the profile has
    // not been read yet; OnUpdateAlwaysOnTop corrects it later.
    AddToolButton(m_pToolBar, ID_OPTIONS_ALWAYS_ON_TOP, OnTopImage(m_bOnTop));
    m_pToolBar->addSeparator();
    button(ID_FILE_CLEAR);
    button(ID_FILE_SAVE);
    m_pToolBar->addSeparator();
    button(ID_EDIT_CUT);
    button(ID_EDIT_COPY);
    button(ID_EDIT_PASTE);
    m_pToolBar->addSeparator();
    button(ID_FILE_PRINT);
    m_pToolBar->addSeparator();
    button(ID_EDIT_FIND);
    m_pToolBar->addSeparator();
    button(ID_OPTIONS_SETTINGS);
    m_pToolBar->addSeparator();
    button(ID_OPTIONS_STOP_OUTPUT);
    m_pToolBar->addSeparator();
    button(ID_OPTIONS_START_SPOOLING);
    button(ID_OPTIONS_STOP_SPOOLING);
    m_pToolBar->addSeparator();
    button(ID_OPTIONS_MANUAL_UPDATE);
    button(ID_OPTIONS_REFRESH_UPDATE);
}

void CMainFrame::BuildAccelerators() {
    // Ctrl+N is File New, which clears nothing; the menu's "New" is Clear.
    const std::pair<QKeySequence, UINT> keys[] = {
        {QKeySequence("Ctrl+N"), ID_FILE_NEW},    {QKeySequence("Ctrl+O"), ID_FILE_OPEN},
        {QKeySequence("Ctrl+S"), ID_FILE_SAVE},   {QKeySequence("Ctrl+P"), ID_FILE_PRINT},
        {QKeySequence("Ctrl+C"), ID_EDIT_COPY},   {QKeySequence("Ctrl+Ins"), ID_EDIT_COPY},
        {QKeySequence("Ctrl+X"), ID_EDIT_CUT},    {QKeySequence("Shift+Del"), ID_EDIT_CUT},
        {QKeySequence("Ctrl+V"), ID_EDIT_PASTE},  {QKeySequence("Shift+Ins"), ID_EDIT_PASTE},
        {QKeySequence("Ctrl+Z"), ID_EDIT_UNDO},   {QKeySequence("Alt+Backspace"), ID_EDIT_UNDO},
        {QKeySequence("Ctrl+F"), ID_EDIT_FIND},   {QKeySequence("F6"), ID_NEXT_PANE},
        {QKeySequence("Shift+F6"), ID_PREV_PANE},
    };
    // Several keys may lead to one command, as Ctrl+C and Ctrl+Ins both do to Copy.
    for (const auto& [key, nID] : keys) AddAccelerator(key, nID);
}

// Null when there is no active document or it is of another class, so callers test the result
// before use.
CTraceMonDoc* CMainFrame::GetDoc() const {
    return dynamic_cast<CTraceMonDoc*>(GetActiveDocument());
}

CTraceMonView* CMainFrame::GetView() const {
    return dynamic_cast<CTraceMonView*>(GetActiveView());
}

// The first call restores the stored window state; later calls pass straight to the base class.
// The flag is cleared before RestorePlacement runs, so that an activation arriving from within it
// does not restore a second time.
void CMainFrame::ActivateFrame(int nCmdShow) {
    if (m_bFirstActivation) {
        m_bFirstActivation = false;
        RestorePlacement(nCmdShow);
    } else {
        CFrameWnd::ActivateFrame(nCmdShow);
    }
    // Applied after the window is shown, and only when the flag is set. UpdateCmdUI then brings
    // the check mark and icon in line with the flag just read.
    if (m_bOnTop) SetTopMost(true);
    UpdateCmdUI();
}

// Reads the placement and the on-top flag, then shows the window. Missing or incomplete placement
// text leaves the caller's nCmdShow in force; a stored text beginning "0,3," shows the window with
// command 3, whatever was passed in.
void CMainFrame::RestorePlacement(int nCmdShow) {
    CWinApp* app = AfxGetApp();
    const std::optional<WINDOWPLACEMENT> placement =
        app ? PlacementFromText(app->GetProfileString(kSection, "Position")) : std::nullopt;
    // Replaces the member's initial true: without an application object or a stored value the
    // window is not on top.
    m_bOnTop = app && app->GetProfileInt(kSection, "OnTop", 0) != 0;
    if (placement) {
        SetWindowPlacement(this, &*placement);
        nCmdShow = static_cast<int>(placement->showCmd);
    }
    CFrameWnd::ActivateFrame(nCmdShow);
}

// Stores the state before the base class handles the close, while the window still has a placement
// to ask for.
void CMainFrame::OnClose() {
    if (CWinApp* app = AfxGetApp()) {
        WINDOWPLACEMENT placement;
        GetWindowPlacement(this, &placement);
        app->WriteProfileString(kSection, "Position", PlacementToText(placement));
        app->WriteProfileInt(kSection, "OnTop", m_bOnTop ? 1 : 0);
    }
    CFrameWnd::OnClose();
}

// One message may stand for many lines, because the view takes everything pending in a single
// call.
LRESULT CMainFrame::OnTraceLines(WPARAM, LPARAM) {
    if (CTraceMonView* view = GetView()) view->AppendPendingLines();
    return 0;
}

// Sent when the viewer that held the channel has ended. The document ignores it unless it is
// waiting.
LRESULT CMainFrame::OnTraceTakenOver(WPARAM, LPARAM) {
    if (CTraceMonDoc* doc = GetDoc()) doc->TakeOverChannel();
    return 0;
}

// Changes the window at once, but the profile only in OnClose. The button's picture follows
// through OnUpdateAlwaysOnTop.
void CMainFrame::OnAlwaysOnTop() {
    m_bOnTop = !m_bOnTop;
    SetTopMost(m_bOnTop);
}

void CMainFrame::OnUpdateAlwaysOnTop(CCmdUI* pCmdUI) {
    // The icon is rebuilt only when the state differs from the one last shown. m_nShownOnTop
    // starts at -1, which equals neither 0 nor 1, so the first update sets the picture even if the
    // tool bar was built for the other state.
    if (m_nShownOnTop != static_cast<int>(m_bOnTop)) {
        if (QAction* action = GetCommandAction(ID_OPTIONS_ALWAYS_ON_TOP))
            action->setIcon(OnTopImage(m_bOnTop));
        m_nShownOnTop = m_bOnTop;
    }
    pCmdUI->SetCheck(m_bOnTop);
}

// Toggles the document's switch, which reaches both the channel and the registry.
void CMainFrame::OnStopOutput() {
    if (CTraceMonDoc* doc = GetDoc()) doc->SetEnabled(!doc->IsEnabled());
}

void CMainFrame::OnUpdateStopOutput(CCmdUI* pCmdUI) {
    CTraceMonDoc* doc = GetDoc();
    pCmdUI->Enable(true);
    // The sense is reversed: the item is named Stop Output, so it is checked while tracing is off.
    // It is unchecked when there is no document.
    pCmdUI->SetCheck(doc && !doc->IsEnabled());
}

void CMainFrame::OnTraceSettings() {
    CTraceMonDoc* doc = GetDoc();
    if (!doc) return;
    CTraceSettingsDlg dialog(doc->GetLetters(), doc->IsEnabled(), this);
    // Any result but IDOK passes nothing on, so the channel and the stored letters keep their
    // values.
    if (dialog.DoModal() == IDOK) doc->SetLetters(dialog.GetLetters());
}

void CMainFrame::OnStartSpooling() {
    if (CTraceMonDoc* doc = GetDoc()) doc->StartSpooling();
}

void CMainFrame::OnUpdateStartSpooling(CCmdUI* pCmdUI) {
    CTraceMonDoc* doc = GetDoc();
    // With a document, exactly one of Start and Stop Spooling is enabled; without one, both are
    // disabled.
    pCmdUI->Enable(doc && !doc->IsSpooling());
}

void CMainFrame::OnStopSpooling() {
    if (CTraceMonDoc* doc = GetDoc()) doc->StopSpooling();
}

void CMainFrame::OnUpdateStopSpooling(CCmdUI* pCmdUI) {
    CTraceMonDoc* doc = GetDoc();
    pCmdUI->Enable(doc && doc->IsSpooling());
}

// Flips only the mode. Lines held back in manual mode are not shown by this call; Refresh Update
// is what copies them into the window.
void CMainFrame::OnManualUpdate() {
    if (CTraceMonDoc* doc = GetDoc()) doc->SetManualUpdate(!doc->IsManualUpdate());
}

void CMainFrame::OnUpdateManualUpdate(CCmdUI* pCmdUI) {
    CTraceMonDoc* doc = GetDoc();
    pCmdUI->Enable(true);
    pCmdUI->SetCheck(doc && doc->IsManualUpdate());
}

void CMainFrame::OnUpdateRefreshUpdate(CCmdUI* pCmdUI) {
    CTraceMonDoc* doc = GetDoc();
    // Outside manual mode the view shows lines as it takes them, so there is nothing to refresh.
    pCmdUI->Enable(doc && doc->IsManualUpdate());
}
