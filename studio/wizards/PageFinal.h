#pragma once

// The set-up wizard's last page: a picture with the closing instructions.
// Finish has every page write its results into the parameter value map.

#include "framework/dialogs/PropertyPage.h"

class CPageFinal : public CPropertyPage {
    Q_OBJECT

public:
    CPageFinal();

    bool OnSetActive() override;
    bool OnWizardFinish() override;
};
