// The drive functions against the simulated drive, through the menus and
// their dialogs, with every frame written out: reset to default parameters
// with its waiting window, drive reset, absolute encoder set-up, the alarms
// window with reset and clear, the password with the access code kept out
// of the log and the traffic, and the jog: its opening, speed, forward and
// reverse held and repeated, servo on, F9 and an alarm during a jog.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalRun.h"
#include "framework/modal/ModalScript.h"
#include "platform/files/Files.h"
#include "studio/Resource.h"
#include "studio/app/JogDlg.h"
#include "studio/app/MainFrame.h"
#include "studio/link/DriveRequests.h"
#include "studio/link/LinkResource.h"
#include "studio/tests/DriveLinkFixture.h"
#include "studio/tests/StudioTestApp.h"
#include "studio/tuning/AlarmsDlg.h"
#include "studio/tuning/TuningResource.h"
#include "testing/AppTestMain.h"
#include "testing/TestRoot.h"

namespace fs = std::filesystem;
using framework::ModalScript;
using namespace linktest;

namespace {

// The eleven alarm reads, 8500 to 850A.
const QStringList kAlarmReads = {"W00850000007B\r", "W00850100007A\r", "W008502000079\r", "W008503000078\r",
                                 "W008504000077\r", "W008505000076\r", "W008506000075\r", "W008507000074\r",
                                 "W008508000073\r", "W008509000072\r", "W00850A000071\r"};

}  // namespace

class DriveFunctionTest : public QObject {
    Q_OBJECT

private:
    DriveLinkFixture f;
    CMainFrame* frame = nullptr;
    std::unique_ptr<drivesim::DriveServer> drive;

    CTerminalDlg& Link() { return f.Link(); }
    bool Idle() { return Link().m_queue.empty() && Link().m_bLineFree; }
    // What the drive received since the log was cleared, status polls left out.
    QStringList Received() {
        QStringList frames;
        for (const std::string& frame : ReceivedAfter(*drive, 0))
            if (frame != kStatusPoll) frames << QString::fromStdString(frame);
        return frames;
    }
    template <typename F>
    auto Drive(F&& f_) {
        return drive->withDrive([&](drivesim::Drive& d) { return f_(d.model()); });
    }
    void CloseInfoBoxes() { studiotest::CloseInfoBoxes(*frame); }
    void Connect(const drivesim::DriveIdentity& identity = {}) {
        drive = f.StartDrive(identity);
        QVERIFY(drive);
        QVERIFY(f.GoOnline(*drive));
        drive->log().clear();
    }
    // Runs the link until it has nothing to send or wait for.
    bool Settle(int ticks = 500) {
        return f.RunUntil([this] { return Idle(); }, ticks);
    }
    void ServoOn() {
        frame->OnCommand(ID_SERVO_ON);
        QVERIFY(Settle());
        QVERIFY(f.Poll());
        QVERIFY(frame->m_bServoOn);
        drive->log().clear();
    }

private slots:
    void initTestCase() {
        QVERIFY(f.Start());
        frame = f.frame;
    }

    void cleanup() {
        CloseInfoBoxes();
        if (frame->m_pAlarmsDlg) frame->m_pAlarmsDlg->OnOK();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frame->GoOffline();
        drive.reset();
    }

