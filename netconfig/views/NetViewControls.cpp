// The middleware's tools that the main view hosts as hidden controls (I/O
// table, PLC set-up, PLC error status, routing table, data link, serial-port
// scanner), the commands that open them, the table files they open, and
// their closing before the view does something they must not outlive.

#include "common/config/ConfigString.h"
#include "framework/dialogs/MessageBox.h"
#include "plc/DeviceTypes.h"
#include "plc/ToolCommandRules.h"
#include "support/AppServices.h"
#include "support/NetStrings.h"
#include "support/RunProgram.h"
#include "tables/VNTTable.h"
#include "tools/MiddlewareControls.h"
#include "tools/RVLocDLK.h"
#include "tools/TableTypeChooser.h"
#include "tools/ToolIds.h"
#include "units/UnitOpLevel.h"
#include "views/NetView.h"
#include "views/NetViewFrame.h"

namespace com = platform::com;
using namespace mwcontrols;

namespace {

// Unit handed to the data link tools unless the PLC is local. In that case the user picks the unit
// in CRVLocDLK and this value is not used.
constexpr int kDataLinkUnit = 17;
// The kinds of new routing tables: FINS local, FINS network, VEXTOR NET.
constexpr int16_t kRoutingKinds[] = {2, 4, 8};

// Integers go to the controls as 16-bit signed variants, so handles, flags and kinds all pass
// through here. The cast keeps the low 16 bits: a handle of 40000 arrives as -25536 with the same
// bit pattern, and a bool arrives as 0 or 1.
com::Variant Short(int value) {
    return com::Variant(static_cast<int16_t>(value));
}

com::Variant Text(const std::string& text) {
    return com::Variant(text);
}

}  // namespace

// Four controls exist from the start. The error display and the port scanner are created by their
// own commands on first use, so code that touches those two must check IsCreated first.
void CNetView::CreateControls() {
    m_ioTableCtrl.Create(iotable::kClassId, this, IDC_IO_TABLE);
    m_plcSetupCtrl.Create(plcsetup::kClassId, this, IDC_PLC_SETUP);
    m_routingCtrl.Create(routing::kClassId, this, IDC_ROUTING);
    m_dataLinkCtrl.Create(datalink::kClassId, this, IDC_DATA_LINK);
}

// Pairs each control with the state that records whether it is open. The entries point at members
// of the view, so a list must not outlive the view, and a state changed through it is seen by the
// next call. The port scanner is not in the list, so closing the tools leaves it alone.
CCloseTools::Tools CNetView::ClosableTools() {
    return {{&m_ioTableCtrl, &m_ioTable},
            {&m_plcSetupCtrl, &m_plcSetup},
            {&m_errorCtrl, &m_errorStatus},
            {&m_routingCtrl, &m_routing},
            {&m_dataLinkCtrl, &m_dataLink}};
}

bool CNetView::AnyToolOpen() {
    return CCloseTools::AnyOpen(ClosableTools());
}

bool CNetView::ToolKeptOpen() {
    return CCloseTools::AnyKept(ClosableTools());
}

// Returns true when no tool is left open that its user chose to keep, which means the caller may
// go on. With nothing open it returns at once and shows no dialog. Otherwise the dialog does the
// closing, and the result is read afterwards from the tool states, not from the dialog's return
// value.
bool CNetView::CloseTools() {
    const CCloseTools::Tools tools = ClosableTools();
    if (!CCloseTools::AnyOpen(tools)) return true;
    CCloseTools dlg(tools, this);
    INetViewFrame* frame = Frame();
    // The frame must know the dialog before DoModal, because the frame's idle notice is what
    // starts the dialog's work. The pointer is cleared right after the loop, since dlg is a local
    // that dies on return.
    if (frame) frame->SetClosingDialog(&dlg);
    dlg.DoModal();
    if (frame) frame->SetClosingDialog(nullptr);
    return !ToolKeptOpen();
}

// True when no data link editor is open, or when the open one is idle. The idle question is asked
// only of an open editor. A busy one gives the user a warning and the caller false.
bool CNetView::CanProceed() {
    if (!m_dataLinkCtrl.InvokeBool(datalink::kEditorOpen) || m_dataLinkCtrl.InvokeBool(datalink::kIdle))
        return true;
    AfxMessageBox(NetString(IDS_EDITOR_BUSY), MB_OK | MB_ICONWARNING);
    return false;
}

