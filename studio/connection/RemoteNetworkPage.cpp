/*
 * Translates between the transport's node and DA2 texts and the page's unit, port and inner-board
 * controls. As the page opens, the address is split up by ShowAddress; Encode puts it together
 * again for both OK and Make default. Encode reads the members, not the controls, so
 * UpdateData(true) has to have run after the last change. Text typed by the user passes through
 * CheckTyped, which takes the member's old value as the text to fall back on. A change of gateway
 * PLC is noticed only when the page becomes active.
 */
#include "studio/connection/RemoteNetworkPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/SpinButtonCtrl.h"
#include "studio/app/MainFrame.h"
#include "studio/connection/ConnectionResource.h"
#include "studio/link/QFServer.h"

namespace {

constexpr int kMaxRemoteNode = 99;
constexpr int kUnitBase = 128;
// With units 1 to 3 the inner board covers 228 to 239, while serial units 0 to 15 cover 128 to
// 191, so the two ranges never meet.
constexpr int kInnerBoardBase = 224;
constexpr int kMaxUnit = 15;
constexpr int kFirstInnerBoardUnit = 1;
constexpr int kLastInnerBoardUnit = 3;
constexpr int kPorts = 4;

// Digits only.
QLineEdit* MakeEdit(QWidget* parent, int nID) {
    auto* edit = new QLineEdit(parent);
    CWnd::SetDlgCtrlID(edit, nID);
    // The pattern also accepts an empty text, which toInt() later reads as 0.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    return edit;
}

CSpinButtonCtrl* MakeSpin(QWidget* parent, int nID, QLineEdit* buddy) {
    auto* spin = new CSpinButtonCtrl(parent);
    CWnd::SetDlgCtrlID(spin, nID);
    // The spin writes its position into this edit; code below sets the position and then reads the
    // text back from the edit.
    spin->SetBuddy(buddy);
    return spin;
}

}  // namespace

CRemoteNetworkPage::CRemoteNetworkPage()
    : CPropertyPage(IDD_REMOTE_NETWORK), m_ports(new QButtonGroup(this)) {
    setWindowTitle("Network");
    auto* node = new QGroupBox("CompoWay/F", this);
    auto* nodeLayout = new QHBoxLayout(node);
    m_editNode = MakeEdit(node, IDC_REMOTE_NODE);
    m_spinNode = MakeSpin(node, IDC_REMOTE_NODE_SPIN, m_editNode);
    nodeLayout->addWidget(new QLabel("Drive Node Number", node));
    nodeLayout->addWidget(m_editNode);
    nodeLayout->addWidget(m_spinNode);

    auto* gateway = new QGroupBox("Gateway PLC", this);
    auto* gatewayLayout = new QGridLayout(gateway);
    m_editUnit = MakeEdit(gateway, IDC_REMOTE_UNIT);
    m_spinUnit = MakeSpin(gateway, IDC_REMOTE_UNIT_SPIN, m_editUnit);
    m_chkInnerBoard = new QCheckBox("MX-Series Inner Board", gateway);
    SetDlgCtrlID(m_chkInnerBoard, IDC_REMOTE_INNER_BOARD);
    gatewayLayout->addWidget(new QLabel("Master Unit Address", gateway), 0, 0);
    gatewayLayout->addWidget(m_editUnit, 0, 1);
    gatewayLayout->addWidget(m_spinUnit, 0, 2);
    gatewayLayout->addWidget(m_chkInnerBoard, 1, 0, 1, 3);
    auto* ports = new QGroupBox("Port Selection", gateway);
    auto* portLayout = new QHBoxLayout(ports);
    for (int i = 0; i < kPorts; ++i) {
        auto* radio = new QRadioButton(QStringLiteral("Port%1").arg(i + 1), ports);
        SetDlgCtrlID(radio, IDC_REMOTE_PORT1 + i);
        // The button's id in the group is the port index 0 to 3, so m_nPort can be used directly
        // to look the button up.
        m_ports->addButton(radio, i);
        portLayout->addWidget(radio);
    }
    gatewayLayout->addWidget(ports, 2, 0, 1, 3);

    auto* makeDefault = new QPushButton("Make default", this);
    SetDlgCtrlID(makeDefault, IDC_MAKE_DEFAULT);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(node);
    layout->addWidget(gateway);
    layout->addWidget(makeDefault, 0, Qt::AlignRight);

    connect(makeDefault, &QPushButton::clicked, this, [this] { OnMakeDefault(); });
    // clicked is emitted for the user's clicks but not for setChecked(), so ShowAddress and
    // OnSetActive can set the box without running OnInnerBoard.
    connect(m_chkInnerBoard, &QCheckBox::clicked, this, [this] { OnInnerBoard(); });
    // textEdited is not emitted by setText(), so texts written by DoDataExchange are not checked
    // again. The limits are worked out at each edit because the inner board may have been switched
    // since.
    connect(m_editUnit, &QLineEdit::textEdited, this, [this] {
        const bool inner = m_bMXSeries && m_bInnerBoard;
        CheckTyped(m_strUnit, m_spinUnit, inner ? kFirstInnerBoardUnit : 0,
                   inner ? kLastInnerBoardUnit : kMaxUnit);
    });
    connect(m_editNode, &QLineEdit::textEdited, this,
            [this] { CheckTyped(m_strNode, m_spinNode, 0, kMaxRemoteNode); });
}

QString CRemoteNetworkPage::ReadDev() const {
    return GetMainFrame()->m_qfServer.GetPLCConfigEntry("DEV", "DEV", 0, false);
}

