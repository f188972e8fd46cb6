#pragma once

// The chart window: the chart view under its own tool bar (tool bar 140).
// The main frame keeps it as m_pChartsFrame; closing it only hides it. Its
// chart file, zoom and print commands go to the active chart view.
//
// GUI thread only.

#include "framework/bars/ToolBar.h"
#include "studio/app/KeptChildFrame.h"

class CCmdUI;
class CChartsView;

class CChartsFrame : public CKeptChildFrame {
public:
    CChartsFrame();
    ~CChartsFrame() override;

    bool OnCreate() override;

    void OnOpenChart();
    void OnSaveChart();
    void OnPrintChart();
    void OnUpdatePrintChart(CCmdUI* pCmdUI);
    void OnZoomOut();
    void OnZoomReset();
    void OnUpdateZoomed(CCmdUI* pCmdUI);

    CToolBar m_wndToolBar;

private:
    CChartsView* ActiveChartsView() const;
};
