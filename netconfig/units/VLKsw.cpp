/*
 * Gives the shared switch dialog its VEXTOR LINK kind, ids and title, and passes replies through a
 * static procedure to the inherited OnReply.
 */
#include "units/VLKsw.h"
#include "plc/ReplyTo.h"

CVLKsw::CVLKsw(QWidget* pParent)
    : CUnitSwitchDlg(SwitchUnit::VexLink, {814, 1085, 1084}, &CVLKsw::PLCCommandHelper, pParent) {
    setWindowTitle(tr("Software Switch Setup (VEXTOR LINK)"));
}

int32_t CVLKsw::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                 intptr_t lParam) {
    return ReplyTo<&CVLKsw::OnReply, CUnitCommandDlg>(hPLC, wCommand, pResults, wResult, lParam);
}
