#include "app/MainFrame.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "app/NetworkApp.h"
#include "app/PlacementText.h"
#include "framework/command/CommandIds.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/doc/Document.h"
#include "framework/doc/FormView.h"
#include "framework/resource/ResourceTable.h"
#include "framework/resource/StringTable.h"
#include "rlyapi.h"
#include "support/NetStrings.h"
#include "support/NetworkMessage.h"
#include "support/Resource.h"
#include "tables/TableIds.h"
#include "tools/CloseTools.h"
#include "views/NetView.h"

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kEntry = "Window Position";
constexpr int kNetworkMenuPosition = 2;
constexpr int kStandbyBit = 18;
// The mode a watch reports last, when the middleware can report no more.
constexpr uint32_t kModeNotWatched = 0xFFFFFFFFu;
constexpr int kSizeTries = 5;

constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_PANE_STATUS, ID_PANE_MODE};

// The tool bar's buttons, each with its command's text as tool tip and
// status line; its pictures lie in the strip in this order.
struct ToolButton {
    UINT nID;
    const char* text;  // null for a separator
};
constexpr ToolButton kToolBarButtons[] = {
    {ID_PROJECT_OPEN, "Open Project..."},
    {ID_PROJECT_EDIT, "Edit Project..."},
    {ID_PLC_OPEN, "Open PLC"},
    {ID_TOOL_INFORMATION, "Information"},
    {ID_SEPARATOR, nullptr},
    {ID_TOOL_SET_MODE, "Set Mode"},
    {ID_TOOL_ERROR_STATUS, "PLC Error Status"},
    {ID_TOOL_UNIT_STATUS, "Unit Status/Error Log"},
    {ID_TOOL_PLC_SETUP, "PLC Setup"},
    {ID_TOOL_IO_TABLE, "IO Table Setup"},
    {ID_TOOL_UNIT_SETUP, "Communications Unit Setup"},
    {ID_SEPARATOR, nullptr},
    {ID_TOOL_ROUTING_SETUP, "Routing Table Setup"},
    {ID_TOOL_DATA_LINK_SETUP, "Data Link Setup..."},
    {ID_SEPARATOR, nullptr},
    {ID_TOOL_ECHO_TEST, "Internode Echo Back Test"},
    {ID_TOOL_BROADCAST_TEST, "Broadcast NodesTest"},
    {ID_TOOL_PING_TEST, "Ping Node Test"},
    {ID_SEPARATOR, nullptr},
    {ID_APP_ABOUT, "About Network..."},
};

QString ModeText(uint32_t dwMode) {
    if (dwMode & (1u << kStandbyBit)) return NetString(IDS_MODE_STANDBY);
    switch (dwMode & 0xFFFF) {
        case 0:
            return NetString(IDS_MODE_PROGRAM);
        case 1:
            return NetString(IDS_MODE_RUN);
        case 2:
            return NetString(IDS_MODE_MONITOR);
        case 3:
            return NetString(IDS_MODE_DEBUG);
        default:
            return NetString(IDS_MODE_UNKNOWN);
    }
}

}  // namespace

// Resources of a static library are registered by hand, once; the macro
// must be used outside any namespace.
static void InitQfNetResources() {
    Q_INIT_RESOURCE(qfnet);
}

namespace {

// The tool bar's resource and its buttons' prompts, once.
void RegisterToolBar() {
    static const bool registered = [] {
        InitQfNetResources();
        ToolBarDef toolBar{{16, 16}, {}, QStringLiteral(":/qfnet/toolbar891.png"), {}};
        for (const ToolButton& button : kToolBarButtons) {
            toolBar.buttons.push_back(button.nID);
            if (button.text) CStringTable::Register(button.nID, QString(button.text) + "\n" + button.text);
        }
        CResourceTable::RegisterToolBar(IDR_TOOLBAR, std::move(toolBar));
        return true;
    }();
    (void)registered;
}

}  // namespace

