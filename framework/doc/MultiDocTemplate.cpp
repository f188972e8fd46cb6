/*
 * Keeps a list that owns the open documents and gives each a frame of its own. OpenDocumentFile
 * lists the new document before making its frame, so its failure paths end in RemoveDocument,
 * which deletes the document by erasing its entry. Closing goes through OnCloseDocument, which
 * calls back into RemoveDocument.
 */
#include "framework/doc/MultiDocTemplate.h"

#include <algorithm>

#include "framework/doc/Document.h"
#include "framework/frame/FrameWnd.h"
#include "framework/resource/Translation.h"

CMultiDocTemplate::~CMultiDocTemplate() {
    CloseAllDocuments();
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const QString& path, bool bMakeVisible) {
    m_docList.push_back(CreateNewDocument());
    // This pointer stays good when the vector grows, since only the unique_ptrs move.
    CDocument* document = m_docList.back().get();
    CFrameWnd* frame = CreateNewFrame(document);
    if (!frame) {
        RemoveDocument(document);
        return nullptr;
    }
    if (path.isEmpty()) {
        // Titled before OnNewDocument, so an override can set another title.
        SetDefaultTitle(document);
        if (!document->OnNewDocument()) {
            Discard(document, frame);
            return nullptr;
        }
    } else {
        if (!document->OnOpenDocument(path)) {
            Discard(document, frame);
            return nullptr;
        }
        document->SetPathName(path);
    }
    frame->InitialUpdateFrame(document, bMakeVisible);
    return document;
}

void CMultiDocTemplate::Discard(CDocument* pDocument, CFrameWnd* pFrame) {
    // The frame may be freed only later, after the document; ~CDocument clears the pointers of
    // views still attached.
    pFrame->DestroyWindow();
    RemoveDocument(pDocument);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    const QString name = GetDocString(docName);
    // The count never goes back: after "Chart1" is closed the next document is "Chart2".
    pDocument->SetTitle(name.isEmpty() ? AfxTranslate("Untitled")
                                       : name + QString::number(++m_nUntitledCount));
}

void CMultiDocTemplate::CloseAllDocuments(bool) {
    // Closing a document takes it out of the list.
    std::vector<CDocument*> documents;
    for (const auto& document : m_docList) documents.push_back(document.get());
    for (CDocument* document : documents) document->OnCloseDocument();
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const {
    return m_docList.empty() ? 0 : 1;
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const {
    // Positions are the index plus one, because 0 means the end: with two documents rPos runs 1,
    // 2, 0. It must not be 0 on entry.
    CDocument* document = m_docList[rPos - 1].get();
    rPos = rPos < m_docList.size() ? rPos + 1 : 0;
    return document;
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
    auto it =
        std::find_if(m_docList.begin(), m_docList.end(),
                     [pDoc](const std::unique_ptr<CDocument>& document) { return document.get() == pDoc; });
    if (it != m_docList.end()) m_docList.erase(it);
}
