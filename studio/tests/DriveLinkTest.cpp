// KivoStudio's drive link against the simulated drive on a pseudo-terminal,
// with the real main frame offscreen and the framework clock moved by hand:
// going on line, refused drives, status polling, time-outs and resends, a
// port that fails, the line's faults and garbage, the traffic log, the
// reply dispatcher by request kind, and the serial settings.
//
// Where a test needs to say exactly what the line brings, it plays the
// drive itself on a bare pseudo-terminal.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <memory>

#include "framework/clock/Clock.h"
#include "framework/modal/ModalScript.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/serial/PseudoTerminal.h"
#include "simulators/drive/DriveServer.h"
#include "studio/Resource.h"
#include "studio/core/InfoDlg.h"
#include "studio/core/MainFrame.h"
#include "studio/core/PVLApp.h"
#include "studio/core/SystemInfoDlg.h"
#include "studio/link/DriveRequests.h"
#include "studio/tests/StudioTestApp.h"

namespace fs = std::filesystem;
using framework::Clock;
using framework::ModalScript;
using namespace std::chrono_literals;

namespace {

// Generous guards for what the other thread or the event loop must do.
constexpr int kGuardMs = 20000;
constexpr auto kGuard = std::chrono::milliseconds(kGuardMs);

// The identification, as the program sends it to node 0.
const std::vector<std::string> kIdentification = {
    "W0002C6000038\r",  // reply checksums
    "N06006A90\r",      // name
    "N06003FBB\r",      // version
    "N06007882\r",      // build
    "W000000000000\r",  // Pn000: control mode
    "N0600483B77\r",    // configuration
};
const char* const kStatusPoll = "N0100FF\r";

std::unique_ptr<drivesim::DriveServer> MakeDrive(const drivesim::DriveIdentity& identity = {}) {
    std::string error;
    auto catalog = drivesim::DriveCatalog::load(drivesim::DriveCatalog::shippedFile(), error);
    if (!catalog) return nullptr;
    return std::make_unique<drivesim::DriveServer>(drivesim::DriveOptions{identity, std::move(*catalog)});
}

// The far end of a bare line, played by the test.
class ScriptedLine {
public:
    bool IsOpen() const { return !m_line.portName().empty(); }
    QString Port() const { return QString::fromStdString(m_line.portName()); }

    // The next frame the program sent, up to its CR; empty when none came.
    std::string ReadFrame(std::chrono::milliseconds wait = kGuard) {
        while (m_pending.find('\r') == std::string::npos) {
            char buffer[256];
            const auto result = m_line.read(buffer, wait);
            if (result.count == 0) return {};
            m_pending.append(buffer, result.count);
        }
        const std::size_t end = m_pending.find('\r') + 1;
        std::string frame = m_pending.substr(0, end);
        m_pending.erase(0, end);
        return frame;
    }
    bool NothingSent() { return ReadFrame(0ms).empty(); }
    void Write(std::string_view bytes) { m_line.write(bytes, kGuard); }

private:
    platform::serial::PseudoTerminal m_line;
    std::string m_pending;
};

QString PaneText(CMainFrame& frame, UINT nID) {
    return frame.m_wndStatusBar.GetPaneText(frame.m_wndStatusBar.CommandToIndex(nID));
}

bool PaneHasIcon(CMainFrame& frame, UINT nID) {
    return !frame.m_wndStatusBar.GetPaneIcon(frame.m_wndStatusBar.CommandToIndex(nID)).isNull();
}

std::vector<std::string> ReceivedAfter(drivesim::DriveServer& drive, std::size_t first) {
    const auto received = drive.log().received();
    return {received.begin() + static_cast<std::ptrdiff_t>(std::min(first, received.size())), received.end()};
}

}  // namespace

class DriveLinkTest : public QObject {
    Q_OBJECT

private:
    CPVLApp app;
    CMainFrame* frame = nullptr;

    CTerminalDlg& Link() { return frame->m_dlgTerminal; }

    void UsePort(const QString& port) {
        frame->m_dlgCommSettings.m_strPort = port;
        frame->m_dlgCommSettings.ApplyToPort();
    }