// The result tells whether the extension belongs to a table, not whether the table opened: it is
// also true when the user kept the old table or the control refused the file. The comparison is
// exact, so the caller must pass the extension in upper case with its dot; ".rt2" gives false.
bool CNetView::OpenTableFile(const QString& path, const QString& extension) {
    const std::string file = path.toStdString();
    if (extension == ".RT2" || extension == ".RT3" || extension == ".RTG") {
        if (CloseRoutingTable()) m_routing.open = m_routingCtrl.InvokeBool(routing::kOpenFile, {Text(file)});
        return true;
    }
    for (const char* table : {".TL3", ".TLK", ".TL2", ".VL3", ".VLK"}) {
        if (extension != table) continue;
        // Tells the control which of the two data link kinds the file holds: ".VLK" gives 1 and
        // ".TL3" gives 0, the same values NewDataLinkTable takes.
        const bool link = extension == ".VL3" || extension == ".VLK";
        if (CloseDataLinkTable())
            m_dataLink.open = m_dataLinkCtrl.InvokeBool(datalink::kOpenFile, {Short(link), Text(file)});
        return true;
    }
    return false;
}

// Asks each control whether it serves the connected model and records a yes. A no leaves the flag
// as it was, so a tool once found available stays so as far as this handler goes. ToolStateOf
// passes on the I/O table and PLC set-up flags for enabling commands.
LRESULT CNetView::OnCheckControls(WPARAM, LPARAM) {
    const std::string model = m_pConnectedModel->text().toStdString();
    if (m_ioTableCtrl.InvokeBool(iotable::kServes, {Short(0), Text(model)})) m_ioTable.available = true;
    if (m_plcSetupCtrl.InvokeBool(plcsetup::kServes, {Short(0), Text(model)})) m_plcSetup.available = true;
    if (m_routingCtrl.InvokeBool(routing::kServes, {Short(0), Text(model)})) m_routing.available = true;
    if (m_dataLinkCtrl.InvokeBool(datalink::kServes, {Short(m_hPLC[0]), Text(model)}))
        m_dataLink.available = true;
    return 0;
}

// The working configuration naming the project and the definition, from
// which the editors take the name the project gives the PLC.
std::string CNetView::ConfigForEditors() const {
    // Both entries are added to a copy that is returned, so the view's working configuration stays
    // without them. The second call must build on the result of the first, or the project handle
    // would be lost.
    const std::string config = rly::SetConfigEntryString(m_strWorkingConfig, "PROJECT", "HANDLE",
                                                         std::to_string(m_hProject).c_str());
    return rly::SetConfigEntryString(config, "PROJECT", "KEY", m_strKey.c_str());
}

// The control's call may run a message loop of its own until its editor is
// up: the ready flag keeps the command from running again meanwhile.
void CNetView::OnIoTableSetup() {
    if (!m_ioTable.ready) return;
    m_ioTable.ready = false;
    // The open flag takes the control's own answer, so a refused start is not recorded as an open
    // tool. The two empty variants fill arguments this command has no value for.
    m_ioTable.open = m_ioTableCtrl.InvokeBool(iotable::kOpen, {Short(m_hPLC[0]), Text(ConfigForEditors()),
                                                               Short(0), com::Variant(), com::Variant()});
    m_ioTableCtrl.Activate();
    m_ioTable.ready = true;
}

// Works as OnIoTableSetup does, with a ready flag of its own: a second command that arrives while
// kOpen is still running finds the flag false and returns. The flag must be set again on every way
// out, or the command would stay dead.
void CNetView::OnPlcSetup() {
    if (!m_plcSetup.ready) return;
    m_plcSetup.ready = false;
    m_plcSetup.open = m_plcSetupCtrl.InvokeBool(
        plcsetup::kOpen, {Short(m_hPLC[0]), Text(ConfigForEditors()), Short(0), com::Variant()});
    m_plcSetupCtrl.Activate();
    m_plcSetup.ready = true;
}

// The control is created on the first use and kept for later ones. It gets the plain working
// configuration, without the project entries the editors receive, so the PLC's name is sent in a
// call of its own at the end.
void CNetView::OnErrorStatus() {
    if (!m_errorCtrl.IsCreated() && !m_errorCtrl.Create(errorstatus::kClassId, this, IDC_ERROR_STATUS))
        return;
    // The view does not learn when its user closes the error display, so
    // once opened it counts as open from then on.
    if (m_errorCtrl.InvokeBool(errorstatus::kOpen,
                               {Short(m_hPLC[0]), Text(m_strWorkingConfig), Short(errorstatus::kOpenFlags)}))
        m_errorStatus.open = true;
    m_errorCtrl.InvokeBool(errorstatus::kPlcName, {Text(m_strSelectedName.toStdString())});
}

