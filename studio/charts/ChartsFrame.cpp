/*
 * Hosts the chart tool bar and passes the open, save, print and zoom commands on to the active
 * chart view. The constructor maps the commands, OnCreate builds the bar and then enters the frame
 * in the main frame, and the destructor takes it out again. Each handler looks the view up anew;
 * without one a command does nothing, and the print and zoom items are disabled.
 */
#include "studio/charts/ChartsFrame.h"

#include "framework/command/CmdUI.h"
#include "framework/dialogs/FileDialog.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/charts/ChartsResource.h"
#include "studio/charts/ChartsView.h"
#include "studio/support/Translate.h"

CChartsFrame::CChartsFrame() : CKeptChildFrame("Chart") {
    MapCommand(ID_OPEN_CHART, &CChartsFrame::OnOpenChart);
    MapCommand(ID_SAVE_CHART, &CChartsFrame::OnSaveChart);
    MapCommand(ID_PRINT_CHART, &CChartsFrame::OnPrintChart);
    MapCommandUpdate(ID_PRINT_CHART, &CChartsFrame::OnUpdatePrintChart);
    MapCommand(ID_ZOOM_OUT, &CChartsFrame::OnZoomOut);
    MapCommand(ID_ZOOM_RESET, &CChartsFrame::OnZoomReset);
    MapCommandUpdate(ID_ZOOM_OUT, &CChartsFrame::OnUpdateZoomed);
    MapCommandUpdate(ID_ZOOM_RESET, &CChartsFrame::OnUpdateZoomed);
}

CChartsFrame::~CChartsFrame() {
    CMainFrame* frame = GetMainFrame();
    // A frame whose OnCreate failed was not entered by it, so the comparison keeps such a frame
    // from clearing another one's pointer.
    if (frame && frame->m_pChartsFrame == this) frame->m_pChartsFrame = nullptr;
}

bool CChartsFrame::OnCreate() {
    CMainFrame* frame = GetMainFrame();
    if (!frame || !CKeptChildFrame::OnCreate()) return false;
    if (!m_wndToolBar.CreateEx(
            this, TBSTYLE_FLAT,
            WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC) ||
        !m_wndToolBar.LoadToolBar(IDR_CHART_TEMPLATE))
        return false;
    // Set only once every step has succeeded, so a failed creation returns without entering the
    // frame.
    frame->m_pChartsFrame = this;
    return true;
}

CChartsView* CChartsFrame::ActiveChartsView() const {
    // Null both without an active view and when that view is of another type, hence the check in
    // each caller.
    return dynamic_cast<CChartsView*>(GetActiveView());
}

void CChartsFrame::OnOpenChart() {
    CChartsView* view = ActiveChartsView();
    if (!view) return;
    CFileDialog dialog(true, QStringLiteral("dat"), QString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       TranslateString("Chart Files(*.dat)|*.dat||"), this);
    dialog.SetTitle(TranslateString("Open Chart"));
    // A cancelled dialog leaves the chart as it is.
    if (dialog.DoModal() == IDOK) view->ReadChartFile(dialog.GetPathName());
}

void CChartsFrame::OnSaveChart() {
    if (CChartsView* view = ActiveChartsView()) view->OnSaveChart();
}

void CChartsFrame::OnPrintChart() {
    if (CChartsView* view = ActiveChartsView()) view->OnPrintChart();
}

void CChartsFrame::OnUpdatePrintChart(CCmdUI* pCmdUI) {
    CChartsView* view = ActiveChartsView();
    pCmdUI->Enable(view && view->isVisible());
}

void CChartsFrame::OnZoomOut() {
    if (CChartsView* view = ActiveChartsView()) view->ZoomOut();
}

void CChartsFrame::OnZoomReset() {
    if (CChartsView* view = ActiveChartsView()) view->ResetZoom();
}

void CChartsFrame::OnUpdateZoomed(CCmdUI* pCmdUI) {
    CChartsView* view = ActiveChartsView();
    // Serves Zoom Out and Reset Zoom alike: at level 0 both are disabled, at any other level both
    // are enabled.
    pCmdUI->Enable(view && view->m_nZoomLevel != 0);
}
