#include "studio/documents/ProgramDoc.h"

#include "platform/text/Text.h"

bool CProgramDoc::OnOpenDocument(const QString& path) {
    if (!CDocument::OnOpenDocument(path)) return false;
    m_kept.Read(path,
                [](const std::string& name) { return platform::text::equalsNoCase(name, "Program"); });
    return true;
}

bool CProgramDoc::OnSaveDocument(const QString& path) {
    return m_kept.Write(path);
}
