#pragma once

// User Units, a page of the set-up wizard in programming mode: the user's
// units of position, speed and acceleration, each a fraction of encoder
// counts (Pn2B0 to Pn2BB, two words per term). Only the position unit's
// ratio is limited, to 0.01 to 100.

#include "framework/dialogs/PropertyPage.h"

class CPageUserUnits : public CPropertyPage {
    Q_OBJECT

public:
    CPageUserUnits();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    LRESULT OnWizardNext() override;
    void ApplyToMap();

    int m_nAccelDenominator = 0;
    int m_nAccelNumerator = 0;
    int m_nPositionNumerator = 0;
    int m_nSpeedNumerator = 0;
    int m_nPositionDenominator = 0;
    int m_nSpeedDenominator = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
