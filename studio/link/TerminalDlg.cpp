#include "studio/link/TerminalDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QVBoxLayout>

#include "studio/catalog/ErrorTextEntry.h"
#include "studio/link/CodedFrame.h"
#include "studio/link/DriveFrames.h"
#include "studio/link/DriveLinkHost.h"
#include "studio/link/DriveLinkState.h"
#include "studio/link/DriveRequests.h"
#include "studio/link/LinkResource.h"
#include "studio/link/QFServer.h"
#include "studio/link/ReplyDispatcher.h"
#include "studio/link/ReplyReceivers.h"
#include "studio/support/Conversions.h"
#include "studio/support/Translate.h"

namespace {

// A status poll or an identification request is sent again after a second
// without a reply, anything else after four; the line is given up once the
// third resend has waited as long in vain.
constexpr int kIdleReplyTicks = 100;
constexpr int kReplyTicks = 400;
constexpr int kMaxResends = 3;

// The manual tool's address list: the parameters 0802 to 081E and 3000.
constexpr int kFirstListedAddress = 0x802;
constexpr int kLastListedAddress = 0x81E;
const char* const kTraceAreaAddress = "3000";

// Store reports of coded replies.
constexpr int kStoreFinished = 0xB4;
constexpr int kTuningStoreError = 0xB3;
constexpr int kStoring = 0xB2;
constexpr int kStoreError = 0xB1;
constexpr int kStored = 0xB0;

}  // namespace

CTerminalDlg::CTerminalDlg(IDriveLinkHost& host, IReplyReceivers& receivers)
    : CDialog(IDD_TERMINAL),
      m_comm(this),
      m_host(host),
      m_receivers(receivers),
      m_cbAddress(new QComboBox(this)),
      m_edSent(new QLineEdit(this)),
      m_edTraffic(new QPlainTextEdit(this)),
      m_grpOp(new QButtonGroup(this)),
      m_edDecimal(new QLineEdit(this)),
      m_edParValue(new QLineEdit(this)) {
    setWindowTitle("Terminal");
    SetDlgCtrlID(&m_comm, IDC_TERMINAL_COMM);
    SetDlgCtrlID(m_cbAddress, IDC_TERMINAL_ADDRESS);
    SetDlgCtrlID(m_edSent, IDC_TERMINAL_SENT);
    SetDlgCtrlID(m_edTraffic, IDC_TERMINAL_TRAFFIC);
    SetDlgCtrlID(m_edDecimal, IDC_TERMINAL_DECIMAL);
    SetDlgCtrlID(m_edParValue, IDC_TERMINAL_PAR_VALUE);
    m_cbAddress->setEditable(true);
    m_edSent->setReadOnly(true);
    m_edTraffic->setReadOnly(true);
    m_comm.SetRThreshold(1);
    connect(&m_comm, &CSerialCommCtrl::OnComm, this, [this] { OnCommEvent(); });

    auto* ops = new QGroupBox(this);
    auto* opRow = new QHBoxLayout(ops);
    const std::pair<int, const char*> opButtons[] = {
        {IDC_TERMINAL_READ, "Read"}, {IDC_TERMINAL_WRITE, "Write"}, {IDC_TERMINAL_BLOCK_READ, "Block Read"}};
    for (int op = 0; op < 3; ++op) {
        auto* radio = new QRadioButton(opButtons[op].second, ops);
        SetDlgCtrlID(radio, opButtons[op].first);
        m_grpOp->addButton(radio, op);
        opRow->addWidget(radio);
    }

    auto* fields = new QFormLayout;
    fields->addRow(new QLabel("Address/Par Number", this), m_cbAddress);
    fields->addRow(new QLabel("Par Value (Hex)", this), m_edParValue);
    fields->addRow(new QLabel("Decimal Value", this), m_edDecimal);

    auto* buttons = new QHBoxLayout;
    const std::pair<int, const char*> pushButtons[] = {{IDC_TERMINAL_SEND, "Send"},
                                                       {IDC_TERMINAL_CALC_HEX, "Calc Hex ^"},
                                                       {IDC_TERMINAL_CALC_DEC, "Calc Dec "}};
    void (CTerminalDlg::*handlers[])() = {&CTerminalDlg::OnSend, &CTerminalDlg::OnCalcHex,
                                          &CTerminalDlg::OnCalcDec};
    for (int i = 0; i < 3; ++i) {
        auto* push = new QPushButton(pushButtons[i].second, this);
        SetDlgCtrlID(push, pushButtons[i].first);
        connect(push, &QPushButton::clicked, this, [this, handler = handlers[i]] { (this->*handler)(); });
        buttons->addWidget(push);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edSent);
    layout->addWidget(m_edTraffic, 1);
    layout->addWidget(ops);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

bool CTerminalDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_cbAddress->clear();
    for (int address = kFirstListedAddress; address <= kLastListedAddress; ++address)
        m_cbAddress->addItem("0" + QString::number(address, 16));
    m_cbAddress->addItem(kTraceAreaAddress);
    m_queue.clear();
    m_nOp = 0;
    UpdateData(false);
    TranslateWindow(*this);
    return true;
}