    // Refused while the servo is on. Otherwise function 1005 is selected and
    // executed; the waiting window takes ten seconds that cannot be cut
    // short and then ends the parameter writes.
    void resetToDefaults() {
        Connect();
        ServoOn();
        {
            ModalScript refused;
            refused.answerMessageBox(IDOK);
            frame->OnCommand(ID_RESET_DEFAULTS);
            QVERIFY(refused.shown().back().text.startsWith(
                "The servo is currently ON.\nReset to default parameters"));
        }
        QVERIFY(Settle());
        QCOMPARE(Received(), QStringList{});
        frame->OnCommand(ID_SERVO_OFF);
        QVERIFY(Settle());
        QVERIFY(f.Poll());
        Drive([](drivesim::DriveModel& m) { return m.write(0x0100, 300); });
        drive->log().clear();

        ModalScript script;
        script.runDialog(IDD_RESET_DEFAULTS, [this](CDialog& dialog) {
            QCOMPARE(frame->m_pResetDefaultsDlg, static_cast<void*>(&dialog));
            QCOMPARE(Received(), (QStringList{"W0120001005CA\r", "W0120010001DD\r"}));
            dialog.OnCancel();  // no way out while the drive works
            f.Advance(5000);
            QVERIFY(QGuiApplication::overrideCursor());
            QVERIFY(Link().m_queue.empty());
            f.Advance(5200);
        });
        frame->OnCommand(ID_RESET_DEFAULTS);
        QVERIFY(f.RunUntil([&script] { return !script.shown().empty(); }, 100));
        QVERIFY(script.unexpected().empty());
        QVERIFY(!frame->m_pResetDefaultsDlg);
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(Settle());
        QCOMPARE(Received().back(), QString("N060056A4\r"));
        QCOMPARE(Drive([](drivesim::DriveModel& m) { return *m.read(0x0100); }), std::uint16_t{40});
    }

    // After the warning: the servo off where motion commands are allowed,
    // then the reset; the program goes off line and back on line. No sends
    // nothing.
    void resetDrive() {
        Connect();
        {
            ModalScript no;
            no.answerMessageBox(IDNO);
            frame->OnCommand(ID_RESET_DRIVE);
            QCOMPARE(no.shown().back().flags, UINT(MB_YESNO | MB_ICONWARNING));
        }
        QVERIFY(Settle());
        QCOMPARE(Received(), QStringList{});

        ModalScript yes;
        yes.answerMessageBox(IDYES);
        frame->OnCommand(ID_RESET_DRIVE);
        QVERIFY(f.RunUntil([this] { return !frame->m_bOnline; }, 100));
        QCOMPARE(Received(), (QStringList{"N0A01450000B0\r", "W0120002005BA\r", "W0120010001DD\r"}));
        QVERIFY(f.RunUntil([this] { return f.Identified(); }, 1000));

        // A drive not in the programming mode takes no motion commands: no servo off.
        frame->m_bNoMotionCommands = true;
        drive->log().clear();
        yes.answerMessageBox(IDYES);
        frame->OnCommand(ID_RESET_DRIVE);
        QVERIFY(f.RunUntil([this] { return !frame->m_bOnline; }, 100));
        QCOMPARE(Received(), (QStringList{"W0120002005BA\r", "W0120010001DD\r"}));
        QVERIFY(yes.unexpected().empty());
        QVERIFY(f.RunUntil([this] { return f.Identified(); }, 1000));
    }

    // Two warnings, then Pn002 read; its second digit cleared (1234 gives
    // 1034), the set-up run, and the drive reset.
    void absoluteEncoderSetup() {
        Connect();
        Drive([](drivesim::DriveModel& m) {
            m.registers().set(0x0002, 0x1234);
            return 0;
        });
        for (const int firstAnswer : {IDNO, IDYES}) {
            ModalScript script;
            script.answerMessageBox(firstAnswer).answerMessageBox(IDNO);
            frame->OnCommand(ID_ABS_ENCODER);
            QCOMPARE(script.shown().front().caption, QString("WARNING !!!"));
            QVERIFY(script.shown().front().text.startsWith("\nThe Aboslute Ecnoder Setup fuction resets"));
            QCOMPARE(script.shown().size(), std::size_t(firstAnswer == IDYES ? 2 : 1));
        }
        QVERIFY(Settle());
        QCOMPARE(Received(), QStringList{});

        ModalScript script;
        script.answerMessageBox(IDYES).answerMessageBox(IDYES);
        frame->OnCommand(ID_ABS_ENCODER);
        QCOMPARE(script.shown().back().caption, QString("CAUTION"));
        QVERIFY(f.RunUntil([this] { return !frame->m_bOnline; }, 2000));
        QCOMPARE(Received(), (QStringList{"W0000020000FE\r", "W0100021034B9\r", "W0120002005BA\r",
                                          "W0120010001DD\r", "W0120001008C7\r", "W0120010002DC\r",
                                          "W0120010001DD\r", "W0120002005BA\r", "W0120010001DD\r"}));
        QCOMPARE(Drive([](drivesim::DriveModel& m) { return *m.read(0x0002); }), std::uint16_t{0x1034});
        QCOMPARE(Drive([](drivesim::DriveModel& m) { return m.absoluteEncoderResets(); }), 1);
        QVERIFY(f.RunUntil([this] { return f.Identified(); }, 1000));

        ServoOn();
        script.answerMessageBox(IDOK);
        frame->OnCommand(ID_ABS_ENCODER);
        QVERIFY(script.shown().back().text.startsWith("The servo is currently ON.\nAbsolute encoder reset"));
        QVERIFY(script.unexpected().empty());
    }