CMainFrame::CMainFrame() {
    MapCommandUpdate(ID_PANE_MODE, &CMainFrame::OnUpdateModePane);
    MapMessage(WM_ENTERIDLE, &CMainFrame::OnEnterIdle);
    if (const UINT network = NetworkMessage()) {
        MapMessage(network, &CMainFrame::OnNetworkMessage);
        m_networkListener.listen([this, network](uint32_t message, uintptr_t wParam, intptr_t lParam) {
            if (message == network) SendMessage(message, wParam, lParam);
        });
    }
}

LRESULT CMainFrame::OnNetworkMessage(WPARAM wParam, LPARAM) {
    const CNetworkApp* app = GetNetworkApp();
    if (app && app->m_pActiveTableDlg) app->m_pActiveTableDlg->SendMessage(WM_VNT_EDITOR, wParam, 0);
    return 0;
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::OnCreate() {
    // No sizing border and no maximise box: the frame is as large as its
    // form. Set first: a change of the window's flags forgets where it was
    // placed.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    RestorePlacement();
    BuildMenus();
    RegisterToolBar();
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY) ||
        !m_wndToolBar.LoadToolBar(IDR_TOOLBAR))
        return false;
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return false;
    m_wndStatusBar.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH, 0);
    return true;
}

void CMainFrame::BuildMenus() {
    QMenu* project = AddMenu(tr("&Project"));
    AddCommand(project, ID_PROJECT_NEW, tr("&New..."));
    AddCommand(project, ID_PROJECT_OPEN, tr("&Open..."));
    AddCommand(project, ID_PROJECT_EDIT, tr("&Edit..."));
    AddCommand(project, ID_PROJECT_CLOSE, tr("&Close"));
    AddCommand(project, ID_PROJECT_SAVE_AS, tr("Save &As..."));
    project->addSeparator();
    AddRecentFileMenu(project, tr("Recent File"));
    project->addSeparator();
    AddCommand(project, ID_APP_EXIT, tr("E&xit"));

    QMenu* plc = AddMenu(tr("PL&C"));
    AddCommand(plc, ID_PLC_OPEN, tr("&Open"));
    AddCommand(plc, ID_TOOL_INFORMATION, tr("&Information"));
    AddCommand(plc, ID_TOOL_SET_MODE, tr("Set &Mode"));
    AddCommand(plc, ID_TOOL_UNIT_STATUS, tr("&Unit Status/Error Log"));
    AddCommand(plc, ID_TOOL_IO_TABLE, tr("IO &Table Setup"));
    AddCommand(plc, ID_TOOL_PLC_SETUP, tr("PLC &Setup"));
    AddCommand(plc, ID_TOOL_ERROR_STATUS, tr("PLC &Error Status"));
    AddCommand(plc, ID_TOOL_UNIT_SETUP, tr("&Communications Unit Setup"));
    plc->addSeparator();
    AddCommand(plc, ID_TOOL_ECHO_TEST, tr("&Internode Echo Back Test"));
    AddCommand(plc, ID_TOOL_PING_TEST, tr("&Ping Node Test"));
    plc->addSeparator();
    AddCommand(plc, ID_TOOL_SCAN_PORTS, tr("&Scan Serial Ports For PLCs"));
    AddCommand(plc, ID_TOOL_GATEWAY_MANAGER, tr("&Gatewise Service Manager"));
    plc->addSeparator();
    AddCommand(plc, ID_DEVICE_ADD, tr("A&dd Device"));
    AddCommand(plc, ID_DEVICE_CHANGE, tr("C&hange Device"));

    AddCommand(AddMenu(tr("&Routing Table")), ID_TOOL_ROUTING_SETUP, tr("&Setup"));
    QMenu* dataLink = AddMenu(tr("Data &Link"));
    AddCommand(dataLink, ID_TOOL_DATA_LINK_SETUP, tr("&Setup..."));
    AddCommand(dataLink, ID_TOOL_DATA_LINK_STATUS, tr("VEXTOR Net S&tatus"));
    AddCommand(dataLink, ID_TOOL_VEXNET_OPTIONS, tr("VEXTOR Net &Options"));

    QMenu* help = AddMenu(tr("&Help"));
    AddCommand(help, ID_APP_HELP_CONTENTS, tr("&Contents"));
    AddCommand(help, ID_APP_HELP_INDEX, tr("&Index"));
    help->addSeparator();
    AddCommand(help, ID_APP_ABOUT, tr("&About Network..."));

    // Inserted and removed by the view; its commands are the network tools'.
    m_pNetworkMenu = new QMenu(NetString(IDS_NETWORK_MENU), this);
    AddCommand(m_pNetworkMenu, ID_TOOL_NETWORK_STATUS, tr("&Network Status"));
    AddCommand(m_pNetworkMenu, 34190, tr("&Disconnection Read"));
    AddCommand(m_pNetworkMenu, ID_TOOL_NETWORK_SETUP, tr("Network &Setup..."));
}

