#pragma once

// Encoder Output Settings, the set-up wizard's page before Final: the
// encoder output divider a host controller reads, Pn201 for a rotary motor,
// Pn281 for a linear one. With a serial encoder it is a pulse count; with
// another encoder the numerator of a ratio over 65536 (65536, 1:1, goes to
// the drive as 0).

#include "framework/dialogs/PropertyPage.h"

class CPagePGDivider : public CPropertyPage {
    Q_OBJECT

public:
    CPagePGDivider();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    LRESULT OnWizardBack() override;
    void ApplyToMap();

    // Set by Back: leaving the page then neither checks nor takes the edit.
    bool m_bSkipExchange = false;
    int m_nDivider = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
