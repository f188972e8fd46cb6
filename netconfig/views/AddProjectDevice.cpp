/*
 * Adds a PLC dropped on the network view to the project, together with its gate PLC where there is
 * one. The constructor takes the shown values out of the configuration text and builds the
 * controls, and OnInitDialog reduces them when there is only one device to name. OnAddPLC moves
 * the controls into the members and calls AddDevices, which picks the route by whether the dropped
 * text already names a gate. AddDevices begins the view's busy state, and every way out of it ends
 * that state once, either in Fail or just before returning.
 */
#include "views/AddProjectDevice.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "common/config/ConfigString.h"
#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/dialogs/SpinButtonCtrl.h"
#include "plc/DeviceTypes.h"
#include "support/AppServices.h"
#include "support/Resource.h"
#include "views/NetView.h"

namespace {

constexpr int IDC_ADD_NODE = 1548;
constexpr int IDC_ADD_MODEL = 1463;
constexpr int IDC_ADD_UNIT = 1549;
constexpr int IDC_ADD_CPU = 1527;
constexpr int IDC_ADD_NETWORK = 1462;
constexpr int IDC_ADD_UNIT_TYPE = 1470;
constexpr int IDC_ADD_BAUD_RATE = 1471;
constexpr int IDC_ADD_NEW_NAME = 1541;
constexpr int IDC_ADD_NEW_NAME_LABEL = 1561;
constexpr int IDC_ADD_GATE_NAME = 1543;
constexpr int IDC_ADD_GATE_NAME_LABEL = 1562;
constexpr int IDC_ADD_NODE_NUMBER = 1542;
constexpr int IDC_ADD_NODE_SPIN = 1544;
constexpr int IDC_ADD_PLC = 1545;
constexpr int IDC_ADD_STATUS = 1546;
constexpr int kAddFailedContext = 3;
constexpr std::size_t kNameBuffer = 1024;
constexpr std::size_t kKeyBuffer = 8;
const char* const kCpuUnit = "CPU UNIT";

// Makes a writable, zero-terminated copy for the RLY calls. At most size - 1 characters are
// copied, so the last byte stays zero and a longer text is cut; size must be at least 1.
std::vector<char> Buffer(std::size_t size, const std::string& text) {
    std::vector<char> buffer(size, '\0');
    text.copy(buffer.data(), size - 1);
    return buffer;
}

QString Entry(const std::string& config, const char* section, const char* key) {
    return QString::fromStdString(rly::GetConfigEntryString(config.c_str(), section, key));
}

// The QString counterpart of the framework's number version used for the node number. A maxChars
// of 0 means no limit. On saving, the member already holds the text when the length check fails.
void DDX_Text(CDataExchange* pDX, int nIDC, QString& value, int maxChars) {
    auto* edit = qobject_cast<QLineEdit*>(pDX->PrepareCtrl(nIDC));
    if (!edit || pDX->Failed()) return;
    if (!pDX->m_bSaveAndValidate) {
        edit->setText(value);
        return;
    }
    value = edit->text();
    if (maxChars > 0 && value.size() > maxChars)
        pDX->Fail(QObject::tr("Enter no more than %1 characters.").arg(maxChars));
}

}  // namespace

