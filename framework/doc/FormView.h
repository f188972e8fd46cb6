#pragma once

// A view whose window is a form: the controls of a dialog template, which
// the derived class builds in its constructor (giving them their control
// ids), bound to its members by DoDataExchange. The initial update moves the
// members into the controls; the derived class then fills them.
//
// GUI thread only.

#include "framework/doc/View.h"

class CFormView : public CView {
public:
    explicit CFormView(UINT nIDTemplate);

    UINT GetTemplateId() const { return m_nIDTemplate; }

    // UpdateData(false), then CView's initial update.
    void OnInitialUpdate() override;

private:
    UINT m_nIDTemplate;
};
