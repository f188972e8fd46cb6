/*
 * Carries the document between file, views and template. Opening and saving pass through a
 * CArchive in memory, with Serialize as the hook for a derived class, and success clears the
 * modified flag. The save commands and the question in SaveModified meet in DoSave, which finds a
 * name if needed, writes, then records the path. Views are plain pointers, kept matched with each
 * view's m_pDocument by AddView, RemoveView and both destructors.
 */
#include "framework/doc/Document.h"

#include <QFileInfo>
#include <algorithm>
#include <system_error>

#include "framework/app/WinApp.h"
#include "framework/command/CommandIds.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/doc/Archive.h"
#include "framework/doc/DocTemplate.h"
#include "framework/doc/View.h"
#include "framework/frame/FrameWnd.h"
#include "framework/resource/Translation.h"
#include "platform/files/Files.h"

CDocument::CDocument() {
    MapCommand(ID_FILE_SAVE, &CDocument::OnFileSave);
    MapCommand(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs);
}

CDocument::~CDocument() {
    // A view can outlive its document, and its destructor calls RemoveView on a non-null
    // m_pDocument; clearing it keeps that call from reaching a destroyed object.
    for (CView* view : m_views) view->m_pDocument = nullptr;
}

void CDocument::SetTitle(const QString& title) {
    m_strTitle = title;
    for (CView* view : m_views)
        if (CFrameWnd* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle(true);
}

void CDocument::SetPathName(const QString& path, bool bAddToMRU) {
    m_strPathName = path;
    SetTitle(QFileInfo(path).fileName());
    if (bAddToMRU)
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(path);
}

void CDocument::AddView(CView* pView) {
    m_views.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), pView), m_views.end());
    pView->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint) {
    // The sender is skipped; with a null sender all views are updated.
    for (CView* view : m_views)
        if (view != pSender) view->OnUpdate(pSender, lHint, nullptr);
}

bool CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const QString& path) {
    // Reading comes before DeleteContents, so a file that cannot be read leaves the current
    // contents as they were.
    const auto bytes = platform::files::readFile(path.toStdString());
    if (!bytes) {
        AfxMessageBox(AfxTranslate("Cannot open %1.").arg(path), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    DeleteContents();
    CArchive ar(CArchive::load, *bytes);
    Serialize(ar);
    // Cleared after Serialize, since loading text into a CEditView of this document sets the flag.
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const QString& path) {
    CArchive ar(CArchive::store);
    Serialize(ar);
    std::error_code ec;
    if (!platform::files::writeFileAtomic(path.toStdString(), ar.GetBytes(), ec)) {
        AfxMessageBox(AfxTranslate("Failed to save document %1.").arg(path), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

void CDocument::DeleteContents() {}

void CDocument::OnCloseDocument() {
    // Frames are collected first, each once even if it holds several views, because destroying one
    // may remove views from m_views during the walk.
    std::vector<CFrameWnd*> frames;
    for (CView* view : m_views) {
        CFrameWnd* frame = view->GetParentFrame();
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
    }
    for (CFrameWnd* frame : frames) frame->DestroyWindow();
    DeleteContents();
    // This has to stay last: the template drops its unique_ptr, which deletes this document.
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::Serialize(CArchive&) {}

bool CDocument::SaveModified() {
    if (!IsModified()) return true;
    const QString name = m_strTitle.isEmpty() ? AfxTranslate("Untitled") : m_strTitle;
    switch (
        AfxMessageBox(AfxTranslate("Save changes to %1?").arg(name), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDYES:
            // A document without a file has an empty path, so DoSave asks for a name; cancelling
            // there returns false as well.
            return DoSave(m_strPathName);
        case IDNO:
            return true;
        default:
            return false;
    }
}

bool CDocument::DoSave(const QString& path) {
    QString target = path;
    if (target.isEmpty()) {
        const QString ext = m_pDocTemplate ? m_pDocTemplate->GetDefaultExt() : QString();
        const QString filter = m_pDocTemplate ? m_pDocTemplate->GetFileFilter() : QString();
        CFileDialog dialog(false, ext, m_strTitle, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
        if (dialog.DoModal() != IDOK) return false;
        target = dialog.GetPathName();
    }
    if (!OnSaveDocument(target)) return false;
    // Reached only after a successful write, so a failed Save As keeps the old path and title.
    SetPathName(target);
    return true;
}

void CDocument::OnFileSave() {
    DoSave(m_strPathName);
}

void CDocument::OnFileSaveAs() {
    // The empty path brings up the dialog even when the document already has a file.
    DoSave(QString());
}
