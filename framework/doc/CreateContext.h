#pragma once

// What a frame needs to make its client area: the document its views show
// and how to make the template's view. A frame whose client area holds more
// than one view (panes) makes the others itself.

#include <functional>

class CDocTemplate;
class CDocument;
class CView;

struct CCreateContext {
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    std::function<CView*()> m_pNewViewClass;  // makes a new view
};
