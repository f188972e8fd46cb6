/*
 * Registers the window with the main frame once creation has succeeded, and withdraws it on
 * destruction.
 */
#include "studio/documents/ProgramFrame.h"

#include "studio/app/MainFrame.h"

CProgramFrame::CProgramFrame() : CKeptChildFrame("PROG") {}

CProgramFrame::~CProgramFrame() {
    CMainFrame* frame = GetMainFrame();
    // Another window may have registered since; its entry must stay.
    if (frame && frame->m_pProgramFrame == this) frame->m_pProgramFrame = nullptr;
}

bool CProgramFrame::OnCreate() {
    if (!CKeptChildFrame::OnCreate()) return false;
    if (CMainFrame* frame = GetMainFrame()) frame->m_pProgramFrame = this;
    return true;
}
