// The main frame's work modes and the arrangement of the project's windows:
// the mode commands, the Program, Parameters and Cam List toggles, and the project,
// program edit and user screens.

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <algorithm>

#include "framework/mdi/MDIClient.h"
#include "framework/window/ScreenFit.h"
#include "framework/window/ScreenKeeper.h"
#include "framework/window/TitleBar.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/charts/ChartsFrame.h"
#include "studio/charts/ChartsView.h"
#include "studio/documents/CamFrame.h"
#include "studio/documents/ParametersFrame.h"
#include "studio/documents/ProgramFrame.h"
#include "studio/link/DriveRequests.h"
#include "studio/toolwindows/PropSheet.h"
#include "studio/toolwindows/WorkspaceFrame.h"

namespace {

constexpr int kWorkspaceWidth = CWorkspaceFrame::kWidth;
constexpr int kCommandPage = 1;

// The room of the client area for the windows the fixed layouts place in
// it: the whole area, also while its scroll bars still show for a window
// that reached past it before (they go as the windows are placed inside).
QSize ClientRoom(const QMdiArea* client) {
    return client->contentsRect().size();
}

// Shows a hidden window and hides a shown one.
void Toggle(CFrameWnd* frame) {
    if (!frame) return;
    frame->ActivateFrame(frame->isVisible() ? SW_HIDE : SW_SHOWNORMAL);
}

}  // namespace

void CMainFrame::MapProjectCommands() {
    MapRuledCommand(ID_MODE_IMMEDIATE, &CMainFrame::OnModeImmediate);
    MapRuledCommand(ID_MODE_PROGRAM, &CMainFrame::OnModeProgram);
    MapRuledCommand(ID_MODE_SEQUENTIAL, &CMainFrame::OnModeSequential);
    MapRuledCommand(ID_VIEW_PROGRAM, &CMainFrame::OnViewProgram);
    MapRuledCommand(ID_VIEW_PARAMETERS, &CMainFrame::OnViewParameters);
    MapRuledCommand(ID_VIEW_CAM_LIST, &CMainFrame::OnCamList);
    MapRuledCommand(ID_SCREEN_PROJECT, &CMainFrame::OnProjectScreen);
    MapRuledCommand(ID_SCREEN_PROGRAM_EDIT, &CMainFrame::OnEditScreen);
    MapRuledCommand(ID_SCREEN_USER, &CMainFrame::OnUserScreen);
    MapRuledCommand(ID_SCREEN_SAVE_USER, &CMainFrame::OnSaveUserScreen);
    MapRuledCommand(ID_DOWNLOAD_PARAMETERS, &CMainFrame::DownloadParameters);
    MapRuledCommand(ID_UPLOAD_PROJECT, &CMainFrame::UploadProject);
    MapMessage(WM_DOWNLOAD_PARAM_NEXT, &CMainFrame::OnDownloadParamNext);
    MapMessage(WM_UPLOAD_PARAM_NEXT, &CMainFrame::OnUploadParamNext);
}

// --- Work modes ---------------------------------------------------------------------------

void CMainFrame::OnModeImmediate() {
    SetMode(MODE_IMMEDIATE);
}

void CMainFrame::OnModeProgram() {
    SetMode(MODE_PROGRAM);
}

void CMainFrame::OnModeSequential() {
    SetMode(MODE_SEQUENTIAL);
}

void CMainFrame::OnViewProgram() {
    Toggle(m_pProgramFrame);
}

void CMainFrame::OnViewParameters() {
    Toggle(m_pParametersFrame);
}

void CMainFrame::OnCamList() {
    Toggle(m_pCamFrame);
}

// --- Screens ------------------------------------------------------------------------------

void CMainFrame::OnProjectScreen() {
    ApplyProjectScreen();
    SetProjectModified(true);
}

void CMainFrame::OnEditScreen() {
    ApplyEditScreen();
    SetProjectModified(true);
}

void CMainFrame::OnUserScreen() {
    ApplyUserScreen();
    SetProjectModified(true);
    // It comes back on top of the windows just placed.
    if (m_dlgVariables.isVisible()) {
        m_dlgVariables.hide();
        m_dlgVariables.show();
    }
}

