#pragma once

// The main frame's members that the drive link reads and sets, by reference.
// They stay the main frame's (its commands, panes and windows use them as
// well); the link works on them through this view without seeing the main
// frame. The main frame makes one over its members (DriveLinkStateOf) and
// hands it out through IDriveLinkHost::LinkState. The request kind, the mode
// digit and the trace flag change only through m_request, which the main
// frame hands its windows too.
//
// GUI thread only.

#include <QString>

#include "framework/clock/Clock.h"
#include "studio/link/DriveRequestState.h"

class CQFServer;
class CTerminalDlg;
class QFile;

struct DriveLinkState {
    // --- Queueing requests
    int& m_nRequest;  // the DriveRequestKind of the request being queued
    const short& m_nAxisAddress;
    int& m_nMode;  // the mode digit of coded requests

    // --- The link
    const bool& m_bCompoWayF;  // through the middleware, not the serial port
    const bool& m_bDebug;
    bool& m_bBusy;
    bool& m_bConnectPending;
    const framework::Clock::Ms& m_timeConnectDeadline;
    int& m_nReplyChecksum;  // 1: the drive sends reply checksums
    const QString& m_strLogPath;
    QFile& m_fileLog;
    CTerminalDlg& m_dlgTerminal;
    CQFServer& m_qfServer;

    // --- The drive, as its replies tell
    QString& m_strStatusWord;
    bool& m_bOnline;
    bool& m_bNoMotionCommands;
    int& m_nControlMode;
    int& m_nPendingControlMode;
    bool& m_bTraceSetup;
    bool& m_bExtendedVersionReply;
    const QString& m_strDriveVersion;
    const QString& m_strDriveBuild;
    bool& m_bUnlocked;
    bool& m_bUnlockBeforeDownload;
    QString (&m_strAlarm)[11];

    // --- The request under way, over the members above
    DriveRequestState m_request{m_nRequest, m_nMode, m_bTraceSetup};
};

// The view over the members of `owner` that bear the view's names: the main
// frame's, or those of a stand-in for it in tests.
template <typename Owner>
DriveLinkState DriveLinkStateOf(Owner& owner) {
    return {.m_nRequest = owner.m_nRequest,
            .m_nAxisAddress = owner.m_nAxisAddress,
            .m_nMode = owner.m_nMode,
            .m_bCompoWayF = owner.m_bCompoWayF,
            .m_bDebug = owner.m_bDebug,
            .m_bBusy = owner.m_bBusy,
            .m_bConnectPending = owner.m_bConnectPending,
            .m_timeConnectDeadline = owner.m_timeConnectDeadline,
            .m_nReplyChecksum = owner.m_nReplyChecksum,
            .m_strLogPath = owner.m_strLogPath,
            .m_fileLog = owner.m_fileLog,
            .m_dlgTerminal = owner.m_dlgTerminal,
            .m_qfServer = owner.m_qfServer,
            .m_strStatusWord = owner.m_strStatusWord,
            .m_bOnline = owner.m_bOnline,
            .m_bNoMotionCommands = owner.m_bNoMotionCommands,
            .m_nControlMode = owner.m_nControlMode,
            .m_nPendingControlMode = owner.m_nPendingControlMode,
            .m_bTraceSetup = owner.m_bTraceSetup,
            .m_bExtendedVersionReply = owner.m_bExtendedVersionReply,
            .m_strDriveVersion = owner.m_strDriveVersion,
            .m_strDriveBuild = owner.m_strDriveBuild,
            .m_bUnlocked = owner.m_bUnlocked,
            .m_bUnlockBeforeDownload = owner.m_bUnlockBeforeDownload,
            .m_strAlarm = owner.m_strAlarm};
}