void CTerminalDlg::UpdateData(bool bSaveAndValidate) {
    if (bSaveAndValidate) {
        m_nOp = m_grpOp->checkedId();
        m_strDecimal = m_edDecimal->text();
        m_strParValue = m_edParValue->text();
        return;
    }
    if (QAbstractButton* op = m_grpOp->button(m_nOp)) op->setChecked(true);
    m_edDecimal->setText(m_strDecimal);
    m_edParValue->setText(m_strParValue);
}

void CTerminalDlg::SetTrafficText(const QString& text) {
    m_strTraffic = text;
    // Laying the whole text out again costs more than the frame itself; a
    // hidden terminal window (no Debug setting) gets it when it is shown.
    if (isVisible()) ShowTrafficText();
}

void CTerminalDlg::ShowTrafficText() {
    m_edTraffic->setPlainText(QString(m_strTraffic).remove('\r'));
    m_edTraffic->moveCursor(QTextCursor::End);
}

void CTerminalDlg::showEvent(QShowEvent* event) {
    ShowTrafficText();
    CDialog::showEvent(event);
}

// --- Queueing ------------------------------------------------------------------------

int CTerminalDlg::FrameChecksum(const QString& frame) {
    return ::FrameChecksum(frame);
}

void CTerminalDlg::Queue(const QString& frame) {
    m_queue.push_back({frame, m_host.LinkState().m_request.Kind()});
    RunTickWhileBusy();
}

bool CTerminalDlg::SendWriteFrame(const QString& address, const QString& data, int op) {
    const auto frame = RegisterFrame(NodeDigit(m_host.LinkState().m_nAxisAddress), op, address, data);
    if (!frame) {
        MessageBox("Data must be 8 byte");
        return false;
    }
    Queue(*frame);
    return true;
}

void CTerminalDlg::SendCodedRequest(int opCode, const QString& hexData, int /*nDigits*/, bool extended,
                                    const QString& mask8) {
    const DriveLinkState& state = m_host.LinkState();
    const CodedRequest request{
        state.m_nAxisAddress, state.m_request.Mode(), opCode, hexData, extended, mask8};
    const int identity = CarriesRequestIdentity(request) ? m_host.StampRequestIdentity() : 0;
    Queue(BuildCodedFrame(request, identity));
}

// --- The tick ------------------------------------------------------------------------

void CTerminalDlg::StartTicks() {
    m_bTicking = true;
    RunTickWhileBusy();
}

void CTerminalDlg::StopTicks() {
    m_bTicking = false;
    RunTickWhileBusy();
}

bool CTerminalDlg::HasWork() const {
    const DriveLinkState& state = m_host.LinkState();
    const bool watchingDeadline =
        state.m_bCompoWayF && state.m_bConnectPending && !state.m_qfServer.m_bDirect;
    return !m_bLineFree || !m_queue.empty() || m_bPaused || watchingDeadline;
}

void CTerminalDlg::RunTickWhileBusy() {
    // Every tick of a frame in flight runs, so its time-out counts exactly;
    // a link with nothing to send and nothing to wait for does not wake.
    const bool run = m_bTicking && HasWork();
    if (run == m_bTimerRunning) return;
    m_bTimerRunning = run;
    if (run)
        SetTimer(IDT_TERMINAL_TICK, kTerminalTickMs);
    else
        KillTimer(IDT_TERMINAL_TICK);
}

void CTerminalDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != IDT_TERMINAL_TICK) return CDialog::OnTimer(nIDEvent);
    const DriveLinkState& state = m_host.LinkState();
    if (!state.m_bCompoWayF) {
        CountTick();
    } else {
        WatchConnectDeadline();
        state.m_qfServer.CheckReplyDeadline();
    }
    SendNextFrame();
    RunTickWhileBusy();
}

