/*
 * Shows a set of pages one at a time, as a wizard or behind tabs, and routes page changes through
 * MoveTo and Activate. MoveTo checks the target and lets the active page refuse to be left;
 * Activate then creates the target, makes it current and asks whether it accepts, walking on in
 * the direction of the step if not. m_nActive ties the parts together: one index serves m_pages,
 * the stack and the tab bar, so their order must stay the same.
 */
#include "framework/dialogs/PropertySheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "framework/dialogs/PropertyPage.h"
#include "framework/resource/Translation.h"

namespace {

QPushButton* MakeButton(CPropertySheet& sheet, QHBoxLayout& row, const char* text, int nID) {
    auto* button = new QPushButton(QString::fromUtf8(text), &sheet);
    // An auto-default button would claim Enter whenever it had the focus; with that off,
    // setDefault alone decides which button Enter presses.
    button->setAutoDefault(false);
    CWnd::SetDlgCtrlID(button, nID);
    row.addWidget(button);
    return button;
}

}  // namespace

CPropertySheet::CPropertySheet(const QString& caption, QWidget* pParentWnd, UINT iSelectPage, Style style)
    : CDialog(0, pParentWnd),
      m_style(style),
      m_pStack(new QStackedWidget(this)),
      m_nStartPage(static_cast<int>(iSelectPage)) {
    setWindowTitle(caption);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_pLine = line;
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_pBack = MakeButton(*this, *row, "< &Back", ID_WIZBACK);
    m_pNext = MakeButton(*this, *row, "&Next >", ID_WIZNEXT);
    m_pFinish = MakeButton(*this, *row, "Finish", ID_WIZFINISH);
    m_pOK = MakeButton(*this, *row, "OK", IDOK);
    row->addSpacing(8);
    m_pCancel = MakeButton(*this, *row, "Cancel", IDCANCEL);
    connect(m_pBack, &QPushButton::clicked, this, [this] { Back(); });
    connect(m_pNext, &QPushButton::clicked, this, [this] { Next(); });
    connect(m_pFinish, &QPushButton::clicked, this, [this] { Finish(); });
    connect(m_pOK, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });

    auto* layout = new QVBoxLayout(this);
    if (m_style == Style::Tabs) {
        m_pTabs = new QTabBar(this);
        connect(m_pTabs, &QTabBar::tabBarClicked, this, [this](int nPage) {
            // A click beside the tabs reports -1, which MoveTo rejects before the active page is
            // asked.
            if (nPage != m_nActive) MoveTo(nPage, 1);
            SyncTab();
        });
        layout->addWidget(m_pTabs);
        for (QPushButton* button : {m_pBack, m_pNext, m_pFinish}) button->hide();
        m_pOK->setDefault(true);
    } else {
        m_pOK->hide();
        m_pNext->setDefault(true);
    }
    layout->addWidget(m_pStack, 1);
    layout->addWidget(line);
    layout->addLayout(row);
    if (m_style == Style::Wizard) SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
}

CPropertySheet::~CPropertySheet() {
    // Pages are not the sheet's: one that outlives it leaves with it.
    while (m_pStack->count() > 0) {
        QWidget* page = m_pStack->widget(0);
        m_pStack->removeWidget(page);
        // removeWidget leaves the page a child of the stack, which would delete it; clearing the
        // parent prevents that. Pages that are members of a derived sheet are destroyed earlier
        // and have left the stack by now.
        page->setParent(nullptr);
    }
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
    m_pStack->addWidget(pPage);
    if (!m_pTabs) return;
    // A tab shows its page's caption through the translation hook, then
    // whatever the page's caption becomes (its own translation included).
    m_pTabs->addTab(AfxTranslate(pPage->windowTitle()));
    pPage->installEventFilter(this);
}

bool CPropertySheet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowTitleChange && m_pTabs)
        if (const int index = GetPageIndex(dynamic_cast<const CPropertyPage*>(watched)); index >= 0)
            m_pTabs->setTabText(index, static_cast<QWidget*>(watched)->windowTitle());
    return CDialog::eventFilter(watched, event);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* pPage) const {
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)] == pPage) return i;
    return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    return GetPage(m_nActive);
}

bool CPropertySheet::SetActivePage(int nPage) {
    return MoveTo(nPage, 1);
}

bool CPropertySheet::SetActivePage(CPropertyPage* pPage) {
    return MoveTo(GetPageIndex(pPage), 1);
}

// Flags replace the previous state, they do not add to it. For example PSWIZB_BACK | PSWIZB_FINISH
// (0x5) enables Back and Finish, disables Next, and so makes Finish the default.
void CPropertySheet::SetWizardButtons(DWORD dwFlags) {
    m_pBack->setEnabled((dwFlags & PSWIZB_BACK) != 0);
    m_pNext->setEnabled((dwFlags & PSWIZB_NEXT) != 0);
    m_pFinish->setEnabled((dwFlags & PSWIZB_FINISH) != 0);
    // Enter presses the button that leads on.
    (m_pNext->isEnabled() || !m_pFinish->isEnabled() ? m_pNext : m_pFinish)->setDefault(true);
}

void CPropertySheet::SetFinishText(const QString& text) {
    m_pFinish->setText(text);
    m_pFinish->setEnabled(true);
    m_pFinish->setDefault(true);
    m_pBack->hide();
    m_pNext->hide();
}

bool CPropertySheet::PressButton(int nButton) {
    QPushButton* button = Button(nButton);
    if (!button || !button->isEnabled() || button->isHidden()) return false;
    button->click();
    return true;
}