// The scanner is created once, on the first scan, as a child of the parent frame and not of the
// view. Later scans reuse it.
void CNetView::OnScanPorts() {
    if (!m_scannerCtrl.IsCreated() &&
        !m_scannerCtrl.Create(scanner::kClassId, GetParentFrame(), IDC_SCANNER)) {
        AfxMessageBox(tr("Failed To Create PortScanner.ocx"), MB_OK | MB_ICONERROR);
        return;
    }
    m_scannerCtrl.InvokeBool(scanner::kScan);
}

// Judges by the project's device and network, not by those of the connection, and needs node 0 as
// well. When it holds, the data link commands first ask the user for the unit and its network
// type.
bool CNetView::IsLocalPLC() const {
    return (IsRVSeries(m_nProjectDevice) || IsMXSeries(m_nProjectDevice)) &&
           IsSerialConnection(m_strProjectNetwork) && m_nNode == 0;
}

// Off line, the command offers a new table of either kind or the separate editor. On line, the
// type of network decides which tool opens, and a network without a data link gets a warning.
void CNetView::OnDataLinkSetup() {
    if (!ToolStateOf().online) {
        CTableTypeChooser chooser(CTableTypeChooser::Kind::DataLink, this);
        if (chooser.DoModal() != IDOK) return;
        // The chooser counts from 1 and the table kinds from 0, so choice 1 makes a table of kind
        // 0 and choice 2 one of kind 1. Choice 3 starts the editor program instead.
        if (chooser.m_nChoice == 1 || chooser.m_nChoice == 2)
            NewDataLinkTable(static_cast<int16_t>(chooser.m_nChoice - 1));
        else if (chooser.m_nChoice == 3)
            OnDataLinkEditor();
        return;
    }
    if (!m_flags.dataLinkSetup || m_bLocked || m_bBusy) return;
    std::string network = m_strConnectionNetwork;
    int unit = kDataLinkUnit;
    if (IsLocalPLC()) {
        // The chosen type replaces the serial network in the tests below. Without this step a
        // local PLC would end in the serial branch, which opens the operating level window.
        CRVLocDLK chooser(tr("Data Link Setup (Local)"), m_hPLC[0], this);
        if (chooser.DoModal() != IDOK) return;
        network = chooser.m_strType.toStdString();
        unit = chooser.m_nUnit;
    }
    bool opened = false;
    if (IsVexLink(network)) {
        opened = OpenOnlineDataLink(true, unit);
    } else if (IsVexNet(network)) {
        // This network has a dialog of its own in place of the data link control. It is finished
        // when DoModal returns, and the method leaves without AfterTool.
        CVNTTable dlg(this);
        dlg.m_hPLC = m_hPLC[0];
        dlg.m_nNode = static_cast<uint8_t>(m_nNode);
        dlg.m_strModel = m_strConnectedModel;
        dlg.m_nLevel = static_cast<uint8_t>(m_nUnitMark);
        dlg.m_nUnit = static_cast<uint8_t>(unit);
        dlg.DoModal();
        return;
    } else if (IsTesselLink(network) || IsPCDevice(m_nConnectedDevice)) {
        opened = OpenOnlineDataLink(false, unit);
    } else if (IsEthernet(network) || IsDeviceNet(network)) {
        ShowWarning(2);
    } else if (IsSerialConnection(network)) {
        OpenUnitOpLevel(UnitPurpose::DataLinkSetup);
    } else {
        ShowWarning(1);
    }
    // When no editor opened, after a warning as well as after a refusal, the view goes back to its
    // node. An editor that did open is left to work, since AfterTool reconnects.
    if (!opened) AfterTool();
}

// The link argument picks the table kind, true for the Vex link and false for the Tessel link.
// Nothing happens when the table already open stays open or when there is no connection.
bool CNetView::OpenOnlineDataLink(bool link, int unit) {
    if (!CloseDataLinkTable() || !m_bConnected) return false;
    std::string config = m_strWorkingConfig;
    // c points into config and is good only until config is assigned below. The call after the
    // block therefore takes config.c_str() afresh.
    const char* c = config.c_str();
    // A configuration of this network type that names no gateway gets a placeholder gateway and
    // device type. One that names a gateway keeps it. The change is made in the local copy only.
    if (IsVexWay(rly::GetConfigEntryString(c, "NET", "NET")) &&
        rly::GetConfigEntryString(c, "NET", "GATE").empty()) {
        config = rly::SetConfigEntryString(config, "NET", "GATE", "!!DUMMY!!");
        config = rly::SetConfigEntryString(config, "DEV", "GDEV", DeviceTypeName(kDummyGateDevice).c_str());
    }
    // The control works on the view's third handle, which is put on line with this configuration
    // before the control receives it. The other tools keep using m_hPLC[0].
    RLYChangePLCOnline(m_hPLC[2], config.c_str(), nullptr, 0, nullptr);
    m_dataLink.open = m_dataLinkCtrl.InvokeBool(
        datalink::kOnline, {Short(m_hProject), Short(m_hPLC[2]), Short(link), Short(unit)});
    return m_dataLink.open;
}