    std::unique_ptr<drivesim::DriveServer> StartDrive(const drivesim::DriveIdentity& identity = {}) {
        auto drive = MakeDrive(identity);
        if (drive && drive->isOpen()) UsePort(QString::fromStdString(drive->portName()));
        return drive;
    }

    // One tick of the link; a frame it sends is answered before it returns,
    // unless the drive keeps silent.
    void Tick() {
        Clock::advance(std::chrono::milliseconds(kTerminalTickMs));
        if (!Link().m_bLineFree)
            (void)QTest::qWaitFor([this] { return Link().m_bLineFree || !Link().IsTicking(); }, 2000);
        QCoreApplication::processEvents();
    }

    // Ticks until `done`, at most `ticks` times.
    bool RunUntil(const std::function<bool()>& done, int ticks = 1000) {
        for (int i = 0; i < ticks && !done(); ++i) Tick();
        return done();
    }

    // Ticks without waiting for replies (a silent or talkative line).
    void Advance(int ms) {
        for (int elapsed = 0; elapsed < ms; elapsed += kTerminalTickMs)
            Clock::advance(std::chrono::milliseconds(kTerminalTickMs));
    }

    bool Identified() { return frame->m_bOnline && Link().m_queue.empty() && Link().m_bLineFree; }

    void GoOnline(drivesim::DriveServer& drive) {
        drive.log().clear();
        frame->OnCommand(ID_ONLINE);
        QVERIFY(RunUntil([this] { return Identified(); }));
    }

    // The next status poll, answered.
    void Poll() {
        frame->m_strStatusWord.clear();
        QVERIFY(RunUntil([this] { return !frame->m_strStatusWord.isEmpty(); }, 200));
    }

    // A bare line that the program has open with its tick running.
    void OpenScriptedLine(ScriptedLine& line) {
        QVERIFY(line.IsOpen());
        UsePort(line.Port());
        QVERIFY(frame->m_pComm->SetPortOpen(true));
        frame->m_nReplyChecksum = 1;
        Link().m_queue.clear();
        Link().m_strReply.clear();
        Link().m_bLineFree = true;
        Link().StartTicks();
    }

    void CloseScriptedLine() {
        frame->GoOffline();
        frame->m_nRequest = REQ_IDLE;
    }

    // Queues a coded status request with kind 0 and sends it.
    void SendPoll(ScriptedLine& line) {
        frame->m_nRequest = REQ_IDLE;
        frame->SetMode(MODE_STATUS);
        Link().SendCodedRequest(CMD_STATUS, QString(), 0, false, "00000000");
        Clock::advance(10ms);
        QCOMPARE(line.ReadFrame(), std::string(kStatusPoll));
    }

private slots:
    void initTestCase() {
        Clock::setManual(true);
        ModalScript script;
        QVERIFY(studiotest::StartStudio(app, script, studiotest::ChooseVersion(326)));
        QVERIFY(script.unexpected().empty());
        frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
        QVERIFY(frame);
        QVERIFY(frame->m_pComm);
    }

    // The default line settings reach the port as the settings text.
    void defaultLineSettings() {
        QCOMPARE(frame->m_pComm->GetSettings(), QString("19200,E,7,1"));
        QCOMPARE(frame->m_pComm->GetHandshaking(), 0);
        QCOMPARE(frame->m_pComm->GetCommPort(), short(1));
        QCOMPARE(frame->m_nAxisAddress, short(0));
        QCOMPARE(frame->m_nPollInterval, 1000);
    }

