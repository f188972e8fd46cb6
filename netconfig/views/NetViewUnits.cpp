// The main view's network unit commands: Communications Unit Setup, which
// picks a unit (or its operating level) and opens its software switches,
// VEXTOR Net Options, which picks a unit for its system area, and the unit
// operating level dialog of a K-series PLC that other commands open.

#include "framework/modal/ModalRun.h"
#include "plc/DeviceTypes.h"
#include "tools/MiddlewareControls.h"
#include "units/AutoDlkUnitLevel.h"
#include "units/DLKUnitSetup.h"
#include "units/InptUnitNo.h"
#include "units/TlkSWSetup.h"
#include "units/UnitOpLevel.h"
#include "views/NetView.h"

namespace {

constexpr int kNotSupportedOnNode = 9;

}  // namespace

void CNetView::OpenUnitOpLevel(UnitPurpose purpose) {
    CUnitOpLevel dlg(purpose, this);
    dlg.m_strNetwork = m_strConnectionNetwork;
    dlg.m_hPLC = m_hPLC[0];
    dlg.m_nNode = m_nNode;
    dlg.m_strModel = m_strConnectedModel;
    dlg.DoModal();
}

void CNetView::OnUnitSetup() {
    if (m_bBusy) return;
    const int device = m_nConnectedDevice;
    if (IsKNetworkPLC(device) && IsVexLink(m_strConnectionNetwork)) {
        OpenUnitOpLevel(UnitPurpose::UnitSetup);
        return;
    }
    if (!IsRVSeries(device) && !IsMXSeries(device)) {
        if (!(IsK20HAlpha(device) && IsTesselLink(m_strConnectionNetwork)) && !IsKQ7H(device)) {
            ShowWarning(kNotSupportedOnNode);
            return;
        }
        CAutoDlkUnitLevel level(this);
        level.m_hPLC = m_hPLC[0];
        if (level.DoModal() != IDOK) return;
        CTlkSWSetup switches(this);
        switches.m_nDevice = device;
        switches.m_hPLC = m_hPLC[0];
        switches.m_nUnit = level.m_nLevel;
        switches.DoModal();
        return;
    }
    CInptUnitNo dlg(this);
    dlg.m_nNode = m_nNode;
    dlg.m_strModel = m_strConnectedModel;
    dlg.m_nUnit = m_nUnit;
    dlg.m_hPLC = m_hPLC[0];
    dlg.DoModal();
    m_nUnit = dlg.m_nUnit;
    AfterTool();
}

void CNetView::OnVexNetOptions() {
    CloseDataLinkTable();
    const int device = m_nConnectedDevice;
    if (m_dataLinkCtrl.InvokeBool(mwcontrols::datalink::kEditorOpen) || m_bBusy ||
        (IsPCDevice(device) && IsVexLink(m_strConnectionNetwork)))
        return;
    if (!HasVexNetOptions(device, m_nSecondValue)) {
        ShowWarning(kNotSupportedOnNode);
        return;
    }
    CDLKUnitSetup dlg(this);
    dlg.m_nUnit = m_nUnit;
    dlg.m_hPLC = m_hPLC[0];
    dlg.DoModal();
    m_nUnit = dlg.m_nUnit;
    if (framework::ModalRun::Closing()) return;
    if (ConnectToNode()) {
        if (IsPCDevice(device) || IsMXSeries(device))
            QueryNetwork();
        else
            Identify();
        return;
    }
    LoseConnection();
}
