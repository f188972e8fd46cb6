/*
 * A test builds one StubHost, which brings a real CTerminalDlg wired to both the host and a
 * RecordingReceivers. The link code reaches the host's public members through the DriveLinkState
 * view, and its calls to the receivers end up as lines in one string list. A test can therefore
 * set the state directly, let the link run, then compare the members and the list. Nothing here
 * resets itself, so a test that reuses a host must clear the list and restore the members between
 * steps.
 */
#pragma once

// The drive link without a main frame, for tests and fuzz programs: the
// main frame's drive state as plain members whose steps do nothing, and
// receivers that record each entry the link calls.

#include <QFile>
#include <QStringList>

#include "studio/link/DriveLinkHost.h"
#include "studio/link/DriveLinkState.h"
#include "studio/link/DriveRequests.h"
#include "studio/link/QFServer.h"
#include "studio/link/ReplyReceivers.h"
#include "studio/link/TerminalDlg.h"
#include "studio/support/DriveModes.h"

namespace linkstubs {

// The drive error the catalog knows in this test.
constexpr int kKnownError = 0x20;

// Records each entry the link calls; the hand-overs answer `taken`.
class RecordingReceivers : public IReplyReceivers {
public:
    // In call order, repeats kept; an entry with an argument adds it after one space, so
    // ShowJogSpeed("0064") is kept as "ShowJogSpeed 0064".
    QStringList calls;
    // Set to false to see what the link does when nobody takes a reply; it affects only the
    // entries that go through Take.
    bool taken = true;

    bool ParameterRead() override { return Take("ParameterRead"); }
    bool ParameterWritten() override { return Take("ParameterWritten"); }
    bool SingleParameterAnswered() override { return Take("SingleParameterAnswered"); }
    void ShowDigitReadValue() override { calls << "ShowDigitReadValue"; }
    void ParametersStored() override { calls << "ParametersStored"; }
    bool HistoryEntryRead() override { return Take("HistoryEntryRead"); }
    bool ProgramLineAnswered() override { return Take("ProgramLineAnswered"); }
    void MarkHistoryRowError(int nIdentity) override {
        calls << QString("MarkHistoryRowError %1").arg(nIdentity);
    }
    void ProgramStoring() override { calls << "ProgramStoring"; }
    void ProgramStoreFailed() override { calls << "ProgramStoreFailed"; }
    void ProgramStored() override { calls << "ProgramStored"; }
    bool TraceSetupAnswered() override { return Take("TraceSetupAnswered"); }
    bool TraceStatusAnswered() override { return Take("TraceStatusAnswered"); }
    bool TraceStartAcknowledged() override { return Take("TraceStartAcknowledged"); }
    bool TraceBlockAnswered() override { return Take("TraceBlockAnswered"); }
    void TraceCaptured() override { calls << "TraceCaptured"; }
    // Refuses whatever `taken` says and leaves no line in the list, so a test cannot tell from
    // `calls` that it was asked.
    bool AutotuneSetupRead() override { return false; }
    bool AutotuneRegisterRead() override { return Take("AutotuneRegisterRead"); }
    bool AutotuneRegisterWritten() override { return Take("AutotuneRegisterWritten"); }
    bool AutotuneStatusAnswered() override { return Take("AutotuneStatusAnswered"); }
    void AutotuneCancelAnswered(bool bBusy) override {
        // Recorded by outcome, not by method name: look for "AutotuneBusy" or "AutotuneCancelled".
        calls << (bBusy ? "AutotuneBusy" : "AutotuneCancelled");
    }
    void AutotuneStored() override { calls << "AutotuneStored"; }
    void AutotuneStoreFailed() override { calls << "AutotuneStoreFailed"; }
    bool DriveInfoAnswered() override { return Take("DriveInfoAnswered"); }
    bool ResetDefaultsDone() override { return Take("ResetDefaultsDone"); }
    bool CamStepAnswered() override { return Take("CamStepAnswered"); }
    void ShowJogSpeed(const QString& hex4) override { calls << "ShowJogSpeed " + hex4; }
    void ShowAlarms() override { calls << "ShowAlarms"; }
    void ShowDriveError(const QString& text) override { calls << "ShowDriveError " + text; }
    void ShowWatchValue(const QString& data) override { calls << "ShowWatchValue " + data; }
    // A const query, so it cannot append to `calls`; the constant true keeps the watch window
    // present for the link.
    bool WatchesVariables() const override { return true; }
    void RequestWatchValues() override { calls << "RequestWatchValues"; }

private:
    bool Take(const char* entry) {
        // Recorded before answering, so a refused hand-over is in the list too.
        calls << entry;
        return taken;
    }
};

// The main frame's drive state as plain members; its steps do nothing.
class StubHost : public IDriveLinkHost {
public:
    StubHost() {
        // Row 0 is the only one given a text, under code 0x20 (32 decimal); row 1 gets code -1,
        // which no longer equals a zero code.
        m_errors[0] = {"Overload", kKnownError};
        m_errors[1].code = -1;
    }

