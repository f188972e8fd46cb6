/*
 * Takes each complete drive reply and moves the operation that caused it one step on. Dispatch
 * first does the common work (busy flag, log, error check, status word), then picks a handler by
 * the kind the frame was queued with. A handler either passes the reply to a receiver, which
 * leaves it in the link's buffer, or acts on it here and has it emptied. The link sends no queued
 * frame while that buffer holds text. Frames take their kind from the request active when they are
 * queued, so Begin has to come before sending.
 */
#include "studio/link/ReplyDispatcher.h"

#include "drive/AccessCode.h"
#include "studio/link/DriveFrames.h"
#include "studio/link/DriveLinkHost.h"
#include "studio/link/DriveLinkState.h"
#include "studio/link/DriveRequests.h"
#include "studio/link/ReplyReceivers.h"
#include "studio/link/TerminalDlg.h"
#include "studio/support/Conversions.h"
#include "studio/support/DriveModes.h"
#include "studio/support/SettingsFile.h"

namespace {

// Pauses of the drive functions before the next frame goes out.
constexpr int kAlarmClearPauseMs = 2000;
constexpr int kEncoderSetupPauseMs = 3000;

constexpr int kFirstAlarmRegister = 0x8500;
// The range is inclusive: 0x850A - 0x8500 is 10, so eleven registers fill the alarm slots 0 to 10.
constexpr int kCurrentAlarmRegister = 0x850A;

}  // namespace

// m_reply is a reference to the link's own buffer, so clearing it here is what lets the link send
// again. DispatchReply builds a new dispatcher for each reply, so m_bHandedOver starts out false.
CReplyDispatcher::CReplyDispatcher(CTerminalDlg& link, IDriveLinkHost& host, IReplyReceivers& receivers)
    : m_link(link),
      m_host(host),
      m_receivers(receivers),
      m_state(host.LinkState()),
      m_reply(link.m_strReply) {}

// --- Reading the texts -------------------------------------------------------------------

QString CReplyDispatcher::Reply(qsizetype position, qsizetype length) const {
    // mid() gives a shorter or empty text when the reply ends early, so comparisons on a short
    // reply fail instead of reading past its end.
    return m_reply.mid(position, length);
}

QString CReplyDispatcher::Frame(qsizetype position, qsizetype length) const {
    return m_link.m_strFrame.mid(position, length);
}

QChar CReplyDispatcher::ReplyOp() const {
    // A text of fewer than three characters gives a null QChar, which matches none of the op
    // digits.
    return m_reply.size() > 2 ? m_reply[2] : QChar();
}

QChar CReplyDispatcher::FrameOp() const {
    return m_link.m_strFrame.size() > 2 ? m_link.m_strFrame[2] : QChar();
}

bool CReplyDispatcher::RegisterReply() const {
    return m_reply.startsWith('W');
}

bool CReplyDispatcher::DataReply(const char* code) const {
    return m_reply.startsWith('N') && ReplyOp() == '2' && Reply(5, 2) == QLatin1String(code);
}

bool CReplyDispatcher::RegisterFrame() const {
    return m_link.m_strFrame.startsWith('W');
}

bool CReplyDispatcher::ExecuteEchoed() const {
    // Op 1 stands at position 2, address 2001 at 3 to 6 and data 0001 at 7 to 10.
    return Frame(2, 9) == QLatin1String("120010001");
}

// --- Every reply ---------------------------------------------------------------------------

void CReplyDispatcher::Dispatch() {
    if (!CommonPart()) return;
    ByKind(m_link.m_nFrameKind);
    // Whatever no one took would hold the line for good.
    if (!m_bHandedOver) m_reply.clear();
}

void CReplyDispatcher::HandOver(bool bTaken) {
    if (!bTaken) return EndRequest();
    m_bHandedOver = true;
}

bool CReplyDispatcher::CommonPart() {
    m_state.m_bBusy = false;
    m_host.EndWaitCursor();
    if (!m_state.m_bCompoWayF)
        m_link.WriteLog(" >>" + CTerminalDlg::TimeStamp() + HideAccessCode(m_reply) + "\n");
    if (!m_reply.startsWith('W') && !m_reply.startsWith('N')) {
        m_reply.clear();
        return false;
    }
    // A drive error only sets the flag, which stays until the next queued frame goes out; the
    // reply still reaches its handler. CheckReply also carries out the store reports.
    if (m_link.CheckReply() == 0) m_link.m_bReplyError = true;
    if (ReplyOp() == '2') {
        m_link.m_strParValue = Reply(11, 8);
        m_link.UpdateData(false);
    }
    if (m_reply.startsWith('N') && (ReplyOp() == '0' || ReplyOp() == '1' || ReplyOp() == '3'))
        TakeStatusReply();
    // True even when TakeStatusReply has emptied the buffer, so the handler for the kind still
    // runs; a motion command ends its request this way.
    return true;
}

