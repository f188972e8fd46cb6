/*
 * Turns resource tables into a window with menus, keys and bars, and routes its commands. Each
 * command id has one QAction in m_actions, shared by menus, tool bars and accelerators. Triggering
 * it runs OnCommand, which offers the id to the active view and its document, the frame, the bar
 * toggles and the application, in that order. LoadFrame has to come before InitialUpdateFrame,
 * since it makes the view that the latter updates. Prompts and tool tips are passed up to the
 * top-level frame, where the message bar is looked up.
 */
#include "framework/frame/FrameWnd.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QUrl>
#include <algorithm>

#include "framework/app/RecentFileList.h"
#include "framework/app/WinApp.h"
#include "framework/bars/DockState.h"
#include "framework/bars/StatusBar.h"
#include "framework/doc/CreateContext.h"
#include "framework/doc/Document.h"
#include "framework/doc/View.h"
#include "framework/frame/WindowPlacement.h"
#include "framework/modal/ModalRun.h"
#include "framework/resource/ResourceTable.h"
#include "framework/resource/StringTable.h"
#include "framework/resource/Translation.h"

namespace {

Qt::ToolBarArea AreaOfDockBar(UINT nDockBarID) {
    switch (nDockBarID) {
        case AFX_IDW_DOCKBAR_LEFT:
            return Qt::LeftToolBarArea;
        case AFX_IDW_DOCKBAR_RIGHT:
            return Qt::RightToolBarArea;
        case AFX_IDW_DOCKBAR_BOTTOM:
            return Qt::BottomToolBarArea;
        // Ids other than the three above, the top dock bar's included, end up at the top.
        default:
            return Qt::TopToolBarArea;
    }
}

// The first side both allow, in the order top, bottom, left, right.
UINT FirstDockBar(DWORD dwDockStyle) {
    if (dwDockStyle & CBRS_ALIGN_TOP) return AFX_IDW_DOCKBAR_TOP;
    if (dwDockStyle & CBRS_ALIGN_BOTTOM) return AFX_IDW_DOCKBAR_BOTTOM;
    if (dwDockStyle & CBRS_ALIGN_LEFT) return AFX_IDW_DOCKBAR_LEFT;
    if (dwDockStyle & CBRS_ALIGN_RIGHT) return AFX_IDW_DOCKBAR_RIGHT;
    // No allowed side, as when bar and frame have none in common, still yields a place.
    return AFX_IDW_DOCKBAR_TOP;
}

UINT DockBarOfStyle(DWORD dwStyle) {
    return FirstDockBar(dwStyle & CBRS_ALIGN_ANY);
}

// URLs that are not local files are left out, so a drag holding nothing else gives an empty list
// and is left to QMainWindow.
QStringList LocalFiles(const QMimeData* pData) {
    QStringList paths;
    if (pData)
        for (const QUrl& url : pData->urls())
            if (url.isLocalFile()) paths.append(url.toLocalFile());
    return paths;
}

}  // namespace

CFrameWnd::CFrameWnd() : QMainWindow(nullptr), CWnd(this) {
    // The lock states of the keyboard are not known here: the key
    // indicators stay blank.
    for (UINT nID : {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL})
        MapCommandUpdate(nID, [](CCmdUI* pCmdUI) { pCmdUI->Enable(false); });
    for (UINT nID : {ID_NEXT_PANE, ID_PREV_PANE}) {
        // nID is captured by value, so each of the two commands keeps its own direction.
        MapCommand(nID, [this, nID] { OnNextPane(nID == ID_NEXT_PANE); });
        MapCommandUpdate(nID,
                         [this](CCmdUI* pCmdUI) { pCmdUI->Enable(!GetActiveFrame()->GetPanes().empty()); });
    }
}

CFrameWnd::~CFrameWnd() {
    // Bars that Qt deletes after this part of the frame must not call back.
    for (CControlBar* bar : m_bars) bar->m_pDockSite = nullptr;
}

