#pragma once

// The set-up wizard's last page: the closing instructions on the picture's panel.
// Finish has every page write its results into the parameter value map.

#include "framework/dialogs/PropertyPage.h"

class CPageFinal : public CPropertyPage {
    Q_OBJECT

public:
    CPageFinal();

    bool OnSetActive() override;
    bool OnWizardFinish() override;
};