    void goesOnLineWithTheIdentification() {
        auto drive = StartDrive();
        QVERIFY(drive && drive->isOpen());
        GoOnline(*drive);
        QCOMPARE(ReceivedAfter(*drive, 0), kIdentification);

        QCOMPARE(frame->m_nReplyChecksum, 1);
        QCOMPARE(frame->m_strDriveName, QString("KivoDrive SIM"));
        QCOMPARE(frame->m_strDriveVersion, QString("326"));
        QCOMPARE(frame->m_strDriveBuild, QString("326"));
        QVERIFY(frame->m_bNewFirmware);
        QVERIFY(!frame->m_bExtendedVersionReply);
        QCOMPARE(frame->m_nControlMode, 13);
        QVERIFY(!frame->m_bNoMotionCommands);
        QCOMPARE(frame->m_nCamTableSize, 256);
        QVERIFY(!frame->m_bLinearMotor);
        QVERIFY(!frame->m_bBusy);
        frame->UpdateCmdUI();
        QCOMPARE(PaneText(*frame, ID_INDICATOR_ONLINE), QString("On-line"));
        QVERIFY(frame->GetCommandAction(ID_ONLINE)->isChecked());
        QVERIFY(!frame->GetCommandAction(ID_COMM_SETTING)->isEnabled());

        // The poll runs once a second and fills the panes.
        Poll();
        QCOMPARE(ReceivedAfter(*drive, kIdentification.size()), std::vector<std::string>{kStatusPoll});
        QCOMPARE(frame->m_strStatusWord, QString("0002"));
        QVERIFY(frame->m_bServoReady);
        frame->UpdateCmdUI();
        QCOMPARE(PaneText(*frame, ID_INDICATOR_SERVO), QString("Servo off"));
        QCOMPARE(PaneText(*frame, ID_INDICATOR_RUN), QString("Stop"));
        QCOMPARE(PaneText(*frame, ID_INDICATOR_RESET), QString());
        QVERIFY(PaneHasIcon(*frame, ID_INDICATOR_RESET));

        frame->OnCommand(ID_OFFLINE);
        QVERIFY(!frame->m_bOnline);
        QVERIFY(!Link().IsTicking());
        QVERIFY(!frame->m_pComm->GetPortOpen());
        QCOMPARE(frame->m_strDriveName, QString("Not available"));
        frame->UpdateCmdUI();
        QCOMPARE(PaneText(*frame, ID_INDICATOR_RUN), QString());
        QCOMPARE(PaneText(*frame, ID_INDICATOR_SERVO), QString());
        QVERIFY(!PaneHasIcon(*frame, ID_INDICATOR_RESET));
        QCOMPARE(frame->m_nMode, int(MODE_PROGRAM));
    }

    void refusedDrivesStayOffLine() {
        struct Case {
            const char* version;
            const char* build;
            const char* message;
        };
        const Case cases[] = {
            {"2900", "326",
             "The drive is: KivoDrive SIM\nThis drive's version is older than the one supported by the software."},
            {"326F", "326", "This drive is not supported by the software"},
            {"3260", "327",
             "The drive is: KivoDrive SIM ( build 327 )\nThis drive's is newer than the one supported by the "
             "software.\nThere is a need to install a newer software version."},
            {"3000", "300",
             "The drive version is 3.00 and software has been set for the drive version 3.26\nClose and open "
             "the software again and select the suitable drive version."},
        };
        for (const Case& c : cases) {
            drivesim::DriveIdentity identity;
            identity.version = c.version;
            identity.build = c.build;
            auto drive = StartDrive(identity);
            QVERIFY(drive && drive->isOpen());
            ModalScript script;
            script.answerMessageBox(IDOK);
            frame->OnCommand(ID_ONLINE);
            QVERIFY(RunUntil([this] { return !Link().IsTicking(); }, 100));
            QVERIFY(script.unexpected().empty());
            QCOMPARE(script.shown().size(), std::size_t{1});
            QCOMPARE(script.shown()[0].text, QString(c.message));
            QVERIFY2(!frame->m_bOnline, c.version);
            QVERIFY(!frame->m_pComm->GetPortOpen());
            QVERIFY(Link().m_queue.empty());
        }
        // A version that reads 2.91 or more as hexadecimal digits is taken;
        // only 2.92 on gets the extended encoding.
        for (const auto& [version, extended] : {std::pair{"2910", false}, {"29F0", false}, {"3260", true}}) {
            drivesim::DriveIdentity identity;
            identity.version = version;
            auto drive = StartDrive(identity);
            GoOnline(*drive);
            QCOMPARE(frame->m_bNewFirmware, extended);
            frame->GoOffline();
        }
    }

