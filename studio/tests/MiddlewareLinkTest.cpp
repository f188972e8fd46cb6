// The drive link through the middleware against the simulated drive, with
// the middleware server as a process of its own: the direct link (the
// middleware's own serial line) and the remote link (a virtual gateway PLC
// passing the frames on through its serial unit). Going on line, a
// parameter download, a drive's command error and a refused register write,
// a silent line, a gateway PLC that another program holds, a middleware
// that stops answering, is stopped by a signal or is killed (on line or off
// line).

#include <signal.h>

#include <thread>

#include <QSignalSpy>
#include <QTest>

#include "framework/clock/Clock.h"
#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "framework/queue/ModalWait.h"
#include "platform/process/Process.h"
#include "studio/Resource.h"
#include "studio/app/InfoDlg.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/documents/ParameterValue.h"
#include "studio/link/DriveRequests.h"
#include "studio/tests/DriveLinkFixture.h"
#include "studio/tests/StudioTestApp.h"
#include "testing/AppTestMain.h"
#include "testing/StoppedProcess.h"
#include "testing/TestRoot.h"

using framework::Clock;
using framework::ModalScript;
using namespace std::chrono_literals;
using namespace linktest;
using studiotest::CloseInfoBoxes;

namespace {

using Frames = std::vector<std::string>;

std::uint16_t DriveValue(drivesim::DriveServer& drive, std::uint16_t address) {
    return drive.withDrive(
        [address](drivesim::Drive& d) { return d.model().read(address).value_or(0xDEAD); });
}

// A window that counts its paints, and those inside a wait that keeps the
// program's windows alive while it waits for something else.
struct PaintedWindow : QWidget {
    int paints = 0;
    int paintsInWaits = 0;
    void paintEvent(QPaintEvent*) override {
        ++paints;
        if (framework::ModalWait::Active()) ++paintsInWaits;
    }
};

// Asks `window` to paint after `delay`, from another thread, as the window
// system would when it uncovers the window.
std::thread PaintLater(QWidget& window, std::chrono::milliseconds delay) {
    return std::thread([&window, delay] {
        std::this_thread::sleep_for(delay);
        QMetaObject::invokeMethod(
            &window, [&window] { window.update(); }, Qt::QueuedConnection);
    });
}

// The running middleware server of this test.
pid_t ServerPid() {
    const auto pids = kivo::testing::processesOf(kivo::testing::binDir() / "kivo-middleware");
    return pids.size() == 1 ? pids.front() : 0;
}

// The CompoWay/F frames of the identification on the direct link (node 01):
// the read of 02C6 and the name query.
const std::string kRead02C6 =
    "\x02"
    "0100034030000000102C60002"
    "\x03\x42";
const std::string kNameQuery =
    "\x02"
    "0100030050006006A"
    "\x03\x45";

}  // namespace

class MiddlewareLinkTest : public QObject {
    Q_OBJECT

private:
    DriveLinkFixture f;
    CMainFrame* frame = nullptr;

    CTerminalDlg& Link() { return f.Link(); }
    CQFServer& Middleware() { return frame->m_qfServer; }

    void UseLink(bool remote) {
        frame->m_bRemote = remote;
        Middleware().m_bDirect = !remote;
    }
    CGridCtrl& Grid() { return *frame->GetParameterGrid(); }
    int Row(const QString& id) {
        for (int row = 1; row < Grid().GetRows(); ++row)
            if (Grid().GetTextMatrix(row, PARAM_COL_ID) == id) return row;
        return -1;
    }
    QString Marker(const QString& id) { return Grid().GetTextMatrix(Row(id), PARAM_COL_MARKER); }
    bool TransferDone() { return !frame->m_pProgressDlg && Link().m_queue.empty() && Link().m_bLineFree; }

