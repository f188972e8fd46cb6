#include "framework/doc/FormView.h"

#include <QLayout>

#include "framework/resource/Translation.h"

CFormView::CFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) {}

CFormView::~CFormView() = default;

QSize CFormView::GetTotalSize() const {
    const QSize hint = layout() ? layout()->sizeHint() : sizeHint();
    return hint.expandedTo(minimumSize());
}

void CFormView::OnInitialUpdate() {
    UpdateData(false);
    AfxTranslateWindow(this);
    CView::OnInitialUpdate();
}
