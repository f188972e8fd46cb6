#pragma once

// Where the drive link hands a reply on: the windows that wait for one and
// the steps of the operations that go on by reply. The main frame implements
// it by forwarding each entry to the window or handler that is open, so that
// the link knows no window; a new hand-off is one more entry here.
//
// An entry that answers bool passes the reply itself: true when a receiver
// takes it (it reads the reply buffer and empties it, after the dispatcher
// has returned unless the entry says otherwise), false when none is there to
// take it, and the request ends. The other entries pass what the reply said,
// and do nothing while their window is closed.
//
// GUI thread only.

#include <QString>

class IReplyReceivers {
public:
    // --- Parameter transfers and the digit editor --------------------------------------
    // A read of a parameter transfer answered: taken before this returns.
    virtual bool ParameterRead() = 0;
    // A write of a parameter transfer answered.
    virtual bool ParameterWritten() = 0;
    // A single parameter's read or write answered (the grid or the digit editor).
    virtual bool SingleParameterAnswered() = 0;
    // The digit editor shows the value the read brought.
    virtual void ShowDigitReadValue() = 0;
    // The drive stored parameters of its own: they are read again.
    virtual void ParametersStored() = 0;

    // --- Programs and the history --------------------------------------------------------
    virtual bool HistoryEntryRead() = 0;
    virtual bool ProgramLineAnswered() = 0;
    // The drive refused the request of the History window's row `nIdentity`.
    virtual void MarkHistoryRowError(int nIdentity) = 0;
    // The drive's store of a program or cam: under way, failed, done.
    virtual void ProgramStoring() = 0;
    virtual void ProgramStoreFailed() = 0;
    virtual void ProgramStored() = 0;

    // --- The chart view's trace --------------------------------------------------------
    virtual bool TraceSetupAnswered() = 0;
    // A register read of the trace chain answered.
    virtual bool TraceStatusAnswered() = 0;
    // The trace function was selected (2000 := 2000): the chart view starts
    // the capture, before this returns.
    virtual bool TraceStartAcknowledged() = 0;
    // A block of trace samples: taken while the upload dialog waits for it.
    virtual bool TraceBlockAnswered() = 0;
    // The drive finished a capture: the chart view reads it out, before
    // this returns.
    virtual void TraceCaptured() = 0;

    // --- Autotuning ----------------------------------------------------------------------
    // A register read answered while the autotuning set-up is open: the
    // set-up takes it (the inertia ratio) before this returns.
    virtual bool AutotuneSetupRead() = 0;
    virtual bool AutotuneRegisterRead() = 0;
    virtual bool AutotuneRegisterWritten() = 0;
    virtual bool AutotuneStatusAnswered() = 0;
    // The drive's answer whether a cancelled tuning has ended: `bBusy` while
    // it still works on it.
    virtual void AutotuneCancelAnswered(bool bBusy) = 0;
    // The drive kept the tuned values (before the parameters are read again),
    // or could not store them.
    virtual void AutotuneStored() = 0;
    virtual void AutotuneStoreFailed() = 0;

    // --- Drive functions and information -------------------------------------------------
    // The identification reply System Information asked for.
    virtual bool DriveInfoAnswered() = 0;
    virtual bool ResetDefaultsDone() = 0;
    virtual bool CamStepAnswered() = 0;
    // The Jog window shows the jog speed, four hexadecimal digits.
    virtual void ShowJogSpeed(const QString& hex4) = 0;
    // The Alarms window shows the alarm registers (CMainFrame::m_strAlarm).
    virtual void ShowAlarms() = 0;
    // A drive error's text, in an information box of its own.
    virtual void ShowDriveError(const QString& text) = 0;

    // --- The Variables window --------------------------------------------------------------
    // A variable's value: the reply's text from its data on.
    virtual void ShowWatchValue(const QString& data) = 0;
    virtual bool WatchesVariables() const = 0;
    // Asks the drive for the watched values again.
    virtual void RequestWatchValues() = 0;

protected:
    ~IReplyReceivers() = default;
};
