#pragma once

// A frame's tool bar: a strip of buttons by command id, each the frame's
// action for that command (the same one its menu items use, so enabling,
// checking and running follow the frame's command routing), with
// separators.
//
//     m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
//                           WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY);
//     m_wndToolBar.LoadToolBar(IDR_MAINFRAME);
//
// With CBRS_TOOLTIPS a button's tool tip is what the frame's OnToolTipText
// gives for its command; with CBRS_FLYBY the frame shows the command's
// prompt while the mouse is over the button, and the idle prompt when it
// leaves the bar.
//
// GUI thread only.

#include <QToolBar>
#include <vector>

#include "framework/bars/ControlBar.h"

// Tool bar control style; buttons are flat here in any case.
constexpr DWORD TBSTYLE_FLAT = 0x0800;

class CToolBar : public QToolBar, public CControlBar {
public:
    CToolBar();
    ~CToolBar() override;

    bool Create(CFrameWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR);
    bool CreateEx(CFrameWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, UINT nID = AFX_IDW_TOOLBAR);
    // Buttons and pictures of the program's tool-bar resource; false when
    // there is none or its picture strip cannot be read.
    bool LoadToolBar(UINT nIDResource);
    // The buttons by command id, ID_SEPARATOR for a separator.
    bool SetButtons(const UINT* lpIDArray, int nIDCount);

    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    // The button's index, or -1.
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<UINT> m_buttons;
};