bool CFrameWnd::LoadFrame(UINT nIDResource, CWnd*, CCreateContext* pContext) {
    // An id of 0 gives a frame without menu or keys. Missing tables do not fail the load either,
    // as both results are ignored.
    if (nIDResource) {
        LoadMenu(nIDResource);
        LoadAccelTable(nIDResource);
    }
    // The client area is made before OnCreate, so OnCreate can already reach the view. False from
    // either makes CDocTemplate::CreateNewFrame delete the frame.
    if (!OnCreateClient(pContext) || !OnCreate()) return false;
    // Translation comes last, when the windows made by both steps exist.
    AfxTranslateWindow(this);
    return true;
}

bool CFrameWnd::OnCreate() {
    return true;
}

bool CFrameWnd::OnCreateClient(CCreateContext* pContext) {
    // A frame without a view factory simply has no client, which is not a failure.
    if (!pContext || !pContext->m_pNewViewClass) return true;
    CView* view = CreateView(pContext);
    setCentralWidget(view);
    // The view has a parent by now, so SetActiveView only records it and does not set the central
    // widget again.
    SetActiveView(view);
    return true;
}

CView* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    if (!pContext || !pContext->m_pNewViewClass) return nullptr;
    CView* view = pContext->m_pNewViewClass();
    SetDlgCtrlID(view, static_cast<int>(nID));
    // From here on the document's updates reach the view; ~CView takes it off the document's list.
    if (pContext->m_pCurrentDoc) pContext->m_pCurrentDoc->AddView(view);
    return view;
}

// --- Commands ------------------------------------------------------------------------

bool CFrameWnd::LoadMenu(UINT nIDResource) {
    const std::vector<MenuItemDef>* popups = CResourceTable::FindMenu(nIDResource);
    if (!popups) return false;
    for (const MenuItemDef& item : *popups) {
        // A top-level entry may also be a plain command, which gets its action without a menu and
        // sits in the menu bar itself. Separators at this level are dropped.
        if (item.IsPopup())
            FillMenu(AddMenu(AfxTranslate(item.text)), item.items);
        else if (!item.IsSeparator())
            menuBar()->addAction(AddCommand(nullptr, item.nID, AfxTranslate(item.text)));
    }
    return true;
}

void CFrameWnd::FillMenu(QMenu* pMenu, const std::vector<MenuItemDef>& items) {
    for (const MenuItemDef& item : items) {
        if (item.IsSeparator()) {
            pMenu->addSeparator();
        } else if (item.IsPopup()) {
            QMenu* popup = pMenu->addMenu(AfxTranslate(item.text));
            // Each submenu emits its own aboutToShow, so it is connected just like a top-level
            // menu; the recursion below handles any depth.
            ConnectPopup(popup);
            FillMenu(popup, item.items);
        } else if (item.nID == ID_FILE_MRU_FILE1) {
            // The text goes on untranslated: AddRecentFileMenu translates it for display and keeps
            // the original for when the list is empty.
            AddRecentFileMenu(pMenu, item.text);
        } else {
            AddCommand(pMenu, item.nID, AfxTranslate(item.text));
        }
    }
}

bool CFrameWnd::LoadAccelTable(UINT nIDResource) {
    const std::vector<AccelDef>* keys = CResourceTable::FindAccelerators(nIDResource);
    if (!keys) return false;
    // PortableText reads names such as "Ctrl+S" the same way whatever the user's language. Ids
    // without a menu item work too, since AddAccelerator makes the action if needed.
    for (const AccelDef& key : *keys)
        AddAccelerator(QKeySequence(QString::fromUtf8(key.key), QKeySequence::PortableText), key.nID);
    return true;
}

QMenu* CFrameWnd::AddMenu(const QString& title) {
    QMenu* menu = menuBar()->addMenu(title);
    ConnectPopup(menu);
    return menu;
}

void CFrameWnd::ConnectPopup(QMenu* pMenu) {
    QObject::connect(pMenu, &QMenu::aboutToShow, this, [this, pMenu] { OnInitMenuPopup(pMenu); });
    // The id comes from the data CommandAction stored. An item that opens a submenu has no data,
    // which reads as 0 and blanks the prompt.
    QObject::connect(pMenu, &QMenu::hovered, this,
                     [this](QAction* action) { SendMessage(WM_SETMESSAGESTRING, action->data().toUInt()); });
    QObject::connect(pMenu, &QMenu::aboutToHide, this, [this] { SetMessageText(AFX_IDS_IDLEMESSAGE); });
}