bool CRemoteNetworkPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_spinNode->SetRange(0, kMaxRemoteNode);
    m_spinNode->SetAccel({{0, 1}, {1, 10}});
    m_strDev = ReadDev();
    m_bMXSeries = m_strDev.contains("MX");
    m_spinNode->SetPos(GetMainFrame()->m_qfServer.m_remote.node.toInt());
    // Read back after SetPos, so that CheckTyped has a valid number to return to from the first
    // key typed.
    m_strNode = m_editNode->text();
    ShowAddress();
    // Set last: until then CheckTyped leaves the members alone.
    m_bInitialised = true;
    return true;
}

// Splits DA2 by taking off the base; the remainder modulo 4 is the port and the quotient the unit.
// 134 gives offset 6, so unit 1 and Port3. For an MX gateway 233 gives offset 9 from 224, so inner
// board, unit 2 and Port2.
void CRemoteNetworkPage::ShowAddress() {
    // An empty, unreadable or smaller address counts as 128, which is unit 0 and Port1. This keeps
    // the offset from going negative, and with it the port index.
    const int da2 = std::max(GetMainFrame()->m_qfServer.m_remote.unitAddress.toInt(), kUnitBase);
    m_chkInnerBoard->setEnabled(m_bMXSeries);
    m_bInnerBoard = m_bMXSeries && da2 >= kInnerBoardBase + 4 * kFirstInnerBoardUnit &&
                    da2 < kInnerBoardBase + 4 * (kLastInnerBoardUnit + 1);
    m_chkInnerBoard->setChecked(m_bInnerBoard);
    const int offset = da2 - (m_bInnerBoard ? kInnerBoardBase : kUnitBase);
    if (m_bInnerBoard)
        m_spinUnit->SetRange(kFirstInnerBoardUnit, kLastInnerBoardUnit);
    else
        m_spinUnit->SetRange(0, kMaxUnit);
    m_nPort = offset % kPorts;
    m_ports->button(m_nPort)->setChecked(true);
    m_spinUnit->SetPos(offset / kPorts);
    m_strUnit = m_editUnit->text();
}

bool CRemoteNetworkPage::OnSetActive() {
    const QString dev = ReadDev();
    // Any other DEV text drops the inner board, even if the new one is an MX too. Unit and port
    // stay: inner units 1 to 3 also fit the serial range, so inner unit 2 on Port1 goes from 232
    // to 136.
    if (dev != m_strDev) {
        m_strDev = dev;
        m_bMXSeries = m_strDev.contains("MX");
        m_bInnerBoard = false;
        // The box must follow the member, or the next UpdateData(true) would read the old tick
        // back.
        m_chkInnerBoard->setChecked(false);
        m_chkInnerBoard->setEnabled(m_bMXSeries);
        m_spinUnit->SetRange(0, kMaxUnit);
    }
    return CPropertyPage::OnSetActive();
}

// Node and unit travel as plain text without a range check; CheckTyped does that while the user
// types.
void CRemoteNetworkPage::DoDataExchange(CDataExchange* pDX) {
    if (pDX->m_bSaveAndValidate) {
        m_strNode = m_editNode->text();
        m_strUnit = m_editUnit->text();
    } else {
        m_editNode->setText(m_strNode);
        m_editUnit->setText(m_strUnit);
    }
    DDX_Check(pDX, IDC_REMOTE_INNER_BOARD, m_bInnerBoard);
    DDX_Radio(pDX, IDC_REMOTE_PORT1, m_nPort);
}

void CRemoteNetworkPage::OnInnerBoard() {
    UpdateData(true);
    if (m_bInnerBoard) {
        m_spinUnit->SetRange(kFirstInnerBoardUnit, kLastInnerBoardUnit);
        const int unit = m_strUnit.toInt();
        // A serial unit such as 7 does not exist on the inner board and becomes 1. The way back
        // needs no such step, since 1 to 3 lie within 0 to 15.
        if (unit < kFirstInnerBoardUnit || unit > kLastInnerBoardUnit) m_strUnit = "1";
    } else {
        m_spinUnit->SetRange(0, kMaxUnit);
    }
    UpdateData(false);
}

void CRemoteNetworkPage::CheckTyped(QString& member, CSpinButtonCtrl* spin, int lower, int upper) {
    if (!m_bInitialised) return;
    // The copy is needed because member is a reference to m_strNode or m_strUnit, which UpdateData
    // overwrites with the new text.
    const QString before = member;
    UpdateData(true);
    const int value = member.toInt();
    if (value >= lower && value <= upper) return;
    // Typing 100 as the node after 10 puts 10 back into the field. The second exchange then
    // replaces the refused text in the member too, so that Encode cannot pick it up.
    spin->SetPos(before.toInt());
    UpdateData(true);
}

// The inverse of ShowAddress: serial unit 15 on Port4 gives 128 + 60 + 3 = 191, inner unit 3 on
// Port4 gives 224 + 12 + 3 = 239.
void CRemoteNetworkPage::Encode() {
    QFPLCRecord& remote = GetMainFrame()->m_qfServer.m_remote;
    remote.node = m_strNode;
    const int base = m_bMXSeries && m_bInnerBoard ? kInnerBoardBase : kUnitBase;
    remote.unitAddress = QString::number(base + kPorts * m_strUnit.toInt() + m_nPort);
}

void CRemoteNetworkPage::OnOK() {
    Encode();
}

void CRemoteNetworkPage::OnMakeDefault() {
    UpdateData(true);
    CQFServer& server = GetMainFrame()->m_qfServer;
    // The running link keeps its address until OK.
    const QFPLCRecord running = server.m_remote;
    // The page's address has to pass through m_remote to be stored, so it stands there for the
    // length of the exchange. Only the two fields Encode writes are put back afterwards; if Encode
    // comes to write more, they must be restored here as well.
    Encode();
    server.ExchangeRemoteAddress(true);
    server.m_remote.node = running.node;
    server.m_remote.unitAddress = running.unitAddress;
}