    void statusBitsReachThePanes() {
        auto drive = StartDrive();
        GoOnline(*drive);
        drive->withDrive([](drivesim::Drive& d) {
            d.model().setServo(true);
            d.model().setProgramRunning(true);
        });
        Poll();
        QVERIFY(frame->m_bServoOn);
        QVERIFY(frame->m_bProgramRunning);
        frame->UpdateCmdUI();
        QCOMPARE(PaneText(*frame, ID_INDICATOR_SERVO), QString("Servo on"));
        QCOMPARE(PaneText(*frame, ID_INDICATOR_RUN), QString("Run"));

        drive->withDrive([](drivesim::Drive& d) { d.model().raiseAlarm(0x51); });
        Poll();
        QVERIFY(frame->m_bAlarm);
        QVERIFY(!frame->m_bServoOn);
        QVERIFY(frame->m_wndAlarmBar.IsVisible());
        QCOMPARE(frame->m_wndAlarmBar.GetBarText(), QString("Alarm"));

        drive->withDrive([](drivesim::Drive& d) {
            d.model().resetAlarm();
            d.model().setEmergency(true);
        });
        Poll();
        QVERIFY(!frame->m_wndAlarmBar.IsVisible());
        QVERIFY(frame->m_wndEmergencyBar.IsVisible());
        QCOMPARE(frame->m_wndEmergencyBar.GetBarText(), QString("Emergency"));
        frame->GoOffline();
        QVERIFY(!frame->m_wndEmergencyBar.IsVisible());
    }

    // Status words decoded without a drive: the bits and their effects.
    void statusWordsDecoded() {
        struct Case {
            const char* word;
            bool ready, servoOn, alarm, emergency, running, needReset;
        };
        const Case cases[] = {
            {"0002", true, false, false, false, false, false},
            {"0006", true, true, false, false, false, false},
            {"000E", false, false, true, false, false, false},  // an alarm: servo shown off
            {"0001", false, false, false, true, false, false},
            {"0003", true, false, false, false, false, false},  // ready: no emergency
            {"4002", true, false, false, false, true, false},
            {"8002", true, false, false, false, false, true},
        };
        for (const Case& c : cases) {
            frame->m_strStatusWord = c.word;
            frame->DecodeStatusWord();
            QCOMPARE(frame->m_bServoReady, c.ready);
            QCOMPARE(frame->m_bServoOn, c.servoOn);
            QCOMPARE(frame->m_bAlarm, c.alarm);
            QCOMPARE(frame->m_wndAlarmBar.IsVisible(), c.alarm);
            QCOMPARE(frame->m_wndEmergencyBar.IsVisible(), c.emergency);
            QCOMPARE(frame->m_bProgramRunning, c.running);
            QCOMPARE(frame->m_bNeedReset, c.needReset);
            QCOMPARE(PaneText(*frame, ID_INDICATOR_RESET), QString(c.needReset ? "Need Reset" : ""));
        }
        // The pending control mode comes into force once no reset is needed.
        frame->m_nPendingControlMode = 12;
        frame->m_strStatusWord = "8002";
        frame->DecodeStatusWord();
        QCOMPARE(frame->m_nControlMode, 13);
        frame->m_strStatusWord = "0002";
        frame->DecodeStatusWord();
        QCOMPARE(frame->m_nControlMode, 12);
        frame->m_nPendingControlMode = frame->m_nControlMode = 13;
        frame->GoOffline();
    }

    // A drive that stops answering: the poll is sent again after a second,
    // three times, and the program is off line on the tick after the third,
    // without a message.
    void silentDriveGoesOffLine() {
        auto drive = StartDrive();
        GoOnline(*drive);
        drive->withDrive([](drivesim::Drive& d) { d.faults().silence.always(); });
        ModalScript script;
        QVERIFY(RunUntil([this] { return !Link().m_bLineFree; }, 200));
        const Clock::Ms sent = Clock::now();
        Advance(5000);
        QVERIFY(!frame->m_bOnline);
        QVERIFY(!Link().IsTicking());
        QVERIFY(drive->log().waitForReceived(kIdentification.size() + 4, kGuard));
        QCOMPARE(ReceivedAfter(*drive, kIdentification.size()), std::vector<std::string>(4, kStatusPoll));
        QVERIFY(script.shown().empty());
        // Three time-outs of a little over a second, and one tick.
        QCOMPARE(Link().m_nResends, 3);
        QVERIFY(frame->m_pComm && !frame->m_pComm->GetPortOpen());
        (void)sent;
    }