void CFrameWnd::OnInitMenuPopup(QMenu* pPopupMenu) {
    // The list is rebuilt before UpdateCmdUI, so that entries made just now get their state as
    // well.
    if (pPopupMenu == m_pRecentFileMenu) UpdateRecentFileMenu();
    UpdateCmdUI();
}

void CFrameWnd::AddRecentFileMenu(QMenu* pMenu, const QString& text) {
    AddCommand(pMenu, ID_FILE_MRU_FILE1, AfxTranslate(text));
    m_pRecentFileMenu = pMenu;
    m_strRecentFileText = text;
}

void CFrameWnd::UpdateRecentFileMenu() {
    // The first entry's item is where the list goes; the others follow it.
    QAction* first = CommandAction(ID_FILE_MRU_FILE1);
    // The old entries only leave the menu; their actions stay in m_actions and are reused below.
    // GetCommandAction is used here because it does not create actions for ids that were never
    // shown.
    for (UINT nID = ID_FILE_MRU_FILE1 + 1; nID <= ID_FILE_MRU_LAST; ++nID)
        if (QAction* entry = GetCommandAction(nID)) m_pRecentFileMenu->removeAction(entry);
    CWinApp* app = AfxGetApp();
    const CRecentFileList* list = app ? app->m_pRecentFileList.get() : nullptr;
    // With no recent files the first item shows the resource's own text.
    if (!list || list->GetSize() == 0 || (*list)[0].isEmpty()) {
        first->setText(AfxTranslate(m_strRecentFileText));
        return;
    }
    // Read after the old entries are gone, so the item after the first is the menu's own. With
    // first, separator, Exit and three files, files two and three go in before the separator; if
    // nothing follows, the null makes insertAction append.
    const QList<QAction*> items = m_pRecentFileMenu->actions();
    const qsizetype at = items.indexOf(first) + 1;
    QAction* before = at < items.size() ? items[at] : nullptr;
    for (int i = 0; i < list->GetSize() && !(*list)[i].isEmpty(); ++i) {
        QAction* entry = CommandAction(ID_FILE_MRU_FILE1 + static_cast<UINT>(i));
        entry->setText(list->GetMenuText(i));
        // Entry 0 is the item already in the menu and needs only its new text.
        if (i > 0) m_pRecentFileMenu->insertAction(before, entry);
    }
}

QAction* CFrameWnd::CommandAction(UINT nID) {
    // A new id gets a null slot that is filled through the reference, so later calls for the id
    // return the same action.
    QAction*& action = m_actions[nID];
    if (!action) {
        action = new QAction(this);
        action->setData(nID);
        action->setIconVisibleInMenu(false);
        addAction(action);  // its keys work while the frame is active
        QObject::connect(action, &QAction::triggered, this, [this, nID] { OnCommand(nID); });
    }
    return action;
}

QAction* CFrameWnd::AddCommand(QMenu* pMenu, UINT nID, const QString& text) {
    QAction* action = CommandAction(nID);
    // The action is shared, so adding the same id to a second menu changes the text in the first
    // as well.
    action->setText(text);
    if (pMenu) pMenu->addAction(action);
    return action;
}

void CFrameWnd::AddToolButton(QToolBar* pToolBar, UINT nID, const QIcon& icon) {
    QAction* action = CommandAction(nID);
    action->setIcon(icon);
    pToolBar->addAction(action);
}

void CFrameWnd::AddAccelerator(const QKeySequence& key, UINT nID) {
    QAction* action = CommandAction(nID);
    // Keys add up, because setShortcuts replaces the whole list: Ctrl+C and Ctrl+Ins can both lead
    // to one command.
    QList<QKeySequence> keys = action->shortcuts();
    keys.append(key);
    action->setShortcuts(keys);
    // A program's top-level frame takes its keys from every window of the
    // program (tool windows, modeless dialogs), not only while it is the
    // active window; a modal dialog still keeps them from it.
    if (isWindow()) action->setShortcutContext(Qt::ApplicationShortcut);
}