CAddProjectDevice::CAddProjectDevice(const std::string& plcText, const std::string& gateText,
                                     uint16_t hProject, CNetView* pView)
    : CDialog(IDD_ADD_PROJECT_DEVICE, pView),
      m_strPLCText(plcText),
      m_strGateText(gateText),
      m_hProject(hProject),
      m_pView(pView) {
    m_strCpu = Entry(plcText, "DEV", "CPU");
    m_strNode = Entry(plcText, "ADDRESS", "DA1");
    std::string model = rly::GetConfigEntryString(plcText.c_str(), "DEV", "DEV");
    if (const IAppServices* app = AppServices()) {
        std::string cpu, version;
        DeviceTypeFromConfig(app->GetCatalog(), plcText, model, cpu, version);
        // Kept before AdjustModelName works on the model for display, because AddWithGate writes
        // this form into the gate's GDEV entry.
        m_strGateModel = model;
        AdjustModelName(model, m_strCpu.toStdString(), ModelSuffix(app->GetCatalog(), plcText));
    }
    m_strModel = QString::fromStdString(model);
    m_strUnit = Entry(plcText, "ADDRESS", "DA2");
    m_strNetwork = Entry(plcText, "ADDRESS", "DNA");
    m_strUnitType = Entry(plcText, "NET", "NET");
    m_strBaudRate = Entry(plcText, "DRVR", "PORT");
    m_strNewName = tr("DropDevice");
    m_strGateName = tr("GateDevice");
    if (m_strNode.isEmpty())
        m_strNode = "0";
    else
        m_nNodeNumber = TrailingNumber(m_strNode.toStdString()) & 0xFF;
    if (m_strNetwork.isEmpty()) m_strNetwork = "0";
    // Without a gate text this replaces whatever DA2 held. It is also the mark by which
    // IsSingleDevice recognises the case, so it has to be set before OnInitDialog runs.
    if (gateText.empty()) m_strUnit = kCpuUnit;

    setWindowTitle(tr("Add Project Device"));
    auto* layout = new QVBoxLayout(this);
    auto* dropped = new QGroupBox(tr("Dropped Unit Information"), this);
    auto* droppedGrid = new QGridLayout(dropped);
    const std::pair<int, QString> shown[] = {
        {IDC_ADD_NODE, tr("Node")},          {IDC_ADD_MODEL, tr("Model ")},
        {IDC_ADD_UNIT, tr("Unit")},          {IDC_ADD_CPU, tr("CPU")},
        {IDC_ADD_NETWORK, tr("Network")},    {IDC_ADD_UNIT_TYPE, tr("Unit Type")},
        {IDC_ADD_BAUD_RATE, tr("Baud Rate")}};
    for (const auto& [nID, label] : shown) {
        auto* edit = new QLineEdit(dropped);
        // Read-only, yet still part of DoDataExchange: each UpdateData(true) reads the same texts
        // back into the members.
        edit->setReadOnly(true);
        edit->setAccessibleName(label);
        SetDlgCtrlID(edit, nID);
        const int row = droppedGrid->rowCount();
        droppedGrid->addWidget(new QLabel(label, dropped), row, 0);
        droppedGrid->addWidget(edit, row, 1);
    }
    layout->addWidget(dropped);

    auto* fresh = new QGroupBox(tr("New Device Information"), this);
    auto* freshGrid = new QGridLayout(fresh);
    // The labels get ids of their own because OnInitDialog hides one of them and renames the
    // other.
    const auto nameEdit = [&](int nID, int labelId, const QString& label, int row) {
        auto* text = new QLabel(label, fresh);
        SetDlgCtrlID(text, labelId);
        auto* edit = new QLineEdit(fresh);
        // Stops typing at the length that DoDataExchange checks again when saving.
        edit->setMaxLength(kMaxName);
        edit->setAccessibleName(label);
        SetDlgCtrlID(edit, nID);
        freshGrid->addWidget(text, row, 0);
        freshGrid->addWidget(edit, row, 1, 1, 2);
    };
    nameEdit(IDC_ADD_NEW_NAME, IDC_ADD_NEW_NAME_LABEL, tr("New Device Name"), 0);
    nameEdit(IDC_ADD_GATE_NAME, IDC_ADD_GATE_NAME_LABEL, tr("Gate Device Name"), 1);
    auto* node = new QLineEdit(fresh);
    node->setAccessibleName(tr("Node Number "));
    SetDlgCtrlID(node, IDC_ADD_NODE_NUMBER);
    auto* spin = new CSpinButtonCtrl(fresh);
    SetDlgCtrlID(spin, IDC_ADD_NODE_SPIN);
    // Ties the arrows to the node edit, whose text is what DoDataExchange reads.
    spin->SetBuddy(node);
    spin->SetRange(0, 255);
    freshGrid->addWidget(new QLabel(tr("Node Number "), fresh), 2, 0);
    freshGrid->addWidget(node, 2, 1);
    freshGrid->addWidget(spin, 2, 2);
    layout->addWidget(fresh);

    auto* status = new QLabel(this);
    status->hide();
    SetDlgCtrlID(status, IDC_ADD_STATUS);
    layout->addWidget(status);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* add = buttons->addButton(tr("Add PLC"), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::AcceptRole);
    SetDlgCtrlID(add, IDC_ADD_PLC);
    // Close carries IDOK, the id under which OnAddPLC looks the button up.
    SetDlgCtrlID(close, IDOK);
    layout->addWidget(buttons);
    connect(add, &QPushButton::clicked, this, [this] { OnAddPLC(); });
    connect(close, &QPushButton::clicked, this, [this] { OnOK(); });
}

