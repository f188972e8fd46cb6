#pragma once

// The electronic cam profiles of the project. Until the cam editors read and
// write them, the [ECAM] section and the profiles' [Profile_<n>] sections are
// kept as the project file had them and written back unchanged.

#include "framework/doc/Document.h"
#include "studio/documents/KeptSections.h"

class CCamDoc : public CDocument {
public:
    bool OnOpenDocument(const QString& path) override;
    // Writes the cam sections into `path`; false when a write failed.
    bool OnSaveDocument(const QString& path) override;

private:
    CKeptSections m_kept;
};