void CMainFrame::OnClose() {
    auto* app = dynamic_cast<CNetworkApp*>(AfxGetApp());
    if (app && app->GetNetView() && app->GetNetView()->IsDragDropInProgress()) {
        AfxMessageBox(NetString(IDS_DRAG_IN_PROGRESS));
        return;
    }
    if (app && !app->PrepareExit()) return;
    SavePlacement();
    CFrameWnd::OnClose();
}

LRESULT CMainFrame::OnEnterIdle(WPARAM wParam, LPARAM lParam) {
    if (wParam == MSGF_DIALOGBOX && m_pClosingDialog &&
        lParam == reinterpret_cast<LPARAM>(m_pClosingDialog->GetSafeHwnd()))
        m_pClosingDialog->PostMessage(WM_CLOSE_TOOLS_IDLE);
    return 0;
}

void CMainFrame::OnUpdateFrameTitle(bool bAddToTitle) {
    const QString title = tr("QF-NET: PLC Network Configuration Tool");
    const CDocument* doc = GetActiveDocument();
    setWindowTitle(bAddToTitle && doc && !doc->GetTitle().isEmpty() ? doc->GetTitle() + " - " + title
                                                                    : title);
}

void CMainFrame::RestorePlacement() {
    CWinApp* app = AfxGetApp();
    const auto saved = app ? PlacementFromText(app->GetProfileString(kSection, kEntry)) : std::nullopt;
    if (!saved) return;
    m_bPlaced = true;
    m_nSavedShowCmd = static_cast<int>(saved->placement.showCmd);
    m_nPlacementFlag = saved->flag;
    WINDOWPLACEMENT hidden = saved->placement;
    hidden.showCmd = SW_HIDE;
    SetWindowPlacement(this, &hidden);
}

void CMainFrame::ActivateFrame(int nCmdShow) {
    if (!m_bPlaced) {
        m_bPlaced = true;
        // Its size first: the frame is shown before the program fits it.
        SizeToView();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    CFrameWnd::ActivateFrame(nCmdShow);
}

void CMainFrame::SavePlacement() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    SavedPlacement saved;
    GetWindowPlacement(this, &saved.placement);
    saved.flag = m_nPlacementFlag;
    app->WriteProfileString(kSection, kEntry, PlacementToText(saved));
}

void CMainFrame::SetStatus(int type) {
    static constexpr UINT kTexts[] = {IDS_STATUS_ONLINE, IDS_STATUS_OFFLINE, IDS_STATUS_CONNECTING,
                                      IDS_STATUS_NOT_CONNECTED};
    const QString text = type >= 0 && type < 4 ? NetString(kTexts[type]) : QString();
    m_wndStatusBar.SetPaneText(m_wndStatusBar.CommandToIndex(ID_PANE_STATUS), text);
    // Setting the pane lays out the whole bar anew: only when it is needed.
    UINT nID = 0, nStyle = 0;
    int cxWidth = 0;
    m_wndStatusBar.GetPaneInfo(0, nID, nStyle, cxWidth);
    if (nID != ID_SEPARATOR || nStyle != SBPS_STRETCH || cxWidth != 0)
        m_wndStatusBar.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH, 0);
}

QString CMainFrame::GetStatusText() const {
    return m_wndStatusBar.GetPaneText(m_wndStatusBar.CommandToIndex(ID_PANE_STATUS));
}

QString CMainFrame::GetModeText() const {
    return m_wndStatusBar.GetPaneText(m_wndStatusBar.CommandToIndex(ID_PANE_MODE));
}

void CMainFrame::OnUpdateModePane(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
}