void CReplyDispatcher::TakeStatusReply() {
    const QChar op = ReplyOp();
    if (op == '3') m_receivers.ShowWatchValue(Reply(11));
    // DecodeStatusWord gets no argument, so the four digits at positions 7 to 10 are stored before
    // it is called.
    m_state.m_strStatusWord = Reply(7, 4);
    m_host.DecodeStatusWord();
    // The watched values are read again after every status poll.
    if (op == '0' && m_receivers.WatchesVariables()) m_receivers.RequestWatchValues();
    m_reply.clear();
}

// The kind belongs to the frame in flight, not to the request active now, which may have moved on
// since. A kind without a case does nothing here, and Dispatch empties the reply.
void CReplyDispatcher::ByKind(int kind) {
    switch (kind) {
        case REQ_IDLE:
            return Idle();
        case REQ_PARAM_TRANSFER:
            return ParamTransfer();
        case REQ_PROGRAM_HISTORY:
            return ProgramHistory();
        case REQ_MOTION_COMMAND:
            return EndRequest();
        case REQ_TERMINAL_READ:
            return TerminalRead();
        case REQ_SINGLE_PARAM:
            return SingleParam();
        case REQ_TRACE:
            return Trace();
        case REQ_DRIVE_INFO:
            return HandOver(m_receivers.DriveInfoAnswered());
        case REQ_AUTOTUNING:
            return Autotuning();
        case REQ_WRITE_UNLOCK:
            return WriteUnlock();
        case REQ_RESET_DEFAULTS:
            return ResetDefaults();
        case REQ_JOG:
            return Jog();
        case REQ_RESET_DRIVE:
            return ResetDrive();
        case REQ_CAM_DOWNLOAD:
            return HandOver(m_receivers.CamStepAnswered());
        case REQ_ALARMS:
            return Alarms();
        case REQ_ABS_ENCODER:
            return AbsoluteEncoder();
        default:
            return;
    }
}

// --- Identification and going on line ------------------------------------------------------

void CReplyDispatcher::Idle() {
    if (m_reply.isEmpty()) return;
    if (RegisterReply() && Reply(3, 4) == QLatin1String("02C6")) {
        // ChecksumRefused in the message layer compares checksums only while this value is 1.
        m_state.m_nReplyChecksum = LeadingInteger(Reply(7, 4));
        m_reply.clear();
        return;
    }
    // The mode is the third data digit, at position 9: W0000000123 gives 2. While
    // m_bNoMotionCommands is set, further reads of register 0000 leave the mode alone.
    if (!m_state.m_bNoMotionCommands && RegisterReply() && Reply(3, 4) == QLatin1String("0000")) {
        // The drive works in this mode until a parameter download changes it
        // and the drive is reset; the status word puts the pending mode in
        // force whenever no reset is needed.
        m_state.m_nControlMode = HexDigitValue(m_reply.size() > 9 ? m_reply[9] : QChar());
        m_state.m_nPendingControlMode = m_state.m_nControlMode;
        if (m_state.m_nControlMode != CONTROL_PROGRAMMING) {
            m_host.SetMode(MODE_PROGRAM);
            m_state.m_bNoMotionCommands = true;
        }
    }
    // Register 2000 reading back as 0000 marks the end of the capture that Trace() set the watch
    // for; stopping the watch keeps it from being reported again.
    if (m_state.m_request.WatchesTrace() && RegisterReply() && Reply(3, 8) == QLatin1String("20000000")) {
        m_receivers.TraceCaptured();
        m_state.m_request.StopWatchingTrace();
    }
    if (DataReply("6A")) m_host.QueryDriveName(true);
    // m_reply is the link's live buffer, so it is tested again after the calls above.
    if (m_reply.isEmpty()) return;
    if (DataReply("3F")) {
        m_host.CheckDriveVersion(Reply(7));
        // More than 14 characters means at least eight from position 7 on, a closing carriage
        // return included.
        m_state.m_bExtendedVersionReply = m_reply.size() > 14;
    }
    if (m_reply.startsWith('N') && ReplyOp() == '2' && Reply(5, 4) == QLatin1String("483B"))
        m_host.DecodeDriveConfig(Reply(9, 8));
    if (DataReply("78")) m_host.CheckDriveBuild(Reply(7));
    // A refused drive has closed the link by now, and nothing more is asked of it.
    if (!m_state.m_bOnline && !m_state.m_strDriveVersion.isEmpty() && !m_state.m_strDriveBuild.isEmpty() &&
        m_host.IsLinkOpen()) {
        // A drive in pulse-train mode still runs its program variables.
        if (!m_state.m_bNoMotionCommands || m_state.m_nControlMode == CONTROL_PULSE_TRAIN)
            m_receivers.RequestWatchValues();
        // Reached once both the version and the build text are filled, whichever came last; while
        // the flag is set, the block is skipped.
        m_state.m_bOnline = true;
    }
    m_reply.clear();
}