    DriveLinkState& LinkState() override { return m_state; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void AppendTerminalText(const QString&) override {}
    // Fixed, and independent of m_bOnline: setting that member does not make the link count as
    // open here.
    bool IsLinkOpen() const override { return false; }
    void GoOffline() override {}
    void OnLinkLost() override {}
    void RestartLink() override {}
    // Requests stamped through the host all get identity 0 and cannot be told apart by it.
    int StampRequestIdentity() override { return 0; }
    const ErrorTextTable& ErrorMessages() const override { return m_errors; }
    void DecodeStatusWord() override {}
    void QueryDriveName(bool) override {}
    void CheckDriveVersion(const QString&) override {}
    void CheckDriveBuild(const QString&) override {}
    void DecodeDriveConfig(const QString&) override {}
    // m_nMode keeps its value; a test that needs another mode assigns the member itself.
    void SetMode(int) override {}
    void DownloadNextParameter(bool) override {}

    // The members the link's view is made over (DriveLinkStateOf), named as
    // the main frame's.
    int m_nRequest = REQ_IDLE;
    short m_nAxisAddress = 0;
    int m_nMode = MODE_PROGRAM;
    bool m_bCompoWayF = false;
    bool m_bDebug = false;
    bool m_bBusy = false;
    bool m_bConnectPending = false;
    framework::Clock::Ms m_timeConnectDeadline{0};
    int m_nReplyChecksum = 0;
    QString m_strLogPath;
    QFile m_fileLog;
    QString m_strStatusWord;
    bool m_bOnline = false;
    bool m_bNoMotionCommands = false;
    int m_nControlMode = CONTROL_PROGRAMMING;
    // Starts equal to the current mode. DecodeStatusWord does nothing here, so it never carries a
    // pending mode over.
    int m_nPendingControlMode = CONTROL_PROGRAMMING;
    bool m_bTraceSetup = false;
    bool m_bExtendedVersionReply = false;
    QString m_strDriveVersion;
    QString m_strDriveBuild;
    bool m_bUnlocked = false;
    bool m_bUnlockBeforeDownload = false;
    // Indexes 0 to 10, one for each alarm register from 8500 to 850A: the last digit A is index
    // 10.
    QString m_strAlarm[11];

    // Declared before the terminal that refers to it, so it is built earlier and destroyed later.
    RecordingReceivers receivers;
    CTerminalDlg m_dlgTerminal{*this, receivers};
    CQFServer m_qfServer{*this};

private:
    ErrorTextTable m_errors{};
    // Must stay below the members it views: members are built in declaration order, so they exist
    // by the time DriveLinkStateOf runs.
    DriveLinkState m_state = DriveLinkStateOf(*this);
};

}  // namespace linkstubs
