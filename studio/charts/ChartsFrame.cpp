#include "studio/charts/ChartsFrame.h"

#include "studio/app/MainFrame.h"

CChartsFrame::CChartsFrame() : CKeptChildFrame("Chart") {}

CChartsFrame::~CChartsFrame() {
    CMainFrame* frame = GetMainFrame();
    if (frame && frame->m_pChartsFrame == this) frame->m_pChartsFrame = nullptr;
}

bool CChartsFrame::OnCreate() {
    if (!CKeptChildFrame::OnCreate()) return false;
    if (CMainFrame* frame = GetMainFrame()) frame->m_pChartsFrame = this;
    return true;
}