// The ready flag covers the chooser as well as the control's call. The body has no early return,
// so the flag is set again whichever branch ran; keep it so when adding cases.
void CNetView::OnRoutingSetup() {
    if (!m_routing.ready) return;
    m_routing.ready = false;
    if (!ToolStateOf().online) {
        CTableTypeChooser chooser(CTableTypeChooser::Kind::RoutingTable, this);
        // The range check guards the array index: choice 1 gives kind 2, choice 2 gives kind 4 and
        // choice 3 gives kind 8.
        if (chooser.DoModal() == IDOK && chooser.m_nChoice >= 1 && chooser.m_nChoice <= 3)
            NewRoutingTable(kRoutingKinds[chooser.m_nChoice - 1]);
    } else if (m_flags.routing && !m_bLocked && CloseRoutingTable()) {
        // On a live connection the tables are read through the second handle, put on line first.
        // Without one, the stored configuration goes along with handle 0, and if that is empty
        // too, the untitled file in the middleware's folder is opened like any table file.
        if (m_bConnected) {
            RLYChangePLCOnline(m_hPLC[1], m_strWorkingConfig.c_str(), nullptr, 0, nullptr);
            m_routing.open =
                m_routingCtrl.InvokeBool(routing::kOnline, {Short(m_hPLC[1]), Text(ConfigForEditors())});
        } else if (!m_strStoredConfig.empty()) {
            m_routing.open = m_routingCtrl.InvokeBool(routing::kOnline, {Short(0), Text(m_strStoredConfig)});
        } else {
            const QString untitled = IAppServices::MiddlewareFolder("QFNETRT") + "/untitled.rtg";
            m_routing.open = m_routingCtrl.InvokeBool(routing::kOpenFile, {Text(untitled.toStdString())});
        }
    }
    m_routing.ready = true;
}

// Takes the kind itself (2, 4 or 8), not the chooser's number. The old table must have closed
// first.
void CNetView::NewRoutingTable(int16_t kind) {
    if (CloseRoutingTable()) m_routing.open = m_routingCtrl.InvokeBool(routing::kNew, {Short(kind)});
}

void CNetView::NewDataLinkTable(int16_t kind) {
    if (CloseDataLinkTable()) m_dataLink.open = m_dataLinkCtrl.InvokeBool(datalink::kNew, {Short(kind)});
}

// A table whose user cancelled its editor's question about the changes
// stays open, and nothing is opened in its place.
bool CNetView::CloseRoutingTable() {
    // The control is asked only when a table is open, so with none open the method succeeds at
    // once. The flag is cleared only after the control agreed to close.
    if (m_routing.open && !m_routingCtrl.InvokeBool(routing::kClose)) return false;
    m_routing.open = false;
    return true;
}

// Follows the same rule as CloseRoutingTable: false means the user's table is still open, and the
// caller must not open another.
bool CNetView::CloseDataLinkTable() {
    if (m_dataLink.open && !m_dataLinkCtrl.InvokeBool(datalink::kClose)) return false;
    m_dataLink.open = false;
    return true;
}

// The editor lies with the middleware's programs; its table folder
// (QFNETDLK) is the user's writable one and holds no programs.
void CNetView::OnDataLinkEditor() {
    const QString folder = IAppServices::MiddlewareFolder("PATH");
    // With no folder known the bare program name is passed, without a leading slash that would
    // point at the root directory.
    RunProgram(folder.isEmpty() ? QString("dlkedit") : folder + "/dlkedit", *this);
}

// Warnings count from 1, so warning 2 shows kWarningStrings[1]. Passing 0 would read before the
// array.
void CNetView::ShowWarning(int warning) {
    MessageBox(NetString(kWarningStrings[warning - 1]), NetString(IDS_ERROR_TITLE), MB_OK | MB_ICONWARNING);
}
