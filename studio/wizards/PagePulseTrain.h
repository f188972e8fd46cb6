#pragma once

// Pulse Train, a page of the set-up wizard on every path: how the drive
// reads a reference pulse train (pulse form and logic, Pn200 digit 0), the
// electronic gear ratio (Pn202 / Pn203, 0.01 to 100) and, outside
// programming mode, the position completed width (Pn500). In pulse-train
// mode it follows Basic Selection, and Back returns there.

#include "framework/dialogs/PropertyPage.h"

class CPagePulseTrain : public CPropertyPage {
    Q_OBJECT

public:
    CPagePulseTrain();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    void ApplyToMap();

    int m_nCoinWidth = 0;
    int m_nGearNumerator = 0;
    int m_nGearDenominator = 0;
    int m_nPulseForm = -1;
    int m_nLogic = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