// --- Continuations -----------------------------------------------------------------------

void CReplyDispatcher::ParamTransfer() {
    // The op of the frame sent tells a read (0) from a write (1). With another op the reply is
    // dropped but the request stays open.
    if (FrameOp() == '0')
        HandOver(m_receivers.ParameterRead());
    else if (FrameOp() == '1')
        HandOver(m_receivers.ParameterWritten());
}

void CReplyDispatcher::ProgramHistory() {
    // Modes 1 and 5 read the history, in the extended encoding 9 and D; mode
    // 4 (C) downloads the program.
    const QChar mode = FrameOp();
    // The extended digit is the plain one plus 8: 1 becomes 9, 5 becomes D and 4 becomes C.
    if (mode == '5' || mode == '1' || mode == 'D' || mode == '9') HandOver(m_receivers.HistoryEntryRead());
    if (mode == '4' || mode == 'C') HandOver(m_receivers.ProgramLineAnswered());
}

void CReplyDispatcher::EndRequest() {
    m_state.m_request.End();
    m_reply.clear();
}

void CReplyDispatcher::TerminalRead() {
    m_link.m_strParValue = Reply(7, 4);
    m_link.UpdateData(false);
    EndRequest();
}

void CReplyDispatcher::SingleParam() {
    // The editor reads its value first, because after the hand-over the buffer belongs to the
    // receiver.
    if (FrameOp() == '0') m_receivers.ShowDigitReadValue();
    HandOver(m_receivers.SingleParameterAnswered());
}

void CReplyDispatcher::Trace() {
    // The two exact writes are tested first, since the general op 1 case below would take them
    // too. Coded frames also carry an op at position 2, so they are sorted out before the op
    // tests.
    const QString written = Frame(3, 8);
    if (written == QLatin1String("20002000")) return HandOver(m_receivers.TraceStartAcknowledged());
    if (written == QLatin1String("20010001")) {
        m_reply.clear();
        // From here on Idle looks for the end of the capture in later replies, so the request
        // itself can end.
        m_state.m_request.WatchTrace();
        m_state.m_request.End();
        return;
    }
    if (m_link.m_strFrame.startsWith('N')) return HandOver(m_receivers.TraceSetupAnswered());
    // Without the upload dialog no one waits for a block: the read-out was cancelled.
    if (FrameOp() == '2') return HandOver(m_receivers.TraceBlockAnswered());
    if (FrameOp() == '1') {
        // Emptied before the hand-over, so the receiver gets only the news that the write was
        // answered.
        m_reply.clear();
        return HandOver(m_receivers.TraceSetupAnswered());
    }
    if (FrameOp() == '0' && RegisterReply()) HandOver(m_receivers.TraceStatusAnswered());
}

void CReplyDispatcher::Autotuning() {
    // Coded replies with op 0 were emptied in CommonPart, so this is a register read. HandOver is
    // not used, because a refusal must fall through to the tests below instead of ending the
    // request.
    if (ReplyOp() == '0' && m_receivers.AutotuneSetupRead()) {
        m_bHandedOver = true;
        return;
    }
    if (RegisterFrame())
        return HandOver(FrameOp() == '0' ? m_receivers.AutotuneRegisterRead()
                                         : m_receivers.AutotuneRegisterWritten());
    if (m_reply.startsWith('N') && ReplyOp() == '6' && Reply(5, 2) == QLatin1String("5C"))
        return HandOver(m_receivers.AutotuneStatusAnswered());
    // Whether a cancelled tuning has ended: -2 while the drive is busy.
    if (DataReply("48") && Reply(7, 2) == QLatin1String("17")) {
        // FFFFFFFE is -2 in 32-bit two's complement; any other value is passed on as not busy.
        m_receivers.AutotuneCancelAnswered(
            Reply(9, 8).compare(QLatin1String("FFFFFFFE"), Qt::CaseInsensitive) == 0);
        m_reply.clear();
        return;
    }
    // Other replies get the idle treatment, which empties the buffer without ending the tuning
    // request.
    Idle();
}

// --- Drive functions -------------------------------------------------------------------------