void CTerminalDlg::CountTick() {
    if (m_bLineFree) return;
    ++m_nTicks;
    if ((m_nFrameKind != REQ_IDLE || m_nTicks <= kIdleReplyTicks) && m_nTicks <= kReplyTicks) return;
    // The reply to the last resend is waited for as to any other, so that
    // a good one is still taken. Going off line stops the tick; the rest of
    // this one still runs.
    if (m_nResends == kMaxResends) return m_host.GoOffline();
    ++m_nResends;
    m_strReply.clear();
    SendCurrentFrame();
    m_nTicks = 0;
}

void CTerminalDlg::WatchConnectDeadline() {
    DriveLinkState& state = m_host.LinkState();
    if (state.m_bConnectPending && !state.m_qfServer.m_bDirect &&
        framework::Clock::now() > state.m_timeConnectDeadline) {
        state.m_bBusy = false;
        state.m_bConnectPending = false;
    }
}

void CTerminalDlg::PauseSending(int ms) {
    if (!m_bPaused) m_host.BeginWaitCursor();
    m_bPaused = true;
    m_resumeAt = framework::Clock::now() + framework::Clock::Ms(ms);
}

void CTerminalDlg::SendNextFrame() {
    if (m_bPaused) {
        if (framework::Clock::now() < m_resumeAt) return;
        m_bPaused = false;
        m_host.EndWaitCursor();
    }
    if (!m_strReply.isEmpty() || !m_bLineFree || m_queue.empty()) return;
    const TerminalQueueEntry& head = m_queue.front();
    m_nFrameKind = head.kind;
    m_strFrame = head.frame;
    m_bReplyError = false;
    m_bLineFree = false;
    m_nResends = 0;
    SendCurrentFrame();
    m_nTicks = 0;
}

// --- Sending -------------------------------------------------------------------------

void CTerminalDlg::ShowSentFrame(const QString& frame) {
    m_edSent->setText(QString(frame).remove('\r'));
}

QString CTerminalDlg::TimeStamp() {
    const QTime now = QTime::currentTime();
    return QString::asprintf(" %d:%d:%d:%02d ", now.hour(), now.minute(), now.second(), now.msec() / 10);
}

void CTerminalDlg::WriteLog(const QString& text) {
    const DriveLinkState& state = m_host.LinkState();
    if (state.m_strLogPath.isEmpty()) return;
    // Each entry goes through to the file at once: a program that ends
    // without closing the log keeps what it logged.
    state.m_fileLog.write(text.toUtf8());
    state.m_fileLog.flush();
}

void CTerminalDlg::SendCurrentFrame() {
    m_nHeard = 0;
    const QString shown = HideAccessCode(m_strFrame);
    if (m_nFrameKind != REQ_IDLE) ShowSentFrame(shown);
    // A line that does not take the frame is a frame without a reply: the
    // time-out sends it again; a port that has gone reports that itself.
    if (m_comm.GetPortOpen()) {
        m_comm.SetOutput(m_strFrame);
        WriteLog(TimeStamp() + shown);
        const QString resend = m_nResends > 0 ? QStringLiteral("\r%1) ").arg(m_nResends) : QString();
        m_host.AppendTerminalText(resend + shown + "->");
        emit FrameSent();
    }
    CQFServer& middleware = m_host.LinkState().m_qfServer;
    if (middleware.IsPLCOpen()) {
        middleware.SendFrame(CQFServer::ToCompoWayF(m_strFrame));
        emit FrameSent();
    }
}

void CTerminalDlg::ReplyArrived(const QString& reply) {
    m_strReply = reply;
    m_bLineFree = true;
    if (!m_queue.empty()) m_queue.pop_front();
    emit LineReceived(true);
}

// --- Receiving -----------------------------------------------------------------------

void CTerminalDlg::OnCommEvent() {
    if (m_comm.GetCommEvent() == CSerialCommCtrl::comEventDisconnect) {
        if (m_bTicking) m_host.OnLinkLost();
        return;
    }
    const QString received = m_comm.GetInput();
    if (received.isEmpty()) return;
    m_host.AppendTerminalText(m_trafficMask.Take(received));
    // Nothing is awaited: no reply, and the buffer may hold one for its handler.
    if (m_bLineFree) return;
    m_strReply += received;
    // While a reply is still coming in, its time-out counts from its last
    // character; a line that never stops talking gets no more than the
    // longest reply's worth of patience per sending.
    if (m_nHeard < LongestReply(m_strFrame)) m_nTicks = 0;
    m_nHeard += received.size();
    TakeLines();
}

