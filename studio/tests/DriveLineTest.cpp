// The message layer on its own: the reply dispatcher by request kind with
// replies put into the buffer, and the serial line's faults against a line
// the test plays itself or the simulated drive with its fault switches:
// cut-off replies, bad checksums, long blocks at low speed, noise and stray
// characters, the access code in the traffic, the manual register tool and
// the serial settings.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>

#include "framework/clock/Clock.h"
#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/connection/ConnectionResource.h"
#include "studio/link/DriveRequests.h"
#include "studio/link/LinkResource.h"
#include "studio/support/SettingsFile.h"
#include "studio/tests/DriveLinkFixture.h"
#include "studio/tests/StudioTestApp.h"
#include "studio/tuning/TuningResource.h"
#include "testing/AppTestMain.h"

namespace fs = std::filesystem;
using framework::Clock;
using framework::ModalScript;
using namespace std::chrono_literals;
using namespace linktest;

namespace {

int VariableRow(CVariablesDlg& variables, const QString& name) {
    CGridCtrl* list = variables.m_gridList;
    for (int row = 1; row < list->GetRows(); ++row)
        if (list->GetTextMatrix(row, CVariablesDlg::LIST_NAME) == name) return row;
    return -1;
}

// The date as the traffic log writes it.
std::string Today() {
    return QDate::currentDate().toString("dd-MM-yyyy").toStdString();
}

}  // namespace

class DriveLineTest : public QObject {
    Q_OBJECT

private:
    DriveLinkFixture f;
    CMainFrame* frame = nullptr;

    CTerminalDlg& Link() { return f.Link(); }

private slots:
    void initTestCase() {
        QVERIFY(f.Start());
        frame = f.frame;
    }

    // A reply cut off before its CR does not hold the line: it is sent again
    // and the program gives up as with silence; afterwards the link works.
    void unfinishedRepliesAreResent() {
        auto drive = f.StartDrive();
        QVERIFY(f.GoOnline(*drive));
        drive->withDrive([](drivesim::Drive& d) { d.faults().unfinished.always(); });
        QVERIFY(f.TickUntilSent());
        for (int resend = 1; resend <= 3; ++resend) {
            // The cut-off reply arrives and the time-out runs on.
            QVERIFY(QTest::qWaitFor([this] { return !Link().m_strReply.isEmpty(); }, kGuardMs));
            f.Advance(1010);
            QCOMPARE(Link().m_nResends, resend);
        }
        QVERIFY(QTest::qWaitFor([this] { return !Link().m_strReply.isEmpty(); }, kGuardMs));
        f.Advance(1010);
        QVERIFY(!frame->m_bOnline);
        QVERIFY(!Link().IsTicking());

        drive->withDrive([](drivesim::Drive& d) { d.faults().unfinished.off(); });
        QVERIFY(f.GoOnline(*drive));
        frame->GoOffline();
    }

    // A reply that fails its checksum is no reply: the frame is sent again.
    void badChecksumCountsAsNoReply() {
        auto drive = f.StartDrive();
        QVERIFY(f.GoOnline(*drive));
        Link().SetTrafficText(QString());
        drive->withDrive([](drivesim::Drive& d) { d.faults().badChecksum.once(); });
        frame->m_strStatusWord.clear();
        QVERIFY(f.RunUntil([this] { return !Link().m_bLineFree; }, 200));
        QVERIFY(QTest::qWaitFor(
            [this] { return Link().GetTrafficText().contains("Error in message checksum"); }, kGuardMs));
        QVERIFY(!Link().m_bLineFree);
        QVERIFY(frame->m_strStatusWord.isEmpty());
        QVERIFY(f.RunUntil([this] { return !frame->m_strStatusWord.isEmpty(); }, 200));
        QCOMPARE(Link().m_nResends, 1);
        QCOMPARE(ReceivedAfter(*drive, kIdentification.size()), std::vector<std::string>(2, kStatusPoll));
        QVERIFY(frame->m_bOnline);
        frame->GoOffline();
    }

    // A good reply to the last resend is taken: the link stays on line.
    void goodReplyToTheLastResendIsTaken() {
        auto drive = f.StartDrive();
        QVERIFY(f.GoOnline(*drive));
        drive->withDrive([](drivesim::Drive& d) { d.faults().badChecksum.times(3); });
        frame->m_strStatusWord.clear();
        QVERIFY(f.RunUntil([this] { return !frame->m_strStatusWord.isEmpty(); }, 600));
        QCOMPARE(Link().m_nResends, 3);
        f.Advance(20);
        QVERIFY(frame->m_bOnline);
        QVERIFY(f.Poll());
        frame->GoOffline();
    }