void CFrameWnd::SetCommandPrompt(UINT nID, const QString& prompt) {
    QAction* action = CommandAction(nID);
    // Part 0 of the prompt is the status bar text and part 1 the tool tip, the same split that
    // OnSetMessageString and OnToolTipText use.
    action->setStatusTip(AfxExtractSubString(prompt, 0));
    action->setToolTip(AfxExtractSubString(prompt, 1));
}

QAction* CFrameWnd::GetCommandAction(UINT nID) const {
    auto it = m_actions.find(nID);
    return it == m_actions.end() ? nullptr : it->second;
}

bool CFrameWnd::OnCommand(UINT nID) {
    CCmdUI state(nID);
    // The state is asked for again here, because the action's enabled flag dates from the last
    // UpdateCmdUI and may be out of date when a key arrives.
    DoUpdate(*this, state);
    const bool handled = state.m_bEnabled && OnCmdMsg(nID, CmdCode::Run, nullptr);
    // The frame may be gone: a command can close it.
    if (GetSafeHwnd()) UpdateCmdUI();
    return handled;
}

void CFrameWnd::UpdateCmdUI() {
    for (const auto& [nID, action] : m_actions) {
        CCmdUI state(nID);
        DoUpdate(*this, state);
        action->setEnabled(state.m_bEnabled);
        // Check mark and text are touched only if a handler set them, so ordinary commands do not
        // become checkable and keep their menu text.
        if (state.m_bCheckChanged) {
            action->setCheckable(true);
            action->setChecked(state.m_nCheck != 0);
        }
        if (state.m_bTextChanged) action->setText(state.m_strText);
    }
    for (CControlBar* bar : m_bars) bar->OnUpdateCmdUI(this, true);
}

bool CFrameWnd::OnCmdMsg(UINT nID, CmdCode nCode, CCmdUI* pCmdUI) {
    // The view, document and frame come first and can therefore take over the id of a bar.
    if (RouteCmdMsg(nID, nCode, pCmdUI) || OnBarCheck(nID, nCode, pCmdUI)) return true;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pCmdUI);
}

bool CFrameWnd::RouteCmdMsg(UINT nID, CmdCode nCode, CCmdUI* pCmdUI) {
    if (m_pActiveView && m_pActiveView->OnCmdMsg(nID, nCode, pCmdUI)) return true;
    return HandleOwnCommand(nID, nCode, pCmdUI);
}

bool CFrameWnd::OnBarCheck(UINT nID, CmdCode nCode, CCmdUI* pCmdUI) {
    if (nID < AFX_IDW_CONTROLBAR_FIRST || nID > AFX_IDW_CONTROLBAR_LAST) return false;
    CControlBar* bar = GetControlBar(nID);
    // An id in the range without a bar is passed on, so the application can still handle it.
    if (!bar) return false;
    // A bar's id is also the command that toggles it: running it flips the visibility, and
    // updating it ticks the menu item while the bar shows.
    if (nCode == CmdCode::Run) ShowControlBar(bar, !bar->IsVisible());
    if (nCode == CmdCode::Update) pCmdUI->SetCheck(bar->IsVisible());
    return true;
}

// --- Prompts and tool tips -------------------------------------------------------

CStatusBar* CFrameWnd::GetMessageBar() const {
    const CFrameWnd* top = GetTopLevelFrame();
    // The result is null when the top frame has no bar with this id or it is not a CStatusBar;
    // callers test for that.
    return dynamic_cast<CStatusBar*>(top->GetControlBar(AFX_IDW_STATUS_BAR));
}

void CFrameWnd::SetMessageText(const QString& text) {
    if (CStatusBar* bar = GetMessageBar()) bar->SetPaneText(0, text);
}