void CTerminalDlg::TakeLines() {
    for (qsizetype end = m_strReply.indexOf('\r'); end >= 0; end = m_strReply.indexOf('\r')) {
        // What follows the reply in the same read is stray and is dropped
        // with it; what follows a dropped line may still be the reply.
        const QString rest = m_strReply.mid(end + 1);
        m_strReply.truncate(end + 1);
        const bool taken = TakeReply();
        emit LineReceived(taken);
        if (taken) return;
        m_strReply = rest;
    }
}

bool CTerminalDlg::TakeReply() {
    qsizetype start = m_strReply.lastIndexOf('W');
    if (start < 0) start = m_strReply.lastIndexOf('N');
    if (start < 0) {
        m_strReply.clear();
        return false;
    }
    m_strReply = m_strReply.mid(start);
    if (ChecksumRefused()) {
        m_host.AppendTerminalText("\rError in message checksum\r");
        m_strReply.clear();
        return false;
    }
    m_bLineFree = true;
    if (!m_queue.empty()) m_queue.pop_front();
    DispatchReply();
    return true;
}

bool CTerminalDlg::ChecksumRefused() const {
    const DriveLinkState& state = m_host.LinkState();
    return state.m_nReplyChecksum == 1 && !state.m_bCompoWayF && !ReplyChecksumMatches(m_strReply);
}

void CTerminalDlg::DispatchReply() {
    CReplyDispatcher(*this, m_host, m_receivers).Dispatch();
}

// --- Checking ------------------------------------------------------------------------

int CTerminalDlg::CheckReply() {
    const ReplyReport report = ReadReplyReport(m_strReply, m_strFrame);
    if (report.kind == ReplyReport::StoreStatus) CarryOutStoreStatus(report.code);
    if (report.kind != ReplyReport::DriveError) return 1;
    ReportDriveError(report.id, report.code);
    return 0;
}

void CTerminalDlg::CarryOutStoreStatus(int code) {
    switch (code) {
        case kStoreFinished:
            // The drive stored values of its own (an autotuning ends so): the
            // grid reads them all again.
            m_host.LinkState().m_request.End();
            m_receivers.AutotuneStored();
            m_receivers.ParametersStored();
            break;
        case kTuningStoreError:
            m_receivers.AutotuneStoreFailed();
            break;
        case kStoring:
            m_receivers.ProgramStoring();
            break;
        case kStoreError:
            m_receivers.ProgramStoreFailed();
            break;
        case kStored:
            m_receivers.ProgramStored();
            break;
        default:
            break;
    }
}

void CTerminalDlg::ReportDriveError(int id, int code) {
    m_nLastError = code;
    const QString error = TranslateString("Error");
    m_strError = QStringLiteral("ID [%1]  %2 %3 - %4")
                     .arg(id)
                     .arg(error)
                     .arg(code)
                     .arg(TranslateString("Unknown error message"));
    if (const QString* text = FindErrorText(m_host.ErrorMessages(), code)) {
        if (id != 0) {
            m_receivers.MarkHistoryRowError(id);
            m_strError = QStringLiteral("ID [%1]  %2 %3 - ").arg(id).arg(error).arg(code) + *text;
        } else {
            m_strError = QStringLiteral("%1 %2 - ").arg(error).arg(code) + *text;
        }
    }
    m_receivers.ShowDriveError(m_strError);
}

// --- The manual register tool ----------------------------------------------------------

void CTerminalDlg::OnSend() {
    m_strReply.clear();
    UpdateData(true);
    // A refused frame is no request: polling goes on.
    m_host.LinkState().m_request.SendAs(REQ_TERMINAL_READ, [this] {
        return SendWriteFrame(m_cbAddress->currentText(), m_strParValue, m_nOp);
    });
}

void CTerminalDlg::OnCalcDec() {
    UpdateData(true);
    m_strDecimal = QString::number(HexToInt(m_strParValue.toUpper()));
    UpdateData(false);
}

void CTerminalDlg::OnCalcHex() {
    UpdateData(true);
    m_strParValue = ("0000" + LongToHex(LeadingInteger(m_strDecimal))).right(4).toUpper();
    UpdateData(false);
}
