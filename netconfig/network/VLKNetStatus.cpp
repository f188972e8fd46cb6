/*
 * Shows one snapshot of a network's status: opening the dialog sends a single request, and the
 * reply fills the cycle time and the node list. The opener must set the PLC handle and the network
 * kind before that, as both are read when the dialog initialises. A reply without an expected
 * block leaves the display as it is.
 */
#include "network/VLKNetStatus.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "network/NetworkIds.h"
#include "network/NetworkParameters.h"
#include "network/UnitCommand.h"
#include "plc/CallbackHelper.h"
#include "plc/ReplyBlock.h"
#include "plc/ReplyTo.h"

namespace {

constexpr uint16_t kStructVexLinkStatus = 304;
constexpr uint16_t kStructTesselStatus = 319;
constexpr int kVexLinkNodes = 62;
constexpr int kTesselNodes = 32;

}  // namespace

CVLKNetStatus::CVLKNetStatus(QWidget* pParent)
    : CDialog(IDD_NETWORK_STATUS, pParent),
      m_pHelper(new CCallbackHelper(this, &CVLKNetStatus::PLCCommandHelper)) {
    auto* grid = new QGridLayout(this);
    auto* cycle = new QLabel(this);
    SetDlgCtrlID(cycle, IDC_NET_CYCLE_TIME);
    grid->addWidget(new QLabel(tr("Communication Cycle Time (ms):"), this), 0, 0);
    grid->addWidget(cycle, 0, 1);
    m_pList = new QListWidget(this);
    SetDlgCtrlID(m_pList, IDC_NETSTAT_LIST);
    grid->addWidget(m_pList, 1, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    SetDlgCtrlID(close, IDOK);
    grid->addWidget(buttons, 2, 0, 1, 2);
    connect(close, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
}

CVLKNetStatus::~CVLKNetStatus() {
    // A reply delivered after the dialog is gone would reach a destroyed object, so the pending
    // request is cancelled here.
    m_pHelper->Cancel();
}

bool CVLKNetStatus::OnInitDialog() {
    CDialog::OnInitDialog();
    SendUnitCommand(*m_pHelper, m_hPLC, kCmdNetworkStatus, kUnit);
    setWindowTitle(m_bVexLink ? tr("VEXTOR LINK Network Status") : tr("Tessel Link Network Status"));
    return true;
}

int32_t CVLKNetStatus::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                        intptr_t lParam) {
    return ReplyTo<&CVLKNetStatus::OnReply>(hPLC, wCommand, pResults, wResult, lParam);
}

int32_t CVLKNetStatus::OnReply(uint16_t, void* pResults, uint16_t) {
    const auto reply = CReplyBlock::Read(pResults);
    const auto block = reply ? reply->Sub(0) : std::nullopt;
    if (!block || (block->type != kStructVexLinkStatus && block->type != kStructTesselStatus)) return 1;
    // The word counts tenths of a millisecond: 253 is shown as 25.3.
    const double cycle = block->Word(0).value_or(0) * 0.1;
    static_cast<QLabel*>(GetDlgItem(IDC_NET_CYCLE_TIME))->setText(QString::asprintf("%.1f", cycle));
    m_nPollingNode = block->Byte(2).value_or(0);
    // The block's type, not m_bVexLink, sets how many records are read: 62 for structure 304 and
    // 32 for 319.
    m_nodeFlags = NodeFlags(*block, block->type == kStructVexLinkStatus ? kVexLinkNodes : kTesselNodes);
    BuildList();
    return 1;
}

void CVLKNetStatus::BuildList() {
    m_pList->clear();
    for (std::size_t n = 1; n <= m_nodeFlags.size(); ++n) {
        // A polling node whose flag is not 1 is left out as well. With nodes 1 and 5 flagged and 5
        // polling, the list holds 01 as polled and 05 as polling.
        if (m_nodeFlags[n - 1] != 1) continue;
        const QString node = QString::asprintf("%02d", static_cast<int>(n));
        m_pList->addItem(static_cast<int>(n) == m_nPollingNode ? tr(" Node:%1: Polling (server)").arg(node)
                                                               : tr(" Node:%1: Polled").arg(node));
    }
}
