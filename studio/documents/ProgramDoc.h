#pragma once

// The motion program of the project (its [Program] section): a list of
// program lines. The program editor comes with the document editors.

#include <vector>

#include "framework/doc/Document.h"
#include "studio/catalog/ProgramLine.h"

class CProgramDoc : public CDocument {
public:
    std::vector<CProgramLine> m_lines;
};
