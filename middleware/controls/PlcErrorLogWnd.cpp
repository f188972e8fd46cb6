/*
 * Shows a PLC's error log by sending commands to the client library and taking the replies later.
 * Send files the window in Waiting() under a fresh number, OnReply finds it again by that number,
 * and Reply shows the log or, after a clear, sends a read. The destructor takes the window out of
 * the map, so a late reply never reaches a deleted one. The map has no lock and relies on
 * everything running on the GUI thread.
 */
#include "middleware/controls/PlcErrorLogWnd.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <map>

#include "framework/dialogs/ValueField.h"
#include "framework/resource/Translation.h"
#include "middleware/controls/ControlResources.h"
#include "middleware/devices/PlcBlocks.h"
#include "rlyapi.h"

namespace middleware::controls {
namespace {

constexpr uint16_t kCmdClearLog = 61;
constexpr uint16_t kCmdReadLog = 62;
constexpr uint16_t kStructErrorLog = 453;
// The log's header (capacity, records stored, records sent), then records of
// code, detail, hour, minute, second, day, month and year.
constexpr std::size_t kRecordsAt = 6;
// Nine words of two bytes each.
constexpr std::size_t kRecordSize = 18;
// This is the header of the whole reply block, with its length word at offset 2, not the log's own
// header of kRecordsAt bytes.
constexpr std::size_t kHeaderSize = 4;

// The windows waiting for replies, by the number each command was sent with:
// a reply whose window has gone finds none.
std::map<intptr_t, CPlcErrorLogWnd*>& Waiting() {
    static std::map<intptr_t, CPlcErrorLogWnd*> waiting;
    return waiting;
}

// Pads to four digits: 31 becomes 001f.
QString Hex(uint16_t value) {
    return QString("%1").arg(value, 4, 16, QChar('0'));
}

}  // namespace

CPlcErrorLogWnd::CPlcErrorLogWnd(uint16_t hPLC, const QString& plcName, const QString& config)
    : CDialog(IDD_PLC_ERROR_LOG), m_hPLC(hPLC), m_pStatus(new QLabel(this)), m_pList(new QTreeWidget(this)) {
    auto* form = new QFormLayout(this);
    auto* configuration = new CValueField(this);
    configuration->setText(config);
    form->addRow(AfxTranslate("Configuration:"), configuration);
    SetDlgCtrlID(m_pStatus, IDC_ERROR_LOG_STATUS);
    form->addRow(m_pStatus);
    SetDlgCtrlID(m_pList, IDC_ERROR_LOG_LIST);
    m_pList->setRootIsDecorated(false);
    m_pList->setHeaderLabels(
        {AfxTranslate("Date"), AfxTranslate("Time"), AfxTranslate("Code"), AfxTranslate("Detail")});
    form->addRow(m_pList);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_pClear = buttons->addButton(AfxTranslate("C&lear"), QDialogButtonBox::ActionRole);
    SetDlgCtrlID(m_pClear, IDC_ERROR_LOG_CLEAR);
    connect(m_pClear, &QPushButton::clicked, this, [this] { Send(kCmdClearLog); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    form->addRow(buttons);
    SetPlcName(plcName);
}

CPlcErrorLogWnd::~CPlcErrorLogWnd() {
    // The map is keyed by command number, so the window's entries have to be found by value.
    std::erase_if(Waiting(), [this](const auto& w) { return w.second == this; });
}

void CPlcErrorLogWnd::SetPlcName(const QString& plcName) {
    setWindowTitle(AfxTranslate("PLC Error Log - %1").arg(plcName));
}

bool CPlcErrorLogWnd::OnInitDialog() {
    Send(kCmdReadLog);
    return CDialog::OnInitDialog();
}

// Closing destroys the window, and PostNcDestroy then schedules its deletion, which ends in the
// destructor's clean-up of Waiting().
void CPlcErrorLogWnd::OnCancel() {
    DestroyWindow();
}

void CPlcErrorLogWnd::PostNcDestroy() {
    deleteLater();
}

void CPlcErrorLogWnd::Send(uint16_t wCommand) {
    // The counter is shared by all windows and starts at 1, so a late reply cannot be taken for
    // one to another window's command.
    static intptr_t lastNumber = 0;
    const intptr_t number = ++lastNumber;
    // Clear stays disabled until Reply or Failed enables it again, so the user cannot start a
    // second command while one is running.
    m_pClear->setEnabled(false);
    SetStatus(wCommand == kCmdReadLog ? "Reading the error log ..." : "Clearing the error log ...");
    if (RLY_CODE(RLYPLCCommand(m_hPLC, wCommand, nullptr, 0, &CPlcErrorLogWnd::OnReply, number)) != 0) {
        Failed(wCommand);
        return;
    }
    // Filed only after the library took the command, so a refused one leaves no entry behind. This
    // is early enough because replies come when the GUI thread pumps, not inside the call above.
    Waiting()[number] = this;
}

int32_t CPlcErrorLogWnd::OnReply(uint16_t, uint16_t wCommand, void* pResults, uint16_t wResult,
                                 intptr_t lParam) {
    const auto found = Waiting().find(lParam);
    if (found == Waiting().end()) return 1;
    CPlcErrorLogWnd* window = found->second;
    // The entry goes before Reply runs, since each number is answered once and Reply may call
    // Send, which adds a new entry to the same map.
    Waiting().erase(found);
    std::span<const uint8_t> block;
    if (pResults) {
        // The block's bytes as far as its length word says; it need not be aligned.
        const auto* bytes = static_cast<const uint8_t*>(pResults);
        // The length word counts the bytes after the header: 24 gives a block of 28 bytes.
        block = {bytes, kHeaderSize + plc::readWord({bytes, kHeaderSize}, 2)};
    }
    window->Reply(wCommand, block, wResult);
    return 1;
}

void CPlcErrorLogWnd::Reply(uint16_t wCommand, std::span<const uint8_t> block, uint16_t wResult) {
    m_pClear->setEnabled(true);
    if (RLY_CODE(wResult) != 0) {
        Failed(wCommand);
        return;
    }
    if (wCommand == kCmdClearLog) {
        // Reads the log back, so that the list shows what the PLC holds after the clear. Send
        // disables the button again for that time.
        Send(kCmdReadLog);
        return;
    }
    const auto subs = plc::readBlock(block);
    if (!subs || subs->empty() || subs->front().type != kStructErrorLog) {
        Failed(wCommand);
        return;
    }
    ShowLog(subs->front().data);
}

void CPlcErrorLogWnd::ShowLog(std::span<const uint8_t> data) {
    m_pList->clear();
    const uint16_t capacity = plc::readWord(data, 0);
    // The stated number is only an upper limit: 60 bytes of data hold (60 - 6) / 18 = 3 records,
    // so a stated 5 shows 3. Testing the size before subtracting keeps the unsigned difference
    // from wrapping on a short reply.
    const std::size_t sent = plc::readWord(data, 4);
    // Only records that lie wholly in the reply.
    const std::size_t count =
        std::min(sent, data.size() < kRecordsAt ? 0 : (data.size() - kRecordsAt) / kRecordSize);
    for (std::size_t i = 0; i < count; ++i) {
        // Reads a field of record i by its word index: field 5 of record 1 lies at 6 + 18 + 10 =
        // 34.
        const auto word = [&](std::size_t field) {
            return plc::readWord(data, kRecordsAt + kRecordSize * i + 2 * field);
        };
        const QString date =
            QString("%1/%2/%3").arg(word(5), 2, 10, QChar('0')).arg(word(6), 2, 10, QChar('0')).arg(word(7));
        const QString time = QString("%1:%2:%3")
                                 .arg(word(2), 2, 10, QChar('0'))
                                 .arg(word(3), 2, 10, QChar('0'))
                                 .arg(word(4), 2, 10, QChar('0'));
        // The list owns the item from here on and deletes it at the next clear().
        new QTreeWidgetItem(m_pList, {date, time, Hex(word(0)), Hex(word(1))});
    }
    m_pStatus->setText(count ? AfxTranslate("%1 records (the log keeps %2)").arg(count).arg(capacity)
                             : AfxTranslate("The error log is empty."));
}

// Send also ends here when the library refuses a command at once, with no reply to come, so the
// button has to be enabled here too.
void CPlcErrorLogWnd::Failed(uint16_t wCommand) {
    m_pClear->setEnabled(true);
    SetStatus(wCommand == kCmdReadLog ? "The error log could not be read."
                                      : "The error log could not be cleared.");
}

void CPlcErrorLogWnd::SetStatus(const char* text) {
    m_pStatus->setText(AfxTranslate(text));
}

}  // namespace middleware::controls
