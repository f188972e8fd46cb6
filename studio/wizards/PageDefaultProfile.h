#pragma once

// Default Profile, a page of the set-up wizard in programming mode: the
// speed, acceleration and jerk that motions use by default (Pn2A2 to
// Pn2A6), the first two in the user's units. Its button opens the Advanced
// Setting dialog for the motion precision windows and the rotation base.

#include "framework/dialogs/PropertyPage.h"

class CGridCtrl;

class CPageDefaultProfile : public CPropertyPage {
    Q_OBJECT

public:
    CPageDefaultProfile();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    LRESULT OnWizardNext() override;
    void OnAdvancedSetting();
    void OnValidateEdit(int nRow, int nCol, bool* pCancel);
    void ApplyToMap();

    CGridCtrl* m_grid;
};
