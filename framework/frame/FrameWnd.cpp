#include "framework/frame/FrameWnd.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "framework/app/WinApp.h"
#include "framework/doc/Document.h"
#include "framework/doc/View.h"
#include "framework/frame/WindowPlacement.h"

CFrameWnd::CFrameWnd() : QMainWindow(nullptr), CWnd(this) {}

CFrameWnd::~CFrameWnd() = default;

bool CFrameWnd::LoadFrame() {
    return OnCreate();
}

bool CFrameWnd::OnCreate() {
    return true;
}

QMenu* CFrameWnd::AddMenu(const QString& title) {
    QMenu* menu = menuBar()->addMenu(title);
    QObject::connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCmdUI(); });
    return menu;
}

QAction* CFrameWnd::Action(UINT nID) {
    QAction*& action = m_actions[nID];
    if (!action) {
        action = new QAction(this);
        action->setIconVisibleInMenu(false);
        addAction(action);  // its keys work while the frame is active
        QObject::connect(action, &QAction::triggered, this, [this, nID] { OnCommand(nID); });
    }
    return action;
}

QAction* CFrameWnd::AddCommand(QMenu* pMenu, UINT nID, const QString& text) {
    QAction* action = Action(nID);
    action->setText(text);
    if (pMenu) pMenu->addAction(action);
    return action;
}

void CFrameWnd::AddToolButton(QToolBar* pToolBar, UINT nID, const QIcon& icon) {
    QAction* action = Action(nID);
    action->setIcon(icon);
    pToolBar->addAction(action);
}

void CFrameWnd::AddAccelerator(const QKeySequence& key, UINT nID) {
    QAction* action = Action(nID);
    QList<QKeySequence> keys = action->shortcuts();
    keys.append(key);
    action->setShortcuts(keys);
}

void CFrameWnd::SetCommandPrompt(UINT nID, const QString& prompt) {
    QAction* action = Action(nID);
    const qsizetype cut = prompt.indexOf('\n');
    action->setStatusTip(prompt.left(cut));
    if (cut >= 0) action->setToolTip(prompt.mid(cut + 1));
}

QAction* CFrameWnd::GetCommandAction(UINT nID) const {
    auto it = m_actions.find(nID);
    return it == m_actions.end() ? nullptr : it->second;
}

bool CFrameWnd::OnCommand(UINT nID) {
    CCmdUI state(nID);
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
        if (state.m_bCheckChanged) {
            action->setCheckable(true);
            action->setChecked(state.m_nCheck != 0);
        }
    }
}

bool CFrameWnd::OnCmdMsg(UINT nID, CmdCode nCode, CCmdUI* pCmdUI) {
    if (m_pActiveView && m_pActiveView->OnCmdMsg(nID, nCode, pCmdUI)) return true;
    if (HandleOwnCommand(nID, nCode, pCmdUI)) return true;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pCmdUI);
}

void CFrameWnd::SetActiveView(CView* pView) {
    m_pActiveView = pView;
    if (pView && centralWidget() != pView) setCentralWidget(pView);
}

CDocument* CFrameWnd::GetActiveDocument() const {
    return m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible) {
    if (pDoc)
        for (CView* view : pDoc->GetViews()) view->OnInitialUpdate();
    if (bMakeVisible) ActivateFrame();
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    ShowWindow(this, nCmdShow == -1 ? SW_SHOW : nCmdShow);
    raise();
    activateWindow();
    UpdateCmdUI();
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
    if (doc && !doc->SaveModified()) return;
    DestroyWindow();
}

void CFrameWnd::closeEvent(QCloseEvent* event) {
    // The window goes through OnClose, which may keep it.
    event->ignore();
    OnClose();
}

void CFrameWnd::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange)
        if (CWinApp* app = AfxGetApp()) app->OnMainWindowTitleChanged(this);
}

void CFrameWnd::PostNcDestroy() {
    if (CWinApp* app = AfxGetApp()) app->OnFrameDestroyed(this);
    deleteLater();
}
