#pragma once

// "Select Unit Operating Level": asks the open PLC which of its two
// network-unit levels (0 and 1) hold a unit and lets the user choose one
// of those. The opener reads the level after OK.
//
// The opener sets hPLC before DoModal. GUI thread only.

#include <cstdint>

#include "units/UnitCommandDlg.h"

class CSpinButtonCtrl;
class QLineEdit;
class QPushButton;

class CAutoDlkUnitLevel : public CUnitCommandDlg {
public:
    explicit CAutoDlkUnitLevel(QWidget* pParent = nullptr);

    bool OnInitDialog() override;

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    int m_nLevel = 0;  // the chosen level
    int m_nLowest = 0;
    int m_nHighest = 1;
    bool m_bUnit0 = false;
    bool m_bUnit1 = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult);
    void EnableLevel(bool enable);

    QLineEdit* m_pLevel = nullptr;
    CSpinButtonCtrl* m_pSpin = nullptr;
    QPushButton* m_pOK = nullptr;
};
