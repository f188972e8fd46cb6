#include "studio/documents/ProgramView.h"

#include "studio/documents/ProgramDoc.h"

CProgramDoc* CProgramView::GetProgramDoc() const {
    return dynamic_cast<CProgramDoc*>(GetDocument());
}

bool CProgramView::SelectLine(int nLine, int) {
    m_nCurrentLine = nLine;
    return true;
}