    // Both questions of the set-up speak the user's language.
    void absoluteEncoderSetupInGerman() {
        Connect();
        CKSTranslator& translator = f.app.m_translator;
        translator.SetActiveLanguage(translator.LanguageByName("DEU"));
        ModalScript script;
        script.answerMessageBox(IDYES).answerMessageBox(IDNO);
        frame->OnCommand(ID_ABS_ENCODER);
        translator.SetActiveLanguage(translator.LanguageByName("ENG"));
        QCOMPARE(script.shown().size(), std::size_t(2));
        QCOMPARE(script.shown()[0].caption, QString("WARNUNG !!!"));
        QCOMPARE(script.shown()[1].caption, QString("VORSICHT"));
        QCOMPARE(script.shown()[1].text, QString("Während der Einrichtung des Absolutwertgebers wird der "
                                                 "Antrieb zurückgesetzt.\n\nDie Einrichtung des "
                                                 "Absolutwertgebers starten?"));
        QVERIFY(Settle());
        QCOMPARE(Received(), QStringList{});
    }

    // The alarms window reads the eleven alarm registers and shows their
    // texts; Reset is there for alarms 204 and 231 only; Clear empties the
    // traceback. A second Alarms command finds the window open.
    void alarmsWindow() {
        Connect();
        Drive([](drivesim::DriveModel& m) {
            m.raiseAlarm(0x51);
            m.raiseAlarm(0x77);  // no text in the catalog
            m.raiseAlarm(204);
            return 0;
        });
        frame->OnCommand(ID_ALARMS);
        CAlarmsDlg* alarms = frame->m_pAlarmsDlg;
        QVERIFY(alarms && alarms->isVisible());
        frame->OnCommand(ID_ALARMS);
        QCOMPARE(frame->m_pAlarmsDlg, alarms);
        QVERIFY(Settle());
        QCOMPARE(Received(), kAlarmReads);
        QCOMPARE(alarms->m_nCurrentAlarm, 204);
        QVERIFY(alarms->m_strAlarmText.startsWith("A.CC Multi-turn limit disagreement"));
        QCOMPARE(alarms->m_grid->GetTextMatrix(0, 1), QString("Description"));
        QVERIFY(alarms->m_grid->GetTextMatrix(1, 1).startsWith("A.CC"));
        QCOMPARE(alarms->m_grid->GetTextMatrix(2, 1), QString());
        QVERIFY(alarms->m_grid->GetTextMatrix(3, 1).startsWith("A.51"));
        auto* reset = qobject_cast<QPushButton*>(alarms->GetDlgItem(IDC_ALARM_RESET));
        QVERIFY(reset->isEnabled());

        // Alarm 204 warns first; No sends nothing.
        drive->log().clear();
        {
            ModalScript no;
            no.answerMessageBox(IDNO);
            QTest::mouseClick(reset, Qt::LeftButton);
            QCOMPARE(no.shown().back().caption, QString("WARNING !!!"));
        }
        QVERIFY(Settle());
        QCOMPARE(Received(), QStringList{});
        ModalScript yes;
        yes.answerMessageBox(IDYES).answerMessageBox(IDOK);
        QTest::mouseClick(reset, Qt::LeftButton);
        QCOMPARE(yes.shown().back().text,
                 QString("The alarm reset becomes active only after drive has been turned OFF and then ON."));
        QVERIFY(Settle(1000));
        QCOMPARE(Received(),
                 QStringList({"W0120001013BC\r", "W0120010002DC\r", "W0120010001DD\r"}) + kAlarmReads);
        QCOMPARE(alarms->m_nCurrentAlarm, 0);
        QCOMPARE(alarms->m_strAlarmText, QString());
        QVERIFY(!reset->isEnabled());

        // 231 without a warning; Clear empties the traceback.
        Drive([](drivesim::DriveModel& m) {
            m.raiseAlarm(231);
            return 0;
        });
        QTest::mouseClick(qobject_cast<QPushButton*>(alarms->GetDlgItem(IDC_ALARM_REFRESH)), Qt::LeftButton);
        QVERIFY(Settle());
        QVERIFY(reset->isEnabled());
        drive->log().clear();
        yes.answerMessageBox(IDOK);
        QTest::mouseClick(reset, Qt::LeftButton);
        QVERIFY(Settle(1000));
        QCOMPARE(Received(), QStringList({"W0120001014BB\r", "W0120010001DD\r"}) + kAlarmReads);
        drive->log().clear();
        QTest::mouseClick(qobject_cast<QPushButton*>(alarms->GetDlgItem(IDC_ALARM_CLEAR)), Qt::LeftButton);
        QVERIFY(Settle(1000));
        QCOMPARE(Received(), QStringList({"W0120001006C9\r", "W0120010001DD\r"}) + kAlarmReads);
        QCOMPARE(alarms->m_grid->GetTextMatrix(1, 1), QString());
        QVERIFY(yes.unexpected().empty());
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));

        alarms->OnOK();
        QVERIFY(!frame->m_pAlarmsDlg);
    }

    // Autotuning (AutotuningTest) and the mechanical analysis
    // (MechanicalAnalysisTest) are there on line.
    void tuningCommandsOnLine() {
        Connect();
        frame->UpdateCmdUI();
        QVERIFY(frame->GetCommandAction(ID_AUTOTUNING)->isEnabled());
        QVERIFY(frame->GetCommandAction(ID_MECHANICAL_ANALYSIS)->isEnabled());
        QVERIFY(frame->GetCommandAction(ID_ALARMS)->isEnabled());
    }

    // The password goes to the drive and unlocks it; the access code shows
    // nowhere: not in the traffic, the sent-frame box or the traffic log.
    void passwordKeepsTheCodeHidden() {
        Connect();
        const fs::path log = kivo::testing::testRoot() / "password.log";
        {
            ModalScript script;
            script.answerFileDialog(QString::fromStdString(log.string()));
            frame->OnCommand(ID_LOG_OPEN);
        }
        ModalScript script;
        script.runDialog(IDD_PASSWORD, [](CDialog& dialog) {
            qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_PASSWORD_CODE))->setText("3A7C");
            dialog.OnOK();
        });
        frame->OnCommand(ID_PASSWORD);
        QVERIFY(script.unexpected().empty());
        QVERIFY(Settle());
        QCOMPARE(Received(), QStringList{"W012004******\r"});  // the simulator's log hides it too
        QVERIFY(frame->m_bUnlocked);
        frame->OnCommand(ID_LOG_CLOSE);
        const std::string logged = platform::files::readFile(log).value_or("");
        QVERIFY(logged.find("W012004******") != std::string::npos);
        QVERIFY(logged.find("3A7C") == std::string::npos);
        QVERIFY(!Link().GetTrafficText().contains("3A7C"));
        QVERIFY(!qobject_cast<QLineEdit*>(Link().GetDlgItem(IDC_TERMINAL_SENT))->text().contains("3A7C"));
        QVERIFY(!Link().m_strParValue.contains("3A7C"));
    }

    // The jog: opening sends the servo off, the function's selection and
    // the speed read; the speed typed is written; a held button jogs and is
    // repeated every 900 ms, its release stops; the space bar works as the
    // mouse; Servo ON switches the servo; F9 stops at once; closing
    // deselects the function.
    void jog() {
        Connect();
        ModalScript script;
        script.runDialog(IDD_JOG, [this](CDialog& dialog) {
            auto& jog = static_cast<CJogDlg&>(dialog);
            QCOMPARE(frame->m_pJogDlg, &jog);
            auto* speed = qobject_cast<QLineEdit*>(jog.GetDlgItem(IDC_JOG_SPEED));
            QVERIFY(f.RunUntil([&] { return jog.m_bSpeedKnown; }, 100));
            QCOMPARE(speed->text(), QString("500"));
            QCOMPARE(qobject_cast<QLabel*>(jog.GetDlgItem(IDC_JOG_PARAMETER))->text(),
                     QString("Pn304 : Jog Speed"));
            QVERIFY(Settle());
            const QStringList opening = Received();
            QCOMPARE(opening.size(), 3);
            QVERIFY(opening[0].startsWith("N0A") && opening[0].mid(5, 2) == "45" &&
                    opening[0].mid(9, 2) == "00");
            QCOMPARE(opening.mid(1), (QStringList{"W0120001002CD\r", "W0003040000F9\r"}));

            drive->log().clear();
            speed->setText("100");
            speed->setText("10x");  // not a number: the last one back, nothing sent
            QCOMPARE(speed->text(), QString("100"));
            QVERIFY(Settle());
            QCOMPARE(Received(), QStringList{"W010304006494\r"});
            QCOMPARE(Drive([](drivesim::DriveModel& m) { return *m.read(0x0304); }), std::uint16_t{100});

            drive->log().clear();
            QTest::mousePress(jog.m_btnForward, Qt::LeftButton);
            QVERIFY(Settle());
            QCOMPARE(Drive([](drivesim::DriveModel& m) { return m.jogDirection(); }), 1);
            f.RunUntil([] { return false; }, 200);  // two seconds held
            QTest::mouseRelease(jog.m_btnForward, Qt::LeftButton);
            QVERIFY(Settle());
            QCOMPARE(Drive([](drivesim::DriveModel& m) { return m.jogDirection(); }), 0);
            const QStringList held = Received();
            QCOMPARE(held.back(), QString("W0120010000DE\r"));
            QVERIFY(held.count("W0120010002DC\r") >= 3 && held.count("W0120010002DC\r") <= 4);

            drive->log().clear();
            QTest::keyPress(jog.m_btnReverse, Qt::Key_Space);
            QVERIFY(Settle());
            QCOMPARE(Drive([](drivesim::DriveModel& m) { return m.jogDirection(); }), -1);
            QTest::keyRelease(jog.m_btnReverse, Qt::Key_Space);
            qobject_cast<QAbstractButton*>(jog.GetDlgItem(IDC_JOG_SERVO_ON))->click();
            QVERIFY(Settle());
            QCOMPARE(Received(), (QStringList{"W0120010003DB\r", "W0120010000DE\r", "W0120010004DA\r"}));

            // F9 while Forward is held: stopped, and not jogging again with the repeat.
            drive->log().clear();
            QTest::mousePress(jog.m_btnForward, Qt::LeftButton);
            QVERIFY(Settle());
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : &jog, Qt::Key_F9);
            f.RunUntil([] { return false; }, 200);
            QCOMPARE(Drive([](drivesim::DriveModel& m) { return m.jogDirection(); }), 0);
            QVERIFY(!jog.m_bForwardHeld);
            const QStringList stopped = Received();
            QCOMPARE(stopped.mid(0, 2), (QStringList{"W0120010002DC\r", "W0120010000DE\r"}));
            QCOMPARE(stopped.count("W0120010002DC\r"), 1);
            // Then the Stop command: the catalog's STOP (84) with "Off", in
            // immediate mode. (The key's release on the button stops once more.)
            QVERIFY(stopped.back().startsWith("N0A") && stopped.back().mid(5, 6) == "540000");

            drive->log().clear();
            jog.OnCancel();
        });
        frame->OnCommand(ID_JOG);
        QVERIFY(script.unexpected().empty());
        QVERIFY(!frame->m_pJogDlg);
        QVERIFY(Settle());
        QCOMPARE(Received(), QStringList{"W0120000000DF\r"});
        CloseInfoBoxes();
    }

    // A held direction is not sent again once the program's close is asked,
    // while a level above the jog keeps the close from reaching it.
    void jogHeldWhileTheCloseIsPendingIsNotRepeated() {
        Connect();
        ModalScript script;
        script.runDialog(IDD_JOG, [this](CDialog& dialog) {
            auto& jog = static_cast<CJogDlg&>(dialog);
            QVERIFY(f.RunUntil([&] { return jog.m_bSpeedKnown; }, 100));
            QTest::mousePress(jog.m_btnForward, Qt::LeftButton);
            QVERIFY(Settle());
            drive->log().clear();
            {
                framework::ModalRun::Level above({});  // a wait nothing can end
                framework::ModalRun::CloseAll(&jog, {});
                QVERIFY(framework::ModalRun::Closing());
                f.RunUntil([] { return false; }, 200);  // two repeats' time
                QCOMPARE(Received().count("W0120010002DC\r"), 0);
            }
            QVERIFY(f.RunUntil([] { return !framework::ModalRun::Closing(); }, 100));
            QTest::mouseRelease(jog.m_btnForward, Qt::LeftButton);
            jog.OnCancel();
        });
        frame->OnCommand(ID_JOG);
        QVERIFY(script.unexpected().empty());
        CloseInfoBoxes();
    }

    // A linear motor's jog speed is Pn383 in mm/s.
    void jogOfALinearMotor() {
        drivesim::DriveIdentity linear;
        linear.configuration |= 1;
        Connect(linear);
        QVERIFY(frame->m_bLinearMotor);
        ModalScript script;
        script.runDialog(IDD_JOG, [this](CDialog& dialog) {
            QVERIFY(f.RunUntil([&] { return static_cast<CJogDlg&>(dialog).m_bSpeedKnown; }, 100));
            QCOMPARE(qobject_cast<QLabel*>(dialog.GetDlgItem(IDC_JOG_PARAMETER))->text(),
                     QString("Pn383 : Jog Speed"));
            QCOMPARE(qobject_cast<QLabel*>(dialog.GetDlgItem(IDC_JOG_UNIT))->text(), QString("[mm/sec]"));
            QCOMPARE(qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_JOG_SPEED))->text(), QString("50"));
            QVERIFY(Received().contains("W00038300007A\r"));
            dialog.OnCancel();
        });
        frame->OnCommand(ID_JOG);
        QVERIFY(script.unexpected().empty());
        CloseInfoBoxes();
    }

    // An alarm while jogging ends the jog: the function deselected, the
    // window closed, and the user told why.
    void alarmEndsTheJog() {
        Connect();
        ModalScript script;
        script.runDialog(IDD_JOG, [this](CDialog& dialog) {
            auto& jog = static_cast<CJogDlg&>(dialog);
            QVERIFY(f.RunUntil([&] { return jog.m_bSpeedKnown; }, 100));
            QTest::mousePress(jog.m_btnForward, Qt::LeftButton);
            Drive([](drivesim::DriveModel& m) {
                m.raiseAlarm(0x51);
                return 0;
            });
            drive->log().clear();
            QVERIFY(f.RunUntil([this] { return frame->m_bAlarm; }, 300));
            QVERIFY(jog.WasEndedByAlarm());
            QVERIFY(!jog.m_bForwardHeld);
        });
        script.answerMessageBox(IDOK);
        frame->OnCommand(ID_JOG);
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.shown().back().text,
                 QString("The drive reports an alarm: the jog has been stopped."));
        QVERIFY(!frame->m_pJogDlg);
        QVERIFY(Settle());
        QCOMPARE(Received().back(), QString("W0120000000DF\r"));
        QVERIFY(!frame->GetCommandAction(ID_JOG)->isEnabled());
        CloseInfoBoxes();
    }

    void cleanupTestCase() { f.Finish(); }
};

KIVO_QTEST_APP_MAIN(DriveFunctionTest)

#include "DriveFunctionTest.moc"
