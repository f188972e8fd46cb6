/*
 * Fills the form's controls from its members before the first OnUpdate.
 */
#include "framework/doc/FormView.h"

CFormView::CFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) {}

void CFormView::OnInitialUpdate() {
    UpdateData(false);
    CView::OnInitialUpdate();
}
