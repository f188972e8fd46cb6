/*
 * Takes a configuration string apart into controls and puts the controls back into a copy of it.
 * The constructor builds the controls and OnInitDialog() fills them from the request; the device
 * box drives the network box through FillNetworks(), both at the start and whenever the user picks
 * another device. OnOK() checks the name and then stores either the string built by Config() or,
 * when the configuration controls are disabled, the one given. The request is kept by reference,
 * so it must outlive the dialog.
 */
#include "middleware/dialogs/PlcConfigDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>

#include "common/config/ConfigString.h"
#include "common/util/StringRoutines.h"
#include "framework/dialogs/EditFit.h"
#include "framework/dialogs/MessageBox.h"
#include "middleware/devices/DeviceCatalog.h"
#include "middleware/server/ProjectData.h"
#include "platform/text/Text.h"
#include "protocol/RlyItem.h"

namespace {

namespace devices = middleware::devices;

constexpr const char* kAllPlcs = "V1_2";
constexpr int kVirtualPorts = 8;
constexpr int kSerialPorts = 8;
// As long a comment as the project's record keeps.
constexpr int kCommentLength = sizeof(RLYITEM::szComment) / sizeof(char16_t) - 1;

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

std::string entry(const std::string& config, const char* section, const char* key) {
    return rly::GetConfigEntryString(config.c_str(), section, key);
}

// A registered list lets a name through when it names it, or when it is
// empty or names every PLC.
bool offered(const std::string& list, std::string_view name, bool plcGroup) {
    if (list.empty()) return true;
    // Names in the list match without regard to case, while V1_2 must match exactly and counts
    // only when plcGroup is set. With the list "V1_2", device types outside the PLC group are
    // therefore left out.
    for (const std::string& item : rly::SplitList(list, ','))
        if (platform::text::equalsNoCase(item, name) || (plcGroup && item == kAllPlcs)) return true;
    return false;
}

}  // namespace

CPlcConfigDlg::CPlcConfigDlg(const middleware::DialogRequest& request, QWidget* parent)
    : CDialog(IDD, parent), m_request(request) {
    auto* form = new QFormLayout(this);
    auto add = [&](int id, const char* label, QWidget* control) {
        SetDlgCtrlID(control, id);
        form->addRow(tr(label), control);
    };
    add(IDC_NAME, "&Name:", new QLineEdit(this));
    add(IDC_DEVICE, "&Device:", new QComboBox(this));
    add(IDC_NETWORK, "Net&work:", new QComboBox(this));
    auto* port = new QComboBox(this);
    port->setEditable(true);
    add(IDC_PORT, "&Port:", port);
    auto* node = new QSpinBox(this);
    node->setRange(0, 254);
    add(IDC_NODE, "N&ode:", node);
    auto* network = new QSpinBox(this);
    network->setRange(0, 127);
    add(IDC_NETWORK_NUMBER, "Network n&umber:", network);
    auto* comment = new QLineEdit(this);
    comment->setMaxLength(kCommentLength);
    add(IDC_COMMENT, "&Comment:", comment);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    // Connected while the box is still empty, so the first device added in OnInitDialog() already
    // runs FillNetworks().
    connect(Control<QComboBox>(IDC_DEVICE), &QComboBox::currentIndexChanged, this,
            [this] { FillNetworks(); });
}

bool CPlcConfigDlg::OnInitDialog() {
    const auto& r = m_request;
    setWindowTitle(tr(r.dialog == "device" ? "Device Configuration" : "PLC Configuration"));
    Control<QLineEdit>(IDC_NAME)->setText(q(r.name));
    Control<QLineEdit>(IDC_COMMENT)->setText(q(r.comment));
    // The dialog widens to show the name and the comment given whole, up
    // to half the screen: a longer one shows from its start.
    for (int id : {IDC_NAME, IDC_COMMENT}) {
        auto* edit = Control<QLineEdit>(id);
        FitEditToTexts(edit, {edit->text()});
        edit->setCursorPosition(0);
    }
    auto* device = Control<QComboBox>(IDC_DEVICE);
    for (const devices::DeviceType& d : devices::deviceTypes()) {
        const bool plc = d.family != devices::Family::CompoWay && d.family != devices::Family::PcSide;
        if (offered(r.deviceTypes, d.key, plc)) device->addItem(q(d.displayName), q(d.key));
    }
    // The device is looked up without regard to case. One that is unknown or not offered falls
    // back to the first entry, which is then what Config() would write.
    const int given = device->findData(q(entry(r.config, "DEV", "DEV")), Qt::UserRole, Qt::MatchFixedString);
    device->setCurrentIndex(given >= 0 ? given : 0);
    // The networks must be listed before the configured one can be selected below. The signal
    // alone is not enough, because setCurrentIndex() emits nothing when the index stays the same.
    FillNetworks();
    auto* network = Control<QComboBox>(IDC_NETWORK);
    if (const int n = network->findData(q(entry(r.config, "NET", "NET")), Qt::UserRole, Qt::MatchFixedString);
        n >= 0)
        network->setCurrentIndex(n);
    auto* port = Control<QComboBox>(IDC_PORT);
    for (int i = 1; i <= kVirtualPorts; ++i) port->addItem(QString("VIRTUAL%1").arg(i));
    for (int i = 1; i <= kSerialPorts; ++i) port->addItem(QString("COM%1").arg(i));
    // The box is editable, so a port outside the two lists, such as COM12, is still shown as text
    // and survives an OK. A missing entry shows as VIRTUAL1.
    port->setCurrentText(q(entry(r.config, "DRVR", "PORT")).isEmpty() ? "VIRTUAL1"
                                                                      : q(entry(r.config, "DRVR", "PORT")));
    // The spin box holds the value to its range: a DA1 of 300 would show as 254.
    Control<QSpinBox>(IDC_NODE)->setValue(rly::GetConfigEntryInt(r.config.c_str(), "ADDRESS", "DA1"));
    Control<QSpinBox>(IDC_NETWORK_NUMBER)
        ->setValue(rly::GetConfigEntryInt(r.config.c_str(), "ADDRESS", "DNA"));
    // Adding and changing ask for the fields the request names; any other
    // mode is about the configuration alone.
    const bool definition = r.mode == middleware::kDialogAddMode || r.mode == middleware::kDialogChangeMode;
    Control<QLineEdit>(IDC_NAME)->setReadOnly(!(r.fields & middleware::kItemNameChanged));
    Control<QLineEdit>(IDC_COMMENT)->setReadOnly(!(r.fields & middleware::kItemCommentChanged));
    const bool config = !definition || (r.fields & middleware::kItemConfigChanged);
    // OnOK() later reads the enabled state of the device box, set here, to decide whether the
    // configuration may be rewritten.
    for (int id : {IDC_DEVICE, IDC_NETWORK, IDC_PORT, IDC_NODE, IDC_NETWORK_NUMBER})
        GetDlgItem(id)->setEnabled(config);
    return true;
}

