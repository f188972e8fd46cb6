#include "studio/documents/CamDoc.h"

#include "platform/text/Text.h"

bool CCamDoc::OnOpenDocument(const QString& path) {
    if (!CDocument::OnOpenDocument(path)) return false;
    m_kept.Read(path, [](const std::string& name) {
        return platform::text::equalsNoCase(name, "ECAM") ||
               platform::text::startsWithNoCase(name, "Profile_");
    });
    return true;
}

bool CCamDoc::OnSaveDocument(const QString& path) {
    return m_kept.Write(path);
}
