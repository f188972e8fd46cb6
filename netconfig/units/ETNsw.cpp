/*
 * Provides the shared switch dialog for an Ethernet unit, adding its title and a reply function
 * that passes replies to the inherited OnReply.
 */
#include "units/ETNsw.h"
#include "plc/ReplyTo.h"

CETNsw::CETNsw(QWidget* pParent)
    : CUnitSwitchDlg(SwitchUnit::Ethernet, {819, 1088, 1087}, &CETNsw::PLCCommandHelper, pParent) {
    setWindowTitle(tr("Software Switch Setup (Ethernet)"));
}

int32_t CETNsw::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                 intptr_t lParam) {
    return ReplyTo<&CETNsw::OnReply, CUnitCommandDlg>(hPLC, wCommand, pResults, wResult, lParam);
}
