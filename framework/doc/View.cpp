/*
 * Ties a widget to its document and frame: commands the view does not handle go to the document,
 * and an update without an override repaints the widget. The document sets m_pDocument in AddView
 * and clears it if it is destroyed first.
 */
#include "framework/doc/View.h"

#include <QPrinter>

#include "framework/app/WinApp.h"
#include "framework/command/CommandIds.h"
#include "framework/doc/Document.h"
#include "framework/frame/FrameWnd.h"
#include "framework/modal/ModalLoop.h"

CView::CView() : QWidget(nullptr), CWnd(this) {
    MapCommand(ID_FILE_PRINT, &CView::OnFilePrint);
}

CView::~CView() {
    // Without this the document would keep a pointer to a destroyed view.
    if (m_pDocument) m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const {
    // The nearest frame: a view in an MDI child belongs to the child.
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget())
        if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) return frame;
    return nullptr;
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, void*) {
    update();
}

bool CView::OnCmdMsg(UINT nID, CmdCode nCode, CCmdUI* pCmdUI) {
    if (HandleOwnCommand(nID, nCode, pCmdUI)) return true;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pCmdUI);
}

void CView::OnFilePrint() {
    CWinApp* app = AfxGetApp();
    // Used when there is no application object to supply its printer.
    QPrinter fallback;
    QPrinter& printer = app ? app->GetPrinter() : fallback;
    if (framework::ModalLoop::printDialog({this, &printer, false}) == IDOK) OnPrint(printer);
}

void CView::OnPrint(QPrinter&) {}
