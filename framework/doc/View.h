#pragma once

// A view of a document inside a frame. It handles commands before its
// document does, and prints through the print dialog (ID_FILE_PRINT),
// drawing its pages in OnPrint.
//
// GUI thread only.

#include <QWidget>

#include "framework/command/CmdTarget.h"
#include "framework/window/Wnd.h"

class CDocument;
class CFrameWnd;
class QPrinter;

class CView : public QWidget, public CWnd, public CCmdTarget {
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;

    // Once, when the document is first shown; calls OnUpdate.
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, void* pHint);

    // This view, then its document.
    bool OnCmdMsg(UINT nID, CmdCode nCode, CCmdUI* pCmdUI) override;

    void OnFilePrint();
    virtual void OnPrint(QPrinter& printer);

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};
