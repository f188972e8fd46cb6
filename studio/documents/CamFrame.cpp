/*
 * Makes the cam list window known to the main frame once created, and withdraws it on destruction
 * if still the one registered.
 */
#include "studio/documents/CamFrame.h"

#include "studio/app/MainFrame.h"

CCamFrame::CCamFrame() : CKeptChildFrame("Cam") {}

CCamFrame::~CCamFrame() {
    CMainFrame* frame = GetMainFrame();
    if (frame && frame->m_pCamFrame == this) frame->m_pCamFrame = nullptr;
}

bool CCamFrame::OnCreate() {
    if (!CKeptChildFrame::OnCreate()) return false;
    if (CMainFrame* frame = GetMainFrame()) frame->m_pCamFrame = this;
    return true;
}