void CReplyDispatcher::WriteUnlock() {
    const QString accessCode = CSettingsFile::Program().ReadText(settings::AccessCode).toUpper();
    // The drive counts as unlocked only when its reply for register 2004 repeats the stored code.
    // Only the stored code is raised to upper case; the reply is compared as it came.
    if (RegisterReply() && Reply(3, 4) == QLatin1String("2004") && Reply(7, 4) == accessCode) {
        m_state.m_bUnlocked = true;
        if (m_state.m_bUnlockBeforeDownload) {
            // A download that had to unlock first starts now.
            m_reply.clear();
            // Begun before the download queues its frame, so that the answer goes to
            // ParamTransfer. The return skips EndRequest, which would close this new request.
            m_state.m_request.Begin(REQ_PARAM_TRANSFER);
            m_host.DownloadNextParameter(false);
            return;
        }
    } else {
        m_state.m_bUnlocked = false;
        // A failed unlock also drops the waiting download, so a later unlock does not start it.
        m_state.m_bUnlockBeforeDownload = false;
    }
    EndRequest();
}

// Runs twice per reset: the answer to 2000 := 1005 queues the execute write 2001 := 0001, and the
// answer to that one reports the end.
void CReplyDispatcher::ResetDefaults() {
    const QString written = Frame(3, 8);
    if (written == QLatin1String("20001005")) {
        m_reply.clear();
        m_state.m_request.Begin(REQ_RESET_DEFAULTS);
        m_link.SendWriteFrame("2001", "0001", REG_WRITE);
    } else if (written == QLatin1String("20010001")) {
        m_reply.clear();
        HandOver(m_receivers.ResetDefaultsDone());
    }
}

void CReplyDispatcher::Jog() {
    const QString read = Frame(2, 9);
    // Op 0 with address 0304 or 0383 and data 0000: only these two reads bring a jog speed.
    if (read == QLatin1String("003040000") || read == QLatin1String("003830000"))
        m_receivers.ShowJogSpeed(Reply(7, 4));
    EndRequest();
}

void CReplyDispatcher::ResetDrive() {
    m_reply.clear();
    // The answer to the preceding write 2000 := 2005 is just dropped; the link restarts only after
    // the execute write.
    if (ExecuteEchoed()) m_host.RestartLink();
}

void CReplyDispatcher::Alarms() {
    const int address = HexToInt(Reply(3, 4));
    if (RegisterReply() && address >= kFirstAlarmRegister && address <= kCurrentAlarmRegister) {
        m_state.m_strAlarm[address - kFirstAlarmRegister] = Reply(7, 4);
        // The window is refreshed on register 850A alone, so the other registers have to be read
        // before it to show up with it.
        if (address == kCurrentAlarmRegister) m_receivers.ShowAlarms();
    }
    // An execute write has no alarm address, so it passes the block above; the pause holds back
    // the frames still queued.
    if (RegisterReply() && Reply(2, 9) == QLatin1String("120010001")) m_link.PauseSending(kAlarmClearPauseMs);
    m_reply.clear();
}

void CReplyDispatcher::AbsoluteEncoder() {
    // Op 0 with address 0002: the read that starts the sequence. All eight writes are queued at
    // once here, and the ticks send them one by one as replies come in.
    if (RegisterReply() && Reply(2, 5) == QLatin1String("00002")) {
        QString value = Reply(7, 4);
        // Only the second digit is cleared: 0123 is written back as 0023.
        if (value.size() > 1) value[1] = '0';
        const std::pair<const char*, QString> writes[] = {{"0002", value},  {"2000", "2005"},
                                                          {"2001", "0001"}, {"2000", "1008"},
                                                          {"2001", "0002"}, {"2001", "0001"}};
        m_state.m_request.Begin(REQ_ABS_ENCODER);
        for (const auto& [address, data] : writes) m_link.SendWriteFrame(address, data, REG_WRITE);
        // The last two reset the drive, as Reset Drive does.
        m_state.m_request.Begin(REQ_RESET_DRIVE);
        m_link.SendWriteFrame("2000", "2005", REG_WRITE);
        m_link.SendWriteFrame("2001", "0001", REG_WRITE);
        // The queued frames keep their kinds, so ending the request now does not affect them.
        m_state.m_request.End();
    }
    // Of the first six writes, the two that set 2001 to 0001 pause here; 2001 := 0002 does not.
    // The final pair carries the reset kind and is answered in ResetDrive.
    if (RegisterReply() && Reply(2, 9) == QLatin1String("120010001"))
        m_link.PauseSending(kEncoderSetupPauseMs);
    m_reply.clear();
}