QPushButton* CPropertySheet::Button(int nButton) const {
    switch (nButton) {
        case PSBTN_BACK:
            return m_pBack;
        case PSBTN_NEXT:
            return m_pNext;
        case PSBTN_FINISH:
            return m_pFinish;
        case PSBTN_OK:
            return m_pOK;
        case PSBTN_CANCEL:
            return m_pCancel;
        default:
            return nullptr;
    }
}

bool CPropertySheet::CreateChild(QWidget* pParentWnd) {
    if (m_style != Style::Tabs || !pParentWnd) return false;
    m_bChild = true;
    // A dialog is a window of its own by default; the plain widget type lets it lie inside its
    // parent.
    setWindowFlags(Qt::Widget);
    for (QWidget* control :
         {static_cast<QWidget*>(m_pBack), static_cast<QWidget*>(m_pNext), static_cast<QWidget*>(m_pFinish),
          static_cast<QWidget*>(m_pOK), static_cast<QWidget*>(m_pCancel), m_pLine})
        control->hide();
    // Enter presses the dialog's default button, not one of ours.
    m_pOK->setDefault(false);
    layout()->setContentsMargins(0, 0, 0, 0);
    return Create(pParentWnd, true);
}

bool CPropertySheet::OnInitDialog() {
    CDialog::OnInitDialog();
    // A page is made when first shown, and only then translated: its texts
    // are translated now already, so that the sheet takes the size of its
    // largest page as shown and keeps it from page to page.
    for (CPropertyPage* page : m_pages)
        if (!page->IsCreated()) AfxTranslateWindow(page);
    // Activate, unlike MoveTo, asks no page to be left, so a sheet that is run again starts afresh
    // from m_nStartPage without an OnKillActive for the page shown last.
    m_nActive = -1;
    Activate(m_nStartPage, 1);
    return true;
}

void CPropertySheet::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (m_bChild && (key == Qt::Key_Escape || key == Qt::Key_Enter || key == Qt::Key_Return)) {
        // An ignored key event travels on to the parent widget; QDialog's own handling would
        // instead act on the sheet.
        event->ignore();
        return;
    }
    CDialog::keyPressEvent(event);
}

void CPropertySheet::OnCancel() {
    if (m_bChild) {
        if (auto* dialog = qobject_cast<QDialog*>(parentWidget())) dialog->reject();
        return;
    }
    // Asked before any page gets OnCancel, so a refusal leaves them all untouched.
    if (CPropertyPage* page = GetActivePage(); page && !page->OnQueryCancel()) return;
    if (m_style == Style::Tabs)
        for (CPropertyPage* page : m_pages)
            if (page->IsCreated()) page->OnCancel();
    CDialog::OnCancel();
}

void CPropertySheet::OnOK() {
    if (m_bChild) {
        if (auto* dialog = qobject_cast<QDialog*>(parentWidget())) dialog->accept();
        return;
    }
    if (m_style != Style::Tabs) return;
    // Only the active page is asked: pages the user moved away from passed their OnKillActive at
    // that time.
    if (CPropertyPage* page = GetActivePage(); page && !page->OnKillActive()) return;
    for (CPropertyPage* page : m_pages)
        if (page->IsCreated()) page->OnOK();
    EndDialog(IDOK);
}

void CPropertySheet::SyncTab() {
    // Setting the index from code does not emit tabBarClicked, so this cannot start another move.
    if (m_pTabs && m_nActive >= 0) m_pTabs->setCurrentIndex(m_nActive);
}

bool CPropertySheet::MoveTo(int nPage, int nStep) {
    // Tested first, so that a move to nowhere, such as Next on the last page, causes no data
    // exchange in the active page.
    if (!GetPage(nPage)) return false;
    if (CPropertyPage* page = GetActivePage(); page && !page->OnKillActive()) return false;
    return Activate(nPage, nStep);
}

// nStep must not be 0, or a page that refuses would be asked without end. With pages 0 to 3, a
// Next from 0 that page 1 refuses ends on page 2; a Back from there tries 1 again and goes on to
// 0.
bool CPropertySheet::Activate(int nPage, int nStep) {
    for (; GetPage(nPage); nPage += nStep) {
        CPropertyPage* page = GetPage(nPage);
        page->CreatePage();
        // Set before OnSetActive, so that a page asking the sheet for the active page from there
        // finds itself.
        m_nActive = nPage;
        m_pStack->setCurrentWidget(page);
        SyncTab();
        if (page->OnSetActive()) return true;
    }
    return false;
}

// The first match wins when pages share a template id. An unknown id gives -1, which MoveTo
// rejects, so the sheet stays where it is.
int CPropertySheet::IndexOfTemplate(UINT nIDTemplate) const {
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)]->GetTemplateId() == nIDTemplate) return i;
    return -1;
}

void CPropertySheet::Next() {
    CPropertyPage* page = GetActivePage();
    if (!page) return;
    const LRESULT result = page->OnWizardNext();
    if (result == -1) return;
    // The page may have moved the sheet itself; the step starts from there.
    MoveTo(result == 0 ? m_nActive + 1 : IndexOfTemplate(static_cast<UINT>(result)), 1);
}

// Going back runs OnKillActive through MoveTo just as Next does, so values the page rejects hold
// the user here too.
void CPropertySheet::Back() {
    CPropertyPage* page = GetActivePage();
    if (!page) return;
    const LRESULT result = page->OnWizardBack();
    if (result == -1) return;
    MoveTo(result == 0 ? m_nActive - 1 : IndexOfTemplate(static_cast<UINT>(result)), -1);
}

void CPropertySheet::Finish() {
    // OnKillActive is not called on this path; a page that needs its controls read at the end must
    // do so in OnWizardFinish.
    if (CPropertyPage* page = GetActivePage(); page && page->OnWizardFinish()) EndDialog(ID_WIZFINISH);
}
