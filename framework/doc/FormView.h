#pragma once

// A view that is a form: a dialog template's controls inside a frame. The
// derived class builds its controls in its constructor (giving them their
// control ids, found again with GetDlgItem) and lays them out; the frame
// can be fitted round the form's size.
//
// At the initial update the members go into the controls (UpdateData(false))
// and the form goes through the translation hook, as a dialog does after
// OnInitDialog.
//
// GUI thread only.

#include <QSize>

#include "framework/doc/View.h"

class CFormView : public CView {
public:
    explicit CFormView(UINT nIDTemplate);
    ~CFormView() override;

    UINT GetTemplateId() const { return m_nIDTemplate; }
    // The size the form's layout asks for; what the frame fits round.
    QSize GetTotalSize() const;

    void OnInitialUpdate() override;

private:
    UINT m_nIDTemplate;
};
