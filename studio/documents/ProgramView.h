#pragma once

// The program editor's view: the line under its cursor is where program
// lines go in. The editor itself comes with the document editors.

#include "framework/doc/View.h"

class CProgramDoc;

class CProgramView : public CView {
public:
    CProgramDoc* GetProgramDoc() const;
    // The line under the cursor, from 0; it may be the line after the last.
    int GetCurrentLine() const { return m_nCurrentLine; }
    // Moves the cursor to the line.
    bool SelectLine(int nLine, int nFlag);

private:
    int m_nCurrentLine = 0;
};