void CMainFrame::StartModeMonitor(uint16_t hPLC) {
    uint32_t mode = 0;
    // The frame is found again by its handle: a report that comes after it
    // has gone finds none.
    const RLYRESULT result =
        RLYGetPLCMode(hPLC, &mode, &CMainFrame::GetPLCModeHelper, reinterpret_cast<intptr_t>(GetSafeHwnd()));
    if (RLY_CODE(result) != 0) return;
    m_bModeActive = true;
    m_wndStatusBar.SetPaneText(m_wndStatusBar.CommandToIndex(ID_PANE_MODE), NetString(IDS_MODE_STARTED));
}

uint16_t CMainFrame::StopModeMonitor(uint16_t hPLC) {
    const RLYRESULT result = RLYGetPLCMode(hPLC, nullptr, &CMainFrame::GetPLCModeHelper,
                                           reinterpret_cast<intptr_t>(GetSafeHwnd()));
    m_bModeActive = false;
    return result;
}

void CMainFrame::GetPLCModeHelper(uint16_t hPLC, uint32_t dwMode, intptr_t lParam) {
    if (auto* frame = dynamic_cast<CMainFrame*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))))
        frame->ShowMode(hPLC, dwMode);
}

void CMainFrame::ResetMode() {
    m_wndStatusBar.SetPaneText(m_wndStatusBar.CommandToIndex(ID_PANE_MODE), NetString(IDS_MODE_UNKNOWN));
    m_nCurrentMode = -1;
    m_bModeActive = false;
}

void CMainFrame::ShowMode(uint16_t hPLC, uint32_t dwMode) {
    m_hPLC = hPLC;
    // A watch the middleware ended tells nothing of the PLC's mode (all its
    // bits are set, the standby bit among them).
    const QString text = dwMode == kModeNotWatched ? NetString(IDS_MODE_UNKNOWN) : ModeText(dwMode);
    m_nCurrentMode = dwMode;
    m_bModeActive = dwMode != kModeNotWatched;
    m_wndStatusBar.SetPaneText(m_wndStatusBar.CommandToIndex(ID_PANE_MODE), text);
    const QString status = GetStatusText();
    const bool unknown = text == NetString(IDS_MODE_UNKNOWN);
    if (unknown && status == NetString(IDS_STATUS_ONLINE))
        SetStatus(3);
    else if (!unknown && text != NetString(IDS_MODE_STANDBY) && status == NetString(IDS_STATUS_NOT_CONNECTED))
        SetStatus(0);
    // The middleware ends a watch by itself when its server has gone: the
    // view finds out, outside this report, whether its connection went too.
    if (dwMode == kModeNotWatched)
        if (CView* view = GetActiveView()) view->PostMessage(WM_NET_WATCH_ENDED);
}

bool CMainFrame::ShowNetworkMenu() {
    if (m_bNetworkMenuShown) return true;
    const QList<QAction*> menus = menuBar()->actions();
    QAction* before = menus.size() > kNetworkMenuPosition ? menus[kNetworkMenuPosition] : nullptr;
    menuBar()->insertMenu(before, m_pNetworkMenu);
    m_bNetworkMenuShown = true;
    return true;
}

bool CMainFrame::HideNetworkMenu() {
    if (!m_bNetworkMenuShown) return true;
    menuBar()->removeAction(m_pNetworkMenu->menuAction());
    m_bNetworkMenuShown = false;
    return true;
}

void CMainFrame::LockPoll() {
    const RLYRESULT result = RLYChangePLCOnline(m_hPLC, m_strLockConfig.c_str(), nullptr, 0, nullptr);
    if (RLY_CODE(result) == RLY_E_LOCKED) return;
    if (CView* view = GetActiveView()) view->PostMessage(WM_NET_LOCK_ENDED);
}

void CMainFrame::SizeToView() {
    auto* view = dynamic_cast<CFormView*>(GetActiveView());
    if (!view) return;
    const QSize wanted = view->GetTotalSize();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    for (int i = 0; i < kSizeTries && view->size() != wanted; ++i) {
        resize(size() - view->size() + wanted);
        if (layout()) layout()->activate();
    }
    setFixedSize(size());
}
