/*
 * Polls a unit for its disconnection data and shows it, with one read in flight at a time. Read
 * sends the command, and OnReply sorts the answer into decoded data, the communications-error
 * state or an unsupported-network message. The refresh timer is started by a reply rather than
 * when the dialog opens or the rate is set, so polling begins once the unit has been heard from.
 * The two in-flight flags are shared by reading, clearing and closing: they hold back overlapping
 * commands and delay EndDialog until CompleteClose finds both clear or the close timer runs out.
 */
#include "tools/NetDisconnectInfo.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "framework/dialogs/DataExchange.h"
#include "plc/CallbackHelper.h"
#include "plc/CommandCodes.h"
#include "plc/DeviceTypes.h"
#include "plc/ParameterBlock.h"
#include "plc/ReplyTo.h"
#include "tools/ToolIds.h"

namespace {

constexpr uint16_t kCmdClear = 455;
constexpr uint16_t kCmdReadDisconnections = 456;
constexpr uint16_t kStructDisconnections = 119;
constexpr uint16_t kDirectUnit = 17;
constexpr UINT_PTR kRefreshTimer = 1;
constexpr int kCounters = 10;
// Added to the connection's time-out when a close has to wait, so that the connection's own
// time-out can report first.
constexpr int kCloseMarginMs = 2000;

// Pictures and the bitmaps they show.
constexpr int kNodeAPicture = 1676, kNodeBPicture = 1677, kLocalPicture = 1681;
constexpr int kNetworkDetection = 1684, kLocalDetection = 1685, kIndicator = 1686;
constexpr int kBmpDetected = 913, kBmpNode = 914, kBmpNodeDown = 915, kBmpNodeUp = 916, kBmpClear = 917;
constexpr int kBmpIndicatorOff = 918, kBmpIndicatorOn = 919, kBmpIndicatorErrorOn = 920;
constexpr int kBmpIndicatorErrorOff = 922, kBmpNoDetection = 924;
constexpr int kLocalWarning = 1687;
constexpr int kDetectionGroup[] = {1689, 1690, 1691};
constexpr int kStartTimeLabels[] = {1692, 1693, 1694};

// The order is that of the counters in the reply: entry i labels the value at byte 20 + 4 * i and
// sits beside control IDC_DISC_FIRST_COUNTER + i.
const char* const kCounterLabels[kCounters] = {"Number of Separations",
                                               "Number of Network Disconnections",
                                               "Number of Local Node Disconnections",
                                               "Max Disconnect Cycles",
                                               "SL1 Frame Drop Outs",
                                               "SL2 Frame Drop Outs",
                                               "SL1 Frame Breaks",
                                               "SL2 Frame Breaks",
                                               "SL1 CRC Errors",
                                               "SL2 CRC Errors"};

// Turns packed decimal into a number, one digit in each half of the byte: 0x59 gives 10 * 5 + 9 =
// 59. The digits are not checked, so 0x1F gives 25.
int Bcd(uint8_t value) {
    return 10 * (value >> 4) + (value & 0x0F);
}

// Red marks a fault, green a good state and dark grey the communications-error state; the neutral
// node, clear and indicator-off pictures fall to the default.
QColor ColourOf(int bitmap) {
    switch (bitmap) {
        case kBmpDetected:
        case kBmpNodeDown:
        case kBmpIndicatorErrorOn:
            return Qt::red;
        case kBmpNodeUp:
        case kBmpIndicatorOn:
            return Qt::green;
        case kBmpNoDetection:
        case kBmpIndicatorErrorOff:
            return Qt::darkGray;
        default:
            return Qt::lightGray;
    }
}

}  // namespace

