/*
 * Sets up the switch dialog for Ethernet units and leads the replies to its commands back to the
 * dialog object.
 */
#include "tables/ETNsw.h"

CETNsw::CETNsw(QWidget* pParent)
    : CUnitSwitchDlg(SwitchUnit::Ethernet, {819, 1088, 1087}, &CETNsw::PLCCommandHelper, pParent) {
    setWindowTitle(tr("Software Switch Setup (Ethernet)"));
}

int32_t CETNsw::PLCCommandHelper(uint16_t, uint16_t wCommand, void* pResults, uint16_t wResult,
                                 intptr_t lParam) {
    // lParam is read as a CUnitCommandDlg pointer before the cast down, so the dialog must be
    // passed as exactly that type.
    return static_cast<CETNsw*>(reinterpret_cast<CUnitCommandDlg*>(lParam))
        ->OnReply(wCommand, pResults, wResult);
}