void CMainFrame::OnSaveUserScreen() {
    CaptureUserScreen();
    SetProjectModified(true);
}

void CMainFrame::ApplyScreen(int nType) {
    switch (nType) {
        case SCREEN_PROJECT:
            return ApplyProjectScreen();
        case SCREEN_EDIT:
            return ApplyEditScreen();
        case SCREEN_USER:
            return ApplyUserScreen();
        default:
            return ApplyDefaultScreen();
    }
}

void CMainFrame::ApplyDefaultScreen() {
    if (m_pProgramFrame && m_pParametersFrame) ApplyProjectScreen();
}

void CMainFrame::HideAllWindows() {
    for (CFrameWnd* frame :
         {static_cast<CFrameWnd*>(m_pProgramFrame), static_cast<CFrameWnd*>(m_pParametersFrame),
          static_cast<CFrameWnd*>(m_pCamFrame)})
        if (frame) {
            ShowWindow(frame, SW_SHOWNORMAL);
            ShowWindow(frame, SW_HIDE);
        }
    m_pWorkspace->hide();
    if (m_pChartsFrame && m_pChartsFrame->isVisible()) {
        ShowWindow(m_pChartsFrame, SW_RESTORE);
        ShowWindow(m_pChartsFrame, SW_HIDE);
    }
    m_dlgVariables.hide();
    m_dlgHistory.hide();
}

void CMainFrame::PlaceWindow(QWidget* pWnd, int x, int y, int cx, int cy) {
    if (!pWnd) return;
    if (pWnd->isWindow()) {
        // A tool window of its own: placed over the client area with its
        // title bar and borders inside the rectangle, not above it over the
        // tool bar.
        pWnd->show();
        framework::PlaceWindowFrame(
            pWnd, QRect(GetMDIClient()->viewport()->mapToGlobal(QPoint(x, y)), QSize(cx, cy)));
        pWnd->raise();
        return;
    }
    WINDOWPLACEMENT placement;
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = {x, y, x + cx, y + cy};
    SetWindowPlacement(pWnd, &placement);
    if (auto* frame = dynamic_cast<CFrameWnd*>(pWnd)) frame->ActivateFrame(SW_SHOWNORMAL);
}

void CMainFrame::ToggleToolWindow(QWidget* pWnd) {
    if (pWnd->isVisible()) return pWnd->hide();
    pWnd->show();
    // A docked window lies beside the client area already.
    if (!pWnd->isWindow()) return;
    // Where its frame already lies inside the area, it stays.
    const QWidget* client = GetMDIClient()->viewport();
    const QRect area(client->mapToGlobal(QPoint(0, 0)), client->size());
    const QRect frame = WindowFrameRect(pWnd);
    const QPoint inside(
        std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width())),
        std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height())));
    if (inside != frame.topLeft()) pWnd->move(pWnd->pos() + inside - frame.topLeft());
    pWnd->raise();
}

void CMainFrame::MoveToolWindowsWithClient(const QPoint& delta) {
    const QWidget* client = GetMDIClient()->viewport();
    // Where the area lay before it moved.
    const QRect area(client->mapToGlobal(QPoint(0, 0)) - delta, client->size());
    for (QWidget* window : {static_cast<QWidget*>(&m_dlgHistory), static_cast<QWidget*>(&m_dlgVariables),
                            static_cast<QWidget*>(m_pWorkspace)})
        if (window && window->isVisible() && window->isWindow() && area.intersects(window->geometry()))
            window->move(window->pos() + delta);
}

void CMainFrame::HideToolWindowsOverChart() {
    if (!m_pChartsView) return;
    // Measured where the chart has just taken its place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect chart = m_pChartsView->ShownContentsRect();
    for (QWidget* window : {static_cast<QWidget*>(&m_dlgHistory), static_cast<QWidget*>(&m_dlgVariables)})
        if (window->isVisible() && chart.intersects(WindowFrameRect(window))) window->hide();
}

