#include "studio/documents/CamDoc.h"

#include "studio/documents/CamSections.h"

bool CCamDoc::OnOpenDocument(const QString& path) {
    if (!CDocument::OnOpenDocument(path)) return false;
    m_kept.Read(path, IsCamSection);
    return true;
}

bool CCamDoc::OnSaveDocument(const QString& path) {
    return m_kept.Write(path);
}
