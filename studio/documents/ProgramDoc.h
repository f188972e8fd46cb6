#pragma once

// The motion program of the project: a list of program lines. Until the
// program editor reads and writes its [Program] section, the section is
// kept as the project file had it and written back unchanged.

#include <vector>

#include "framework/doc/Document.h"
#include "studio/catalog/ProgramLine.h"
#include "studio/documents/KeptSections.h"

class CProgramDoc : public CDocument {
public:
    bool OnOpenDocument(const QString& path) override;
    // Writes the [Program] section into `path`; false when the write failed.
    bool OnSaveDocument(const QString& path) override;

    std::vector<CProgramLine> m_lines;

private:
    CKeptSections m_kept;
};
