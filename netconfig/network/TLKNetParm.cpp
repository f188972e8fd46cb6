/*
 * Runs a set-up dialog whose contents arrive as replies: opening it sends four reads, and the
 * returned blocks update the edits, the polling node, the data link flag and the node limit. A
 * write is checked against that state, then the connection is moved to node 0 and the parameter
 * block is sent. The connection stays there until the write's reply moves it back, and the result
 * is shown after that. Parameter bytes without an edit go into the write as the last read or New
 * left them.
 */
#include "network/TLKNetParm.h"

#include <QLabel>

#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/MessageBox.h"
#include "network/NetworkIds.h"
#include "network/UnitCommand.h"
#include "plc/DeviceTypes.h"
#include "plc/ReplyTo.h"
#include "plc/TesselLinkUnit.h"
#include "support/AppServices.h"
#include "support/NetStrings.h"

namespace {

constexpr uint16_t kCmdUnitData = 20;
constexpr uint16_t kUnitData = 240;
constexpr uint16_t kStructParameters = 324;
constexpr uint16_t kStructNetworkStatus = 319;
constexpr uint16_t kStructDataLinkStatus = 321;
constexpr int kCpuKeepingEm = 61;

std::array<QString, 3> Labels() {
    return {CTLKNetParm::tr("Max Node &Address (02..62):"),
            CTLKNetParm::tr("Number of &Polled Nodes Per Cycle (01..61):"),
            CTLKNetParm::tr("Max &Event Frames (16..238):")};
}

}  // namespace

CTLKNetParm::CTLKNetParm(QWidget* pParent)
    : CNetParamDlg(IDD_TESSEL_NETWORK_SETUP,
                   {IDC_TLK_MAX_NODE, IDC_TLK_POLLED_NODES, IDC_TLK_EVENT_FRAMES, IDC_TLK_MAX_NODE_LABEL,
                    IDC_TLK_POLLED_LABEL},
                   Labels(), &CTLKNetParm::PLCCommandHelper, pParent) {
    setWindowTitle(tr("Tessel Link Network Setup"));
}

bool CTLKNetParm::OnInitDialog() {
    CNetParamDlg::OnInitDialog();
    SendReads({{kCmdUnitData, kUnitData},
               {kCmdDataLinkStatus, kUnit},
               {kCmdNetworkStatus, kUnit},
               {kCmdReadParameters, kUnit}});
    // Both range labels show the GetStatus text until the unit data reply brings the node limit
    // and OnBlock writes the ranges.
    SetRangeLabels(GetStatus(), GetStatus());
    return true;
}

void CTLKNetParm::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_TLK_MAX_NODE, m_nMaxNode);
    DDV_MinMaxInt(pDX, m_nMaxNode, 2, 62);
    DDX_Text(pDX, IDC_TLK_POLLED_NODES, m_nPollingNodes);
    // The upper bound follows the unit: a node limit of 32 allows 1 to 31 polled nodes.
    DDV_MinMaxInt(pDX, m_nPollingNodes, 1, m_nNodeLimit - 1);
    DDX_Text(pDX, IDC_TLK_EVENT_FRAMES, m_nEventFrames);
    DDV_MinMaxInt(pDX, m_nEventFrames, 16, 238);
}

int32_t CTLKNetParm::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                      intptr_t lParam) {
    return ReplyTo<&CTLKNetParm::OnReply, CNetParamDlg>(hPLC, wCommand, pResults, wResult, lParam);
}

void CTLKNetParm::OnMissingBlock(uint16_t wCommand) {
    // Covers the four reads sent at opening; a write reply without a block raises no message here.
    if (wCommand == kCmdUnitData || wCommand == kCmdDataLinkStatus || wCommand == kCmdNetworkStatus ||
        wCommand == kCmdReadParameters)
        AfxMessageBox(tr("Invalid network parameter data was received for the Tessel Link network"), MB_OK);
}

void CTLKNetParm::OnBlock(const CReplyBlock::SubBlock& block) {
    switch (block.type) {
        case kStructParameters:
            m_params = TesselLinkParameters::FromBlock(block);
            m_nMaxNode = m_params.maxNode;
            m_nPollingNodes = m_params.pollingNodes;
            m_nEventFrames = m_params.eventFrames;
            UpdateData(false);
            return;
        case kStructNetworkStatus:
            ShowPollingNode(block.Byte(2).value_or(0));
            return;
        case kStructDataLinkStatus:
            // A non-zero word at byte offset 6 makes OnWrite refuse; a missing word counts as an
            // inactive link.
            m_bDataLinkActive = block.Word(6).value_or(0) != 0;
            return;
        case kStructTesselLinkUnit:
            m_nNodeLimit = block.Word(kTesselLinkMaxNodesAt).value_or(0);
            SetRangeLabels(tr("Max Node &Address (02..%1):").arg(m_nNodeLimit),
                           tr("Number of &Polled Nodes Per Cycle (01..%1):").arg(m_nNodeLimit - 1));
            return;
        default:
            return;
    }
}

void CTLKNetParm::SetRangeLabels(const QString& maxNode, const QString& polled) {
    static_cast<QLabel*>(GetDlgItem(IDC_TLK_MAX_NODE_LABEL))->setText(maxNode);
    static_cast<QLabel*>(GetDlgItem(IDC_TLK_POLLED_LABEL))->setText(polled);
}

bool CTLKNetParm::IsKQ7H() const {
    // The member's name hides the free function, so the leading :: is needed to reach it.
    return ::IsKQ7H(DeviceTypeCode(m_strModel));
}

void CTLKNetParm::OnNew() {
    SetStatus(QString());
    // Replaces bytes 4 to 7 as well, which have no edit, so the next write sends those defaults
    // too. Nothing goes to the unit until OnWrite.
    m_params = TesselLinkParameters::New(m_nNodeLimit);
    m_nMaxNode = m_params.maxNode;
    m_nPollingNodes = m_params.pollingNodes;
    m_nEventFrames = m_params.eventFrames;
    UpdateData(false);
}

void CTLKNetParm::OnWrite() {
    if (!UpdateData(true)) return;
    if (m_bDataLinkActive) {
        SetStatus(tr("Failure. (DataLink is active). "));
        return;
    }
    if (!ConfirmWrite()) return;
    m_params.maxNode = static_cast<uint8_t>(m_nMaxNode);
    m_params.pollingNodes = static_cast<uint8_t>(m_nPollingNodes);
    m_params.eventFrames = static_cast<uint8_t>(m_nEventFrames);
    // Normalises a copy, because IsKQ7H still reads m_strModel, here and when the reply arrives.
    std::string model = m_strModel;
    NormaliseMXGModel(model);
    const IAppServices* app = AppServices();
    // Without app services the model name itself serves as the device key. When ToNodeZero returns
    // false the block is not sent.
    if (!ToNodeZero(app ? DeviceKeyOfModel(app->GetCatalog(), model) : model, IsKQ7H())) return;
    SendWrite(kStructParameters, m_params.ToBlock(m_nNode));
}

void CTLKNetParm::OnWriteReply(uint16_t wResult) {
    bool failed = false;
    // The way back is attempted whatever the write returned. EM is dropped only when IsKQ7H holds
    // and m_nCpuType is not 61.
    if (!BackToNode(IsKQ7H() && m_nCpuType != kCpuKeepingEm, failed)) return;
    ShowWriteResult(failed || RLY_FAILED(wResult));
}