    // A reply cut off before its CR does not hold the line: it is sent again
    // and the program gives up as with silence; afterwards the link works.
    void unfinishedRepliesAreResent() {
        auto drive = StartDrive();
        GoOnline(*drive);
        drive->withDrive([](drivesim::Drive& d) { d.faults().unfinished.always(); });
        QVERIFY(RunUntil([this] { return !Link().m_bLineFree; }, 200));
        for (int resend = 1; resend <= 3; ++resend) {
            // The cut-off reply arrives and the time-out runs on.
            QVERIFY(QTest::qWaitFor([this] { return !Link().m_strReply.isEmpty(); }, kGuardMs));
            Advance(1010);
            QCOMPARE(Link().m_nResends, resend);
        }
        Advance(20);
        QVERIFY(!frame->m_bOnline);
        QVERIFY(!Link().IsTicking());

        drive->withDrive([](drivesim::Drive& d) { d.faults().unfinished.off(); });
        GoOnline(*drive);
        frame->GoOffline();
    }

    // A reply that fails its checksum is no reply: the frame is sent again.
    void badChecksumCountsAsNoReply() {
        auto drive = StartDrive();
        GoOnline(*drive);
        Link().SetTrafficText(QString());
        drive->withDrive([](drivesim::Drive& d) { d.faults().badChecksum.once(); });
        frame->m_strStatusWord.clear();
        QVERIFY(RunUntil([this] { return !Link().m_bLineFree; }, 200));
        QVERIFY(QTest::qWaitFor([this] { return Link().GetTrafficText().contains("Error in message checksum"); },
                                kGuardMs));
        QVERIFY(!Link().m_bLineFree);
        QVERIFY(frame->m_strStatusWord.isEmpty());
        QVERIFY(RunUntil([this] { return !frame->m_strStatusWord.isEmpty(); }, 200));
        QCOMPARE(Link().m_nResends, 1);
        QCOMPARE(ReceivedAfter(*drive, kIdentification.size()), std::vector<std::string>(2, kStatusPoll));
        QVERIFY(frame->m_bOnline);
        frame->GoOffline();
    }

