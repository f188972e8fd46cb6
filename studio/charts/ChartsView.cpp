#include "studio/charts/ChartsView.h"

#include "studio/app/MainFrame.h"

CChartsView::CChartsView() {
    if (CMainFrame* frame = GetMainFrame()) frame->m_pChartsView = this;
}

CChartsView::~CChartsView() {
    CMainFrame* frame = GetMainFrame();
    if (frame && frame->m_pChartsView == this) frame->m_pChartsView = nullptr;
}
