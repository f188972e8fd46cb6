#pragma once

// A frame's status bar: a row of panes, each known by an indicator id.
// The pane of ID_SEPARATOR (the first, as a rule) is the prompt pane: it
// stretches and shows the frame's prompts. Every other pane starts with its
// id's string resource, translated, as its text, and follows the update
// handler of its id: Enable(false) blanks it, SetText sets its text.
//
//     static const UINT indicators[] = {ID_SEPARATOR, 152, ID_INDICATOR_CAPS};
//     m_wndStatusBar.Create(this);
//     m_wndStatusBar.SetIndicators(indicators, 3);
//     m_wndStatusBar.SetPaneInfo(1, 152, SBPS_NORMAL, 85);
//
// GUI thread only.

#include <QStatusBar>
#include <vector>

#include "framework/bars/ControlBar.h"

class QIcon;

// Pane styles.
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;

class CStatusBar : public QStatusBar, public CControlBar {
public:
    CStatusBar();
    ~CStatusBar() override;

    bool Create(CFrameWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id; false when an id other than ID_SEPARATOR has no
    // string resource (its pane is made all the same, empty).
    bool SetIndicators(const UINT* lpIDArray, int nIDCount);

    int GetCount() const;
    // The pane's index, or -1.
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;

    // cxWidth: the width of the pane's text area in pixels; a longer text
    // widens the pane while it is shown.
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    // False for an index that is not a pane.
    bool SetPaneText(int nIndex, const QString& text, bool bUpdate = true);
    QString GetPaneText(int nIndex) const;
    // A null icon takes the pane's icon away. The same icon again (the same
    // QIcon, not a new one with the same picture) leaves the pane as it is,
    // as does the same text: update handlers set both on every idle turn.
    void SetPaneIcon(int nIndex, const QIcon& icon);
    QIcon GetPaneIcon(int nIndex) const;

    // The panes' update handlers; panes without one stay as they are.
    void OnUpdateCmdUI(CFrameWnd* pTarget, bool bDisableIfNoHndler) override;

private:
    struct Pane;
    Pane* PaneAt(int nIndex) const;
    void ShowPane(Pane& pane);
    void LayOutPanes();

    std::vector<Pane> m_panes;
};