int CMainFrame::PlaceWorkspace() {
    m_pWorkspace->GetSheet()->setCurrentIndex(kCommandPage);
    // The workspace is never narrower than its command names need in the
    // program's language; that least width goes up through the layouts'
    // posted requests, delivered here so that the windows are placed
    // beside the workspace as wide as it is.
    m_pWorkspace->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int width = std::max(kWorkspaceWidth, m_pWorkspace->minimumSizeHint().width());
    if (m_pWorkspace->isFloating()) {
        PlaceWindow(m_pWorkspace, 0, 0, width, ClientRoom(GetMDIClient()).height());
        return width;
    }
    resizeDocks({m_pWorkspace}, {width}, Qt::Horizontal);
    // The client area takes its new size now, so that it is measured right.
    layout()->activate();
    return 0;
}

void CMainFrame::ApplyProjectScreen() {
    if (!m_pProgramFrame && !m_pParametersFrame) return;
    m_nScreenPos = SCREEN_PROJECT;
    HideAllWindows();
    const int left = PlaceWorkspace();
    const QSize client = ClientRoom(GetMDIClient());
    const int w = client.width() - left;
    const int h = client.height();
    // The cam list and the history take the widths their columns need as
    // they are shown: they are measured shown, where they stood, before they
    // take their places.
    if (m_pCamFrame) ShowWindow(m_pCamFrame, SW_SHOWNORMAL);
    m_dlgHistory.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The cam list and the history take a quarter each, or what they need
    // (a small screen) from the program window's half while that keeps a
    // quarter; in a client area too small for that, their quarters.
    int cam = std::max(w / 4, NeededWidth(m_pCamFrame));
    int history = std::max(w / 4, NeededWidth(&m_dlgHistory));
    int program = w / 2 - (cam - w / 4) - (history - w / 4);
    if (program < w / 4) {
        cam = history = w / 4;
        program = w / 2;
    }
    PlaceWindow(m_pProgramFrame, left, 0, program, h / 2);
    PlaceWindow(m_pParametersFrame, left, h / 2, w, h / 2);
    PlaceWindow(m_pCamFrame, left + program, 0, cam, h / 2);
    PlaceWindow(&m_dlgHistory, left + program + cam, 0, history, h / 2);
}

int CMainFrame::NeededWidth(QWidget* pWnd) const {
    if (!pWnd) return 0;
    if (pWnd->isWindow()) {
        const QMargins frame = WindowFrameMargins(pWnd);
        return std::max(pWnd->minimumSizeHint().width(), TitleBarWidth(pWnd->windowTitle())) + frame.left() +
               frame.right();
    }
    // An MDI child in its window in the client area, which draws the title.
    const QWidget* window = qobject_cast<QMdiSubWindow*>(pWnd->parentWidget());
    const int least = window ? window->minimumSizeHint().width() : pWnd->minimumSizeHint().width();
    return std::max(least, TitleBarWidth(pWnd->windowTitle()));
}

void CMainFrame::ApplyEditScreen() {
    if (!m_pProgramFrame) return;
    m_nScreenPos = SCREEN_EDIT;
    HideAllWindows();
    const int left = PlaceWorkspace();
    const QSize client = ClientRoom(GetMDIClient());
    PlaceWindow(m_pProgramFrame, left, 0, client.width() - left, client.height());
}

void CMainFrame::ApplyUserScreen() {
    if (m_screenLayout.empty()) return ApplyDefaultScreen();
    m_nScreenPos = SCREEN_USER;
    for (const UserScreenEntry& entry : m_screenLayout)
        if (entry.window) SetWindowPlacement(entry.window, &entry.placement);
    // The chart window ends on top.
    for (CFrameWnd* frame :
         {static_cast<CFrameWnd*>(m_pProgramFrame), static_cast<CFrameWnd*>(m_pParametersFrame),
          static_cast<CFrameWnd*>(m_pCamFrame), static_cast<CFrameWnd*>(m_pChartsFrame)})
        if (frame && frame->isVisible()) frame->ActivateFrame(SW_SHOWNORMAL);
}