CNetDisconnectInfo::CNetDisconnectInfo(QWidget* pParent)
    : CDialog(IDD_DISCONNECTION_INFO, pParent),
      m_pHelper(new CCallbackHelper(this, &CNetDisconnectInfo::PLCCommandHelper)) {
    setWindowTitle(tr("Network Disconnection Information"));
    auto* grid = new QGridLayout(this);
    const auto label = [this](int nID, const QString& text = QString()) {
        auto* l = new QLabel(text, this);
        SetDlgCtrlID(l, nID);
        return l;
    };
    auto* detection = new QGroupBox(tr("Disconnection Detection"), this);
    SetDlgCtrlID(detection, kDetectionGroup[0]);
    auto* detectionGrid = new QGridLayout(detection);
    auto* network = new QGroupBox(tr("Network Disconnections"), detection);
    SetDlgCtrlID(network, IDC_DISC_NETWORK_GROUP);
    auto* networkGrid = new QGridLayout(network);
    networkGrid->addWidget(label(kNetworkDetection), 0, 0);
    networkGrid->addWidget(label(kNodeAPicture), 0, 1);
    networkGrid->addWidget(label(IDC_DISC_NODE_A), 0, 2);
    networkGrid->addWidget(label(kNodeBPicture), 0, 3);
    networkGrid->addWidget(label(IDC_DISC_NODE_B), 0, 4);
    auto* local = new QGroupBox(tr("Local Node Disconnection"), detection);
    SetDlgCtrlID(local, IDC_DISC_LOCAL_GROUP);
    auto* localGrid = new QGridLayout(local);
    localGrid->addWidget(label(kLocalDetection), 0, 0);
    localGrid->addWidget(label(kLocalPicture), 0, 1);
    localGrid->addWidget(label(IDC_DISC_LOCAL_NODE), 0, 2);
    localGrid->addWidget(label(kLocalWarning, tr("Warning:  Local node separation")), 1, 0, 1, 3);
    detectionGrid->addWidget(network, 0, 0);
    detectionGrid->addWidget(local, 1, 0);
    detectionGrid->addWidget(label(kDetectionGroup[1]), 2, 0);
    detectionGrid->addWidget(label(kDetectionGroup[2]), 3, 0);
    grid->addWidget(detection, 0, 0, 1, 4);
    // The ten counters fill grid rows 1 to 10; the rows below are numbered by hand from 11, so a
    // change of kCounters means renumbering them.
    for (int i = 0; i < kCounters; ++i) {
        grid->addWidget(label(IDC_DISC_FIRST_LABEL + i, tr(kCounterLabels[i])), 1 + i, 0);
        grid->addWidget(label(IDC_DISC_FIRST_COUNTER + i), 1 + i, 1);
    }
    grid->addWidget(label(kStartTimeLabels[0], tr("Logging Started")), 11, 0);
    grid->addWidget(label(kStartTimeLabels[1], tr("Date:")), 11, 1);
    grid->addWidget(label(IDC_DISC_START_DATE), 11, 2);
    grid->addWidget(label(kStartTimeLabels[2], tr("Time:")), 12, 1);
    grid->addWidget(label(IDC_DISC_START_TIME), 12, 2);
    auto* rate = new QLineEdit(this);
    SetDlgCtrlID(rate, IDC_DISC_REFRESH_RATE);
    grid->addWidget(new QLabel(tr("Refresh Rate (s):"), this), 13, 0);
    grid->addWidget(rate, 13, 1);
    grid->addWidget(label(kIndicator), 14, 0);
    grid->addWidget(label(IDC_DISC_STATUS), 14, 1, 1, 3);
    auto* buttons = new QDialogButtonBox(this);
    m_pSetRate = buttons->addButton(tr("Set &Refresh Rate"), QDialogButtonBox::ActionRole);
    m_pClear = buttons->addButton(tr("&Clear Data"), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    SetDlgCtrlID(m_pSetRate, IDC_DISC_SET_RATE);
    SetDlgCtrlID(m_pClear, IDC_DISC_CLEAR);
    SetDlgCtrlID(close, IDOK);
    // Enter closes the dialog until the user edits the rate; from then on it applies the new rate.
    // textEdited is not emitted for text set by the program, so filling the field from
    // m_nRefreshRate does not switch the default.
    close->setDefault(true);
    grid->addWidget(buttons, 15, 0, 1, 4);
    connect(m_pSetRate, &QPushButton::clicked, this, [this] { OnSetRefreshRate(); });
    connect(m_pClear, &QPushButton::clicked, this, [this] { OnClearData(); });
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(rate, &QLineEdit::textEdited, this, [this] { m_pSetRate->setDefault(true); });
}

// Both clock callbacks capture this, so they are stopped before the object goes. The wait cursor
// is restored here because every way of closing after a delayed request ends in destruction, and
// OnCancel sets it just once. Cancelling the helper drops a reply that is still to come.
CNetDisconnectInfo::~CNetDisconnectInfo() {
    framework::Clock::stop(m_blink);
    framework::Clock::stop(m_closeBound);
    if (m_bCloseRequested) QApplication::restoreOverrideCursor();
    if (m_pHelper) m_pHelper->Cancel();
}

bool CNetDisconnectInfo::OnInitDialog() {
    CDialog::OnInitDialog();
    SetText(IDC_DISC_LOCAL_NODE, m_strLocalNode);
    // Hides the value of the third counter, local node disconnections; its label stays, and Decode
    // still fills the hidden field.
    GetDlgItem(IDC_DISC_FIRST_COUNTER + 2)->hide();
    SetText(IDC_DISC_STATUS, tr("Refresh Indicator"));
    SetPicture(kIndicator, kBmpIndicatorOff);
    // The first read goes out at once. m_bStartTimer is true from the start, so its reply also
    // starts the refresh timer.
    Read();
    return true;
}

void CNetDisconnectInfo::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_DISC_REFRESH_RATE, m_nRefreshRate);
    DDV_MinMaxInt(pDX, m_nRefreshRate, 1, 60);
}

