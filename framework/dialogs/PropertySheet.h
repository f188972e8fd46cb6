#pragma once

// A property sheet: in wizard mode (the default) one page at a time above a
// row of wizard buttons (Back, Next, Finish, Cancel); in tab mode the pages
// behind a row of tabs above OK and Cancel. It runs modally like any dialog
// (DoModal through the modal-loop service). DoModal returns ID_WIZFINISH
// when the user finished a wizard, IDOK for OK in tab mode, and IDCANCEL
// when it was cancelled.
//
//     class CMyWizard : public CPropertySheet {
//     public:
//         CMyWizard() : CPropertySheet("My wizard") { AddPage(&m_first); AddPage(&m_second); }
//         CFirstPage m_first;     // pages are members, never owned by the sheet
//         CSecondPage m_second;
//     };
//
// Moving between pages (by a button or SetActivePage) first asks the
// active page's OnKillActive, which may refuse; the new page is created on
// its first showing and then gets OnSetActive (a page that refuses it is
// passed over, in the direction of the move). PropertyPage.h tells what the
// buttons ask of the active page.
//
// The buttons carry the control ids ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH,
// IDOK and IDCANCEL, so a page can reach them with GetSheet()->GetDlgItem(id).
// A wizard's pages set which buttons can be pressed with SetWizardButtons.
//
// Inside another window (CreateChild): the sheet is a child window of a
// dialog in tab mode, without buttons; the dialog's own buttons end it, and
// Escape and Enter in a page reach the dialog. The tab order runs from the
// dialog's controls into the active page. Pages still get OnSetActive and
// OnKillActive as they are chosen; SetActivePage on each page in turn makes
// them all at once.
//
// Tab mode: choosing a tab leaves the active page (it may refuse) as the
// wizard buttons do. OK first leaves the active page the same way, then
// every page that has been shown gets OnOK, and the sheet ends; Cancel asks
// the active page's OnQueryCancel, then every page that has been shown gets
// OnCancel.
//
// GUI thread only.

#include <vector>

#include "framework/dialogs/Dialog.h"

class CPropertyPage;
class QKeyEvent;
class QPushButton;
class QStackedWidget;
class QTabBar;

// SetWizardButtons: the buttons that can be pressed.
constexpr DWORD PSWIZB_BACK = 0x1;
constexpr DWORD PSWIZB_NEXT = 0x2;
constexpr DWORD PSWIZB_FINISH = 0x4;
constexpr DWORD PSWIZB_DISABLEDFINISH = 0x8;  // Finish shown but not enabled

// PressButton.
constexpr int PSBTN_BACK = 0;
constexpr int PSBTN_NEXT = 1;
constexpr int PSBTN_FINISH = 2;
constexpr int PSBTN_OK = 3;
constexpr int PSBTN_CANCEL = 5;

class CPropertySheet : public CDialog {
    Q_OBJECT

public:
    enum class Style { Wizard, Tabs };

    // The sheet shows page `iSelectPage` first.
    explicit CPropertySheet(const QString& caption = QString(), QWidget* pParentWnd = nullptr,
                            UINT iSelectPage = 0, Style style = Style::Wizard);
    ~CPropertySheet() override;

    // Adds a page after the others; the page is not owned.
    void AddPage(CPropertyPage* pPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(const CPropertyPage* pPage) const;  // -1 when not added
    // -1 before the sheet has shown a page.
    int GetActiveIndex() const { return m_nActive; }
    CPropertyPage* GetActivePage() const;
    // Leaves the active page (it may refuse) and shows page nPage; false
    // when nothing changed.
    bool SetActivePage(int nPage);
    bool SetActivePage(CPropertyPage* pPage);

    // PSWIZB_ flags of the buttons that can be pressed now.
    void SetWizardButtons(DWORD dwFlags);
    // Finish carries this text and is the one button beside Cancel (Back
    // and Next go away).
    void SetFinishText(const QString& text);
    // What pressing the button does, as when the user presses it; a
    // disabled or hidden button does nothing. False when nothing happened.
    bool PressButton(int nButton);

    // Makes the sheet a child window of pParentWnd (tab mode only) and
    // shows its first page.
    bool CreateChild(QWidget* pParentWnd);
    bool IsChild() const { return m_bChild; }

    // Shows the first page.
    bool OnInitDialog() override;
    // Cancel, Escape and the close box: the active page may refuse.
    void OnCancel() override;
    // OK of tab mode.
    void OnOK() override;

protected:
    // Inside a dialog, Escape and Enter are the dialog's.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* Button(int nButton) const;
    // Leaves the active page and shows nPage, or the next page in the
    // direction nStep that accepts its activation.
    bool MoveTo(int nPage, int nStep);
    bool Activate(int nPage, int nStep);
    int IndexOfTemplate(UINT nIDTemplate) const;
    void Next();
    void Back();
    void Finish();
    // Shows the active page's tab.
    void SyncTab();

    std::vector<CPropertyPage*> m_pages;
    Style m_style;
    QTabBar* m_pTabs = nullptr;
    QStackedWidget* m_pStack;
    QPushButton* m_pOK;
    QPushButton* m_pBack;
    QPushButton* m_pNext;
    QPushButton* m_pFinish;
    QPushButton* m_pCancel;
    QWidget* m_pLine;
    bool m_bChild = false;
    int m_nStartPage;
    int m_nActive = -1;
};
