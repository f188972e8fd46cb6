/*
 * Gives the shared switch dialog its VEXTOR NET kind, ids and title; control 1085 is Write here,
 * though it is Read in CVLKsw.
 */
#include "units/VNTsw.h"
#include "plc/ReplyTo.h"

CVNTsw::CVNTsw(QWidget* pParent)
    : CUnitSwitchDlg(SwitchUnit::VexNet, {818, 1086, 1085}, &CVNTsw::PLCCommandHelper, pParent) {
    setWindowTitle(tr("Software Switch Setup (VEXTOR NET)"));
}

int32_t CVNTsw::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                 intptr_t lParam) {
    return ReplyTo<&CVNTsw::OnReply, CUnitCommandDlg>(hPLC, wCommand, pResults, wResult, lParam);
}
