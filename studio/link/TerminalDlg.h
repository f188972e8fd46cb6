#pragma once

// The drive's serial message layer as the rest of the program sees it: a
// modeless window (template 155, "Terminal") that the main frame makes
// hidden at start-up, with the drive traffic box and the queue of frames to
// send. The frame sending, the serial port and the reply handling come with
// the drive link; until then frames stay queued.

#include <QString>
#include <deque>

#include "framework/dialogs/Dialog.h"

class QPlainTextEdit;

struct TerminalQueueEntry {
    QString frame;  // with its checksum and carriage return
    int kind;       // the DriveRequestKind the frame was queued with
};

class CTerminalDlg : public CDialog {
public:
    CTerminalDlg();

    // Queues a register frame: "W", the node digit, the operation (0 read,
    // 1 write, 2 block read), the four-digit register, the data ("0000" for
    // a read), the checksum and a carriage return, stamped with the main
    // frame's request kind. Data of any length but four digits is refused
    // with a message and nothing is queued.
    void SendWriteFrame(const QString& address, const QString& data, int op);
    // Queues a coded request (CodedFrame.h) for op-code nOpCode with the
    // main frame's node and mode digit, stamped with its request kind. Its
    // identity is the History window's current row, which an error reply
    // hands back to CHistoryDlg::MarkRowError. The digit count is not used.
    void SendCodedRequest(int nOpCode, const QString& data, int nDigits, bool bExtended, const QString& mask);
    // 256 minus the sum of the two-digit hexadecimal pairs from the second
    // character on; a frame carries the last two hexadecimal digits.
    static int FrameChecksum(const QString& frame);

    // The traffic box's text (carriage returns and line feeds as appended).
    QString GetTrafficText() const { return m_strTraffic; }
    void SetTrafficText(const QString& text);

    std::deque<TerminalQueueEntry> m_queue;

private:
    QString m_strTraffic;
    QPlainTextEdit* m_edTraffic;
};