void CFrameWnd::SetMessageText(UINT nID) {
    // Sent as a message so that OnSetMessageString looks up the text and records the id.
    SendMessage(WM_SETMESSAGESTRING, nID);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    CFrameWnd* top = GetTopLevelFrame();
    // Only the top-level frame handles the message, so the last id is kept in one place.
    if (top != this) return top->SendMessage(WM_SETMESSAGESTRING, wParam, lParam);
    // The former id is the return value, which lets a caller put the earlier prompt back.
    const UINT nIDLast = m_nIDLastMessage;
    m_nIDLastMessage = static_cast<UINT>(wParam);
    QString text;
    // A non-zero lParam points to a QString that must live until the call returns, and it wins
    // over the id in wParam. With both zero the pane is cleared.
    if (lParam)
        text = *reinterpret_cast<const QString*>(lParam);
    else if (wParam)
        text = AfxExtractSubString(AfxTranslate(AfxLoadString(static_cast<UINT>(wParam))), 0);
    SetMessageText(text);
    return nIDLast;
}

bool CFrameWnd::OnToolTipText(UINT nID, QString& text) {
    CFrameWnd* top = GetTopLevelFrame();
    if (top != this) return top->OnToolTipText(nID, text);
    QString prompt;
    // For id 0 or an id without a string the caller's text is left untouched.
    if (!nID || !AfxLoadString(nID, prompt)) return false;
    text = AfxExtractSubString(AfxTranslate(prompt), 1);
    return true;
}

LRESULT CFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETMESSAGESTRING) return OnSetMessageString(wParam, lParam);
    return CWnd::DefWindowProc(message, wParam, lParam);
}

// --- Control bars ----------------------------------------------------------------

void CFrameWnd::AddControlBar(CControlBar* pBar) {
    pBar->m_pDockSite = this;
    const UINT nID = pBar->GetBarID();
    // Counted before the bar joins the list, so two bars with id 300 are named "Bar300.0" and
    // "Bar300.1". The names depend on the order of creation, which has to stay the same for a
    // saved layout to fit.
    const auto sameId = std::count_if(m_bars.begin(), m_bars.end(),
                                      [nID](const CControlBar* bar) { return bar->GetBarID() == nID; });
    m_bars.push_back(pBar);
    // Saved layouts know the bars by name.
    QWidget* widget = pBar->GetWidget();
    widget->setObjectName(QStringLiteral("Bar%1.%2").arg(nID).arg(sameId));
    // A widget that is neither a status bar nor a tool bar is listed and named but not placed.
    if (auto* statusBar = qobject_cast<QStatusBar*>(widget)) {
        setStatusBar(statusBar);
    } else if (auto* toolBar = qobject_cast<QToolBar*>(widget)) {
        toolBar->setMovable(false);
        addToolBar(AreaOfDockBar(DockBarOfStyle(pBar->GetBarStyle())), toolBar);
    }
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
    m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), pBar), m_bars.end());
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
    // Bars added earlier set up their docking again, now that the frame's allowed sides have
    // changed.
    for (CControlBar* bar : m_bars) bar->EnableDocking(bar->GetDockStyle());
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID) {
    auto* toolBar = qobject_cast<QToolBar*>(pBar->GetWidget());
    // Only tool bars can be docked; a status bar stays where it is.
    if (!toolBar) return;
    // Without an id the first side allowed by both is taken: a bar that allows any side, in a
    // frame that allows bottom and left, goes to the bottom.
    const Qt::ToolBarArea area =
        AreaOfDockBar(nDockBarID ? nDockBarID : FirstDockBar(pBar->GetDockStyle() & m_dwDockStyle));
    const QList<QToolBar*> others = findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);
    // The bar itself is not counted, since it may already lie in this area and would otherwise ask
    // for a new row on its own account.
    const bool rowTaken = std::any_of(others.begin(), others.end(), [&](QToolBar* other) {
        return other != toolBar && toolBarArea(other) == area;
    });
    // removeToolBar hides the bar, so its visibility is read first and restored once it is back
    // in.
    const bool visible = pBar->IsVisible();
    removeToolBar(toolBar);
    if (rowTaken) addToolBarBreak(area);
    addToolBar(area, toolBar);
    toolBar->setVisible(visible);
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, bool bShow, bool) {
    pBar->GetWidget()->setVisible(bShow);
    RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) const {
    auto it = std::find_if(m_bars.begin(), m_bars.end(),
                           [nID](const CControlBar* bar) { return bar->GetBarID() == nID; });
    return it == m_bars.end() ? nullptr : *it;
}

