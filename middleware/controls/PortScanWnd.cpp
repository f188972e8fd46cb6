/*
 * Asks one CompoWay/F question on every listed serial port and gathers the answers in a list.
 * OnInitDialog counts the ports and calls Ask for each, which queues the question on the port's
 * line together with a callback. The callback decodes the answer and posts the result to OnAnswer
 * on the GUI thread, which counts it and refreshes the status. The callbacks share the inbox, so
 * it outlives the window, and its lock guards the window pointer they check.
 */
#include "middleware/controls/PortScanWnd.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <chrono>
#include <mutex>

#include "framework/queue/ModalWait.h"
#include "framework/resource/Translation.h"
#include "middleware/controls/ControlResources.h"
#include "middleware/controls/PlcLookup.h"
#include "middleware/serial/CompoWayFFrame.h"
#include "middleware/serial/ControllerAttribute.h"
#include "middleware/serial/SerialLine.h"
#include "platform/serial/PortMap.h"

namespace middleware::controls {
namespace {

namespace ps = platform::serial;

// The node a PLC's serial port answers at. Every CompoWay/F device there
// answers the question, a drive too: a PLC is the device whose answer names
// a PLC's model.
constexpr int kNode = 1;
constexpr std::chrono::milliseconds kTimeout{500};
constexpr int kRetries = 1;

ps::LineSettings CompoWayFLine() {
    ps::LineSettings line;
    line.baudRate = 9600;
    line.dataBits = 7;
    line.parity = ps::Parity::Even;
    line.stopBits = ps::StopBits::Two;
    return line;
}

}  // namespace

// Where the lines' threads hand their answers in: the window while it lives.
struct CPortScanWnd::Inbox {
    explicit Inbox(CPortScanWnd* w) : window(w) {}
    std::mutex lock;
    CPortScanWnd* window;
};

CPortScanWnd::CPortScanWnd()
    : CDialog(IDD_PORT_SCAN),
      m_inbox(std::make_shared<Inbox>(this)),
      m_pStatus(new QLabel(this)),
      m_pList(new QListWidget(this)) {
    setWindowTitle(AfxTranslate("Scan Serial Ports For PLCs"));
    auto* layout = new QVBoxLayout(this);
    SetDlgCtrlID(m_pStatus, IDC_PORT_SCAN_STATUS);
    SetDlgCtrlID(m_pList, IDC_PORT_SCAN_LIST);
    layout->addWidget(m_pStatus);
    layout->addWidget(m_pList);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    layout->addWidget(buttons);
}

CPortScanWnd::~CPortScanWnd() {
    {
        // The lock is held for this assignment only. Were it still held while the lines are let
        // go, a callback waiting for it would keep its thread from being joined.
        std::lock_guard guard(m_inbox->lock);
        m_inbox->window = nullptr;
    }
    // The lines' threads are joined as the last holder lets them go.
    m_lines.clear();
}

bool CPortScanWnd::OnInitDialog() {
    const std::vector<std::string> ports = ps::PortMap().listPorts();
    // Set before the first Ask, which counts an answer at once when a port cannot be opened. With
    // 3 ports and one of them in use, the status stays at scanning with 1 answer of 3.
    m_nPorts = static_cast<int>(ports.size());
    ShowProgress();
    for (const std::string& port : ports) Ask(port);
    return CDialog::OnInitDialog();
}

void CPortScanWnd::OnCancel() {
    DestroyWindow();
}

void CPortScanWnd::PostNcDestroy() {
    // Deferred, because a close can start in the window's own button handler, which must return
    // before the object goes.
    deleteLater();
}

void CPortScanWnd::Ask(const std::string& port) {
    std::string error;
    auto line = serial::SerialLine::acquire(port, CompoWayFLine(), error);
    if (!line) {
        // A port that cannot be opened counts as answered without a PLC, or the scan would never
        // end.
        OnAnswer(port, false);
        return;
    }
    m_lines.push_back(line);
    const serial::SerialLine::Exchange question{compowayf::frame(compowayf::attributeQuestion(kNode)),
                                                CompoWayFLine(), kTimeout, kRetries};
    line->exchange(question,
                   [inbox = m_inbox, port](serial::SerialLine::Outcome outcome, std::string response) {
                       const auto model = outcome == serial::SerialLine::Outcome::Answered
                                              ? compowayf::attributeModel(response, kNode)
                                              : std::nullopt;
                       const bool plc = model && isPlc(*model);
                       std::lock_guard guard(inbox->lock);
                       // Read and used under the lock, so the destructor cannot run past its own
                       // lock between the check and the post.
                       CPortScanWnd* window = inbox->window;
                       if (!window) return;
                       framework::postCall(window, [window, port, plc] { window->OnAnswer(port, plc); });
                   });
}

void CPortScanWnd::OnAnswer(const std::string& port, bool plc) {
    ++m_nAnswers;
    if (plc) m_pList->addItem(QString::fromStdString(port));
    ShowProgress();
}

void CPortScanWnd::ShowProgress() {
    // Without any ports 0 < 0 is false, so the window reports at once that no PLC answers.
    if (m_nAnswers < m_nPorts)
        m_pStatus->setText(AfxTranslate("Scanning %1 serial ports ...").arg(m_nPorts));
    else if (m_pList->count())
        m_pStatus->setText(
            AfxTranslate("A PLC answers on %1 of %2 serial ports.").arg(m_pList->count()).arg(m_nPorts));
    else
        m_pStatus->setText(AfxTranslate("No PLC answers on the %1 serial ports.").arg(m_nPorts));
}

}  // namespace middleware::controls
