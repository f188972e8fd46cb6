#include "framework/mdi/MDIChildWnd.h"

#include <QAction>
#include <QEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <algorithm>

#include "framework/app/WinApp.h"
#include "framework/doc/Document.h"
#include "framework/doc/View.h"
#include "framework/frame/WindowPlacement.h"
#include "framework/mdi/MDIClient.h"
#include "framework/mdi/MDIFrameWnd.h"

CMDIChildWnd::CMDIChildWnd() = default;

CMDIChildWnd::~CMDIChildWnd() = default;

bool CMDIChildWnd::LoadFrame(UINT nIDResource, CWnd* pParentWnd, CCreateContext* pContext) {
    m_pMDIFrame = dynamic_cast<CMDIFrameWnd*>(pParentWnd ? pParentWnd : AfxGetMainWnd());
    if (!m_pMDIFrame || !m_pMDIFrame->GetMDIClient()) return false;
    // Kept hidden until the frame is activated; closing it goes through
    // OnClose, so Qt never deletes it on its own.
    m_pSubWindow = new QMdiSubWindow;
    // The window menu's items keep their texts but not Qt's keys for them
    // (Ctrl+W, Ctrl+F4 close): the program's accelerators say what a key
    // does, and a key that closed a kept child would only hide it.
    for (QAction* item : m_pSubWindow->systemMenu()->actions()) item->setShortcuts({});
    m_pSubWindow->setWidget(this);
    m_pMDIFrame->GetMDIClient()->addSubWindow(m_pSubWindow);
    m_pSubWindow->hide();
    TrackNormalGeometry(m_pSubWindow);
    m_pSubWindow->installEventFilter(this);
    return CFrameWnd::LoadFrame(nIDResource, pParentWnd, pContext);
}

CFrameWnd* CMDIChildWnd::GetParentFrame() const {
    return m_pMDIFrame;
}

void CMDIChildWnd::MDIActivate() {
    if (!m_pSubWindow) return;
    if (m_pSubWindow->isHidden()) m_pSubWindow->show();
    m_pMDIFrame->GetMDIClient()->setActiveSubWindow(m_pSubWindow);
}

void CMDIChildWnd::MDIDestroy() {
    DestroyWindow();
}

void CMDIChildWnd::MDIMaximize() {
    if (m_pSubWindow) m_pSubWindow->showMaximized();
}

void CMDIChildWnd::MDIRestore() {
    if (m_pSubWindow) m_pSubWindow->showNormal();
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
    if (nCmdShow == -1) {
        bool bMaximized = false;
        m_pMDIFrame->MDIGetActive(&bMaximized);
        nCmdShow = bMaximized ? SW_SHOWMAXIMIZED : SW_SHOW;
    }
    ShowWindow(this, nCmdShow);
    if (nCmdShow != SW_HIDE) MDIActivate();
    m_pMDIFrame->UpdateCmdUI();
}

bool CMDIChildWnd::DestroyWindow() {
    if (m_pSubWindow) m_pSubWindow->hide();
    return CFrameWnd::DestroyWindow();
}

void CMDIChildWnd::OnClose() {
    CDocument* doc = GetActiveDocument();
    if (!doc) {
        DestroyWindow();
        return;
    }
    const bool lastFrame = std::all_of(doc->GetViews().begin(), doc->GetViews().end(),
                                       [this](CView* view) { return view->GetParentFrame() == this; });
    if (!lastFrame) {
        DestroyWindow();
        return;
    }
    if (doc->SaveModified()) doc->OnCloseDocument();
}

bool CMDIChildWnd::OnCmdMsg(UINT nID, CmdCode nCode, CCmdUI* pCmdUI) {
    if (RouteCmdMsg(nID, nCode, pCmdUI) || OnBarCheck(nID, nCode, pCmdUI)) return true;
    // The main frame's own handlers, not its active child's again.
    if (m_pMDIFrame && m_pMDIFrame->CFrameWnd::RouteCmdMsg(nID, nCode, pCmdUI)) return true;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pCmdUI);
}

void CMDIChildWnd::OnUpdateFrameTitle(bool) {
    if (CDocument* doc = GetActiveDocument()) setWindowTitle(doc->GetTitle());
}

bool CMDIChildWnd::eventFilter(QObject* watched, QEvent* event) {
    // Qt leaves a hidden child current; the next one in line takes over.
    if (watched == m_pSubWindow && event->type() == QEvent::Hide && m_pSubWindow->isHidden()) {
        QMdiArea* client = m_pMDIFrame->GetMDIClient();
        if (client->currentSubWindow() == m_pSubWindow) {
            const QList<QMdiSubWindow*> history = client->subWindowList(QMdiArea::ActivationHistoryOrder);
            auto next = std::find_if(history.rbegin(), history.rend(),
                                     [](QMdiSubWindow* window) { return !window->isHidden(); });
            client->setActiveSubWindow(next == history.rend() ? nullptr : *next);
        }
    }
    return CFrameWnd::eventFilter(watched, event);
}

void CMDIChildWnd::PostNcDestroy() {
    if (m_pSubWindow) m_pSubWindow->deleteLater();
    CFrameWnd::PostNcDestroy();
}