void CFrameWnd::GetDockState(CDockState& state) const {
    state.m_layout = saveState();
    state.m_bars.clear();
    for (const CControlBar* bar : m_bars) state.m_bars.push_back({bar->GetBarID(), bar->IsVisible()});
}

void CFrameWnd::SetDockState(const CDockState& state) {
    // The layout goes first: restoreState changes visibility too, and the bar list below has the
    // last word.
    if (!state.m_layout.isEmpty()) restoreState(state.m_layout);
    // Bars are matched in creation order; a saved list from another set of
    // bars applies as far as the ids agree.
    for (std::size_t i = 0; i < state.m_bars.size() && i < m_bars.size(); ++i)
        if (state.m_bars[i].nID == m_bars[i]->GetBarID())
            m_bars[i]->GetWidget()->setVisible(state.m_bars[i].bVisible);
    RecalcLayout();
}

void CFrameWnd::SaveBarState(const QString& profileName) const {
    CDockState state;
    GetDockState(state);
    state.SaveState(profileName);
}

void CFrameWnd::LoadBarState(const QString& profileName) {
    CDockState state;
    // If no state can be loaded, the bars stay as they are.
    if (state.LoadState(profileName)) SetDockState(state);
}

// QMainWindow arranges the bars and the client by itself, so nothing is left to do here.
void CFrameWnd::RecalcLayout(bool) {}

QMenu* CFrameWnd::createPopupMenu() {
    // No menu of bars on a right click: the View menu shows and hides them.
    return nullptr;
}

// --- Views and documents ---------------------------------------------------------

void CFrameWnd::SetActiveView(CView* pView) {
    m_pActiveView = pView;
    // A view without a parent becomes the client area; one already inside a container, such as a
    // pane, stays where it is.
    if (pView && !pView->parentWidget()) setCentralWidget(pView);
}

CFrameWnd* CFrameWnd::GetActiveFrame() const {
    return const_cast<CFrameWnd*>(this);
}

CDocument* CFrameWnd::GetActiveDocument() const {
    const CView* view = GetActiveFrame()->GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible) {
    // Other frames may show the same document; their views are skipped.
    if (pDoc)
        for (CView* view : pDoc->GetViews())
            if (view->GetParentFrame() == this) view->OnInitialUpdate();
    OnUpdateFrameTitle(true);
    if (bMakeVisible) ActivateFrame();
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    // The value -1 stands for no particular wish and shows the window normally.
    ShowWindow(this, nCmdShow == -1 ? SW_SHOW : nCmdShow);
    raise();
    activateWindow();
    UpdateCmdUI();
}

void CFrameWnd::OnUpdateFrameTitle(bool) {}

std::vector<CView*> CFrameWnd::GetPanes() const {
    QWidget* client = centralWidget();
    // A client that is itself a view is the only pane.
    if (auto* view = dynamic_cast<CView*>(client)) return {view};
    // The search covers every depth. A view inside a frame nested in the client area is left out,
    // because its nearest frame is not this one.
    std::vector<CView*> panes;
    if (client)
        for (QWidget* widget : client->findChildren<QWidget*>())
            if (auto* view = dynamic_cast<CView*>(widget); view && view->GetParentFrame() == this)
                panes.push_back(view);
    return panes;
}

