#pragma once

// Analog Input, a page of the set-up wizard in programming mode: the gains
// that relate an analog reference voltage to speed (Pn300) and to torque
// (Pn400).

#include "framework/dialogs/PropertyPage.h"

class CPageAnalogInputs : public CPropertyPage {
    Q_OBJECT

public:
    CPageAnalogInputs();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    void ApplyToMap();

    int m_nSpeedGain = 0;
    int m_nTorqueGain = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
