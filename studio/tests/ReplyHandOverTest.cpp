// The drive link on its own, without a main frame: replies put into the
// message layer's buffer go to the receiver entry their request kind and
// frame name, the reply stays for a receiver that takes it, and a reply that
// no receiver takes ends its request.

#include <QStringList>
#include <QTest>

#include "studio/tests/DriveLinkStubs.h"
#include "testing/AppTestMain.h"

using linkstubs::StubHost;

class ReplyHandOverTest : public QObject {
    Q_OBJECT

private:
    StubHost host;

    // Dispatches `reply` to the frame `sent` of request kind `kind`.
    void Dispatch(int kind, const QString& sent, const QString& reply) {
        host.receivers.calls.clear();
        host.m_nRequest = kind;
        host.m_dlgTerminal.m_nFrameKind = kind;
        host.m_dlgTerminal.m_strFrame = sent;
        host.m_dlgTerminal.m_strReply = reply;
        host.m_dlgTerminal.DispatchReply();
    }

private slots:
    // Each hand-off reaches its entry; a taken reply stays in the buffer with
    // its request going on.
    void eachHandOverReachesItsEntry() {
        struct Case {
            int kind;
            const char* sent;
            const char* reply;
            QStringList calls;
        };
        const Case cases[] = {
            {REQ_PARAM_TRANSFER, "W0001030000FC\r", "W000103006498\r", {"ParameterRead"}},
            {REQ_PARAM_TRANSFER, "W01010300C833\r", "W01010300C833\r", {"ParameterWritten"}},
            {REQ_PROGRAM_HISTORY, "N05010000\r", "N0201000000000000\r", {"HistoryEntryRead"}},
            {REQ_PROGRAM_HISTORY, "N0D010000\r", "N0201000000000000\r", {"HistoryEntryRead"}},
            {REQ_PROGRAM_HISTORY, "N0C655400007E\r", "N0265000000\r", {"ProgramLineAnswered"}},
            {REQ_SINGLE_PARAM,
             "W0001030000FC\r",
             "W000103006498\r",
             {"ShowDigitReadValue", "SingleParameterAnswered"}},
            {REQ_SINGLE_PARAM, "W01010300C833\r", "W01010300C833\r", {"SingleParameterAnswered"}},
            {REQ_TRACE, "N065D00\r", "N06005D0000\r", {"TraceSetupAnswered"}},
            {REQ_TRACE, "W0020000000E0\r", "W0020000000E0\r", {"TraceStatusAnswered"}},
            {REQ_TRACE, "W0120002000DD\r", "W0120002000DD\r", {"TraceStartAcknowledged"}},
            {REQ_TRACE, "W02300003E8C2\r", "W02300003E8C20001\r", {"TraceBlockAnswered"}},
            {REQ_DRIVE_INFO, "N06006A90\r", "N02006A4B44\r", {"DriveInfoAnswered"}},
            {REQ_AUTOTUNING, "W0001030000FC\r", "W000103006498\r", {"AutotuneRegisterRead"}},
            {REQ_AUTOTUNING, "W0104080001F2\r", "W0104080001F2\r", {"AutotuneRegisterWritten"}},
            {REQ_AUTOTUNING, "N065C00\r", "N06005C0000\r", {"AutotuneStatusAnswered"}},
            {REQ_CAM_DOWNLOAD, "N047B0000\r", "N02000000\r", {"CamStepAnswered"}},
        };
        for (const Case& c : cases) {
            const QString name = QString("kind %1, %2").arg(c.kind).arg(c.sent).trimmed();
            Dispatch(c.kind, c.sent, c.reply);
            QVERIFY2(host.receivers.calls == c.calls,
                     qPrintable(name + ": " + host.receivers.calls.join(", ")));
            QVERIFY2(host.m_dlgTerminal.m_strReply == c.reply, qPrintable(name));
            QVERIFY2(host.m_nRequest == c.kind, qPrintable(name));
        }
    }

