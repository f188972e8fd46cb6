#pragma once

// The software switches of a VEXTOR NET unit (CUnitSwitchDlg).

#include "units/UnitSwitchDlg.h"

class CVNTsw : public CUnitSwitchDlg {
public:
    explicit CVNTsw(QWidget* pParent = nullptr);

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);
};