    // A block of 1000 words takes about 17 s at 2400 baud: as long as its
    // characters come, the frame is not sent again; once they stop, the
    // time-out runs from the last one.
    void longBlockIsNotCutOff() {
        ScriptedLine line;
        QVERIFY(f.OpenScriptedLine(line));
        frame->m_nRequest = REQ_TRACE;
        Link().SendWriteFrame("3000", "03E8", REG_BLOCK_READ);
        Clock::advance(10ms);
        QCOMPARE(line.ReadFrame(), std::string("W02300003E8E3\r"));

        std::string block = "W02300003E8E3";
        for (int i = 0; i < 1000; ++i) block += "0001";
        const qsizetype chunk = 500;
        for (qsizetype sent = 0; sent < qsizetype(block.size()); sent += chunk) {
            line.Write(std::string_view(block).substr(sent, chunk));
            const qsizetype expected = std::min<qsizetype>(sent + chunk, block.size());
            QVERIFY(QTest::qWaitFor([&] { return Link().m_strReply.size() == expected; }, kGuardMs));
            f.Advance(3900);
        }
        QVERIFY(line.NothingSent());
        QCOMPARE(Link().m_nResends, 0);
        // Four seconds after the last character, and not before, it goes again.
        f.Advance(100);
        QVERIFY(line.NothingSent());
        f.Advance(10);
        QCOMPARE(Link().m_nResends, 1);
        QCOMPARE(line.ReadFrame(), std::string("W02300003E8E3\r"));
        line.Write(block + "\r");
        QVERIFY(QTest::qWaitFor([this] { return Link().m_bLineFree; }, kGuardMs));
        // No upload dialog waits for it: the request ends.
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        QVERIFY(Link().m_strReply.isEmpty());
        f.CloseScriptedLine();
    }

    // Noise, stray characters, lone CRs and replies nobody waits for are
    // shown and dropped; the frame in flight still gets its reply.
    void garbageIsSurvived() {
        ScriptedLine line;
        QVERIFY(f.OpenScriptedLine(line));
        Link().SetTrafficText(QString());
        // Nothing in flight: dropped, and the next frame goes out.
        line.Write(std::string("\x01\xff??W0\r", 7));
        line.Write("N0000000002FE\r");
        QVERIFY(
            QTest::qWaitFor([this] { return Link().GetTrafficText().contains("N0000000002FE"); }, kGuardMs));
        QVERIFY(Link().m_strReply.isEmpty());
        QVERIFY(f.SendPoll(line));

        // In flight: a line of noise, a lone CR, a bare letter and a reply
        // with noise in front of it.
        QSignalSpy lines(&Link(), &CTerminalDlg::LineReceived);
        for (const char* noise : {"\x7f\x80#!\r", "\r", "N\r"}) {
            lines.clear();
            line.Write(noise);
            QVERIFY(lines.wait(kGuardMs));
            QCOMPARE(lines.takeFirst().at(0).toBool(), false);
            QVERIFY(Link().m_strReply.isEmpty());
        }
        QVERIFY(!Link().m_bLineFree);
        frame->m_strStatusWord.clear();
        line.Write("?#N0000000006FA\r");
        QVERIFY(QTest::qWaitFor([this] { return Link().m_bLineFree; }, kGuardMs));
        QCOMPARE(frame->m_strStatusWord, QString("0006"));

        // Noise and the reply in one read, and stray characters behind it.
        QVERIFY(f.SendPoll(line));
        frame->m_strStatusWord.clear();
        line.Write("#?\rN0000000002FE\r~~");
        QVERIFY(QTest::qWaitFor([this] { return Link().m_bLineFree; }, kGuardMs));
        QCOMPARE(frame->m_strStatusWord, QString("0002"));
        QVERIFY(Link().m_strReply.isEmpty());

        // A line that never stops talking holds the time-out back by no more
        // than the longest reply's worth of characters.
        QVERIFY(f.SendPoll(line));
        line.Write(std::string(5000, '7'));
        QVERIFY(QTest::qWaitFor([this] { return Link().m_strReply.size() == 5000; }, kGuardMs));
        f.Advance(1010);
        QCOMPARE(Link().m_nResends, 1);
        QCOMPARE(line.ReadFrame(), std::string(kStatusPoll));
        f.CloseScriptedLine();
    }

