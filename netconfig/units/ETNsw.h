#pragma once

// The software switches of a Ethernet unit (CUnitSwitchDlg).

#include "units/UnitSwitchDlg.h"

class CETNsw : public CUnitSwitchDlg {
public:
    explicit CETNsw(QWidget* pParent = nullptr);

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);
};
