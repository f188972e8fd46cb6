/*
 * Builds the parameters window from nested splitters and ties its three panes to one document. The
 * client area is made first, then the parameters view fills its grid and hands out its pointers.
 * The main frame holds a plain pointer to this window, set on creation and cleared on destruction.
 */
#include "studio/documents/ParametersFrame.h"

#include <QSplitter>
#include <algorithm>

#include "framework/doc/CreateContext.h"
#include "framework/doc/Document.h"
#include "framework/grid/GridCtrl.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/documents/ParDescription.h"
#include "studio/documents/ParGroup.h"
#include "studio/documents/ParameterValue.h"
#include "studio/documents/ParametersDoc.h"
#include "studio/documents/ParametersView.h"

namespace {

constexpr int kGroupPaneWidth = 100;
constexpr int kDescriptionPaneHeight = 100;
constexpr int kPrintMarginTwips = 1440;

}  // namespace

CParametersFrame::CParametersFrame() : CKeptChildFrame("PAR") {
    MapCommand(ID_PRINT_PARAMETERS, &CParametersFrame::OnPrintParameters);
}

// Clears the main frame's pointer only while it still names this window, so that a successor's
// registration survives.
CParametersFrame::~CParametersFrame() {
    CMainFrame* frame = GetMainFrame();
    if (frame && frame->m_pParametersFrame == this) frame->m_pParametersFrame = nullptr;
}

bool CParametersFrame::OnCreate() {
    if (!CKeptChildFrame::OnCreate()) return false;
    CMainFrame* frame = GetMainFrame();
    if (!frame) return false;
    frame->m_pParametersFrame = this;
    return true;
}

bool CParametersFrame::OnCreateClient(CCreateContext* pContext) {
    if (!pContext || !pContext->m_pCurrentDoc) return false;
    CDocument* document = pContext->m_pCurrentDoc;
    m_wndOuter = new QSplitter(Qt::Horizontal, this);
    m_pGroupPane = new CParGroup;
    document->AddView(m_pGroupPane);
    // Has to be set before the parameters view's OnCreate below, which uses m_pGroupView to give
    // the group list its pointer to the view.
    if (auto* parameters = dynamic_cast<CParametersDoc*>(document)) parameters->m_pGroupView = m_pGroupPane;
    m_wndOuter->addWidget(m_pGroupPane);

    m_wndInner = new QSplitter(Qt::Vertical, m_wndOuter);
    m_pParametersView = dynamic_cast<CParametersView*>(CreateView(pContext));
    if (!m_pParametersView) return false;
    m_pDescriptionPane = new CParDescription;
    document->AddView(m_pDescriptionPane);
    m_wndInner->addWidget(m_pParametersView);
    m_wndInner->addWidget(m_pDescriptionPane);
    m_wndOuter->addWidget(m_wndInner);

    // Six tenths of the height left after 70 pixels, taken as at least 20: a height of 570 gives
    // 300, a very small window 12.
    const int gridHeight = std::max(height() - 70, 20) * 6 / 10;
    m_wndOuter->setSizes({kGroupPaneWidth, std::max(width() - kGroupPaneWidth, 1)});
    m_wndInner->setSizes({gridHeight, kDescriptionPaneHeight});
    setCentralWidget(m_wndOuter);
    SetActiveView(m_pParametersView);
    // Comes last because it needs the document and the group pane in place; its failure fails the
    // whole client area.
    return m_pParametersView->OnCreate();
}

// The description column is cut to a quarter for the printout and put back afterwards, so a width
// of 400 prints as 100.
void CParametersFrame::OnPrintParameters() {
    if (!m_pParametersView) return;
    CGridCtrl* grid = m_pParametersView->GetGrid();
    const int width = grid->GetColWidth(PARAM_COL_DESCRIPTION);
    grid->SetColWidth(PARAM_COL_DESCRIPTION, width / 4);
    grid->PrintGrid(windowTitle(), true, GRID_PRINT_PORTRAIT, kPrintMarginTwips, kPrintMarginTwips);
    grid->SetColWidth(PARAM_COL_DESCRIPTION, width);
}