    // A block of 1000 words takes about 17 s at 2400 baud: as long as its
    // characters come, the frame is not sent again; once they stop, the
    // time-out runs from the last one.
    void longBlockIsNotCutOff() {
        ScriptedLine line;
        OpenScriptedLine(line);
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
            Advance(3900);
        }
        QVERIFY(line.NothingSent());
        QCOMPARE(Link().m_nResends, 0);
        // Four seconds after the last character, and not before, it goes again.
        Advance(100);
        QVERIFY(line.NothingSent());
        Advance(10);
        QCOMPARE(Link().m_nResends, 1);
        QCOMPARE(line.ReadFrame(), std::string("W02300003E8E3\r"));
        line.Write(block + "\r");
        QVERIFY(QTest::qWaitFor([this] { return Link().m_bLineFree; }, kGuardMs));
        // No upload dialog waits for it: the request ends.
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        QVERIFY(Link().m_strReply.isEmpty());
        CloseScriptedLine();
    }

    // Noise, stray characters, lone CRs and replies nobody waits for are
    // shown and dropped; the frame in flight still gets its reply.
    void garbageIsSurvived() {
        ScriptedLine line;
        OpenScriptedLine(line);
        // Nothing in flight: dropped, and the next frame goes out.
        line.Write(std::string("\x01\xff??W0\r", 7));
        line.Write("N0000000002FE\r");
        QVERIFY(QTest::qWaitFor([this] { return Link().GetTrafficText().contains("N0000000002FE"); }, kGuardMs));
        QVERIFY(Link().m_strReply.isEmpty());
        SendPoll(line);

        // In flight: a line of noise, a lone CR, a bare letter and a reply
        // with noise in front of it.
        for (const char* noise : {"\x7f\x80#!\r", "\r", "N\r"}) {
            line.Write(noise);
            QVERIFY(QTest::qWaitFor([this] { return Link().m_strReply.isEmpty(); }, kGuardMs));
        }
        QVERIFY(!Link().m_bLineFree);
        frame->m_strStatusWord.clear();
        line.Write("?#N0000000006FA\r");
        QVERIFY(QTest::qWaitFor([this] { return Link().m_bLineFree; }, kGuardMs));
        QCOMPARE(frame->m_strStatusWord, QString("0006"));

        // A line that never stops talking holds the time-out back by no more
        // than the longest reply's worth of characters.
        SendPoll(line);
        line.Write(std::string(5000, '7'));
        QVERIFY(QTest::qWaitFor([this] { return Link().m_strReply.size() == 5000; }, kGuardMs));
        Advance(1010);
        QCOMPARE(Link().m_nResends, 1);
        QCOMPARE(line.ReadFrame(), std::string(kStatusPoll));
        CloseScriptedLine();
    }

    // The access code is shown and logged as stars, wherever it travels.
    void accessCodeIsNeverShown() {
        const fs::path logFile = platform::places::homeDir() / "traffic.log";
        frame->m_strLogPath = QString::fromStdString(logFile.string());
        frame->m_fileLog.setFileName(frame->m_strLogPath);
        QVERIFY(frame->m_fileLog.open(QIODevice::WriteOnly));

        auto drive = StartDrive();
        GoOnline(*drive);
        Link().SetTrafficText(QString());
        frame->m_nRequest = REQ_WRITE_UNLOCK;
        Link().SendWriteFrame("2004", "3A7C", REG_WRITE);
        QVERIFY(RunUntil([this] { return frame->m_bUnlocked; }, 100));
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        frame->GoOffline();
        frame->m_fileLog.close();
        frame->m_strLogPath.clear();

        const QString sent = qobject_cast<QLineEdit*>(Link().GetDlgItem(IDC_TERMINAL_SENT))->text();
        QCOMPARE(sent, QString("W012004******"));
        QVERIFY(Link().GetTrafficText().contains("W012004******\r->W012004******\r"));
        QVERIFY(!Link().GetTrafficText().contains("3A7C"));
        const std::string log = *platform::files::readFile(logFile);
        QVERIFY(log.starts_with("On-line " + QDate::currentDate().toString("dd-MM-yyyy").toStdString() + "\r\n"));
        QVERIFY(log.find("W012004******\r") != std::string::npos);
        QVERIFY(log.find(" >>") != std::string::npos);
        QVERIFY(log.find("3A7C") == std::string::npos);
    }

    void portThatCannotBeOpened() {
        UsePort("COM250");
        ModalScript script;
        script.answerMessageBox(IDOK);
        frame->OnCommand(ID_ONLINE);
        QVERIFY(script.unexpected().empty());
        QVERIFY(script.shown()[0].text.startsWith("The serial port COM250 cannot be opened.\n"));
        QVERIFY(!Link().IsTicking());
        QVERIFY(!frame->m_bBusy);
        QVERIFY(Link().m_queue.empty());
        Advance(2000);
        QVERIFY(!frame->m_bOnline);
    }

    void portRemovedWhileOnLine() {
        auto drive = StartDrive();
        GoOnline(*drive);
        const QString port = frame->m_dlgCommSettings.m_strPort;
        ModalScript script;
        script.answerMessageBox(IDOK);
        drive.reset();
        QVERIFY(QTest::qWaitFor([this] { return !Link().IsTicking(); }, kGuardMs));
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.shown()[0].text, "The connection to the drive on " + port + " has been lost.");
        QVERIFY(!frame->m_bOnline);
        Advance(3000);
        QCOMPARE(script.shown().size(), std::size_t{1});
    }

    // A drive error in a register reply: an information box with the text
    // of the error table, and the reply counts as failed.
    void driveErrorReplyShowsItsText() {
        auto drive = StartDrive();
        GoOnline(*drive);
        frame->m_nRequest = REQ_MOTION_COMMAND;
        Link().SendWriteFrame("8100", "0001", REG_WRITE);  // read only: refused
        QVERIFY(RunUntil([this] { return !frame->m_infoBoxes.empty(); }, 100));
        QVERIFY(Link().m_bReplyError);
        QCOMPARE(Link().m_nLastError, 0x115);
        CInfoDlg* box = frame->m_infoBoxes.back();
        QCOMPARE(box->windowTitle(), QString("KivoStudio"));
        QCOMPARE(box->m_strText, QString("Error 277 - Register write refused: the parameter is write-protected."));
        QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
        box->OnOK();
        QVERIFY(frame->m_infoBoxes.empty());
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        frame->GoOffline();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A drive reset takes the program off line and, once the drive has had
    // three seconds to restart, on line again.
    void driveResetGoesOnLineAgain() {
        auto drive = StartDrive();
        GoOnline(*drive);
        frame->m_nRequest = REQ_RESET_DRIVE;
        Link().SendWriteFrame("2000", "2005", REG_WRITE);
        Link().SendWriteFrame("2001", "0001", REG_WRITE);
        QVERIFY(RunUntil([this] { return frame->m_bResetPending; }, 100));
        QVERIFY(!frame->m_bOnline);
        QVERIFY(!Link().IsTicking());
        Clock::advance(2990ms);
        QVERIFY(!Link().IsTicking());
        const std::size_t before = drive->log().received().size();
        Clock::advance(10ms);
        QVERIFY(!frame->m_bResetPending);
        QVERIFY(RunUntil([this] { return Identified(); }));
        QCOMPARE(ReceivedAfter(*drive, before), kIdentification);
        frame->GoOffline();
    }

    void systemInformation() {
        auto drive = StartDrive();
        GoOnline(*drive);
        frame->UpdateCmdUI();
        QVERIFY(frame->GetCommandAction(ID_SYSTEM_INFORMATION)->isEnabled());
        ModalScript script;
        script.runDialog(IDD_SYSTEM_INFO, [this](CDialog& dialog) {
            QCOMPARE(frame->m_pSysInfoDlg, &dialog);
            QCOMPARE(Link().m_queue.back().frame, QString("N06006A90\r"));
            QCOMPARE(Link().m_queue.back().kind, int(REQ_DRIVE_INFO));
            QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
            frame->m_strDriveName.clear();
            QVERIFY(RunUntil([this] { return !frame->m_strDriveName.isEmpty(); }, 100));
            QCOMPARE(static_cast<CSystemInfoDlg&>(dialog).m_strDrive, QString("KivoDrive SIM"));
            dialog.EndDialog(IDOK);
        });
        frame->OnCommand(ID_SYSTEM_INFORMATION);
        QVERIFY(script.unexpected().empty());
        QVERIFY(!frame->m_pSysInfoDlg);
        frame->GoOffline();
        frame->UpdateCmdUI();
        QVERIFY(!frame->GetCommandAction(ID_SYSTEM_INFORMATION)->isEnabled());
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
        // Kind 0: the reply-checksum register is read as decimal digits.
        dispatch(REQ_IDLE, "W0002C6000038\r", "W0002C6000137\r");
        QCOMPARE(frame->m_nReplyChecksum, 1);
        dispatch(REQ_IDLE, "W0002C6000038\r", "W0002C6000A2E\r");
        QCOMPARE(frame->m_nReplyChecksum, 0);
        frame->m_nReplyChecksum = 1;
        // Pn000 in pulse-train mode: no motion commands, program mode.
        frame->m_bNoMotionCommands = false;
        frame->SetMode(MODE_IMMEDIATE);
        dispatch(REQ_IDLE, "W000000000000\r", "W0000000000C0" "40\r");
        QCOMPARE(frame->m_nControlMode, 12);
        QVERIFY(frame->m_bNoMotionCommands);
        QCOMPARE(frame->m_nMode, int(MODE_PROGRAM));
        frame->m_bNoMotionCommands = false;
        frame->m_nControlMode = frame->m_nPendingControlMode = 13;
        // The configuration word: linear motor, no cam table.
        dispatch(REQ_IDLE, "N0600483B77\r", "N0200483B00000001" "00\r");
        QVERIFY(frame->m_bLinearMotor);
        QCOMPARE(frame->m_nCamTableSize, 0);
        QVERIFY(Link().m_strReply.isEmpty());

        // A status reply to any kind updates the status word first.
        frame->m_nRequest = REQ_MOTION_COMMAND;
        dispatch(REQ_MOTION_COMMAND, "N0265450153\r", "N0000650006" "95\r");
        QCOMPARE(frame->m_strStatusWord, QString("0006"));
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        QVERIFY(Link().m_strReply.isEmpty());

        // Kind 4: the manual tool shows the value.
        frame->m_nRequest = REQ_TERMINAL_READ;
        dispatch(REQ_TERMINAL_READ, "W0001030000FC\r", "W000103006498\r");
        QCOMPARE(Link().m_strParValue, QString("0064"));
        QCOMPARE(qobject_cast<QLineEdit*>(Link().GetDlgItem(IDC_TERMINAL_PAR_VALUE))->text(), QString("0064"));
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));

        // Kind 6: the execute write starts watching the trace.
        frame->m_nRequest = REQ_TRACE;
        dispatch(REQ_TRACE, "W0120010001DD\r", "W0120010001DD\r");
        QVERIFY(frame->m_bTraceSetup);
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        // ... and register 2000 back at 0 ends it.
        dispatch(REQ_IDLE, "W0020000000E0\r", "W0020000000E0\r");
        QVERIFY(!frame->m_bTraceSetup);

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
        dispatch(REQ_ALARMS, "W00850000007B\r", "W0085000051" "8A\r");
        dispatch(REQ_ALARMS, "W00850A000071\r", "W00850A0012" "BF\r");
        QCOMPARE(frame->m_strAlarm[0], QString("0051"));
        QCOMPARE(frame->m_strAlarm[10], QString("0012"));

        // Kind 15: Pn002's second digit cleared and the set-up queued, the
        // last two frames resetting the drive.
        frame->m_nRequest = REQ_ABS_ENCODER;
        dispatch(REQ_ABS_ENCODER, "W0000020000FE\r", "W0000020A1F" "B6\r");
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

        // A kind nobody sends: only the common part.
        dispatch(16, "W0001030000FC\r", "W000103006498\r");
        QCOMPARE(Link().m_strReply, QString("W000103006498\r"));
        // Not a reply at all: dropped.
        dispatch(REQ_IDLE, "W0001030000FC\r", "X0001\r");
        QVERIFY(Link().m_strReply.isEmpty());
        Link().m_strFrame.clear();
    }

    // The execute echo of an alarm clear holds the next frame back two seconds.
    void alarmClearPausesTheLine() {
        ScriptedLine line;
        OpenScriptedLine(line);
        frame->m_nRequest = REQ_ALARMS;
        Link().SendWriteFrame("2001", "0001", REG_WRITE);
        Link().SendWriteFrame("8500", "", REG_READ);
        Clock::advance(10ms);
        QCOMPARE(line.ReadFrame(), std::string("W0120010001DD\r"));
        line.Write("W0120010001DD\r");
        QVERIFY(QTest::qWaitFor([this] { return Link().m_bLineFree; }, kGuardMs));
        Advance(1990);
        QVERIFY(line.NothingSent());
        Advance(20);
        QCOMPARE(line.ReadFrame(), std::string("W00850000007B\r"));
        CloseScriptedLine();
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
        QCOMPARE(settings.m_strParity, QString("Even"));
        QCOMPARE(settings.m_nAxisAddress, 3);
        QCOMPARE(frame->m_nAxisAddress, short(3));
        QCOMPARE(frame->m_pComm->GetCommPort(), short(line.Port().mid(3).toInt()));

        // A port the machine does not have is kept when nothing is chosen.
        settings.m_strPort = "COM250";
        ModalScript keep;
        keep.runDialog(IDD_COMM_SETTINGS, [](CDialog& dialog) {
            QCOMPARE(qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_COMM_PORT))->currentIndex(), -1);
            dialog.OnOK();
        });
        frame->OnCommand(ID_COMM_SETTING);
        QCOMPARE(settings.m_strPort, QString("COM250"));

        settings.m_nAxisAddress = 0;
        settings.m_strParity = "EVEN";
        settings.ApplyToPort();
    }

    void cleanupTestCase() {
        frame->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.ExitInstance();
        Clock::setManual(false);
    }
};

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    DriveLinkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DriveLinkTest.moc"