void CFrameWnd::OnNextPane(bool bNext) {
    const std::vector<CView*> panes = GetActiveFrame()->GetPanes();
    if (panes.empty()) return;
    const QWidget* focus = QApplication::focusWidget();
    // Focus usually lies in a child of the pane, such as the edit of a CEditView, so descendants
    // count too.
    const auto current = std::find_if(panes.begin(), panes.end(), [focus](CView* pane) {
        return pane == focus || pane->isAncestorOf(focus);
    });
    const auto count = static_cast<std::ptrdiff_t>(panes.size());
    std::ptrdiff_t at = current - panes.begin();
    // With the focus outside all panes, forward starts at the first and back at the last. Going
    // back adds count - 1 rather than subtracting 1, which keeps the remainder from turning
    // negative: with three panes, back from 0 is (0 + 2) % 3 = 2.
    if (current == panes.end())
        at = bNext ? 0 : count - 1;
    else
        at = (at + (bNext ? 1 : count - 1)) % count;
    panes[static_cast<std::size_t>(at)]->setFocus(Qt::OtherFocusReason);
}

void CFrameWnd::DragAcceptFiles(bool bAccept) {
    setAcceptDrops(bAccept);
}

void CFrameWnd::OnDropFiles(const QStringList& paths) {
    raise();
    activateWindow();
    CWinApp* app = AfxGetApp();
    for (const QString& path : paths)
        if (app) app->OpenDocumentFile(path);
}

void CFrameWnd::dragEnterEvent(QDragEnterEvent* event) {
    if (LocalFiles(event->mimeData()).isEmpty()) return QMainWindow::dragEnterEvent(event);
    // Qt delivers the drop only if the drag was accepted on entry.
    event->acceptProposedAction();
}

void CFrameWnd::dropEvent(QDropEvent* event) {
    const QStringList paths = LocalFiles(event->mimeData());
    if (paths.isEmpty()) return QMainWindow::dropEvent(event);
    event->acceptProposedAction();
    OnDropFiles(paths);
}

CFrameWnd* CFrameWnd::GetParentFrame() const {
    // A null parent ends the walk in GetTopLevelFrame.
    return nullptr;
}

CFrameWnd* CFrameWnd::GetTopLevelFrame() const {
    const CFrameWnd* frame = this;
    while (CFrameWnd* parent = frame->GetParentFrame()) frame = parent;
    return const_cast<CFrameWnd*>(frame);
}

void CFrameWnd::SetTopMost(bool bTopMost) {
    if (IsTopMost() == bTopMost) return;
    const bool visible = isVisible();
    // Changing the flag takes the window off the screen for a moment.
    setWindowFlag(Qt::WindowStaysOnTopHint, bTopMost);
    if (visible) show();
}

bool CFrameWnd::IsTopMost() const {
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void CFrameWnd::OnClose() {
    CDocument* doc = GetActiveDocument();
    // A cancelled question or a failed save keeps the frame open; a frame without a document
    // closes unasked.
    if (doc && !doc->SaveModified()) return;
    DestroyWindow();
}

bool CFrameWnd::event(QEvent* event) {
    // Items with a status tip of their own show it in the prompt pane; the
    // empty tips Qt sends for the others would only wipe the prompt just set.
    if (event->type() == QEvent::StatusTip && GetMessageBar()) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (!tip.isEmpty()) SetMessageText(tip);
        // Reporting the event as handled keeps QMainWindow from writing the tip itself. Without a
        // message bar the event takes Qt's usual way.
        return true;
    }
    return QMainWindow::event(event);
}

void CFrameWnd::closeEvent(QCloseEvent* event) {
    // The window goes through OnClose, which may keep it. The main window's
    // questions are those of the program's close, left to their answer.
    event->ignore();
    // The object has to be in place before OnClose and last until it returns, so that it covers
    // the questions asked there.
    const framework::ModalRun::Asking asking(AfxGetMainWnd() == this);
    OnClose();
}

void CFrameWnd::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange)
        if (CWinApp* app = AfxGetApp()) app->OnMainWindowTitleChanged(this);
}

void CFrameWnd::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    RecalcLayout();
}

void CFrameWnd::PostNcDestroy() {
    // The application hears of it while the frame object still exists. deleteLater frees the frame
    // only from the event loop, so a method that is still running, such as OnCommand after a close
    // command, can finish and test GetSafeHwnd.
    if (CWinApp* app = AfxGetApp()) app->OnFrameDestroyed(this);
    deleteLater();
}