// Lists the networks of the selected device again and keeps the selected network if the new device
// offers it too; otherwise the box rests on its first entry. The identifier is read before
// clear(), which drops the selection together with the entries. Without a known device the box
// stays empty.
void CPlcConfigDlg::FillNetworks() {
    auto* network = Control<QComboBox>(IDC_NETWORK);
    const QString current = network->currentData().toString();
    network->clear();
    const devices::DeviceType* device =
        devices::findDeviceType(Control<QComboBox>(IDC_DEVICE)->currentData().toString().toStdString());
    if (!device) return;
    for (const devices::NetworkType* n : devices::networksOf(*device))
        if (offered(m_request.networkTypes, n->id, false)) network->addItem(q(n->description), q(n->id));
    if (const int i = network->findData(current); i >= 0) network->setCurrentIndex(i);
}

std::string CPlcConfigDlg::Config() const {
    std::string config = m_request.config;
    const std::string key = Control<QComboBox>(IDC_DEVICE)->currentData().toString().toStdString();
    rly::SetConfigEntryInPlace(config, "DEV", "DEV", key.c_str());
    // The CPU entry comes from the catalog only when the string has none, so a CPU given in the
    // configuration is kept.
    if (const devices::DeviceType* d = devices::findDeviceType(key); d && entry(config, "DEV", "CPU").empty())
        rly::SetConfigEntryInPlace(config, "DEV", "CPU", d->cpu);
    rly::SetConfigEntryInPlace(
        config, "NET", "NET",
        Control<QComboBox>(IDC_NETWORK)->currentData().toString().toStdString().c_str());
    rly::SetConfigEntryInPlace(config, "DRVR", "PORT",
                               Control<QComboBox>(IDC_PORT)->currentText().trimmed().toStdString().c_str());
    rly::SetConfigEntryInt(config, "ADDRESS", "DA1", Control<QSpinBox>(IDC_NODE)->value());
    rly::SetConfigEntryInt(config, "ADDRESS", "DNA", Control<QSpinBox>(IDC_NETWORK_NUMBER)->value());
    return config;
}

void CPlcConfigDlg::OnOK() {
    const std::string name = Control<QLineEdit>(IDC_NAME)->text().trimmed().toStdString();
    // A read-only name is not checked, since the user could not correct it.
    if (!Control<QLineEdit>(IDC_NAME)->isReadOnly() && !middleware::isItemName(name)) {
        AfxMessageBox(tr("Enter a name for the PLC."), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The name the definition came with is exempt, so keeping it or changing only its case passes.
    // When the request gives no name, as for a new definition, any match with the entered name is
    // refused.
    for (const middleware::ProjectItem& other : m_request.items)
        if (platform::text::equalsNoCase(other.name, name) &&
            !platform::text::equalsNoCase(other.name, m_request.name)) {
            AfxMessageBox(tr("The project has a PLC of this name already."), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    // The key of the result is left unset; the project dialog relies on that to tell a definition
    // added there from one it was given.
    m_result.type = middleware::kItemDevice;
    m_result.name = name;
    // Disabled controls may show a fallback, such as the first device in place of an unknown one,
    // so the given string goes back unchanged.
    m_result.config = GetDlgItem(IDC_DEVICE)->isEnabled() ? Config() : m_request.config;
    m_result.comment = Control<QLineEdit>(IDC_COMMENT)->text().toStdString();
    CDialog::OnOK();
}
