#pragma once

// A page of a property sheet in wizard mode (PropertySheet.h). The derived
// class builds its controls in its constructor, like a dialog; the sheet
// creates the page's window the first time the page is shown, which runs
// OnInitDialog once, then the translation hook. Each time the page becomes
// the active one the sheet calls OnSetActive; before it leaves the page it
// calls OnKillActive. The wizard buttons ask the active page first:
//
//   Next    OnWizardNext:   0 the page after it, -1 stay, otherwise the page
//                           with that template id; then OnKillActive (the
//                           data exchange), which may refuse.
//   Back    OnWizardBack:   the same toward the page before it.
//   Finish  OnWizardFinish: true ends the sheet with ID_WIZFINISH; there is
//                           no data exchange.
//   Cancel  OnQueryCancel:  true ends the sheet with IDCANCEL.
//
// A page's caption (its window title) is its tab's text in tab mode.
//
// GUI thread only.

#include <QWidget>

#include "framework/window/Wnd.h"

class CPropertySheet;

class CPropertyPage : public QWidget, public CWnd {
    Q_OBJECT

public:
    explicit CPropertyPage(UINT nIDTemplate);
    ~CPropertyPage() override;

    UINT GetTemplateId() const { return m_nIDTemplate; }
    // The sheet the page was added to; null before.
    CPropertySheet* GetSheet() const { return m_pSheet; }
    // Whether the page's window exists (it has been shown once).
    bool IsCreated() const { return m_bCreated; }

    // Once, when the page is first shown: the members go into the controls.
    virtual bool OnInitDialog();
    // The page becomes active; false makes the sheet pass over it. After
    // the first time the members go into the controls again.
    virtual bool OnSetActive();
    // The page is about to be left: the controls' values are taken back and
    // checked (UpdateData(true)); false keeps the page.
    virtual bool OnKillActive();
    virtual LRESULT OnWizardNext();
    virtual LRESULT OnWizardBack();
    virtual bool OnWizardFinish();
    virtual bool OnQueryCancel();
    // Tab mode: the sheet ends with OK or Cancel and the page has been shown.
    virtual void OnOK();
    virtual void OnCancel();

private:
    friend class CPropertySheet;
    // Runs OnInitDialog and the translation hook, once.
    void CreatePage();

    UINT m_nIDTemplate;
    CPropertySheet* m_pSheet = nullptr;
    bool m_bCreated = false;
    bool m_bFirstSetActive = true;
};
