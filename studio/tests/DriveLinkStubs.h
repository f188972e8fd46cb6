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
    QStringList calls;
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
    bool AutotuneSetupRead() override { return false; }
    bool AutotuneRegisterRead() override { return Take("AutotuneRegisterRead"); }
    bool AutotuneRegisterWritten() override { return Take("AutotuneRegisterWritten"); }
    bool AutotuneStatusAnswered() override { return Take("AutotuneStatusAnswered"); }
    void AutotuneCancelAnswered(bool bBusy) override {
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
    bool WatchesVariables() const override { return true; }
    void RequestWatchValues() override { calls << "RequestWatchValues"; }

private:
    bool Take(const char* entry) {
        calls << entry;
        return taken;
    }
};

// The main frame's drive state as plain members; its steps do nothing.
class StubHost : public IDriveLinkHost {
public:
    StubHost() {
        m_errors[0] = {"Overload", kKnownError};
        m_errors[1].code = -1;
    }

    DriveLinkState& LinkState() override { return m_state; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void AppendTerminalText(const QString&) override {}
    bool IsLinkOpen() const override { return false; }
    void GoOffline() override {}
    void OnLinkLost() override {}
    void RestartLink() override {}
    int StampRequestIdentity() override { return 0; }
    const ErrorTextTable& ErrorMessages() const override { return m_errors; }
    void DecodeStatusWord() override {}
    void QueryDriveName(bool) override {}
    void CheckDriveVersion(const QString&) override {}
    void CheckDriveBuild(const QString&) override {}
    void DecodeDriveConfig(const QString&) override {}
    void SetMode(int) override {}
    void DownloadNextParameter(bool) override {}

    int m_nRequest = REQ_IDLE;
    QString m_strAlarm[11];
    bool m_bTraceSetup = false;
    int m_nReplyChecksum = 0;

private:
    short m_nAxisAddress = 0;
    int m_nMode = MODE_PROGRAM;
    bool m_bCompoWayF = false;
    bool m_bDebug = false;
    bool m_bBusy = false;
    bool m_bConnectPending = false;
    framework::Clock::Ms m_timeConnectDeadline{0};
    QString m_strLogPath;
    QFile m_fileLog;
    QString m_strStatusWord;
    bool m_bOnline = false;
    bool m_bNoMotionCommands = false;
    int m_nControlMode = CONTROL_PROGRAMMING;
    int m_nPendingControlMode = CONTROL_PROGRAMMING;
    bool m_bExtendedVersionReply = false;
    QString m_strDriveVersion;
    QString m_strDriveBuild;
    bool m_bUnlocked = false;
    bool m_bUnlockBeforeDownload = false;
    ErrorTextTable m_errors{};

public:
    RecordingReceivers receivers;
    CTerminalDlg link{*this, receivers};
    CQFServer middleware{*this};

private:
    DriveLinkState m_state{.m_nRequest = m_nRequest,
                           .m_nAxisAddress = m_nAxisAddress,
                           .m_nMode = m_nMode,
                           .m_bCompoWayF = m_bCompoWayF,
                           .m_bDebug = m_bDebug,
                           .m_bBusy = m_bBusy,
                           .m_bConnectPending = m_bConnectPending,
                           .m_timeConnectDeadline = m_timeConnectDeadline,
                           .m_nReplyChecksum = m_nReplyChecksum,
                           .m_strLogPath = m_strLogPath,
                           .m_fileLog = m_fileLog,
                           .m_dlgTerminal = link,
                           .m_qfServer = middleware,
                           .m_strStatusWord = m_strStatusWord,
                           .m_bOnline = m_bOnline,
                           .m_bNoMotionCommands = m_bNoMotionCommands,
                           .m_nControlMode = m_nControlMode,
                           .m_nPendingControlMode = m_nPendingControlMode,
                           .m_bTraceSetup = m_bTraceSetup,
                           .m_bExtendedVersionReply = m_bExtendedVersionReply,
                           .m_strDriveVersion = m_strDriveVersion,
                           .m_strDriveBuild = m_strDriveBuild,
                           .m_bUnlocked = m_bUnlocked,
                           .m_bUnlockBeforeDownload = m_bUnlockBeforeDownload,
                           .m_strAlarm = m_strAlarm};
};

}  // namespace linkstubs
