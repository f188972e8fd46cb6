/*
 * Edits the parameters of a link whose unit record is kept as a byte image, so bytes without an
 * edit return to the unit as they were read. Three reads at opening supply the image, the polling
 * node, the highest node on the network and the data link flag. A write goes out with the
 * connection at node 0; its reply brings the connection back, shows the result and may lead to
 * saving the parameters as a file.
 */
#include "network/VLKParam.h"

#include <system_error>

#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/MessageBox.h"
#include "network/NetworkIds.h"
#include "network/UnitCommand.h"
#include "platform/files/Files.h"
#include "plc/DeviceTypes.h"
#include "plc/ReplyTo.h"
#include "support/AppServices.h"
#include "support/NetStrings.h"

namespace {

constexpr uint16_t kStructParameters = 305;
constexpr uint16_t kStructNetworkStatus = 304;
constexpr uint16_t kStructDataLinkStatus = 306;
constexpr int kNodes = 62;

std::array<QString, 3> Labels() {
    return {CVLKParam::tr("Max &Node Number (2..62):"), CVLKParam::tr("Max &Polling Nodes (1..61):"),
            CVLKParam::tr("Max &Event Frames (5..255):")};
}

}  // namespace

// The last two ids, for range labels, are 0: the ranges here are fixed.
CVLKParam::CVLKParam(QWidget* pParent)
    : CNetParamDlg(IDD_VEXLINK_NETWORK_SETUP,
                   {IDC_VLK_MAX_NODE, IDC_VLK_POLLING_NODES, IDC_VLK_EVENT_FRAMES, 0, 0}, Labels(),
                   &CVLKParam::PLCCommandHelper, pParent) {
    setWindowTitle(tr("VEXTOR LINK Network Setup"));
}

bool CVLKParam::OnInitDialog() {
    CNetParamDlg::OnInitDialog();
    SendReads({{kCmdDataLinkStatus, kUnit}, {kCmdNetworkStatus, kUnit}, {kCmdReadParameters, kUnit}});
    return true;
}

void CVLKParam::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_VLK_MAX_NODE, m_nMaxNode);
    DDV_MinMaxInt(pDX, m_nMaxNode, 2, 62);
    DDX_Text(pDX, IDC_VLK_POLLING_NODES, m_nPollingNodes);
    DDV_MinMaxInt(pDX, m_nPollingNodes, 1, 61);
    DDX_Text(pDX, IDC_VLK_EVENT_FRAMES, m_nEventFrames);
    DDV_MinMaxInt(pDX, m_nEventFrames, 5, 255);
}

int32_t CVLKParam::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam) {
    return ReplyTo<&CVLKParam::OnReply, CNetParamDlg>(hPLC, wCommand, pResults, wResult, lParam);
}

void CVLKParam::OnBlock(const CReplyBlock::SubBlock& block) {
    switch (block.type) {
        case kStructParameters:
            m_image.Fill(block);
            ShowEdits(m_image.MaxNode(), m_image.PollingNodes(), m_image.EventFrames());
            return;
        case kStructNetworkStatus:
            ShowPollingNode(block.Byte(2).value_or(0));
            // Kept for AcceptMaxNode; it is 0 when no node has flag 1, and then the question is
            // not asked.
            m_nHighestNode = HighestNodeTakingPart(NodeFlags(block, kNodes));
            return;
        case kStructDataLinkStatus:
            m_bDataLinkActive = block.Word(6).value_or(0) != 0;
            return;
        default:
            return;
    }
}

void CVLKParam::ShowEdits(int maxNode, int pollingNodes, int eventFrames) {
    m_nMaxNode = maxNode;
    m_nPollingNodes = pollingNodes;
    m_nEventFrames = eventFrames;
    UpdateData(false);
}

void CVLKParam::OnNew() {
    SetStatus(QString());
    // Changes the three edits only; the image keeps its other bytes, so a following write combines
    // these values with what the unit last sent.
    ShowEdits(62, 4, 10);
}

bool CVLKParam::AcceptMaxNode() {
    // With 20 entered and node 25 on the network the user is asked: yes raises the maximum to 25
    // and goes on, no clears the status and stops the write.
    if (m_nMaxNode >= m_nHighestNode) return true;
    const QString question =
        tr("The maximum node parameter %1,is less than  the maximum node value on the network which is %2. "
           "Choose yes to continue with the maximum netwrork node value or no to abort the write operation.")
            .arg(QString::asprintf("%02d", m_nMaxNode), QString::asprintf("%02d", m_nHighestNode));
    if (AfxMessageBox(question, MB_ICONQUESTION | MB_YESNO) != IDYES) {
        SetStatus(QString());
        return false;
    }
    ShowEdits(m_nHighestNode, m_nPollingNodes, m_nEventFrames);
    return true;
}

void CVLKParam::OnWrite() {
    if (m_bDataLinkActive) {
        SetStatus(tr("Failure. (DataLink is active). "));
        return;
    }
    // The order matters: UpdateData brings the edits into the members and AcceptMaxNode may raise
    // m_nMaxNode, so the block is built afterwards.
    if (!UpdateData(true) || !ConfirmWrite() || !AcceptMaxNode()) return;
    // ToBlock also stores m_nNode in the image, from which SaveParameterFile later takes it.
    const std::vector<uint8_t> block =
        m_image.ToBlock(static_cast<uint8_t>(m_nMaxNode), static_cast<uint8_t>(m_nPollingNodes),
                        static_cast<uint8_t>(m_nEventFrames), m_nNode);
    const IAppServices* app = AppServices();
    if (!ToNodeZero(app ? DeviceKeyOfModel(app->GetCatalog(), m_strModel) : m_strModel, false)) return;
    SendWrite(kStructParameters, block);
}

void CVLKParam::OnWriteReply(uint16_t wResult) {
    bool failed = false;
    if (!BackToNode(false, failed)) return;
    ShowWriteResult(failed || RLY_FAILED(wResult));
    // The file is offered only when the write succeeded, the way back did not fail and the model
    // is a network board.
    if (failed || RLY_FAILED(wResult) || !IsNetworkBoard(DeviceTypeCode(m_strModel))) return;
    if (AfxMessageBox(tr("Save as a VEXTOR LINK PKC initial file \"netpara.dat\" ?"),
                      MB_ICONQUESTION | MB_YESNO, IDD_VEXLINK_NETWORK_SETUP) == IDYES)
        SaveParameterFile(IAppServices::MiddlewareFolder("DATAPATH") + "/netpara.dat");
}

bool CVLKParam::SaveParameterFile(const QString& path) {
    // Uses the members, not the text now in the edits.
    const auto bytes =
        m_image.FileBytes(static_cast<uint8_t>(m_nMaxNode), static_cast<uint8_t>(m_nPollingNodes),
                          static_cast<uint8_t>(m_nEventFrames));
    std::error_code ec;
    // The length is passed explicitly because the 142 bytes can contain zeros, which would end a C
    // string early.
    if (platform::files::writeFileAtomic(
            path.toStdString(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
            ec))
        return true;
    AfxMessageBox(NetString(IDS_SAVE_FAILED).arg(path), MB_ICONERROR);
    return false;
}