// Reads back the number SetPicture stored as a property. A control that does not exist, or has not
// been given a picture yet, gives 0.
int CNetDisconnectInfo::PictureOf(int nID) const {
    const QWidget* picture = GetDlgItem(nID);
    return picture ? picture->property("bitmap").toInt() : 0;
}

void CNetDisconnectInfo::SetPicture(int nID, int bitmap) {
    auto* picture = static_cast<QLabel*>(GetDlgItem(nID));
    picture->setProperty("bitmap", bitmap);
    QPixmap pixmap(16, 16);
    pixmap.fill(ColourOf(bitmap));
    picture->setPixmap(pixmap);
}

void CNetDisconnectInfo::SetText(int nID, const QString& text) {
    static_cast<QLabel*>(GetDlgItem(nID))->setText(text);
}

void CNetDisconnectInfo::Enable(std::initializer_list<int> ids, bool enable) {
    for (int nID : ids)
        if (QWidget* w = GetDlgItem(nID)) w->setEnabled(enable);
}

// True means that a reply is to be expected, and the callers store it as their in-flight flag. The
// parameter is a single word with the unit number: kDirectUnit for a network board, otherwise
// m_nUnit.
bool CNetDisconnectInfo::Send(uint16_t wCommand) {
    CParameterBlock block;
    auto* data = static_cast<uint16_t*>(block.Create(kStructParameter, sizeof(uint16_t)));
    if (!data) return false;
    *data = static_cast<uint16_t>(IsNetworkBoard(m_nDevice) ? kDirectUnit : m_nUnit);
    return RLY_CODE(m_pHelper->SendCommand(m_hPLC, wCommand, block.Block())) == 0;
}

void CNetDisconnectInfo::Unsupported() {
    MessageBox(
        tr("The Network Type you are connected to does not support Network Disconnection information."));
}

void CNetDisconnectInfo::Read() {
    // A timer tick that comes before the last read was answered is skipped, so slow replies do not
    // pile up commands.
    if (m_bReadInFlight || !m_pHelper) return;
    m_bReadInFlight = Send(kCmdReadDisconnections);
    // The indicator lights up for a moment, longer after a failed read.
    SetPicture(kIndicator, m_bCommsError ? kBmpIndicatorErrorOn : kBmpIndicatorOn);
    // Without this, the timer of the previous flash could switch the new one off too early.
    framework::Clock::stop(m_blink);
    m_blink = framework::Clock::start(framework::Clock::Ms(m_bCommsError ? 500 : 100), false, [this] {
        m_blink = 0;
        // The error state is looked up when the light goes off, not when it came on, so a reply
        // that arrives in between decides the colour.
        SetPicture(kIndicator, m_bCommsError ? kBmpIndicatorErrorOff : kBmpIndicatorOff);
    });
    if (!m_bReadInFlight) Unsupported();
}

// A click while a read or a clear is in flight is ignored, not queued.
void CNetDisconnectInfo::OnClearData() {
    if (m_bReadInFlight || m_bClearInFlight) return;
    m_bClearInFlight = Send(kCmdClear);
}

// A rate outside 1 to 60 leaves the running timer as it is. Otherwise the old timer stops and the
// next reply starts one with the new period. If a read is already in flight, Read returns at once
// and that read's reply starts the timer.
void CNetDisconnectInfo::OnSetRefreshRate() {
    if (!UpdateData(true)) return;
    if (m_bTimerRunning && !KillTimer(kRefreshTimer))
        MessageBox(tr("Error! - QF-Net failed to release a timer resource."));
    m_bTimerRunning = false;
    m_bStartTimer = true;
    Read();
}

