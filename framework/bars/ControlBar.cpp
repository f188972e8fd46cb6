/*
 * Ties a bar to its frame and turns its dock style into QToolBar settings. CreateBar joins the
 * frame through AddControlBar, and the destructor leaves it through RemoveControlBar while
 * m_pDockSite is set. The same pointer limits the sides a bar may dock at and is what its
 * visibility is measured against.
 */
#include "framework/bars/ControlBar.h"

#include <QToolBar>

#include "framework/frame/FrameWnd.h"

namespace {

Qt::ToolBarAreas DockAreas(DWORD dwDockStyle) {
    Qt::ToolBarAreas areas;
    if (dwDockStyle & CBRS_ALIGN_LEFT) areas |= Qt::LeftToolBarArea;
    if (dwDockStyle & CBRS_ALIGN_TOP) areas |= Qt::TopToolBarArea;
    if (dwDockStyle & CBRS_ALIGN_RIGHT) areas |= Qt::RightToolBarArea;
    if (dwDockStyle & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomToolBarArea;
    return areas;
}

}  // namespace

CControlBar::CControlBar(QWidget* self) : CWnd(self) {}

CControlBar::~CControlBar() {
    if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
}

UINT CControlBar::GetBarID() const {
    return static_cast<UINT>(GetDlgCtrlID(GetWidget()));
}

void CControlBar::EnableDocking(DWORD dwDockStyle) {
    // The mask drops the border bits: CBRS_TOP is 0x2800 and leaves 0x2000.
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
    if (auto* toolBar = qobject_cast<QToolBar*>(GetWidget())) {
        // Without a frame only the bar's own style counts; with one, a side needs both bits.
        const DWORD frameStyle = m_pDockSite ? m_pDockSite->GetDockStyle() : CBRS_ALIGN_ANY;
        const Qt::ToolBarAreas areas = DockAreas(m_dwDockStyle & frameStyle);
        toolBar->setAllowedAreas(areas);
        toolBar->setMovable(areas != Qt::ToolBarAreas());
    }
}

bool CControlBar::IsVisible() const {
    QWidget* bar = GetWidget();
    return m_pDockSite ? bar->isVisibleTo(m_pDockSite) : !bar->isHidden();
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, bool) {}

void CControlBar::CreateBar(CFrameWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    m_dwStyle = dwStyle;
    SetDlgCtrlID(GetWidget(), static_cast<int>(nID));
    pParentWnd->AddControlBar(this);
    if (!(dwStyle & WS_VISIBLE)) GetWidget()->hide();
}