    // The steps that empty the reply before they hand over, and the values
    // the drive windows are given.
    void emptiedRepliesAndValuesReachTheirWindows() {
        host.receivers.taken = true;
        Dispatch(REQ_TRACE, "W0120000100DE\r", "W0120000100DE\r");
        QCOMPARE(host.receivers.calls, QStringList{"TraceSetupAnswered"});
        Dispatch(REQ_RESET_DEFAULTS, "W0120010001DD\r", "W0120010001DD\r");
        QCOMPARE(host.receivers.calls, QStringList{"ResetDefaultsDone"});
        QCOMPARE(host.m_nRequest, int(REQ_RESET_DEFAULTS));
        Dispatch(REQ_JOG, "W0003040000F9\r", "W000304006495\r");
        QCOMPARE(host.receivers.calls, QStringList{"ShowJogSpeed 0064"});
        QCOMPARE(host.m_nRequest, int(REQ_IDLE));
        // The Alarms window is shown the registers once the current alarm's has come.
        Dispatch(REQ_ALARMS, "W00850000007B\r", "W00850000518A\r");
        QVERIFY(host.receivers.calls.isEmpty());
        Dispatch(REQ_ALARMS, "W00850A000071\r", "W00850A0012BF\r");
        QCOMPARE(host.receivers.calls, QStringList{"ShowAlarms"});
        QCOMPARE(host.m_strAlarm[0], QString("0051"));
        QCOMPARE(host.m_strAlarm[10], QString("0012"));
        // Status replies feed the Variables window.
        Dispatch(REQ_IDLE, "N0600620100015D\r",
                 "N030062000201000000"
                 "2A00\r");
        QCOMPARE(host.receivers.calls, QStringList{"ShowWatchValue 010000002A00\r"});
        Dispatch(REQ_IDLE, "N0100FF\r", "N000000000600\r");
        QCOMPARE(host.receivers.calls, QStringList{"RequestWatchValues"});
        QVERIFY(host.m_dlgTerminal.m_strReply.isEmpty());
        // The poll finds the capture finished: the chart view reads it out.
        host.m_bTraceSetup = true;
        Dispatch(REQ_IDLE, "W0020000000E0\r", "W0020000000E0\r");
        QCOMPARE(host.receivers.calls, QStringList{"TraceCaptured"});
        QVERIFY(!host.m_bTraceSetup);
    }

    // A hand-over that no receiver takes ends its request, so that the
    // link goes on.
    void aReplyNoReceiverTakesEndsItsRequest() {
        host.receivers.taken = false;
        Dispatch(REQ_PARAM_TRANSFER, "W0001030000FC\r", "W000103006498\r");
        QCOMPARE(host.receivers.calls, QStringList{"ParameterRead"});
        QVERIFY(host.m_dlgTerminal.m_strReply.isEmpty());
        QCOMPARE(host.m_nRequest, int(REQ_IDLE));
        Dispatch(REQ_TRACE, "N065D00\r", "N06005D0000\r");
        QCOMPARE(host.receivers.calls, QStringList{"TraceSetupAnswered"});
        QVERIFY(host.m_dlgTerminal.m_strReply.isEmpty());
        QCOMPARE(host.m_nRequest, int(REQ_IDLE));
        // A block after the upload was cancelled.
        Dispatch(REQ_TRACE, "W02300003E8C2\r", "W02300003E8C20001\r");
        QCOMPARE(host.receivers.calls, QStringList{"TraceBlockAnswered"});
        QVERIFY(host.m_dlgTerminal.m_strReply.isEmpty());
        QCOMPARE(host.m_nRequest, int(REQ_IDLE));
        host.receivers.taken = true;
    }

    // The drive's answer to a cancelled tuning: busy while it says -2; the
    // reply is emptied either way.
    void cancelledTuningAnswers() {
        Dispatch(REQ_AUTOTUNING, "N0648001722\r", "N02004817FFFFFFFE\r");
        QCOMPARE(host.receivers.calls, QStringList{"AutotuneBusy"});
        QVERIFY(host.m_dlgTerminal.m_strReply.isEmpty());
        Dispatch(REQ_AUTOTUNING, "N0648001722\r", "N0200481700000000\r");
        QCOMPARE(host.receivers.calls, QStringList{"AutotuneCancelled"});
        QVERIFY(host.m_dlgTerminal.m_strReply.isEmpty());
    }

    // What the layer's reply check finds goes to the windows too: store
    // reports and drive errors.
    void storeReportsAndDriveErrors() {
        const std::pair<const char*, QStringList> stores[] = {
            {"N0100B40000\r", {"AutotuneStored", "ParametersStored"}},
            {"N0100B30000\r", {"AutotuneStoreFailed"}},
            {"N0100B20000\r", {"ProgramStoring"}},
            {"N0100B10000\r", {"ProgramStoreFailed"}},
            {"N0100B00000\r", {"ProgramStored"}}};
        for (const auto& [reply, entries] : stores) {
            Dispatch(REQ_MOTION_COMMAND, "N0E00600000\r", reply);
            QCOMPARE(host.receivers.calls, entries);
            QCOMPARE(host.m_nRequest, int(REQ_IDLE));
        }
        // A known error of a History row marks the row; every error is shown.
        Dispatch(REQ_MOTION_COMMAND, "N0A01450001AF\r", "N0107200000\r");
        QCOMPARE(host.receivers.calls,
                 (QStringList{"MarkHistoryRowError 7", "ShowDriveError ID [7]  Error 32 - Overload"}));
        QVERIFY(host.m_dlgTerminal.m_bReplyError);
        Dispatch(REQ_MOTION_COMMAND, "N0A01450001AF\r", "N0107210000\r");
        QCOMPARE(host.receivers.calls,
                 QStringList{"ShowDriveError ID [7]  Error 33 - Unknown error message"});
    }
};

KIVO_QTEST_APP_MAIN(ReplyHandOverTest)
#include "ReplyHandOverTest.moc"