bool CAddProjectDevice::IsSingleDevice() const {
    // Compares the shown unit text, which stays stable because its edit is read-only.
    return m_strUnit == kCpuUnit;
}

void CAddProjectDevice::DoDataExchange(CDataExchange* pDX) {
    const std::pair<int, QString*> shown[] = {
        {IDC_ADD_NODE, &m_strNode}, {IDC_ADD_MODEL, &m_strModel},     {IDC_ADD_UNIT, &m_strUnit},
        {IDC_ADD_CPU, &m_strCpu},   {IDC_ADD_NETWORK, &m_strNetwork}, {IDC_ADD_UNIT_TYPE, &m_strUnitType}};
    // The shown values come from the configuration, so they have no length limit; the baud rate
    // below is the exception.
    for (const auto& [nID, value] : shown) DDX_Text(pDX, nID, *value, 0);
    DDX_Text(pDX, IDC_ADD_BAUD_RATE, m_strBaudRate, kMaxBaudRate);
    DDX_Text(pDX, IDC_ADD_NEW_NAME, m_strNewName, kMaxName);
    DDX_Text(pDX, IDC_ADD_GATE_NAME, m_strGateName, kMaxName);
    DDX_Text(pDX, IDC_ADD_NODE_NUMBER, m_nNodeNumber);
    // The spin range does not limit typed numbers, so the value is checked here as well.
    DDV_MinMaxInt(pDX, m_nNodeNumber, 0, 255);
    auto* status = qobject_cast<QLabel*>(GetDlgItem(IDC_ADD_STATUS));
    // The status is only ever shown, never read back from its label.
    if (!pDX->m_bSaveAndValidate && status) status->setText(m_strStatus);
}

bool CAddProjectDevice::OnInitDialog() {
    if (IsSingleDevice()) {
        // Changed before the base call, so that the first filling of the controls shows it. Only
        // the gate name edit remains, relabelled, and AddWithGate then uses its text as the name
        // of the single PLC. The node number goes only into a gate's text, so it is disabled.
        m_strGateName = tr("NodeDevice");
        GetDlgItem(IDC_ADD_NEW_NAME)->hide();
        GetDlgItem(IDC_ADD_NEW_NAME_LABEL)->hide();
        GetDlgItem(IDC_ADD_NODE_NUMBER)->setEnabled(false);
        GetDlgItem(IDC_ADD_NODE_SPIN)->setEnabled(false);
        qobject_cast<QLabel*>(GetDlgItem(IDC_ADD_GATE_NAME_LABEL))->setText(tr("Node Device"));
    }
    return CDialog::OnInitDialog();
}

void CAddProjectDevice::OnAddPLC() {
    // A name that is too long or a node number out of range ends the attempt before the project is
    // touched.
    if (!UpdateData(true)) return;
    // Has to precede AddDevices, since AddWithGate writes this text into the gate's DA1 entry.
    m_strNodeText = QString::number(m_nNodeNumber);
    const RLYRESULT result = AddDevices();
    m_strStatus = tr("Ready");
    if (RLY_FAILED(result)) {
        // The dialog stays open after a failure, so the user can change a name and try again.
        AfxMessageBox(
            tr("Failed to add PLC, check that device names are unique and that the project file is not "
               "write protected."));
    } else {
        EndDialog(IDOK);
    }
    GetDlgItem(IDOK)->setEnabled(true);
    UpdateData(false);
}

// Ends the busy state before showing the error, and hands the result back so that callers can
// return it in one statement.
RLYRESULT CAddProjectDevice::Fail(RLYRESULT result) {
    m_pView->EndBusy();
    m_pView->ShowError(kAddFailedContext, result);
    return result;
}

RLYRESULT CAddProjectDevice::AddDevices() {
    m_pView->BeginBusy();
    const std::string gate = rly::GetConfigEntryString(m_strPLCText.c_str(), "NET", "GATE");
    // A text longer than a configuration string can be would be cut, and
    // the definition added would not be the one dropped.
    if (m_strPLCText.size() > RLY_CONFIG_MAX || m_strGateText.size() > RLY_CONFIG_MAX)
        return Fail(RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_BUFFER_OVERFLOW));
    // An empty GATE entry means that the dropped PLC is reached directly; any gate then comes from
    // m_strGateText and is made to point back at it.
    return gate.empty() ? AddWithGate() : AddThroughGate();
}

