#pragma once

// The motion program of the project: a list of program lines, read from and
// written to the project file's [Program] section (ProgramSection.h). The
// program view shows and edits the list; the catalog's commands insert
// lines into it, and the main frame downloads it and uploads the drive's
// program into it.

#include <memory>

#include "framework/doc/Document.h"
#include "studio/catalog/ProgramLine.h"

class CProgramDoc : public CDocument {
public:
    CProgramDoc();

    // Reads [Program] key by key from "1" on, up to the first key that is
    // missing or empty; lines whose command the catalog lacks are dropped.
    bool OnOpenDocument(const QString& path) override;
    // Writes [Program] whole into `path`; false when the write failed.
    bool OnSaveDocument(const QString& path) override;
    void DeleteContents() override;

    // The program, created with the document and cleared with it.
    std::unique_ptr<ProgramLines> m_pProgram;
};