    // On line through the link with a fresh drive and a new project.
    std::unique_ptr<drivesim::DriveServer> Connect(bool remote) {
        UseLink(remote);
        auto drive = f.StartDrive();
        if (!drive || !f.GoOnline(*drive)) return nullptr;
        frame->SetProjectModified(false);
        ModalScript script;
        if (!f.app.NewProject() || !script.unexpected().empty()) return nullptr;
        drive->log().clear();
        return drive;
    }
    // On line as Connect does; on the remote link with the gateway kept as
    // the settings' OK keeps it, so that the link takes it up again with the
    // next connection to the middleware.
    std::unique_ptr<drivesim::DriveServer> ConnectKeepingTheGateway(bool remote) {
        auto drive = Connect(remote);
        if (!drive || !remote) return drive;
        Middleware().ExchangeRemoteDevice(true);
        Middleware().ExchangeRemoteAddress(true);
        return Middleware().SaveWorkingCopy() ? std::move(drive) : nullptr;
    }
    // The next command sent, its reply held back by the drive for 500 ms.
    bool SendACommandAnsweredLate(drivesim::DriveServer& drive) {
        drive.withDrive([](drivesim::Drive& d) {
            d.faults().late.once();
            d.faults().lateBy = 500ms;
        });
        f.Advance(990);
        return f.TickUntilSent();
    }
    void Download() {
        frame->OnCommand(ID_DOWNLOAD_PARAMETERS);
        QVERIFY(frame->m_pProgressDlg);
        // Bounded generously: with the sanitizers on a loaded machine the
        // download through the middleware once took longer than 2 s.
        QVERIFY(f.RunUntil([this] { return TransferDone(); }, 10000));
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
    }
    static void BothLinks() {
        QTest::addColumn<bool>("remote");
        QTest::newRow("direct") << false;
        QTest::newRow("remote") << true;
    }

private slots:
    void initTestCase() {
        QVERIFY(f.StartWithMiddleware());
        frame = f.frame;
    }

    void cleanup() {
        frame->GoOffline();
        CloseInfoBoxes(*frame);
        frame->SetProjectModified(false);
        f.app.CloseProject();
        UseLink(false);
    }

    void cleanupTestCase() { f.Finish(); }

    void goesOnLineOnBothLinks_data() { BothLinks(); }

    void goesOnLineOnBothLinks() {
        QFETCH(bool, remote);
        UseLink(remote);
        auto drive = f.StartDrive();
        QVERIFY(drive);
        QVERIFY(f.GoOnline(*drive));
        QVERIFY(Middleware().IsPLCOpen());
        QCOMPARE(frame->m_strDriveName, QString("KivoDrive SIM"));
        QCOMPARE(frame->m_strDriveVersion, QString("326"));
        QCOMPARE(frame->m_nControlMode, 13);
        const auto received = drive->log().received();
        QVERIFY(received.size() >= kIdentification.size());
        QCOMPARE(received[0], kRead02C6);
        QCOMPARE(received[1], kNameQuery);
        QVERIFY(f.Poll());
        QCOMPARE(frame->m_strStatusWord, QString("0002"));
        frame->UpdateCmdUI();
        QCOMPARE(f.PaneText(ID_INDICATOR_ONLINE), QString("On-line"));
        QCOMPARE(f.PaneText(ID_INDICATOR_AXIS), remote ? QString("Node-1 (Remote)") : QString("Node-1"));
    }

    void parameterDownloadOnBothLinks_data() { BothLinks(); }

    void parameterDownloadOnBothLinks() {
        QFETCH(bool, remote);
        auto drive = Connect(remote);
        QVERIFY(drive);
        Grid().SetTextMatrix(Row("Pn100"), PARAM_COL_VALUE, "55");
        Grid().SetTextMatrix(Row("Pn003"), PARAM_COL_VALUE, "0x0012");
        Download();
        QCOMPARE(DriveValue(*drive, 0x0100), std::uint16_t{55});
        QCOMPARE(DriveValue(*drive, 0x0003), std::uint16_t{0x0012});
        QCOMPARE(Marker("Pn100"), QString());
        // The relock and the end of the parameter writes close it, as on the serial line.
        const Frames received = drive->log().received();
        QCOMPARE(received[received.size() - 2], std::string("\x02"
                                                            "01000340400000001200400020001"
                                                            "\x03\x35"));
        QCOMPARE(received.back(), std::string("\x02"
                                              "01000300500060056"
                                              "\x03\x31"));
    }