// The dropped PLC is reached through a gate PLC of the project.
RLYRESULT CAddProjectDevice::AddThroughGate() {
    std::vector<char> gateName = Buffer(kNameBuffer, m_strGateName.toStdString());
    std::vector<char> gateText = Buffer(RLY_CONFIG_BUFFER, m_strGateText);
    char key[kKeyBuffer] = {};
    // A gate the project has already will do; a gate that could not be
    // added would leave the PLC naming a gate that is not there.
    const RLYRESULT gate = RLYAddPLC(m_hProject, gateName.data(), gateText.data(), nullptr, key);
    if (RLY_FAILED(gate) && RLY_CODE(gate) != RLY_E_DUPLICATE_NAME) return Fail(gate);
    std::vector<char> plcText = Buffer(RLY_CONFIG_BUFFER, m_strPLCText);
    // The gate may be in the project under the name typed in the dialog, not the one in the
    // dropped text, so the entry is rewritten to match.
    RLYSetConfigEntry(plcText.data(), "NET", "GATE", m_strGateName.toStdString().c_str());
    // The changed text is kept for another attempt. If adding the PLC fails below, the gate
    // remains in the project; a retry with the same gate name gets RLY_E_DUPLICATE_NAME, which is
    // accepted, and goes on to the PLC.
    m_strPLCText = plcText.data();
    std::vector<char> newName = Buffer(kNameBuffer, m_strNewName.toStdString());
    const RLYRESULT result = RLYAddPLC(m_hProject, newName.data(), plcText.data(), nullptr, key);
    if (RLY_FAILED(result)) return Fail(result);
    m_pView->EndBusy();
    return result;
}

// The dropped PLC itself, then (when there is one) the PLC it names as its
// gate, changed to point back at it.
RLYRESULT CAddProjectDevice::AddWithGate() {
    const bool hasGate = !m_strGateText.empty();
    // With a gate, the dropped PLC takes the new device name and the gate its own. Without one,
    // the gate name edit is the only one visible, so its text names the dropped PLC and the second
    // name is not used.
    const std::string first = (hasGate ? m_strNewName : m_strGateName).toStdString();
    const std::string second = (hasGate ? m_strGateName : m_strNewName).toStdString();
    std::vector<char> firstName = Buffer(kNameBuffer, first);
    std::vector<char> plcText = Buffer(RLY_CONFIG_BUFFER, m_strPLCText);
    char key1[kKeyBuffer] = {};
    char key2[kKeyBuffer] = {};
    RLYRESULT result = RLYAddPLC(m_hProject, firstName.data(), plcText.data(), nullptr, key1);
    if (!hasGate) {
        m_pView->EndBusy();
        // Returned without Fail, so a failure here is reported only by the message in OnAddPLC.
        return result;
    }
    std::vector<char> secondName = Buffer(kNameBuffer, second);
    std::vector<char> gateText = Buffer(RLY_CONFIG_BUFFER, m_strGateText);
    // The gate goes in with its text as dropped; key2 then identifies it for the change at the
    // end.
    result = RLYAddPLC(m_hProject, secondName.data(), gateText.data(), nullptr, key2);
    if (RLY_FAILED(result)) return Fail(result);
    // Every entry must fit: a gate PLC without one of them would not reach
    // the PLC it was added for.
    const struct {
        const char* section;
        const char* key;
        std::string value;
    } edits[] = {{"DEV", "GDEV", m_strGateModel},
                 {"NET", "GATE", first},
                 {"ADDRESS", "DA1", m_strNodeText.toStdString()}};
    // With the name DropDevice and node number 5, the gate's text ends up with GATE set to
    // DropDevice and DA1 set to 5. The entries are changed in the local buffer only, so a failure
    // part way leaves the gate in the project as it was added.
    for (const auto& edit : edits) {
        result = RLYSetConfigEntry(gateText.data(), edit.section, edit.key, edit.value.c_str());
        if (RLY_FAILED(result)) return Fail(result);
    }
    // The first point at which the three entries reach the project, all in one change.
    result = RLYChangePLC(m_hProject, key2, nullptr, gateText.data(), nullptr);
    m_pView->EndBusy();
    return result;
}
