/*
 * Edits three numbers that the direct record holds twice, as separate texts and as entries of its
 * configuration. OnInitDialog brings the texts into the spins and members, and DoDataExchange
 * moves values between the edits and the members and checks their ranges. OnOK then writes both
 * forms together so that they agree. OnMakeDefault leaves the record alone and changes the stored
 * definition instead.
 */
#include "studio/connection/DirectNetworkPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/SpinButtonCtrl.h"
#include "studio/app/MainFrame.h"
#include "studio/connection/ConnectionResource.h"
#include "studio/link/QFServer.h"

namespace {

constexpr unsigned kMaxNode = 99;
constexpr unsigned kMaxTimeoutMs = 5000;
constexpr unsigned kMaxRetries = 6;

// The three entries of the direct configuration the page sets.
void SetEntries(QString& config, const QString& node, const QString& timeout, const QString& retries) {
    CQFServer::SetConfigEntry(config, "CompoWayF", "NodeNumber", node);
    CQFServer::SetConfigEntry(config, "NET", "TMO", timeout);
    CQFServer::SetConfigEntry(config, "CompoWayF", "NumberOfRetries", retries);
}

}  // namespace

CDirectNetworkPage::CDirectNetworkPage() : CPropertyPage(IDD_DIRECT_NETWORK) {
    setWindowTitle("Network");
    auto* layout = new QGridLayout(this);
    m_spinNode = AddField(IDC_DIRECT_NODE, IDC_DIRECT_NODE_SPIN, "Node Number");
    m_spinTimeout = AddField(IDC_DIRECT_TIMEOUT, IDC_DIRECT_TIMEOUT_SPIN, "Communications Timeout");
    m_spinRetries = AddField(IDC_DIRECT_RETRIES, IDC_DIRECT_RETRIES_SPIN, "Number of retries");
    auto* makeDefault = new QPushButton("Make default", this);
    SetDlgCtrlID(makeDefault, IDC_MAKE_DEFAULT);
    layout->addWidget(makeDefault, layout->rowCount(), 2, Qt::AlignRight);
    connect(makeDefault, &QPushButton::clicked, this, [this] { OnMakeDefault(); });
}

CSpinButtonCtrl* CDirectNetworkPage::AddField(int nEditID, int nSpinID, const char* label) {
    // The cast holds because the constructor installs a grid layout before its first call of
    // AddField.
    auto* layout = static_cast<QGridLayout*>(this->layout());
    auto* edit = new QLineEdit(this);
    SetDlgCtrlID(edit, nEditID);
    edit->setAccessibleName(label);
    // Only digits, or nothing, can be typed, which rules out a minus sign; the upper limit is left
    // to DoDataExchange.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    auto* spin = new CSpinButtonCtrl(this);
    SetDlgCtrlID(spin, nSpinID);
    spin->SetBuddy(edit);
    // The row is taken once, before anything is added, because the first widget raises the count
    // and the edit and spin would otherwise land in later rows.
    const int row = layout->rowCount();
    layout->addWidget(new QLabel(label, this), row, 0);
    layout->addWidget(edit, row, 1);
    layout->addWidget(spin, row, 2);
    return spin;
}

bool CDirectNetworkPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_spinNode->SetRange(0, kMaxNode);
    m_spinNode->SetAccel({{0, 1}, {1, 10}});
    m_spinTimeout->SetRange(0, kMaxTimeoutMs);
    m_spinTimeout->SetAccel({{0, 1}, {1, 10}, {2, 100}, {3, 1000}});
    m_spinRetries->SetRange(0, kMaxRetries);
    const QFPLCRecord& direct = GetMainFrame()->m_qfServer.m_direct;
    // A text that is empty or no number becomes 0 through toInt, which lies within all three
    // ranges.
    m_spinNode->SetPos(direct.node.toInt());
    m_spinTimeout->SetPos(direct.timeout.toInt());
    m_spinRetries->SetPos(direct.retries.toInt());
    // What the page shows is what a later showing puts back.
    m_nNode = static_cast<unsigned>(m_spinNode->GetPos());
    m_nTimeout = static_cast<unsigned>(m_spinTimeout->GetPos());
    m_nRetries = static_cast<unsigned>(m_spinRetries->GetPos());
    return true;
}

void CDirectNetworkPage::DoDataExchange(CDataExchange* pDX) {
    // Each range check directly follows the exchange of its own field, so that a refused value is
    // tied to the edit it came from.
    DDX_Text(pDX, IDC_DIRECT_TIMEOUT, m_nTimeout);
    DDV_MinMaxUInt(pDX, m_nTimeout, 0, kMaxTimeoutMs);
    DDX_Text(pDX, IDC_DIRECT_NODE, m_nNode);
    DDV_MinMaxUInt(pDX, m_nNode, 0, kMaxNode);
    DDX_Text(pDX, IDC_DIRECT_RETRIES, m_nRetries);
    DDV_MinMaxUInt(pDX, m_nRetries, 0, kMaxRetries);
}

// Works from the members and does not read the edits itself, so the data exchange must have
// succeeded before this is called.
void CDirectNetworkPage::OnOK() {
    QFPLCRecord& direct = GetMainFrame()->m_qfServer.m_direct;
    direct.node = QString::number(m_nNode);
    direct.timeout = QString::number(m_nTimeout);
    direct.retries = QString::number(m_nRetries);
    SetEntries(direct.config, direct.node, direct.timeout, direct.retries);
}

void CDirectNetworkPage::OnMakeDefault() {
    // The button can be pressed at any time, so the edits are read here first; a value out of
    // range stops the command before anything is stored.
    if (!UpdateData(true)) return;
    CQFServer& server = GetMainFrame()->m_qfServer;
    QString config = server.GetPLCConfigEntry(QString(), QString(), 0, true, CQFServer::kDirectPLC);
    // A definition that cannot be read is left alone rather than emptied.
    if (config.isEmpty()) return;
    // The entries are changed inside the definition just read, and the whole text is stored again,
    // so its other settings are kept.
    SetEntries(config, QString::number(m_nNode), QString::number(m_nTimeout), QString::number(m_nRetries));
    server.ChangeDirectPLCConfig(CQFServer::kDirectPLC, config);
}
