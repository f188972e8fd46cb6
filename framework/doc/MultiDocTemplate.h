#pragma once

// A template that makes a document with its own child frame and view each
// time: the frame class is an MDI child frame (CMDIChildWnd) that goes into
// the program's main window, a CMDIFrameWnd.
//
//     AddDocTemplate(CMultiDocTemplate::Make<CChartsDoc, CChartsFrame, CChartsView>(IDR_CHART));
//
// A new document is titled with the document name and a count ("Chart1",
// "Chart2"), or "Untitled" when the template has no document name.
//
// GUI thread only.

#include <memory>
#include <vector>

#include "framework/doc/DocTemplate.h"

class CMultiDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    ~CMultiDocTemplate() override;

    template <class Doc, class Frame, class View>
    static std::unique_ptr<CMultiDocTemplate> Make(UINT nIDResource, const QString& docStrings = QString()) {
        return MakeTemplate<CMultiDocTemplate, Doc, Frame, View>(nIDResource, docStrings);
    }

    // Order: the document, its frame with the view, then the document's new
    // or open step; a failed step takes the document and frame away again.
    CDocument* OpenDocumentFile(const QString& path, bool bMakeVisible = true) override;
    void CloseAllDocuments(bool bEndSession = false) override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    void RemoveDocument(CDocument* pDoc) override;

private:
    void SetDefaultTitle(CDocument* pDocument);
    void Discard(CDocument* pDocument, CFrameWnd* pFrame);

    std::vector<std::unique_ptr<CDocument>> m_docList;
    UINT m_nUntitledCount = 0;
};
