/*
 * Supplies the default behaviour of a page: the wizard buttons may proceed, and data moves to the
 * controls on activation and back from them on leaving.
 */
#include "framework/dialogs/PropertyPage.h"

#include "framework/resource/Translation.h"

CPropertyPage::CPropertyPage(UINT nIDTemplate) : QWidget(nullptr), CWnd(this), m_nIDTemplate(nIDTemplate) {}

CPropertyPage::~CPropertyPage() = default;

void CPropertyPage::CreatePage() {
    if (m_bCreated) return;
    // Set before OnInitDialog runs, so a nested call from there returns at once.
    m_bCreated = true;
    OnInitDialog();
    // Comes after OnInitDialog so that texts set there are translated too.
    AfxTranslateWindow(this);
}

bool CPropertyPage::OnInitDialog() {
    UpdateData(false);
    return true;
}

bool CPropertyPage::OnSetActive() {
    // The first activation follows OnInitDialog, which has filled the
    // controls already.
    if (m_bFirstSetActive)
        m_bFirstSetActive = false;
    else
        UpdateData(false);
    return true;
}

bool CPropertyPage::OnKillActive() {
    return UpdateData(true);
}

LRESULT CPropertyPage::OnWizardNext() {
    return 0;
}

LRESULT CPropertyPage::OnWizardBack() {
    return 0;
}

bool CPropertyPage::OnWizardFinish() {
    return true;
}

bool CPropertyPage::OnQueryCancel() {
    return true;
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}
