#pragma once

// "Datalink Configuration Setup": chooses a unit of the open PLC and opens
// the system area of a VEXTOR NET unit. On the network service board and
// the gateway service the one unit 0 is named by what the board reports.
//
// The opener sets the members before DoModal. GUI thread only.

#include <cstdint>

#include "units/UnitChoiceDlg.h"

class QPushButton;

class CDLKUnitSetup : public CUnitChoiceDlg {
public:
    explicit CDLKUnitSetup(QWidget* pParent = nullptr);

    bool OnInitDialog() override;

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    void OnSetup();

    // The unit last chosen.
    int m_nUnit = 0;

protected:
    void OnUnitChosen() override;

private:
    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult);
    LRESULT OnReadUnits(WPARAM, LPARAM);

    bool m_bListed = false;
    QPushButton* m_pSetup = nullptr;
};
