/*
 * Sends one ping request through the PLC to the address the user enters and turns the later reply
 * into a status line. OnPing checks the fields, packs the request and hands it to m_pHelper; the
 * answer comes back through the static PLCCommandHelper to OnReply. Between the two, m_bWaiting
 * stands for the wait cursor and the Ping button is off, so the user cannot start a second
 * request. Each way out of the wait (reply, refused send, closing, destruction) goes through
 * EndWait.
 */
#include "tools/PingTest.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>

#include "controls/IPAddressCtrl.h"
#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/SpinButtonCtrl.h"
#include "plc/CallbackHelper.h"
#include "plc/CommandCodes.h"
#include "plc/ParameterBlock.h"
#include "plc/ReplyBlock.h"
#include "plc/ReplyTo.h"
#include "tools/ToolIds.h"

namespace {

// Marks the request block in OnPing, and is the type OnReply expects of the reply's first
// sub-block.
constexpr uint16_t kStructPing = 326;
constexpr uint16_t kPinged = 1;
constexpr int kWaitSpin = 254;

}  // namespace

CPingTest::CPingTest(uint32_t address, QWidget* pParent)
    : CDialog(IDD_PING_TEST, pParent),
      m_pHelper(new CCallbackHelper(this, &CPingTest::PLCCommandHelper)),
      m_nPlcAddress(address) {
    // The control ids set below are how the other methods find the spin button and the status
    // label through GetDlgItem, so they must be in place before OnInitDialog runs.
    setWindowTitle(tr("PLC Ethernet Node Ping Test"));
    auto* form = new QFormLayout(this);
    m_pAddress = new CIPAddressCtrl(this);
    SetDlgCtrlID(m_pAddress, IDC_PING_ADDRESS);
    form->addRow(tr("IP Address:"), m_pAddress);
    auto* wait = new QLineEdit(this);
    SetDlgCtrlID(wait, IDC_PING_WAIT);
    auto* spin = new CSpinButtonCtrl(this);
    SetDlgCtrlID(spin, kWaitSpin);
    spin->SetBuddy(wait);
    auto* waitRow = new QHBoxLayout;
    waitRow->addWidget(wait);
    waitRow->addWidget(spin);
    form->addRow(tr("Response Wait Time (s):"), waitRow);
    auto* status = new QLabel(this);
    SetDlgCtrlID(status, IDC_TOOL_STATUS);
    form->addRow(tr("Status:"), status);
    auto* buttons = new QDialogButtonBox(this);
    m_pPing = buttons->addButton(tr("&Ping"), QDialogButtonBox::ActionRole);
    SetDlgCtrlID(m_pPing, IDC_TOOL_START);
    QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    // Close carries the id IDOK, yet its click runs OnCancel, which ends the wait and cancels the
    // helper.
    SetDlgCtrlID(close, IDOK);
    form->addRow(buttons);
    connect(m_pPing, &QPushButton::clicked, this, [this] { OnPing(); });
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// The helper was given this dialog's pointer, so it is cancelled before the dialog goes; EndWait
// first gives back a cursor still held.
CPingTest::~CPingTest() {
    EndWait();
    CCallbackHelper::Cancel(m_pHelper);
}

bool CPingTest::OnInitDialog() {
    // The same 1 to 30 as the check in DoDataExchange; change both together.
    static_cast<CSpinButtonCtrl*>(GetDlgItem(kWaitSpin))->SetRange(1, 30);
    // The PLC's own network, host 1.
    const uint32_t network =
        (m_nPlcAddress & 0xFF) << 24 | (m_nPlcAddress >> 8 & 0xFF) << 16 | (m_nPlcAddress >> 16 & 0xFF) << 8;
    m_pAddress->SetAddress(network | 1);
    return CDialog::OnInitDialog();
}

void CPingTest::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_PING_WAIT, m_nWait);
    DDV_MinMaxInt(pDX, m_nWait, 1, 30);
}

QString CPingTest::GetStatus() const {
    return static_cast<const QLabel*>(GetDlgItem(IDC_TOOL_STATUS))->text();
}

void CPingTest::SetStatus(const QString& text) {
    static_cast<QLabel*>(GetDlgItem(IDC_TOOL_STATUS))->setText(text);
}

// Qt stacks override cursors, so each set needs exactly one restore. The flag makes repeated calls
// harmless, such as OnCancel followed by the destructor.
void CPingTest::EndWait() {
    if (!m_bWaiting) return;
    m_bWaiting = false;
    QApplication::restoreOverrideCursor();
}

void CPingTest::OnPing() {
    if (!UpdateData(true)) return;
    const uint32_t address = m_pAddress->GetAddress();
    if (address == 0 || address >> 24 == 0xFF) {
        SetStatus(tr("Failed : Invalid Address"));
        m_pPing->setEnabled(true);
        m_pPing->setFocus();
        return;
    }
    CParameterBlock block;
    auto* data = static_cast<uint8_t*>(block.Create(kStructPing, 8));
    // Starts as an error so that a block that could not be created ends on the same path as a
    // refused command.
    RLYRESULT result = kErrorBit;
    if (data) {
        const uint16_t wait = static_cast<uint16_t>(m_nWait);
        // Request layout: the address in bytes 0 to 3, the wait in seconds in bytes 4 and 5. Bytes
        // 6 and 7 are where OnReply finds the result.
        std::memcpy(data, &address, 4);
        std::memcpy(data + 4, &wait, 2);
        m_bWaiting = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_pPing->setEnabled(false);
        result = m_pHelper->SendCommand(m_hPLC, kCmdTest, block.Block());
    }
    if (result & kErrorBit) {
        SetStatus(tr("The command failed"));
        EndWait();
        m_pPing->setEnabled(true);
    } else {
        SetStatus(tr("Command sent..."));
    }
    m_pPing->setFocus();
}

int32_t CPingTest::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam) {
    return ReplyTo<&CPingTest::OnReply>(hPLC, wCommand, pResults, wResult, lParam);
}

// Replies to other commands are left alone. For the ping, the wait ends before the result is
// looked at, so a failed reply also gives back the cursor and the button.
int32_t CPingTest::OnReply(uint16_t wCommand, void* pResults, uint16_t wResult) {
    if (wCommand != kCmdTest) return 1;
    EndWait();
    m_pPing->setEnabled(true);
    const QString failed = tr("Failed to Ping node");
    if (RLY_CODE(wResult) == RLY_E_COMMS_FAILED) {
        SetStatus(failed);
        return 1;
    }
    SetStatus(tr("Response Received"));
    const auto reply = CReplyBlock::Read(pResults);
    const auto first = reply ? reply->Sub(0) : std::nullopt;
    if (!reply || (wResult & kErrorBit)) {
        SetStatus(failed);
    } else if (first && first->type == kStructPing) {
        // A block too short to hold the word at byte 6 yields no value, which differs from kPinged
        // and so counts as a failure. With a first block of another type, "Response Received"
        // stays on show.
        SetStatus(first->Word(6) == kPinged ? tr("Node Pinged successfully") : failed);
    }
    return 1;
}

void CPingTest::OnCancel() {
    EndWait();
    CCallbackHelper::Cancel(m_pHelper);
    CDialog::OnCancel();
}
