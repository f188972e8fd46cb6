/*
 * Builds documents and frames from the three factories and lets the single-document template drive
 * them. OpenDocumentFile makes the document and its frame on first use and reuses both afterwards,
 * running the document's new or open step before a new frame is initialised. The template owns the
 * document through a unique_ptr but only watches the frame through a QPointer, because a frame can
 * be destroyed on its own.
 */
#include "framework/doc/DocTemplate.h"

#include "framework/app/WinApp.h"
#include "framework/doc/CreateContext.h"
#include "framework/doc/Document.h"
#include "framework/doc/View.h"
#include "framework/frame/FrameWnd.h"
#include "framework/resource/StringTable.h"
#include "framework/resource/Translation.h"

CDocTemplate::CDocTemplate(UINT nIDResource, const QString& docStrings, DocumentFactory makeDocument,
                           FrameFactory makeFrame, ViewFactory makeView)
    : m_nIDResource(nIDResource),
      m_docStrings((docStrings.isNull() ? AfxLoadString(nIDResource) : docStrings).split('\n')),
      m_makeDocument(std::move(makeDocument)),
      m_makeFrame(std::move(makeFrame)),
      m_makeView(std::move(makeView)) {}

CDocTemplate::~CDocTemplate() = default;

// A document string with fewer parts than the index asks for gives a null QString, which callers
// test with isEmpty.
QString CDocTemplate::GetDocString(DocStringIndex index) const {
    return index < m_docStrings.size() ? m_docStrings[index] : QString();
}

QString CDocTemplate::GetFileFilter() const {
    QString filter;
    const QString ext = GetDocString(filterExt);
    // "Debug Files (*.txt)" and ".txt" give "Debug Files (*.txt)|*.txt|" ahead of the entry for
    // all files; if either part is missing, only that entry remains.
    if (!GetDocString(filterName).isEmpty() && !ext.isEmpty())
        filter = GetDocString(filterName) + "|*" + ext + "|";
    return filter + AfxTranslate("All Files (*.*)") + "|*.*||";
}

QString CDocTemplate::GetDefaultExt() const {
    QString ext = GetDocString(filterExt);
    if (ext.startsWith('.')) ext.remove(0, 1);
    return ext;
}

std::unique_ptr<CDocument> CDocTemplate::CreateNewDocument() {
    std::unique_ptr<CDocument> doc = m_makeDocument();
    doc->m_pDocTemplate = this;
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc) {
    CCreateContext context;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewDocTemplate = this;
    context.m_pNewViewClass = m_makeView;
    CFrameWnd* frame = m_makeFrame();
    if (!frame->LoadFrame(m_nIDResource, nullptr, &context)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

bool CDocTemplate::SaveAllModified() {
    // GetNextDoc moves pos on and sets it to 0 after the last document. A cancel ends the loop at
    // once; documents saved before it stay saved.
    for (POSITION pos = GetFirstDocPosition(); pos;)
        if (!GetNextDoc(pos)->SaveModified()) return false;
    return true;
}

CSingleDocTemplate::~CSingleDocTemplate() {
    CloseAllDocuments();
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const QString& path, bool bMakeVisible) {
    bool created = false;
    if (m_pDocument) {
        // The document is about to be reused, so its unsaved changes are asked about before the
        // next step replaces them.
        if (!m_pDocument->SaveModified()) return nullptr;
    } else {
        m_pDocument = CreateNewDocument();
        m_pFrame = CreateNewFrame(m_pDocument.get());
        if (!m_pFrame) {
            m_pDocument.reset();
            return nullptr;
        }
        created = true;
    }

    if (path.isEmpty()) {
        if (!m_pDocument->OnNewDocument()) return nullptr;
        m_pDocument->SetTitle(GetDocString(docName).isEmpty() ? AfxTranslate("Untitled")
                                                              : GetDocString(docName));
    } else {
        if (!m_pDocument->OnOpenDocument(path)) return nullptr;
        m_pDocument->SetPathName(path);
    }

    CWinApp* app = AfxGetApp();
    if (created && app && !app->m_pMainWnd) app->m_pMainWnd = m_pFrame.data();
    // A reused frame is not initialised again, so OnInitialUpdate does not run for a second file.
    if (created) m_pFrame->InitialUpdateFrame(m_pDocument.get(), bMakeVisible);
    return m_pDocument.get();
}

// The destructor comes here too. If the frame is already gone the QPointer is null, and deleting
// null does nothing.
void CSingleDocTemplate::CloseAllDocuments(bool) {
    // The frame goes first: its view leaves the document on the way.
    delete m_pFrame.data();
    m_pDocument.reset();
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
    return m_pDocument ? 1 : 0;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
    rPos = 0;
    return m_pDocument.get();
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    // CDocument::OnCloseDocument ends in this call, so the reset destroys the document that is
    // calling.
    if (pDoc == m_pDocument.get()) m_pDocument.reset();
}
