/*
 * Runs the main frame around a client area of child windows. Commands and the active frame are
 * looked up through MDIGetActive, so the active child comes before the frame itself. The window
 * commands arrange the children, and the Window menu's list of children is rebuilt whenever that
 * menu opens. Activating another child refreshes the command state of the frame and of its
 * children.
 */
#include "framework/mdi/MDIFrameWnd.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include "framework/app/WinApp.h"
#include "framework/mdi/MDIChildWnd.h"
#include "framework/mdi/MDIClient.h"

namespace {

constexpr int kWindowListMax = 9;

bool IsWindowCommand(UINT nID) {
    return nID >= ID_WINDOW_FIRST && nID <= ID_WINDOW_LAST;
}

// Visible, not minimised: the windows that cascading and tiling place.
std::vector<QMdiSubWindow*> PlacedWindows(const QMdiArea* area) {
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : area->subWindowList(QMdiArea::CreationOrder))
        if (window->isVisible() && !window->isMinimized()) windows.push_back(window);
    return windows;
}

}  // namespace

CMDIFrameWnd::CMDIFrameWnd() {
    for (UINT nID : {ID_WINDOW_ARRANGE, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT}) {
        // The id is captured by value, since the handler runs long after this loop and uses it to
        // choose the arrangement.
        MapCommand(nID, [this, nID] { OnMDIWindowCmd(nID); });
        MapCommandUpdate(nID, &CMDIFrameWnd::OnUpdateMDIWindowCmd);
    }
}

CMDIFrameWnd::~CMDIFrameWnd() = default;

bool CMDIFrameWnd::OnCreateClient(CCreateContext*) {
    // Owned by the frame through Qt; a subclassed client replaces it.
    SetClient(new CMDIClient);
    return true;
}

void CMDIFrameWnd::SetClient(CMDIClient* pClient) {
    m_pClient = pClient;
    setCentralWidget(pClient);
    // The connection belongs to this client object, so each client that is put in place needs its
    // own.
    QObject::connect(pClient, &QMdiArea::subWindowActivated, this, [this] { UpdateCmdUI(); });
}

bool CMDIFrameWnd::SubclassMDIClient(CMDIClient& client) {
    // Child windows belong to the client they were added to and would be deleted with it, so a
    // client that already has some is not replaced.
    if (m_pClient && !m_pClient->subWindowList().isEmpty()) return false;
    // setCentralWidget deletes the client it replaces.
    SetClient(&client);
    return true;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(bool* pbMaximized) const {
    // The current window, unlike Qt's active one, is still reported while the application is in
    // the background. A hidden or already destroyed child counts as none, and the maximised flag
    // is then false.
    QMdiSubWindow* window = m_pClient ? m_pClient->currentSubWindow() : nullptr;
    auto* child = window && window->isVisible() ? dynamic_cast<CMDIChildWnd*>(window->widget()) : nullptr;
    if (child && !child->GetSafeHwnd()) child = nullptr;
    if (pbMaximized) *pbMaximized = child && window->isMaximized();
    return child;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
    if (auto* child = dynamic_cast<CMDIChildWnd*>(pWndActivate)) child->MDIActivate();
}

void CMDIFrameWnd::MDINext() {
    if (m_pClient) m_pClient->activateNextSubWindow();
}

void CMDIFrameWnd::MDICascade() {
    if (m_pClient) m_pClient->cascadeSubWindows();
}

// Gives each placed window an equal strip: full-width strips from top to bottom with
// MDITILE_HORIZONTAL, otherwise full-height ones from left to right. With no windows the loop does
// not run, so nothing is divided by a zero count.
void CMDIFrameWnd::MDITile(UINT nType) {
    if (!m_pClient) return;
    const std::vector<QMdiSubWindow*> windows = PlacedWindows(m_pClient);
    const QRect area = m_pClient->viewport()->rect();
    const int count = static_cast<int>(windows.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* window = windows[static_cast<std::size_t>(i)];
        if (window->isMaximized()) window->showNormal();
        if (nType & MDITILE_HORIZONTAL) {
            // Each strip ends where the next begins, so rounding leaves no gaps: a height of 100
            // for three windows gives tops 0, 33 and 66 and heights 33, 33 and 34.
            const int top = area.height() * i / count;
            window->setGeometry(0, top, area.width(), area.height() * (i + 1) / count - top);
        } else {
            const int left = area.width() * i / count;
            window->setGeometry(left, 0, area.width() * (i + 1) / count - left, area.height());
        }
    }
}

// Lines the minimised windows up along the bottom edge from the left, in creation order; each
// starts where the previous one ends.
void CMDIFrameWnd::MDIIconArrange() {
    if (!m_pClient) return;
    int left = 0;
    const int bottom = m_pClient->viewport()->height();
    for (QMdiSubWindow* window : m_pClient->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isVisible() || !window->isMinimized()) continue;
        window->move(left, bottom - window->height());
        left += window->width();
    }
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
    if (auto* child = dynamic_cast<CMDIChildWnd*>(pWnd)) child->MDIMaximize();
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
    if (auto* child = dynamic_cast<CMDIChildWnd*>(pWnd)) child->MDIRestore();
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() const {
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : CFrameWnd::GetActiveFrame();
}

// The active child's route is tried first, and the frame's own handlers only see what it did not
// take. A child passing a command up calls CFrameWnd's version directly, as this one would lead
// back to the child.
bool CMDIFrameWnd::RouteCmdMsg(UINT nID, CmdCode nCode, CCmdUI* pCmdUI) {
    CMDIChildWnd* child = MDIGetActive();
    if (child && child->RouteCmdMsg(nID, nCode, pCmdUI)) return true;
    return CFrameWnd::RouteCmdMsg(nID, nCode, pCmdUI);
}

void CMDIFrameWnd::UpdateCmdUI() {
    CFrameWnd::UpdateCmdUI();
    if (m_pClient)
        for (CWnd* window : m_pClient->GetChildWindows())
            if (auto* child = dynamic_cast<CMDIChildWnd*>(window)) child->UpdateCmdUI();
}

void CMDIFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    // A false result from SaveAllModified leaves the frame open.
    if (app && !app->SaveAllModified()) return;
    DestroyWindow();
}

