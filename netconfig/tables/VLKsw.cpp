/*
 * Sets up the unit-switch dialog for VEXTOR LINK; its static callback turns lParam back into the
 * CUnitCommandDlg pointer before casting down to CVLKsw.
 */
#include "tables/VLKsw.h"

CVLKsw::CVLKsw(QWidget* pParent)
    : CUnitSwitchDlg(SwitchUnit::VexLink, {814, 1085, 1084}, &CVLKsw::PLCCommandHelper, pParent) {
    setWindowTitle(tr("Software Switch Setup (VEXTOR LINK)"));
}

int32_t CVLKsw::PLCCommandHelper(uint16_t, uint16_t wCommand, void* pResults, uint16_t wResult,
                                 intptr_t lParam) {
    return static_cast<CVLKsw*>(reinterpret_cast<CUnitCommandDlg*>(lParam))
        ->OnReply(wCommand, pResults, wResult);
}
