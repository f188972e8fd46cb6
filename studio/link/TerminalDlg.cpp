#include "studio/link/TerminalDlg.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "framework/dialogs/MessageBox.h"
#include "studio/Resource.h"
#include "studio/core/Conversions.h"
#include "studio/core/MainFrame.h"
#include "studio/link/CodedFrame.h"

namespace {

// "W", node, operation, register and data.
constexpr qsizetype kRegisterFrameLength = 11;

}  // namespace

CTerminalDlg::CTerminalDlg() : CDialog(IDD_TERMINAL), m_edTraffic(new QPlainTextEdit(this)) {
    setWindowTitle("Terminal");
    SetDlgCtrlID(m_edTraffic, IDC_TERMINAL_TRAFFIC);
    m_edTraffic->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edTraffic);
}

void CTerminalDlg::SetTrafficText(const QString& text) {
    m_strTraffic = text;
    QString shown = text;
    m_edTraffic->setPlainText(shown.remove('\r'));
    m_edTraffic->moveCursor(QTextCursor::End);
}

int CTerminalDlg::FrameChecksum(const QString& frame) {
    int sum = 0;
    for (qsizetype i = 1; i + 1 < frame.size(); i += 2) sum += HexToInt(frame.mid(i, 2));
    return 256 - sum;
}

void CTerminalDlg::SendWriteFrame(const QString& address, const QString& data, int op) {
    const CMainFrame* frame = GetMainFrame();
    const QString node = QString::number(frame->m_nAxisAddress, 16).toUpper().left(1);
    const QString text =
        "W" + node + QString::number(op) + address + (op == 0 ? QStringLiteral("0000") : data);
    if (text.size() != kRegisterFrameLength) {
        AfxMessageBox("Data must be 8 byte");
        return;
    }
    const QString checksum = LongToHex(FrameChecksum(text)).right(2).rightJustified(2, '0');
    m_queue.push_back({text + checksum + "\r", frame->m_nRequest});
}

void CTerminalDlg::SendCodedRequest(int nOpCode, const QString& data, int, bool bExtended,
                                    const QString& mask) {
    CMainFrame* frame = GetMainFrame();
    const CodedRequest request{frame->m_nAxisAddress, frame->m_nMode, nOpCode, data, bExtended, mask};
    const int identity = CarriesRequestIdentity(request) ? frame->m_dlgHistory.StampRequestIdentity() : 0;
    m_queue.push_back({BuildCodedFrame(request, identity), frame->m_nRequest});
}
