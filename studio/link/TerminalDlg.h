#pragma once

// KivoStudio's message layer to the drive, and the terminal window that
// shows its traffic (template 155, "Terminal", created hidden by the main
// frame; the Send Command command shows it in debug mode).
//
// A sender sets the request kind (and, for coded requests, the mode digit)
// through DriveRequestState and queues a frame; nothing is sent at once. Every 10 ms tick sends
// the queue head when the line is free and no reply waits for its handler
// (the tick runs only while a frame is queued or in flight), times out and
// resends the frame in flight, and takes the main frame off line when the
// third resend has had its time-out without a reply. A reply ending in CR
// frees the line, leaves the queue and goes to the reply dispatcher, which
// hands it on by the request kind of the frame in flight. The reply buffer
// m_strReply is the hand-over: a handler that takes a reply empties it,
// and no frame is sent while it holds one.
//
// What the line brings that is no reply to the frame in flight is shown and
// dropped: characters while no frame is in flight, a line without a "W" or
// "N", a reply whose checksum fails while the drive sends checksums, and
// whatever follows the reply in the same read. The
// frame then stays in flight and its time-out resends it; the time-out
// counts from the last character of a reply still arriving, so that a long
// block at a low baud rate is not cut off. The drive's access code never
// reaches the traffic window, the sent-frame box or the traffic log.
//
// The layer sees the main frame only as its host (DriveLinkHost.h), which
// holds the drive state, and hands what a reply brings for a window to the
// receivers (ReplyReceivers.h).
//
// GUI thread only: the tick is a timer of this window and the serial
// control raises its events from the Qt event loop.

#include <QString>
#include <deque>

#include "framework/clock/Clock.h"
#include "framework/comm/SerialCommCtrl.h"
#include "framework/dialogs/Dialog.h"
#include "studio/link/TrafficLineMask.h"

class IDriveLinkHost;
class IReplyReceivers;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

struct TerminalQueueEntry {
    QString frame;  // with its checksum and carriage return
    int kind;       // the DriveRequestKind the frame was queued with
};

// The message layer's tick.
inline constexpr UINT_PTR IDT_TERMINAL_TICK = 21;
inline constexpr UINT kTerminalTickMs = 10;

class CTerminalDlg : public CDialog {
    Q_OBJECT

public:
    CTerminalDlg(IDriveLinkHost& host, IReplyReceivers& receivers);

    bool OnInitDialog() override;
    void OnTimer(UINT_PTR nIDEvent) override;

    // Queues a register frame (op 0 read, 1 write, 2 block read) with the
    // main frame's request kind. An address and data that do not make an
    // 11-character frame are refused with "Data must be 8 byte": false.
    bool SendWriteFrame(const QString& address, const QString& data, int op);
    // Queues a coded frame (CodedFrame.h) with the main frame's request
    // kind, node and mode digit. Its identity is the History window's current
    // row, which an error reply hands back to CHistoryDlg::MarkRowError.
    // `extended` with the eight-digit argument mask for catalog commands to
    // a drive of version 292 or later. `nDigits` is not sent.
    void SendCodedRequest(int opCode, const QString& hexData, int nDigits, bool extended,
                          const QString& mask8);
    static int FrameChecksum(const QString& frame);

    // The link is in use from going on line to going off line; meanwhile
    // its tick runs whenever a frame waits to be sent or for its reply.
    void StartTicks();
    void StopTicks();
    bool IsTicking() const { return m_bTicking; }
    // Whether the tick's timer runs now.
    bool IsTimerRunning() const { return m_bTimerRunning; }

    // 1 when the reply reports no drive error; store reports are carried
    // out here. A drive error is shown in an information box (and marks its
    // History row) and gives 0.
    int CheckReply();
    // Sends the frame in flight on the port, or through the middleware
    // while its PLC is open, and shows and logs it.
    void SendCurrentFrame();
    // The middleware's reply to the frame in flight, rebuilt: it frees the
    // line and leaves the queue; dispatching it is the caller's next step.
    void ReplyArrived(const QString& reply);
    // The serial control's event: characters received, or the port gone.
    void OnCommEvent();
    void DispatchReply();
    // Appends to the traffic log while one is open, through to the file.
    void WriteLog(const QString& text);
    // A time stamp of the log: " hour:minute:second:hundredths ".
    static QString TimeStamp();
    // Holds the next frame back for `ms` (the drive runs a function), with
    // the wait cursor on meanwhile.
    void PauseSending(int ms);

    // Between the controls and the manual tool's members.
    void UpdateData(bool bSaveAndValidate = true);

signals:
    // A frame went out on the serial line (resends included).
    void FrameSent();
    // A line ending in CR came in while a frame was in flight (or the
    // middleware's reply): `bTaken` when it was the reply (the line is free
    // again), false when it was dropped and the frame stays in flight.
    void LineReceived(bool bTaken);

public:
    // The traffic window's text (carriage returns and line feeds as appended).
    QString GetTrafficText() const { return m_strTraffic; }
    void SetTrafficText(const QString& text);

    QString m_strFrame;          // the frame in flight, exactly as sent
    QString m_strReply;          // the reply buffer
    bool m_bReplyError = false;  // the last reply reported a drive error
    int m_nLastError = 0;        // its code
    bool m_bLineFree = true;     // no frame in flight
    int m_nResends = 0;          // of the frame in flight
    int m_nFrameKind = 0;        // DriveRequestKind of the frame in flight
    int m_nTicks = 0;            // since the frame in flight went out or last heard of
    QString m_strError;          // the last drive error report
    std::deque<TerminalQueueEntry> m_queue;
    int m_nOp = -1;  // the manual tool: 0 read, 1 write, 2 block read
    QString m_strDecimal;
    QString m_strParValue;
    CSerialCommCtrl m_comm;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Puts the traffic text into its window.
    void ShowTrafficText();
    // The serial link's side of the tick: time-outs, resends, giving up.
    void CountTick();
    // The middleware link through a gateway PLC ends the wait after a while.
    void WatchConnectDeadline();
    void SendNextFrame();
    // Takes the complete lines of the reply buffer, one by one, until one
    // is the reply.
    void TakeLines();
    // One complete line while a frame is in flight: true when it was the
    // reply and has been dispatched.
    bool TakeReply();
    bool ChecksumRefused() const;
    void ReportDriveError(int id, int code);
    void CarryOutStoreStatus(int code);
    void Queue(const QString& frame);
    void ShowSentFrame(const QString& frame);

    void OnSend();
    void OnCalcDec();
    void OnCalcHex();

    // Starts or stops the tick's timer as the link has work for it.
    void RunTickWhileBusy();
    bool HasWork() const;

    IDriveLinkHost& m_host;
    IReplyReceivers& m_receivers;
    bool m_bTicking = false;
    bool m_bTimerRunning = false;
    qsizetype m_nHeard = 0;  // characters received since the frame in flight was sent
    bool m_bPaused = false;
    framework::Clock::Ms m_resumeAt{0};
    QString m_strTraffic;
    TrafficLineMask m_trafficMask;  // what the line brings, as it is shown
    QComboBox* m_cbAddress;
    QLineEdit* m_edSent;
    QPlainTextEdit* m_edTraffic;
    QButtonGroup* m_grpOp;
    QLineEdit* m_edDecimal;
    QLineEdit* m_edParValue;
};
