#pragma once

// The software switches of a VEXTOR LINK unit (CUnitSwitchDlg).

#include "units/UnitSwitchDlg.h"

class CVLKsw : public CUnitSwitchDlg {
public:
    explicit CVLKsw(QWidget* pParent = nullptr);

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);
};
