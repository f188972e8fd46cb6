// The main view's commands of the link networks: their status and set-up,
// and the data link's status.

#include "network/DLKExe.h"
#include "network/TLKNetParm.h"
#include "network/VLKNetStatus.h"
#include "network/VLKParam.h"
#include "plc/DeviceTypes.h"
#include "tools/RVLocDLK.h"
#include "units/UnitOpLevel.h"
#include "views/NetView.h"

// Puts the connection back on the view's node before a tool uses it. With no node applied there is
// nothing to restore and the answer is true. On failure the connection has already been given up,
// so a caller that gets false must simply stop.
bool CNetView::Reapply() {
    if (!m_bNodeApplied || ConnectToNode()) return true;
    LoseConnection();
    return false;
}

void CNetView::OnNetworkStatus() {
    if (m_bBusy || !Reapply()) return;
    StartWatch();
    CVLKNetStatus dlg(this);
    dlg.m_bVexLink = IsVexLink(m_strConnectionNetwork);
    dlg.m_hPLC = m_hPLC[0];
    dlg.DoModal();
}

// The watch is stopped while the parameters are edited and started again afterwards. If Reapply
// fails, the method ends with the watch stopped, as the connection is gone.
void CNetView::OnNetworkSetup() {
    StopWatch();
    // Both dialogs derive from CNetParamDlg, so one helper can fill the fields they share. It must
    // run before DoModal.
    const auto fill = [this](CNetParamDlg& dlg) {
        dlg.m_hPLC = m_hPLC[0];
        dlg.m_nNode = static_cast<uint8_t>(m_nNode);
        dlg.m_strModel = m_strConnectedModel;
    };
    if (IsVexLink(m_strConnectionNetwork)) {
        if (!Reapply()) return;
        CVLKParam dlg(this);
        fill(dlg);
        dlg.DoModal();
    } else if (IsTesselLink(m_strConnectionNetwork)) {
        if (!Reapply()) return;
        CTLKNetParm dlg(this);
        fill(dlg);
        dlg.m_nCpuType = m_nSecondValue;
        dlg.DoModal();
    }
    StartWatch();
    AfterTool();
}

void CNetView::OnDataLinkStatus() {
    if (m_bBusy || !Reapply()) return;
    CDLKExe dlg(this);
    dlg.m_nNode = m_nNode;
    dlg.m_strModel = m_strConnectedModel;
    dlg.m_hPLC = m_hPLC[0];
    dlg.m_nLevel = static_cast<uint8_t>(m_nUnitMark);
    // For a local PLC the chosen unit decides the network and unit number shown. In the other
    // cases the dialog keeps its own initial unit.
    if (IsLocalPLC()) {
        CRVLocDLK chooser(tr("Data Link Status (Local)"), m_hPLC[0], this);
        if (chooser.DoModal() != IDOK) return;
        dlg.m_strNetwork = chooser.m_strType.toStdString();
        dlg.m_nUnit = static_cast<uint16_t>(chooser.m_nUnit);
        dlg.DoModal();
        return;
    }
    const std::string& network = m_strConnectionNetwork;
    if (IsLinkNetwork(network) || IsVexNet(network) || IsPCDevice(m_nConnectedDevice)) {
        dlg.m_strNetwork = network;
        dlg.DoModal();
    } else if (IsEthernet(network)) {
        ShowWarning(2);
    } else if (IsSerialConnection(network)) {
        OpenUnitOpLevel(UnitPurpose::DataLinkStatus);
    } else {
        ShowWarning(1);
    }
}
