/*
 * Sets up the common unit switch dialog for VexNet and routes each PLC reply from the static
 * callback to its OnReply.
 */
#include "tables/VNTsw.h"

CVNTsw::CVNTsw(QWidget* pParent)
    : CUnitSwitchDlg(SwitchUnit::VexNet, {818, 1086, 1085}, &CVNTsw::PLCCommandHelper, pParent) {
    setWindowTitle(tr("Software Switch Setup (VEXTOR NET)"));
}

int32_t CVNTsw::PLCCommandHelper(uint16_t, uint16_t wCommand, void* pResults, uint16_t wResult,
                                 intptr_t lParam) {
    // lParam carries a CUnitCommandDlg pointer, so it is turned back into that type first and only
    // then cast down.
    return static_cast<CVNTsw*>(reinterpret_cast<CUnitCommandDlg*>(lParam))
        ->OnReply(wCommand, pResults, wResult);
}