    // The traffic log is opened and closed by its commands; one that cannot
    // be created says so and leaves logging off.
    void logFileCommands() {
        ModalScript script;
        script.answerFileDialog(
            QString::fromStdString((platform::places::homeDir() / "none" / "x.log").string()));
        script.answerMessageBox(IDOK);
        frame->OnCommand(ID_LOG_OPEN);
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.shown().at(1).text, QString("Failed to open file!"));
        QVERIFY(frame->m_strLogPath.isEmpty());

        const fs::path logFile = platform::places::homeDir() / "closed.log";
        script.answerFileDialog(QString::fromStdString(logFile.string()));
        frame->OnCommand(ID_LOG_OPEN);
        QVERIFY(frame->m_fileLog.isOpen());
        frame->OnCommand(ID_LOG_CLOSE);
        QVERIFY(frame->m_strLogPath.isEmpty() && !frame->m_fileLog.isOpen());
        QCOMPARE(*platform::files::readFile(logFile), "Open Log file " + Today() + "\r\n");
    }

    // The access code is shown and logged as stars, wherever it travels.
    void accessCodeIsNeverShown() {
        const fs::path logFile = platform::places::homeDir() / "traffic.log";
        ModalScript script;
        script.answerFileDialog(QString::fromStdString(logFile.string()));
        frame->OnCommand(ID_LOG_OPEN);

        auto drive = f.StartDrive();
        QVERIFY(f.GoOnline(*drive));
        Link().SetTrafficText(QString());
        frame->m_nRequest = REQ_WRITE_UNLOCK;
        Link().SendWriteFrame("2004", "3A7C", REG_WRITE);
        QVERIFY(f.RunUntil([this] { return frame->m_bUnlocked; }, 100));
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        frame->GoOffline();
        frame->OnCommand(ID_LOG_CLOSE);

        const QString sent = qobject_cast<QLineEdit*>(Link().GetDlgItem(IDC_TERMINAL_SENT))->text();
        QCOMPARE(sent, QString("W012004******"));
        QVERIFY(Link().GetTrafficText().contains("W012004******\r\n->W012004******\r\n"));
        QVERIFY(!Link().GetTrafficText().contains("3A7C"));
        const std::string log = *platform::files::readFile(logFile);
        QVERIFY(log.starts_with("Open Log file " + Today() + "\r\nOn-line " + Today() + "\r\n"));
        QVERIFY(log.find("W012004******\r") != std::string::npos);
        QVERIFY(log.find(" >>") != std::string::npos);
        QVERIFY(log.find("3A7C") == std::string::npos);
    }

    // The dispatcher by request kind, with replies put into the buffer as
    // the line would leave them.
    void dispatchByKind() {
        const auto dispatch = [this](int kind, const QString& sent, const QString& reply) {
            Link().m_nFrameKind = kind;
            Link().m_strFrame = sent;
            Link().m_strReply = reply;
            Link().m_bReplyError = false;
            Link().DispatchReply();
        };
        // Off line, as before an identification.
        frame->m_strDriveVersion.clear();
        frame->m_strDriveBuild.clear();
        // Kind 0: the reply-checksum register is read as decimal digits.
        dispatch(REQ_IDLE, "W0002C6000038\r", "W0002C6000137\r");
        QCOMPARE(frame->m_nReplyChecksum, 1);
        dispatch(REQ_IDLE, "W0002C6000038\r", "W0002C6000A2E\r");
        QCOMPARE(frame->m_nReplyChecksum, 0);
        frame->m_nReplyChecksum = 1;
        // Pn000 in pulse-train mode: no motion commands, program mode.
        frame->m_bNoMotionCommands = false;
        frame->SetMode(MODE_IMMEDIATE);
        dispatch(REQ_IDLE, "W000000000000\r",
                 "W00000000C0"
                 "40\r");
        QCOMPARE(frame->m_nControlMode, 12);
        QVERIFY(frame->m_bNoMotionCommands);
        QCOMPARE(frame->m_nMode, int(MODE_PROGRAM));
        frame->m_bNoMotionCommands = false;
        frame->m_nControlMode = frame->m_nPendingControlMode = 13;
        // The configuration word: linear motor, no cam table.
        dispatch(REQ_IDLE, "N0600483B77\r",
                 "N0200483B00000001"
                 "00\r");
        QVERIFY(frame->m_bLinearMotor);
        QCOMPARE(frame->m_nCamTableSize, 0);
        QVERIFY(Link().m_strReply.isEmpty());

        // A status reply to any kind updates the status word first.
        frame->m_nRequest = REQ_MOTION_COMMAND;
        dispatch(REQ_MOTION_COMMAND, "N0265450153\r",
                 "N0000650006"
                 "95\r");
        QCOMPARE(frame->m_strStatusWord, QString("0006"));
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        QVERIFY(Link().m_strReply.isEmpty());

        // Kind 4: the manual tool shows the value.
        frame->m_nRequest = REQ_TERMINAL_READ;
        dispatch(REQ_TERMINAL_READ, "W0001030000FC\r", "W000103006498\r");
        QCOMPARE(Link().m_strParValue, QString("0064"));
        QCOMPARE(qobject_cast<QLineEdit*>(Link().GetDlgItem(IDC_TERMINAL_PAR_VALUE))->text(),
                 QString("0064"));
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));

        // Kind 6: the execute write starts watching the trace.
        frame->m_nRequest = REQ_TRACE;
        dispatch(REQ_TRACE, "W0120010001DD\r", "W0120010001DD\r");
        QVERIFY(frame->m_bTraceSetup);
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        // ... and register 2000 back at 0 ends it: the chart view reads the
        // capture out, beginning with the trigger's index (not answered here).
        dispatch(REQ_IDLE, "W0020000000E0\r", "W0020000000E0\r");
        QVERIFY(!frame->m_bTraceSetup);
        QCOMPARE(frame->m_nRequest, int(REQ_TRACE));
        QCOMPARE(Link().m_queue.size(), std::size_t(1));
        Link().m_queue.clear();
        frame->m_nRequest = REQ_IDLE;

        // Kind 9: the unlock echo unlocks; anything else locks and drops a
        // download that waited for it.
        dispatch(REQ_WRITE_UNLOCK, "W0120043A7C25\r", "W0120043A7C25\r");
        QVERIFY(frame->m_bUnlocked);
        frame->m_bUnlockBeforeDownload = true;
        dispatch(REQ_WRITE_UNLOCK, "W0120040001DA\r", "W0120040001DA\r");
        QVERIFY(!frame->m_bUnlocked);
        QVERIFY(!frame->m_bUnlockBeforeDownload);

        // Kind 10: the function select is followed by the execute.
        Link().m_queue.clear();
        frame->m_nRequest = REQ_IDLE;
        dispatch(REQ_RESET_DEFAULTS, "W0120001005CA\r", "W0120001005CA\r");
        QCOMPARE(Link().m_queue.size(), std::size_t{1});
        QCOMPARE(Link().m_queue.front().frame, QString("W0120010001DD\r"));
        QCOMPARE(Link().m_queue.front().kind, int(REQ_RESET_DEFAULTS));
        Link().m_queue.clear();

        // Kind 14: the alarm registers are kept.
        dispatch(REQ_ALARMS, "W00850000007B\r",
                 "W0085000051"
                 "8A\r");
        dispatch(REQ_ALARMS, "W00850A000071\r",
                 "W00850A0012"
                 "BF\r");
        QCOMPARE(frame->m_strAlarm[0], QString("0051"));
        QCOMPARE(frame->m_strAlarm[10], QString("0012"));

        // Kind 15: Pn002's second digit cleared and the set-up queued, the
        // last two frames resetting the drive.
        frame->m_nRequest = REQ_ABS_ENCODER;
        dispatch(REQ_ABS_ENCODER, "W0000020000FE\r",
                 "W0000020A1F"
                 "B6\r");
        const std::vector<std::pair<QString, int>> expected = {
            {"W010002001FDE\r", REQ_ABS_ENCODER}, {"W0120002005BA\r", REQ_ABS_ENCODER},
            {"W0120010001DD\r", REQ_ABS_ENCODER}, {"W0120001008C7\r", REQ_ABS_ENCODER},
            {"W0120010002DC\r", REQ_ABS_ENCODER}, {"W0120010001DD\r", REQ_ABS_ENCODER},
            {"W0120002005BA\r", REQ_RESET_DRIVE}, {"W0120010001DD\r", REQ_RESET_DRIVE},
        };
        QCOMPARE(Link().m_queue.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(Link().m_queue[i].frame, expected[i].first);
            QCOMPARE(Link().m_queue[i].kind, expected[i].second);
        }
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        Link().m_queue.clear();

        // Status replies feed the Variables window: a watch reply its
        // values, and while variables are watched a plain status reply asks
        // for them again.
        CVariablesDlg& variables = frame->m_dlgVariables;
        variables.m_gridList->SetRow(VariableRow(variables, "V1"));
        variables.OnAddToWatch();
        Link().m_queue.clear();
        dispatch(REQ_IDLE, "N0600620100015D\r",
                 "N030062"
                 "0002"
                 "01"
                 "0000002A"
                 "00\r");
        QCOMPARE(
            variables.m_gridWatch->GetTextMatrix(CVariablesDlg::kWatchFixedRows, CVariablesDlg::WATCH_VALUE),
            QString("42"));
        QCOMPARE(frame->m_strStatusWord, QString("0002"));
        QVERIFY(Link().m_queue.empty());
        dispatch(REQ_IDLE, "N0100FF\r",
                 "N0000000006"
                 "00\r");
        QCOMPARE(Link().m_queue.size(), std::size_t{1});
        QVERIFY(Link().m_queue.front().frame.startsWith("N0600620100"));
        variables.m_gridWatch->SetRow(CVariablesDlg::kWatchFixedRows);
        variables.OnRemoveFromWatch();
        Link().m_queue.clear();

        // Once the version and build are known on an open link, the program
        // is on line and asks for the watched values, unless motion commands
        // are off in a mode other than 12.
        ScriptedLine line;
        QVERIFY(f.OpenScriptedLine(line));
        frame->m_strDriveVersion = frame->m_strDriveBuild = "326";
        for (const auto& [noMotion, controlMode, asks] :
             {std::tuple{false, 13, true}, {true, 12, true}, {true, 1, false}}) {
            frame->m_bOnline = false;
            frame->m_bNoMotionCommands = noMotion;
            frame->m_nControlMode = controlMode;
            dispatch(REQ_IDLE, "N06007882\r",
                     "N020078326"
                     "00\r");
            QVERIFY(frame->m_bOnline);
            QCOMPARE(Link().m_queue.size(), std::size_t{asks ? 1u : 0u});
            if (asks) QCOMPARE(Link().m_queue.front().frame, QString("N0600620098\r"));
            Link().m_queue.clear();
        }
        f.CloseScriptedLine();
        frame->m_bNoMotionCommands = false;
        frame->m_nControlMode = 13;

        // A kind nobody sends: only the common part, and nothing stays.
        dispatch(16, "W0001030000FC\r", "W000103006498\r");
        QVERIFY(Link().m_strReply.isEmpty());
        // Not a reply at all: dropped.
        dispatch(REQ_IDLE, "W0001030000FC\r", "X0001\r");
        QVERIFY(Link().m_strReply.isEmpty());
        Link().m_strFrame.clear();
    }

    // No reply of any kind holds the line: a continuation that no receiver
    // takes yet (parameter and program transfers, traces, autotuning, cam
    // download, the hand-overs of store reports) consumes its reply and ends
    // its request, so that the next frame goes out and polling goes on.
    void everyKindLetsTheLinkGoOn() {
        struct Case {
            int kind;
            const char* sent;
            const char* reply;
            int kindAfter;  // the chains that the dispatcher runs itself keep their kind
        };
        const Case cases[] = {
            {REQ_IDLE, "W0002C6000038\r", "W0002C6000137\r", REQ_IDLE},
            {REQ_PARAM_TRANSFER, "W0001030000FC\r", "W000103006498\r", REQ_IDLE},
            {REQ_PARAM_TRANSFER, "W01010300C833\r", "W01010300C833\r", REQ_IDLE},
            {REQ_PROGRAM_HISTORY, "N05010000\r", "N0201000000000000\r", REQ_IDLE},
            {REQ_PROGRAM_HISTORY, "N04655400007E\r", "N00650000\r", REQ_IDLE},
            {REQ_MOTION_COMMAND, "N0A01450001AF\r", "N0001000000\r", REQ_IDLE},
            {REQ_TERMINAL_READ, "W0001030000FC\r", "W000103006498\r", REQ_IDLE},
            {REQ_SINGLE_PARAM, "W0001030000FC\r", "W000103006498\r", REQ_IDLE},
            // The trace's set-up and start go on in the chart view
            // (TraceChartTest); a block nobody waits for ends the request.
            {REQ_TRACE, "W02300003E8E3\r", "W02300003E8E3\r", REQ_IDLE},
            {REQ_DRIVE_INFO, "N06006A90\r", "N02006A4B44\r", REQ_IDLE},
            {REQ_AUTOTUNING, "W0001030000FC\r", "W000103006498\r", REQ_IDLE},
            {REQ_AUTOTUNING, "W0104080001F2\r", "W0104080001F2\r", REQ_IDLE},
            {REQ_AUTOTUNING, "N065C00\r", "N06005C0000\r", REQ_IDLE},
            {REQ_WRITE_UNLOCK, "W0120040001DA\r", "W0120040001DA\r", REQ_IDLE},
            // The reset-to-defaults window ends the request once the drive
            // is done (DriveFunctionTest); here it is closed at once.
            {REQ_RESET_DEFAULTS, "W0120010001DD\r", "W0120010001DD\r", REQ_RESET_DEFAULTS},
            {REQ_RESET_DEFAULTS, "W0002C6000038\r", "W0002C6000137\r", REQ_RESET_DEFAULTS},
            {REQ_JOG, "W0003040000F9\r", "W000304006495\r", REQ_IDLE},
            {REQ_CAM_DOWNLOAD, "N047B0000\r", "N00000000\r", REQ_IDLE},
            {REQ_ALARMS, "W00850000007B\r", "W00850000518A\r", REQ_ALARMS},
            {REQ_RESET_DRIVE, "W0002C6000038\r", "W0002C6000137\r", REQ_RESET_DRIVE},
            {REQ_ABS_ENCODER, "W0002C6000038\r", "W0002C6000137\r", REQ_ABS_ENCODER},
            {16, "W0002C6000038\r", "W0002C6000137\r", 16},
            // Store reports: parameters stored (the request ends) and a
            // tuning's store error (reported in a message box when no tuning
            // window is open any more).
            {REQ_PARAM_TRANSFER, "N0E00600000\r", "N0100B40000\r", REQ_IDLE},
            {REQ_AUTOTUNING, "N0E00600000\r", "N0100B30000\r", REQ_AUTOTUNING},
        };
        ScriptedLine line;
        QVERIFY(f.OpenScriptedLine(line));
        frame->m_nReplyChecksum = 0;
        ModalScript script;
        script.runDialog(IDD_RESET_DEFAULTS, [](CDialog& dialog) { dialog.EndDialog(IDOK); });
        script.answerMessageBox(IDOK);
        for (const Case& c : cases) {
            const QString name = QString("kind %1, %2").arg(c.kind).arg(c.sent).trimmed();
            frame->m_nRequest = c.kind;
            Link().m_nFrameKind = c.kind;
            Link().m_strFrame = c.sent;
            Link().m_strReply = c.reply;
            Link().DispatchReply();
            QCoreApplication::processEvents();
            QVERIFY2(Link().m_strReply.isEmpty(), qPrintable(name));
            QVERIFY2(frame->m_nRequest == c.kindAfter, qPrintable(name));
            // The next frame goes out.
            frame->m_nRequest = REQ_IDLE;
            QVERIFY2(f.SendPoll(line), qPrintable(name));
            line.Write("N0000000000\r");
            QVERIFY2(QTest::qWaitFor([this] { return Link().m_bLineFree; }, kGuardMs), qPrintable(name));
        }
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.pendingAnswers(), std::size_t{0});
        f.CloseScriptedLine();
    }

    // Settings the frames or the poll cannot use are refused with a message
    // and the value in use stays; the file gets the values in use back, all
    // the serial settings in one write.
    void unusableSettingsAreRefused() {
        CCommSettingsDlg& settings = frame->m_dlgCommSettings;
        const CSettingsFile file = CSettingsFile::Program();
        QVERIFY(file.WriteAll({{settings::PollingInterval, "0"}, {settings::AxisAddress, "-1"}}));
        frame->m_nPollInterval = 250;
        settings.m_nAxisAddress = 2;
        {
            ModalScript script;
            script.answerMessageBox(IDOK);
            script.answerMessageBox(IDOK);
            settings.LoadSettings();
            QVERIFY(script.unexpected().empty());
            QCOMPARE(script.shown().size(), std::size_t{2});
            QCOMPARE(
                script.shown()[0].text,
                QString("KDR.INI: [General] AxisAddress=-1 cannot be used; it must be from 0 to 15. 2 is "
                        "used instead."));
            QCOMPARE(
                script.shown()[1].text,
                QString("KDR.INI: [General] PollingInterval=0 cannot be used; it must be from 100 to 60000. "
                        "250 is used instead."));
        }
        QCOMPARE(frame->m_nPollInterval, 250);
        QCOMPARE(settings.m_nAxisAddress, 2);
        for (const char* value : {"-5", "60001", "99"}) {
            QVERIFY(file.WriteAll({{settings::PollingInterval, value}, {settings::AxisAddress, "16"}}));
            ModalScript again;
            again.answerMessageBox(IDOK);
            again.answerMessageBox(IDOK);
            settings.LoadSettings();
            QCOMPARE(again.shown().size(), std::size_t{2});
            QCOMPARE(frame->m_nPollInterval, 250);
        }
        QVERIFY(file.WriteAll({{settings::PollingInterval, "100"}, {settings::AxisAddress, "15"}}));
        settings.LoadSettings();
        QCOMPARE(frame->m_nPollInterval, 100);
        QCOMPARE(settings.m_nAxisAddress, 15);

        // Saved back as the values in use.
        frame->m_nPollInterval = 250;
        settings.m_nAxisAddress = 2;
        settings.SaveSettings();
        QCOMPARE(studiotest::SettingsValue("General", "PollingInterval"), QString("250"));
        QCOMPARE(studiotest::SettingsValue("General", "AxisAddress"), QString("2"));
        frame->m_nPollInterval = 1000;
        settings.m_nAxisAddress = 0;
        settings.ApplyToPort();
    }

    // The tick runs only while a frame waits to be sent or for its reply: an
    // idle link does not wake the program, and a frame in flight still times
    // out after exactly 100 ticks.
    void tickRunsOnlyWhileAFrameWaits() {
        ScriptedLine line;
        QVERIFY(f.OpenScriptedLine(line));
        QVERIFY(!Link().IsTimerRunning());
        QVERIFY(f.SendPoll(line));
        QVERIFY(Link().IsTimerRunning());
        f.Advance(1000);
        QVERIFY(line.NothingSent());
        f.Advance(10);
        QCOMPARE(line.ReadFrame(), std::string(kStatusPoll));
        QCOMPARE(Link().m_nResends, 1);
        line.Write("N000000000000\r");
        QVERIFY(QTest::qWaitFor([this] { return Link().m_bLineFree; }, kGuardMs));
        f.Advance(10);
        QVERIFY(!Link().IsTimerRunning());
        QVERIFY(Link().IsTicking());
        f.CloseScriptedLine();
    }

    // The execute echo of an alarm clear holds the next frame back two seconds.
    void alarmClearPausesTheLine() {
        ScriptedLine line;
        QVERIFY(f.OpenScriptedLine(line));
        frame->m_nRequest = REQ_ALARMS;
        Link().SendWriteFrame("2001", "0001", REG_WRITE);
        Link().SendWriteFrame("8500", "", REG_READ);
        Clock::advance(10ms);
        QCOMPARE(line.ReadFrame(), std::string("W0120010001DD\r"));
        line.Write("W0120010001DD\r");
        QVERIFY(QTest::qWaitFor([this] { return Link().m_bLineFree; }, kGuardMs));
        f.Advance(1990);
        QVERIFY(line.NothingSent());
        f.Advance(20);
        QCOMPARE(line.ReadFrame(), std::string("W00850000007B\r"));
        f.CloseScriptedLine();
    }

    void terminalTool() {
        QComboBox* address = qobject_cast<QComboBox*>(Link().GetDlgItem(IDC_TERMINAL_ADDRESS));
        QCOMPARE(address->count(), 30);
        QCOMPARE(address->itemText(0), QString("0802"));
        QCOMPARE(address->itemText(28), QString("081e"));
        QCOMPARE(address->itemText(29), QString("3000"));

        // Send queues the address typed, in upper case, with kind 4.
        Link().m_queue.clear();
        address->setCurrentIndex(28);
        qobject_cast<QAbstractButton*>(Link().GetDlgItem(IDC_TERMINAL_READ))->click();
        qobject_cast<QAbstractButton*>(Link().GetDlgItem(IDC_TERMINAL_SEND))->click();
        QCOMPARE(Link().m_queue.back().frame, QString("W00081E0000DA\r"));
        QCOMPARE(Link().m_queue.back().kind, int(REQ_TERMINAL_READ));
        // Data of the wrong length is refused with the message.
        qobject_cast<QAbstractButton*>(Link().GetDlgItem(IDC_TERMINAL_WRITE))->click();
        qobject_cast<QLineEdit*>(Link().GetDlgItem(IDC_TERMINAL_PAR_VALUE))->setText("123");
        {
            ModalScript script;
            script.answerMessageBox(IDOK);
            qobject_cast<QAbstractButton*>(Link().GetDlgItem(IDC_TERMINAL_SEND))->click();
            QCOMPARE(script.shown()[0].text, QString("Data must be 8 byte"));
        }
        QCOMPARE(Link().m_queue.size(), std::size_t{1});
        Link().m_queue.clear();
        frame->m_nRequest = REQ_IDLE;

        // The calculator, both ways.
        auto* hex = qobject_cast<QLineEdit*>(Link().GetDlgItem(IDC_TERMINAL_PAR_VALUE));
        auto* decimal = qobject_cast<QLineEdit*>(Link().GetDlgItem(IDC_TERMINAL_DECIMAL));
        decimal->setText("-123");
        qobject_cast<QAbstractButton*>(Link().GetDlgItem(IDC_TERMINAL_CALC_HEX))->click();
        QCOMPARE(hex->text(), QString("FF85"));
        hex->setText("ff85");
        qobject_cast<QAbstractButton*>(Link().GetDlgItem(IDC_TERMINAL_CALC_DEC))->click();
        QCOMPARE(decimal->text(), QString("65413"));
    }

    void serialSettings() {
        CCommSettingsDlg& settings = frame->m_dlgCommSettings;
        settings.m_strFlowControl = "RTSXON/XOFF";
        settings.ApplyToPort();
        QCOMPARE(frame->m_pComm->GetHandshaking(), 3);
        settings.m_strFlowControl = "Software";
        settings.ApplyToPort();
        QCOMPARE(frame->m_pComm->GetHandshaking(), 3);
        QCOMPARE(settings.m_strFlowControl, QString("SOFTWARE"));
        settings.m_strFlowControl = "None";
        settings.m_strPort = "COM12";
        settings.ApplyToPort();
        QCOMPARE(frame->m_pComm->GetHandshaking(), 0);
        QCOMPARE(frame->m_pComm->GetCommPort(), short(12));

        // The dialog: the port list of the machine, the line shown as the
        // list items, the port and the axis address chosen.
        ScriptedLine line;
        QVERIFY(line.IsOpen());
        settings.m_strPort = line.Port();
        settings.m_strParity = "EVEN";
        {
            ModalScript script;
            script.runDialog(IDD_COMM_SETTINGS, [&line](CDialog& dialog) {
                auto* port = qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_COMM_PORT));
                QVERIFY(port->isEnabled());
                QCOMPARE(port->currentText(), line.Port());
                auto* parity = qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_COMM_PARITY));
                QVERIFY(!parity->isEnabled());
                QCOMPARE(parity->currentText(), QString("Even"));
                QCOMPARE(qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_COMM_BAUD_RATE))->currentText(),
                         QString("19200"));
                QVERIFY(!dialog.GetDlgItem(IDC_COMM_LOCAL_ECHO)->isVisible());
                qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_COMM_AXIS_ADDRESS))->setCurrentIndex(3);
                dialog.OnOK();
            });
            frame->OnCommand(ID_COMM_SETTING);
            QVERIFY(script.unexpected().empty());
        }
        QCOMPARE(settings.m_strParity, QString("Even"));
        QCOMPARE(settings.m_nAxisAddress, 3);
        QCOMPARE(frame->m_nAxisAddress, short(3));
        QCOMPARE(frame->m_pComm->GetCommPort(), short(line.Port().mid(3).toInt()));

        // A port the machine does not have is kept when nothing is chosen.
        settings.m_strPort = "COM250";
        {
            ModalScript keep;
            keep.runDialog(IDD_COMM_SETTINGS, [](CDialog& dialog) {
                QCOMPARE(qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_COMM_PORT))->currentIndex(), -1);
                dialog.OnOK();
            });
            frame->OnCommand(ID_COMM_SETTING);
            QVERIFY(keep.unexpected().empty());
        }
        QCOMPARE(settings.m_strPort, QString("COM250"));

        settings.m_nAxisAddress = 0;
        settings.m_strParity = "EVEN";
        settings.ApplyToPort();
    }

    void cleanupTestCase() { f.Finish(); }
};

KIVO_QTEST_APP_MAIN(DriveLineTest)

#include "DriveLineTest.moc"
