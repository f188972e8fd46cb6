#include "studio/documents/ParametersFrame.h"

#include "studio/app/MainFrame.h"

CParametersFrame::CParametersFrame() : CKeptChildFrame("PAR") {}

CParametersFrame::~CParametersFrame() {
    CMainFrame* frame = GetMainFrame();
    if (frame && frame->m_pParametersFrame == this) frame->m_pParametersFrame = nullptr;
}

bool CParametersFrame::OnCreate() {
    if (!CKeptChildFrame::OnCreate()) return false;
    if (CMainFrame* frame = GetMainFrame()) frame->m_pParametersFrame = this;
    return true;
}