void CNetDisconnectInfo::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kRefreshTimer) Read();
}

int32_t CNetDisconnectInfo::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults,
                                             uint16_t wResult, intptr_t lParam) {
    return ReplyTo<&CNetDisconnectInfo::OnReply>(hPLC, wCommand, pResults, wResult, lParam);
}

int32_t CNetDisconnectInfo::OnReply(uint16_t wCommand, void* pResults, uint16_t wResult) {
    // This runs before the result is examined, so a failed reply starts the timer too and polling
    // can find the connection again. The flag is cleared even if no timer was obtained, which
    // leaves the next try to OnSetRefreshRate. A rate of 5 gives 5000 ms.
    if (m_bStartTimer) {
        m_bTimerRunning = SetTimer(kRefreshTimer, static_cast<UINT>(m_nRefreshRate) * 1000);
        if (!m_bTimerRunning)
            MessageBox(
                tr("Error! - QF-Net was unable to obtain a timer resource from the operating system."));
        m_bStartTimer = false;
    }
    const bool read = wCommand == kCmdReadDisconnections;
    const auto reply = CReplyBlock::Read(pResults);
    const auto first = reply ? reply->Sub(0) : std::nullopt;
    // Bits 8 to 14 must hold 10 and the top bit is masked off, so a high byte of 0x0A or 0x8A
    // passes.
    const bool noPermission = RLY_CODE(wResult) == RLY_E_NO_PERMISSION && ((wResult >> 8) & 0x7F) == 10;
    // Lost communications, a reply without a sub-block and a refused read release both in-flight
    // flags, so that neither command stays blocked. Only a read that failed for another reason
    // than permission puts up the error state; a failed clear leaves the display alone.
    if (RLY_CODE(wResult) == RLY_E_COMMS_FAILED || !first || (noPermission && read)) {
        m_bReadInFlight = m_bClearInFlight = false;
        if (read && !noPermission) SetCommsError(true);
        CompleteClose();
        return first ? 1 : 0;
    }
    if (read) {
        m_bReadInFlight = false;
        // A good result in the expected block is decoded, and the same block with an error code
        // means that the network lacks this information. A block of another type leaves the old
        // values on show.
        if (first->type == kStructDisconnections && RLY_CODE(wResult) == 0) {
            // Has to come before Decode: leaving the error state enables all the parts, and Decode
            // then disables those that do not apply.
            SetCommsError(false);
            Decode(*first);
        } else if (first->type == kStructDisconnections) {
            Unsupported();
        }
    } else {
        SetCommsError(false);
        m_bClearInFlight = false;
    }
    CompleteClose();
    return 1;
}

// Shows one reply block. Words 0 to 12 hold the states and node numbers, bytes 14 to 19 the packed
// decimal start time, and the counters follow from byte 20. A word beyond the end of the block
// reads as 0, which shows as no disconnection.
void CNetDisconnectInfo::Decode(const CReplyBlock::SubBlock& sub) {
    const auto word = [&](std::size_t at) { return sub.Word(at).value_or(0); };
    GetDlgItem(kLocalWarning)->hide();
    const bool down = word(0) == 1;
    Enable({IDC_DISC_NETWORK_GROUP, IDC_DISC_NODE_A, IDC_DISC_NODE_B}, down);
    SetPicture(kNodeAPicture, kBmpNode);
    SetPicture(kNodeBPicture, kBmpNode);
    SetPicture(kNetworkDetection, down ? kBmpDetected : kBmpClear);
    if (!down) {
        SetText(IDC_DISC_NODE_A, QString());
        SetText(IDC_DISC_NODE_B, QString());
    }
    // The local test takes any nonzero word 0, while the network test above needs exactly 1. With
    // word 0 at 2 and word 2 at 1, the local part lights up and the network part stays clear.
    const bool localDown = word(2) != 0 && word(0) != 0;
    Enable({IDC_DISC_LOCAL_GROUP, IDC_DISC_LOCAL_NODE}, localDown);
    SetPicture(kLocalPicture, kBmpNode);
    SetPicture(kLocalDetection, localDown ? kBmpDetected : kBmpClear);
    if (localDown) SetPicture(kLocalPicture, word(4) == 1 ? kBmpNodeUp : kBmpNodeDown);
    // The pictures were set to the neutral node above, so they change only while a disconnection
    // is reported. State and number come in pairs: words 6 and 8 for node A, 10 and 12 for node B.
    if (down) {
        SetPicture(kNodeAPicture, word(6) == 1 ? kBmpNodeUp : kBmpNodeDown);
        SetText(IDC_DISC_NODE_A, tr("Node %1").arg(word(8)));
        SetPicture(kNodeBPicture, word(10) == 1 ? kBmpNodeUp : kBmpNodeDown);
        SetText(IDC_DISC_NODE_B, tr("Node %1").arg(word(12)));
    }
    for (int i = 0; i < kCounters; ++i) {
        // Counters are four bytes each, so the first is at 20, the third at 28 and the last at 56.
        // One missing from a short block shows as blank, not as 0.
        const auto counter = sub.Long(20 + 4 * i);
        SetText(IDC_DISC_FIRST_COUNTER + i, counter ? QString::number(*counter) : QString());
    }
    const auto bcd = [&](std::size_t at) {
        return QString("%1").arg(Bcd(sub.Byte(at).value_or(0)), 2, 10, QLatin1Char('0'));
    };
    // The bytes are not stored in display order. With 0x30, 0x45, 0x07, 0x09, 0x24, 0x12 in bytes
    // 14 to 19, the date reads 07/12/24 and the time 09:30:45.
    SetText(IDC_DISC_START_DATE, bcd(16) + "/" + bcd(19) + "/" + bcd(18));
    SetText(IDC_DISC_START_TIME, bcd(17) + ":" + bcd(14) + ":" + bcd(15));
}

