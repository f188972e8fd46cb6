#include "framework/dialogs/Dialog.h"

#include <algorithm>

#include "framework/modal/ModalLoop.h"
#include "framework/resource/Translation.h"
#include "framework/window/TitleBar.h"

CDialog::CDialog(UINT nIDTemplate, QWidget* pParentWnd)
    : QDialog(pParentWnd), CWnd(this), m_nIDTemplate(nIDTemplate) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    return framework::ModalLoop::runDialog(*this);
}

bool CDialog::Create(QWidget* pParentWnd, bool bShow) {
    CreateHandle();
    if (pParentWnd) setParent(pParentWnd, windowFlags());
    const bool notEnded = InitDialog();
    // A window made hidden stays hidden when its parent is shown.
    if (!bShow)
        hide();
    else if (notEnded)
        show();
    return true;
}

bool CDialog::InitDialog() {
    m_bEnded = false;
    m_nEndResult = 0;
    OnInitDialog();
    AfxTranslateWindow(this);
    // Wide enough for its title, in every language.
    setMinimumWidth(std::max(minimumWidth(), TitleBarWidth(windowTitle())));
    return !m_bEnded;
}

void CDialog::EndDialog(int nResult) {
    m_bEnded = true;
    m_nEndResult = nResult;
    done(nResult);
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::accept() {
    OnOK();
}

void CDialog::reject() {
    OnCancel();
}