    // A command the drive refuses shows the drive's error, as on the serial line.
    void commandErrorOnBothLinks_data() { BothLinks(); }

    void commandErrorOnBothLinks() {
        QFETCH(bool, remote);
        auto drive = Connect(remote);
        QVERIFY(drive);
        drive->withDrive([](drivesim::Drive& d) { d.model().raiseAlarm(0x51); });
        frame->OnCommand(ID_SERVO_ON);
        QVERIFY(f.RunUntil([this] { return !frame->m_infoBoxes.empty(); }, 100));
        QVERIFY(frame->m_infoBoxes.back()->m_strText.endsWith(
            "Error 10 - The drive is in alarm state. Remove the cause and reset the alarm."));
        QVERIFY(Link().m_bReplyError);
        QVERIFY(frame->m_bOnline);
        drive->withDrive([](drivesim::Drive& d) { d.model().resetAlarm(); });
    }

    // A register write the drive refuses ends with the data error: shown,
    // and the download goes on past its row, which stays marked.
    void dataErrorNeverStopsTheChain_data() { BothLinks(); }

    void dataErrorNeverStopsTheChain() {
        QFETCH(bool, remote);
        auto drive = Connect(remote);
        QVERIFY(drive);
        drive->withDrive([](drivesim::Drive& d) {
            d.faults().refusal.always();
            d.faults().refusalRegister = 0x0100;
        });
        ModalScript script;
        script.answerMessageBox(IDOK);
        Download();
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.shown().size(), std::size_t{1});
        QCOMPARE(script.shown().front().text, QString("(0F34042203) Data error. "));
        QCOMPARE(Marker("Pn100"), QString("*"));
        QCOMPARE(Marker("Pn101"), QString());
        QVERIFY(frame->m_bOnline);
    }

    // A silent drive: the direct link sends the frame again as often as its
    // PLC allows (the middleware tries each sending as often again), then
    // goes off line quietly, as the serial link does.
    void silentLineOnTheDirectLink() {
        auto drive = Connect(false);
        QVERIFY(drive);
        CQFServer& middleware = Middleware();
        middleware.m_direct.retries = "1";
        middleware.m_direct.timeout = "100";
        drive->withDrive([](drivesim::Drive& d) { d.faults().silence.always(); });
        ModalScript script;
        f.Advance(1000);  // the status poll
        QVERIFY(QTest::qWaitFor([this] { return !frame->m_bOnline; }, kGuardMs));
        QVERIFY(script.shown().empty());
        QCOMPARE(drive->log().received(), Frames(4,
                                                 "\x02"
                                                 "010003005000100"
                                                 "\x03\x35"));
        middleware.m_direct.retries = "0";
        middleware.m_direct.timeout = "1000";
    }

    // Off line by the menu while a status poll is in flight, and on line
    // again at once, round after round with a download between: the closed
    // PLC's answer to the poll never stands in for a reply of the new
    // connection, so each round identifies the drive and polls it.
    void offLineWithAPollInFlightAndOnLineAgain_data() { BothLinks(); }

    void offLineWithAPollInFlightAndOnLineAgain() {
        QFETCH(bool, remote);
        auto drive = Connect(remote);
        QVERIFY(drive);
        for (int round = 0; round < 3; ++round) {
            f.Advance(990);
            QVERIFY(f.TickUntilSent());
            frame->OnCommand(ID_OFFLINE);
            QVERIFY(!frame->m_bOnline);
            QVERIFY(f.GoOnline(*drive));
            QCOMPARE(frame->m_strDriveName, QString("KivoDrive SIM"));
            QVERIFY(f.Poll());
            if (round == 1) {
                Download();
                if (QTest::currentTestFailed()) return;
                QVERIFY(frame->m_bOnline);
            }
        }
    }

    // A silent drive behind the gateway: its serial unit says so, and the
    // remote link goes off line at once with a message.
    void silentLineOnTheRemoteLink() {
        auto drive = Connect(true);
        QVERIFY(drive);
        drive->withDrive([](drivesim::Drive& d) { d.faults().silence.always(); });
        ModalScript script;
        script.answerMessageBox(IDOK);
        f.Advance(1000);
        QVERIFY(QTest::qWaitFor([this] { return !frame->m_bOnline; }, kGuardMs));
        QCOMPARE(script.shown().size(), std::size_t{1});
        QCOMPARE(script.shown().front().text, QString("A communication error occurred."));
        QCOMPARE(drive->log().received().size(), std::size_t{1});
    }

    // The gateway PLC held exclusively by another program, as QF-Net holds
    // the PLC it has open: On-Line goes no further than the first frame,
    // which the middleware refuses, and says why; once that program lets
    // the PLC go, On-Line goes on line.
    void aGatewayHeldByAnotherProgramIsNamedAtOnLine() {
        UseLink(true);
        auto drive = f.StartDrive();
        QVERIFY(drive);
        GatewayHolder holder(Middleware().m_strRemoteDefaultConfig);
        QVERIFY(holder.IsHolding());
        ModalScript script;
        script.answerMessageBox(IDOK);
        frame->OnCommand(ID_ONLINE);
        QVERIFY(f.RunUntil([&] { return !script.shown().empty(); }));
        QVERIFY(holder.LetGo());
        QVERIFY(script.unexpected().empty());
        QCOMPARE(
            script.shown().front().text,
            "The middleware PLC " + kGateway +
                " is locked: another program, such as QF\u2011Net, has it open exclusively.\nClose it there, "
                "then go on line again.");
        QVERIFY(!frame->m_bOnline && !Middleware().IsPLCOpen());
        QVERIFY(drive->log().received().empty());
        QVERIFY(f.GoOnline(*drive));
    }

    // A middleware that takes a command and never answers: the command ends
    // at its deadline, and the program goes off line; the late reply is not
    // taken for another command's.
    void aCommandWithoutReplyEndsAtItsDeadline() {
        auto drive = Connect(false);
        QVERIFY(drive);
        const pid_t server = ServerPid();
        QVERIFY(server != 0);
        QVERIFY(SendACommandAnsweredLate(*drive));
        ::kill(server, SIGSTOP);
        // Closing the PLC waits for the server, which goes on a moment later.
        std::thread resume([server] {
            std::this_thread::sleep_for(300ms);
            ::kill(server, SIGCONT);
        });
        f.Advance(2900);
        const bool stillOnline = frame->m_bOnline;
        f.Advance(200);
        const bool offline = !frame->m_bOnline;
        resume.join();
        QVERIFY(stillOnline);
        QVERIFY(offline);
        QTest::qWait(800);  // the late reply comes and goes
        QVERIFY(f.GoOnline(*drive));
        QVERIFY(f.Poll());
    }

    // The middleware server stopped by a signal while on line: it has not
    // gone, and no new one starts while it holds its place. The program's
    // windows paint while it waits for the server's answer; then it goes off
    // line with the words that it does not answer, and On-Line says the same
    // while it stays stopped; once it goes on, On-Line reaches it again.
    void stoppedMiddlewareDoesNotAnswer_data() { BothLinks(); }

    void stoppedMiddlewareDoesNotAnswer() {
        QFETCH(bool, remote);
        auto drive = ConnectKeepingTheGateway(remote);
        QVERIFY(drive);
        const pid_t server = ServerPid();
        QVERIFY(server != 0);
        PaintedWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ModalScript script;
        script.answerMessageBox(IDOK);
        script.answerMessageBox(IDOK);
        {
            const kivo::testing::StoppedProcess stopped(server);
            QVERIFY(stopped.IsStopped());
            std::thread uncover = PaintLater(window, 300ms);
            f.Advance(1000);  // the status poll, which waits for the server
            uncover.join();
            QVERIFY(QTest::qWaitFor([this] { return !frame->m_bOnline; }, kGuardMs));
            frame->OnCommand(ID_ONLINE);
            QVERIFY(!frame->m_bOnline);
            QCOMPARE(ServerPid(), server);  // no second one while it holds its place
        }
        QVERIFY(window.paintsInWaits > 0);
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.shown().size(), std::size_t{2});
        QCOMPARE(script.shown()[0].text, QString("The middleware does not answer."));
        QCOMPARE(script.shown()[1].text, QString("The middleware does not answer."));
        // Once it goes on it serves the next On-Line, or, having found itself
        // without clients meanwhile, ends, and a new one does.
        QVERIFY(f.GoOnline(*drive));
        QVERIFY(f.Poll());
    }

    // The middleware server stopped while a command is in flight: nothing
    // else is asked of it, and the command ends at its deadline. Off line
    // with the words that the middleware does not answer; once it goes on,
    // On-Line reaches it again.
    void commandInFlightAtAStopSaysTheMiddlewareDoesNotAnswer_data() { BothLinks(); }

    void commandInFlightAtAStopSaysTheMiddlewareDoesNotAnswer() {
        QFETCH(bool, remote);
        auto drive = ConnectKeepingTheGateway(remote);
        QVERIFY(drive);
        const pid_t server = ServerPid();
        QVERIFY(server != 0);
        QVERIFY(SendACommandAnsweredLate(*drive));
        ModalScript script;
        script.answerMessageBox(IDOK);
        {
            const kivo::testing::StoppedProcess stopped(server);
            QVERIFY(stopped.IsStopped());
            f.Advance(3200);  // past the command's deadline
            QVERIFY(QTest::qWaitFor([this] { return !frame->m_bOnline; }, kGuardMs));
            QCOMPARE(ServerPid(), server);
        }
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.shown().size(), std::size_t{1});
        QCOMPARE(script.shown().front().text, QString("The middleware does not answer."));
        QVERIFY(f.GoOnline(*drive));
        QVERIFY(f.Poll());
    }

    // The middleware server killed while on line: off line with a message;
    // going on line again starts it again.
    void killedMiddlewareTakesTheProgramOffLine() {
        auto drive = Connect(false);
        QVERIFY(drive);
        const pid_t server = ServerPid();
        QVERIFY(server != 0);
        ::kill(server, SIGKILL);
        ModalScript script;
        script.answerMessageBox(IDOK);
        f.Advance(1000);
        QVERIFY(f.RunUntil([this] { return !frame->m_bOnline && !frame->m_pProgressDlg; }, 200));
        QCOMPARE(script.shown().size(), std::size_t{1});
        QCOMPARE(script.shown().front().text, QString("The connection to the middleware has been lost."));
        QVERIFY(!Middleware().IsPLCOpen());
        QVERIFY(f.GoOnline(*drive));
        QVERIFY(ServerPid() != 0 && ServerPid() != server);
        QVERIFY(f.Poll());
    }

    // The middleware server killed while the program is off line: nothing
    // tells the program, and its next On-Line, the first, is served by a new
    // server without a word.
    void middlewareKilledOffLineServesTheNextOnLine() {
        auto drive = Connect(false);
        QVERIFY(drive);
        frame->GoOffline();
        const pid_t server = ServerPid();
        QVERIFY(server != 0);
        ::kill(server, SIGKILL);
        QVERIFY(platform::process::waitForExit(server, std::chrono::seconds(10)));
        ModalScript script;
        QVERIFY(f.GoOnline(*drive));
        QCOMPARE(script.shown().size(), std::size_t{0});
        QVERIFY(ServerPid() != 0 && ServerPid() != server);
        QVERIFY(f.Poll());
    }
};

KIVO_QTEST_APP_MAIN(MiddlewareLinkTest)
#include "MiddlewareLinkTest.moc"
