#pragma once

// Outputs, a page of the set-up wizard: which of the drive's three digital
// outputs each automatic output function uses, or none ("Disabled"). The
// grids hold the choice; Finish turns it into the output allocation
// parameters Pn50E, Pn50F, Pn510 and Pn2D2 (one digit per function: 0
// disabled, 1 to 3 the output) and carries the output polarity Pn512
// through unchanged. Each output serves at most one function.

#include <QString>

#include "framework/dialogs/PropertyPage.h"

class CGridCtrl;
class QSpacerItem;

class CPageOutputs : public CPropertyPage {
    Q_OBJECT

public:
    CPageOutputs();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    void ApplyToMap();

    // The values of Pn50E, Pn50F, Pn510, Pn2D2 and Pn512.
    QString m_strValues[5];
    CGridCtrl* m_gridPolarity;
    CGridCtrl* m_gridAssignment;
    CGridCtrl* m_gridSignals;

private:
    void OnAfterEditAssignment(int nRow, int nCol);
    void OnMouseMoveAssignment();
    void OnMouseMoveSignals();
    void ShowRowsForMode();
    int CodeOfRow(int nRow) const;

    // Above the signal list: the height of the assignment grid's header row.
    QSpacerItem* m_signalsTop;
};
