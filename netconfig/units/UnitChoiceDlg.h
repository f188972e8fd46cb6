#pragma once

// The base of the dialogs that choose one of the 16 CPU bus units of the
// open PLC by its unit line ("%02d   " and the unit's type): the list,
// read with command 93, the lines, and the type text of the chosen unit.
//
// GUI thread only.

#include <QString>

#include "units/UnitCommandDlg.h"
#include "units/UnitList.h"

class QComboBox;
class QLabel;

class CUnitChoiceDlg : public CUnitCommandDlg {
public:
    QComboBox* GetUnits() const { return m_pUnits; }
    // The chosen unit's number; -1 before the list has come.
    int GetUnit() const;
    QString GetTypeText() const;

protected:
    using CUnitCommandDlg::CUnitCommandDlg;

    // Made by the derived dialog where its template puts them.
    QComboBox* MakeUnits();
    QLabel* MakeTypeText();
    // Command 93 for every unit; a refused send shows the failure.
    void ReadUnits();
    void ReadFailed();
    // A unit-list reply: false when it is none (an error reply shows the failure).
    bool TakeList(void* pResults, uint16_t wResult);
    // Shows lines of `list` and chooses `unit`.
    void ShowLines(const CUnitList& list, int unit);
    virtual void OnUnitChosen() = 0;

    CUnitList m_list;

private:
    void OnSelectionChanged();

    QComboBox* m_pUnits = nullptr;
    QLabel* m_pType = nullptr;
};
