#pragma once

// What happens with a reply once it is complete: the message layer's
// DispatchReply hands it here. Every reply clears the main frame's busy
// state and is logged; a status reply updates the status word and the
// Variables window; then the request kind of the frame in flight decides:
// the identification and on-line decision (kind 0), the next steps of the
// multi-step operations, the drive dialogs that wait for a value, and the
// short fixed sequences of drive functions (reset to defaults, drive reset,
// absolute encoder). Whatever goes on in a window goes through the
// receivers (ReplyReceivers.h); the main frame's state and its own steps
// through the host (DriveLinkHost.h).
//
// The reply stays in the message layer's buffer wherever a receiver takes
// it; everywhere else it is emptied here, so that the layer goes on
// sending. A reply that no receiver takes (a window that is not open, a
// chain whose next step is not there) cannot go on: it is emptied and the
// request ends, so that status polling goes on too.
//
// Positions count from 0 in the reply and the frame text. GUI thread only.

#include <QString>

class CTerminalDlg;
class IDriveLinkHost;
class IReplyReceivers;
struct DriveLinkState;

class CReplyDispatcher {
public:
    CReplyDispatcher(CTerminalDlg& link, IDriveLinkHost& host, IReplyReceivers& receivers);

    void Dispatch();

private:
    // False when the reply was nothing to dispatch.
    bool CommonPart();
    void TakeStatusReply();
    void ByKind(int kind);

    void Idle();
    void ParamTransfer();
    void ProgramHistory();
    void EndRequest();
    void TerminalRead();
    void SingleParam();
    void Trace();
    void Autotuning();
    void WriteUnlock();
    void ResetDefaults();
    void Jog();
    void ResetDrive();
    void Alarms();
    void AbsoluteEncoder();

    // The reply stays for a receiver that took it; without one the
    // request ends.
    void HandOver(bool bTaken);

    // Parts of the texts: the reply's and the frame's characters.
    QString Reply(qsizetype position, qsizetype length = -1) const;
    QString Frame(qsizetype position, qsizetype length = -1) const;
    QChar ReplyOp() const;
    QChar FrameOp() const;
    bool RegisterReply() const;
    // A coded reply with op 2 whose characters 5-6 are `code`.
    bool DataReply(const char* code) const;
    bool RegisterFrame() const;
    // The frame in flight is the execute write 2001 := 0001.
    bool ExecuteEchoed() const;

    CTerminalDlg& m_link;
    IDriveLinkHost& m_host;
    IReplyReceivers& m_receivers;
    DriveLinkState& m_state;
    QString& m_reply;
    bool m_bHandedOver = false;
};
