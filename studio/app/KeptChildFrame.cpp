/*
 * Tags the window only once the base creation succeeds; closing hides it, so it can be shown
 * again.
 */
#include "studio/app/KeptChildFrame.h"

#include "framework/frame/WindowPlacement.h"

CKeptChildFrame::CKeptChildFrame(const QString& tag) : m_strTag(tag) {}

bool CKeptChildFrame::OnCreate() {
    if (!CMDIChildWnd::OnCreate()) return false;
    SetWindowTag(m_strTag);
    return true;
}

void CKeptChildFrame::OnClose() {
    ActivateFrame(SW_HIDE);
}
