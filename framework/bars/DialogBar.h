#pragma once

// A bar that holds a dialog template's controls, by control id, docked at a
// side of its frame like a tool bar:
//
//     CResourceTable::RegisterDialogTemplate(IDD_STATUSBAR, [](QWidget* dialog) {
//         auto* text = new QLabel(dialog);
//         CWnd::SetDlgCtrlID(text, IDC_BARTEXT);
//         ...
//     });
//     m_wndAlarmBar.Create(this, IDD_STATUSBAR, CBRS_TOP, IDD_STATUSBAR);
//     m_wndAlarmBar.GetDlgItem(IDC_BARTEXT);
//
// Its controls follow the update handlers of their ids (enabled, checked,
// text); controls without one stay as they are. The bar is handed to the
// translation hook when it has been made.
//
// GUI thread only.

#include <QToolBar>

#include "framework/bars/ControlBar.h"

class CDialogBar : public QToolBar, public CControlBar {
public:
    CDialogBar();
    ~CDialogBar() override;

    // nStyle: alignment (CBRS_TOP ...), the bar is visible. False when the
    // program has no such dialog template.
    bool Create(CFrameWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);

    // The widget that holds the template's controls.
    QWidget* GetDialog() const { return m_pDialog; }

    void OnUpdateCmdUI(CFrameWnd* pTarget, bool bDisableIfNoHndler) override;

private:
    QWidget* m_pDialog = nullptr;
};