// Acts on a change of state only, so repeated failures do not redraw the dialog. Entering the
// error state replaces the values with dashes; leaving it enables the parts again, but the values
// themselves come back with the next Decode.
void CNetDisconnectInfo::SetCommsError(bool error) {
    if (error == m_bCommsError) return;
    m_bCommsError = error;
    std::initializer_list<int> parts = {IDC_DISC_NETWORK_GROUP, IDC_DISC_LOCAL_GROUP, IDC_DISC_NODE_A,
                                        IDC_DISC_NODE_B,        IDC_DISC_LOCAL_NODE,  kDetectionGroup[0],
                                        kDetectionGroup[1],     kDetectionGroup[2],   kStartTimeLabels[0],
                                        kStartTimeLabels[1],    kStartTimeLabels[2],  IDC_DISC_START_TIME,
                                        IDC_DISC_START_DATE};
    Enable(parts, !error);
    for (int i = 0; i < kCounters; ++i) {
        Enable({IDC_DISC_FIRST_COUNTER + i, IDC_DISC_FIRST_LABEL + i}, !error);
        if (error) SetText(IDC_DISC_FIRST_COUNTER + i, "-");
    }
    if (error) {
        SetPicture(kNetworkDetection, kBmpNoDetection);
        SetPicture(kLocalDetection, kBmpNoDetection);
        SetText(IDC_DISC_START_DATE, "--/--/--");
        SetText(IDC_DISC_START_TIME, "--:--:--");
    }
    SetText(IDC_DISC_STATUS, error ? tr("Communications Error") : tr("Refresh Indicator"));
    m_pClear->setEnabled(!error);
}

// OnReply calls this after it has updated the flags; the dialog ends with the reply that clears
// the last of them.
void CNetDisconnectInfo::CompleteClose() {
    if (m_bCloseRequested && !m_bReadInFlight && !m_bClearInFlight) EndDialog(IDCANCEL);
}

// Takes the same route as Close, so it too waits for a command in flight, and an invalid rate left
// in the field does not keep the dialog open.
void CNetDisconnectInfo::OnOK() {
    OnCancel();
}

void CNetDisconnectInfo::OnCancel() {
    if (!m_bReadInFlight && !m_bClearInFlight) {
        EndDialog(IDCANCEL);
        return;
    }
    // A second request to close must not set the wait cursor or start the timer again, since the
    // destructor undoes each of them once.
    if (m_bCloseRequested) return;
    m_bCloseRequested = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A reply that never comes does not keep the dialog open: after the
    // connection's time-out and a margin it closes; a late reply is dropped.
    m_closeBound =
        framework::Clock::start(framework::Clock::Ms(m_nTimeoutMs + kCloseMarginMs), false, [this] {
            // The timer has fired, so its id is cleared before the dialog ends and the destructor
            // does not stop a stale one.
            m_closeBound = 0;
            EndDialog(IDCANCEL);
        });
}