void CMDIFrameWnd::OnMDIWindowCmd(UINT nID) {
    switch (nID) {
        case ID_WINDOW_CASCADE:
            MDICascade();
            break;
        case ID_WINDOW_TILE_HORZ:
            MDITile(MDITILE_HORIZONTAL);
            break;
        case ID_WINDOW_TILE_VERT:
            MDITile(MDITILE_VERTICAL);
            break;
        default:
            MDIIconArrange();
            break;
    }
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) {
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

void CMDIFrameWnd::OnInitMenuPopup(QMenu* pPopupMenu) {
    // The list is brought up to date before the base class handles the menu, so that it finds the
    // new entries in place.
    if (pPopupMenu == FindWindowMenu()) UpdateWindowList(pPopupMenu);
    CFrameWnd::OnInitMenuPopup(pPopupMenu);
}

QMenu* CMDIFrameWnd::FindWindowMenu() const {
    // The Window menu is the one that carries a window command.
    const QMenuBar* bar = findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar) return nullptr;
    for (QAction* item : bar->actions()) {
        QMenu* popup = item->menu();
        if (!popup) continue;
        for (QAction* command : popup->actions())
            if (IsWindowCommand(command->data().toUInt())) return popup;
    }
    return nullptr;
}

void CMDIFrameWnd::UpdateWindowList(QMenu* pMenu) {
    // Deleting an action also takes it out of the menu, so the old entries and their separator go
    // before new ones are added.
    for (QAction* entry : m_windowList) delete entry;
    m_windowList.clear();
    if (!m_pClient) return;
    const CMDIChildWnd* active = MDIGetActive();
    for (QMdiSubWindow* window : m_pClient->subWindowList(QMdiArea::CreationOrder)) {
        auto* child = dynamic_cast<CMDIChildWnd*>(window->widget());
        if (!child || window->isHidden() || !child->GetSafeHwnd()) continue;
        if (m_windowList.size() == kWindowListMax) break;
        // The separator is added with the first child found, so a menu without children gets none.
        // It takes the first place in m_windowList, which makes the list's size the next child's
        // number: the separator and two entries give 3.
        if (m_windowList.empty()) m_windowList.push_back(pMenu->addSeparator());
        const int number = static_cast<int>(m_windowList.size());
        QString title = child->windowTitle();
        // An ampersand in a title is doubled so that it shows as itself and makes no access key:
        // R&D as the first child reads &1 R&&D. The number is filled in before the title, so a
        // percent sign in the title is not taken for a placeholder.
        QAction* entry = pMenu->addAction(QStringLiteral("&%1 %2").arg(number).arg(title.replace('&', "&&")));
        entry->setData(AFX_IDM_FIRST_MDICHILD + static_cast<UINT>(number - 1));
        entry->setCheckable(true);
        entry->setChecked(child == active);
        // With the child as context, the connection ends if the child is deleted while its entry
        // is still in the menu.
        QObject::connect(entry, &QAction::triggered, child, [child] { child->MDIActivate(); });
        m_windowList.push_back(entry);
    }
}
