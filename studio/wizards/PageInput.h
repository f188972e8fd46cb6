#pragma once

// Inputs, a page of the set-up wizard: which of the drive's seven digital
// inputs (pins CN1-40 to CN1-46), or "Always On" or "Always Off", each
// automatic input function uses, and whether its polarity is reversed. The
// grids hold the choice; Finish turns it into the six input allocation
// parameters Pn50A, Pn50B, Pn50C, Pn50D, Pn2D1 and Pn2C7 (one hexadecimal
// digit per function: 0 to 6 an input, 7 always on, 8 always off, 9 to F an
// input with reversed polarity).
//
// Each function has exactly one choice, each input serves one function,
// except that the home switch may share the input of P-OT or N-OT, with one
// polarity for both.

#include <QString>

#include "framework/dialogs/PropertyPage.h"

class CGridCtrl;

class CPageInput : public CPropertyPage {
    Q_OBJECT

public:
    CPageInput();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    void ApplyToMap();

    // The values of Pn50A, Pn50B, Pn50C, Pn50D, Pn2D1 and Pn2C7.
    QString m_strValues[6];
    CGridCtrl* m_gridPins;
    CGridCtrl* m_gridSignals;

private:
    void OnAfterEditPins(int nRow, int nCol);
    void OnAfterEditSignals(int nRow, int nCol);
    void OnMouseMovePins();
    void OnMouseMoveSignals();
    // The function rows of this control mode shown, the others hidden.
    void ShowRowsForMode();
    // Checks the cells of a function's allocation code.
    void ShowCode(int nRow, int nCode);
    // The allocation code the cells of a row say.
    int CodeOfRow(int nRow) const;
    // A pin shared by the home switch and an over-travel function keeps one
    // polarity: the other row of the pair takes the row's.
    void ShareHomeSwitchPolarity(int nRow, bool bReversed);
};
