// The main frame's drive connection against the simulated drive: going on
// and off line, refused drives, status polling into the panes, servo and
// catalog commands with their History rows, watched variables, System
// Information, the drive reset, a drive that falls silent, a port that fails,
// and how quickly queued frames go out.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "framework/clock/Clock.h"
#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "studio/Resource.h"
#include "studio/app/InfoDlg.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/app/SystemInfoDlg.h"
#include "studio/link/DriveRequests.h"
#include "studio/link/LinkResource.h"
#include "studio/tests/DriveLinkFixture.h"
#include "studio/tests/StudioTestApp.h"
#include "studio/toolwindows/ToolWindowResource.h"
#include "testing/AppTestMain.h"

using framework::Clock;
using framework::ModalScript;
using namespace std::chrono_literals;
using namespace linktest;
using studiotest::CloseInfoBoxes;

namespace {

// Each slot that goes on line starts a new simulated drive, has the main frame connect to it and
// then moves the program on by ticks or clock steps instead of waiting. It compares the frame's
// own members, the texts a user would see and the frames logged by the drive. One fixture and one
// main frame serve the whole run, so a slot undoes what it changed: it goes off line, closes its
// information boxes and takes its variable off the watch list. Qt Test runs initTestCase first,
// cleanupTestCase last and the slots between them in the order they are declared.
constexpr OLE_COLOR kRed = 0x0000FF;

}  // namespace

class DriveConnectionTest : public QObject {
    Q_OBJECT

private:
    DriveLinkFixture f;
    // Points at the fixture's main frame and is not owned here. It is null until initTestCase has
    // started the fixture; the slots use it unchecked, because Qt Test runs no other slot once
    // initTestCase has failed.
    CMainFrame* frame = nullptr;

    CTerminalDlg& Link() { return f.Link(); }

private slots:
    void initTestCase() {
        QVERIFY(f.Start());
        frame = f.frame;
    }

    // The default line settings reach the port as the settings text.
    void defaultLineSettings() {
        // The text gives 19200 baud, even parity, 7 data bits and 1 stop bit.
        QCOMPARE(frame->m_pComm->GetSettings(), QString("19200,E,7,1"));
        QCOMPARE(frame->m_pComm->GetHandshaking(), 0);
        QCOMPARE(frame->m_pComm->GetCommPort(), short(1));
        QCOMPARE(frame->m_nAxisAddress, short(0));
        QCOMPARE(frame->m_nPollInterval, 1000);
    }

    // --- Going on and off line -------------------------------------------------------

    void goesOnLineWithTheIdentification() {
        auto drive = f.StartDrive();
        QVERIFY(drive);
        QVERIFY(f.GoOnline(*drive));
        // The drive is new, so index 0 takes in everything it has received. An extra, missing or
        // reordered frame while going on line fails here.
        QCOMPARE(ReceivedAfter(*drive, 0), kIdentification);

        QCOMPARE(frame->m_nReplyChecksum, 1);
        QCOMPARE(frame->m_strDriveName, QString("KivoDrive SIM"));
        QCOMPARE(frame->m_strDriveVersion, QString("326"));
        QCOMPARE(frame->m_strDriveBuild, QString("326"));
        // Version 3.26 lies past 2.92, from which the extended encoding is used. The commands sent
        // later in extended form depend on this flag.
        QVERIFY(frame->m_bNewFirmware);
        QVERIFY(!frame->m_bExtendedVersionReply);
        QCOMPARE(frame->m_nControlMode, 13);
        QVERIFY(!frame->m_bNoMotionCommands);
        QCOMPARE(frame->m_nCamTableSize, 256);
        QVERIFY(!frame->m_bLinearMotor);
        QCOMPARE(frame->m_dlgHistory.m_nCapacity, 1024);
        QVERIFY(!frame->m_bBusy);
        // The panes and the enabled and checked states are brought up to date here, so the call
        // comes before they are read.
        frame->UpdateCmdUI();
        QCOMPARE(f.PaneText(ID_INDICATOR_ONLINE), QString("On-line"));
        QVERIFY(frame->GetCommandAction(ID_ONLINE)->isChecked());
        QVERIFY(!frame->GetCommandAction(ID_COMM_SETTING)->isEnabled());

        // The poll runs once a second and fills the panes.
        QVERIFY(f.Poll());
        // Skipping the identification leaves the frames sent since. Exactly one is expected, so a
        // poll sent twice would fail too.
        QCOMPARE(ReceivedAfter(*drive, kIdentification.size()), std::vector<std::string>{kStatusPoll});
        QCOMPARE(frame->m_strStatusWord, QString("0002"));
        QVERIFY(frame->m_bServoReady);
        frame->UpdateCmdUI();
        QCOMPARE(f.PaneText(ID_INDICATOR_SERVO), QString("Servo off"));
        QCOMPARE(f.PaneText(ID_INDICATOR_RUN), QString("Stop"));
        // With no reset needed the pane has an icon but no text. An empty text alone would not
        // tell on line from off line, hence the separate checks of the icon here and after going
        // off line.
        QCOMPARE(f.PaneText(ID_INDICATOR_RESET), QString());
        QVERIFY(f.PaneHasIcon(ID_INDICATOR_RESET));

        frame->OnCommand(ID_OFFLINE);
        QVERIFY(!frame->m_bOnline);
        QVERIFY(!Link().IsTicking());
        QVERIFY(!frame->m_pComm->GetPortOpen());
        QCOMPARE(frame->m_strDriveName, QString("Not available"));
        frame->UpdateCmdUI();
        QCOMPARE(f.PaneText(ID_INDICATOR_RUN), QString());
        QCOMPARE(f.PaneText(ID_INDICATOR_SERVO), QString());
        QVERIFY(!f.PaneHasIcon(ID_INDICATOR_RESET));
        QCOMPARE(frame->m_nMode, int(MODE_PROGRAM));
    }

    // Runs one connection for each row: the simulated drive reports the row's version and build,
    // one message box is expected, and the link must then be fully shut down, with the port closed
    // and the queue empty. A second loop takes versions that must be accepted.
    void refusedDrivesStayOffLine() {
        struct Case {
            const char* version;
            const char* build;
            const char* message;
        };
        // 2900 lies just under 2.91, the lowest version taken by the second loop. 326F differs
        // from an accepted 3260 in its last character alone. 327 is one build above the supported
        // 326. 3000 is a well-formed version, but not the 3.26 the software is set for.
        const Case cases[] = {
            {"2900", "326",
             "The drive is: KivoDrive SIM\nThis drive's version is older than the one supported by the "
             "software."},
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
            auto drive = f.StartDrive(identity);
            QVERIFY(drive);
            ModalScript script;
            // The answer is laid down before the command, because the box comes up while the
            // drive's replies are being worked through, before control is back in this loop.
            script.answerMessageBox(IDOK);
            frame->OnCommand(ID_ONLINE);
            QVERIFY(f.RunUntil([this] { return !Link().IsTicking(); }, 100));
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
            auto drive = f.StartDrive(identity);
            QVERIFY(drive);
            QVERIFY(f.GoOnline(*drive));
            // 29F0 shows that the two limits are judged differently. Read as hexadecimal it is
            // above 2910 and so is accepted, yet it does not count as 2.92 or later and keeps the
            // plain encoding.
            QCOMPARE(frame->m_bNewFirmware, extended);
            frame->GoOffline();
        }
    }

    // --- Status ------------------------------------------------------------------------

    void statusBitsReachThePanes() {
        auto drive = f.StartDrive();
        QVERIFY(drive && f.GoOnline(*drive));
        drive->withDrive([](drivesim::Drive& d) {
            d.model().setServo(true);
            d.model().setProgramRunning(true);
        });
        // A change in the drive's model reaches the program with the status word of the next poll,
        // so each change in this slot is followed by one.
        QVERIFY(f.Poll());
        QVERIFY(frame->m_bServoOn);
        QVERIFY(frame->m_bProgramRunning);
        frame->UpdateCmdUI();
        QCOMPARE(f.PaneText(ID_INDICATOR_SERVO), QString("Servo on"));
        QCOMPARE(f.PaneText(ID_INDICATOR_RUN), QString("Run"));

        drive->withDrive([](drivesim::Drive& d) { d.model().raiseAlarm(0x51); });
        QVERIFY(f.Poll());
        QVERIFY(frame->m_bAlarm);
        QVERIFY(!frame->m_bServoOn);
        QVERIFY(frame->m_wndAlarmBar.IsVisible());
        QCOMPARE(frame->m_wndAlarmBar.GetBarText(), QString("Alarm"));

        drive->withDrive([](drivesim::Drive& d) {
            d.model().resetAlarm();
            d.model().setEmergency(true);
        });
        QVERIFY(f.Poll());
        QVERIFY(!frame->m_wndAlarmBar.IsVisible());
        // The bar depends on more than the emergency bit: in statusWordsDecoded the word 0001
        // shows it, while 0003, with the ready bit set as well, does not.
        QVERIFY(frame->m_wndEmergencyBar.IsVisible());
        QCOMPARE(frame->m_wndEmergencyBar.GetBarText(), QString("Emergency"));
        frame->GoOffline();
        // No status word arrives once off line, so going off line has to take the bar down itself.
        QVERIFY(!frame->m_wndEmergencyBar.IsVisible());
    }

    // Status words decoded without a drive: the bits and their effects.
    void statusWordsDecoded() {
        struct Case {
            const char* word;
            bool ready, servoOn, alarm, emergency, running, needReset;
        };
        // Read as bits, 0001 is emergency, 0002 ready, 0004 servo on, 0008 alarm, 4000 program
        // running and 8000 reset needed. 000E is 8 + 4 + 2, yet both ready and servo on are
        // expected false: the alarm bit overrides them.
        const Case cases[] = {
            {"0002", true, false, false, false, false, false},
            {"0006", true, true, false, false, false, false},
            {"000E", false, false, true, false, false, false},  // an alarm: servo shown off
            {"0001", false, false, false, true, false, false},
            {"0003", true, false, false, false, false, false},  // ready: no emergency
            {"4002", true, false, false, false, true, false},
            {"8002", true, false, false, false, false, true},
        };
        // The frame keeps its state from row to row, so a row also checks that the effects of the
        // one before are undone. The word 0001 after 000E, for example, must hide the alarm bar
        // again.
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
            // UpdateCmdUI is not called in this loop, so decoding the word must write this pane by
            // itself.
            QCOMPARE(f.PaneText(ID_INDICATOR_RESET), QString(c.needReset ? "Need Reset" : ""));
        }
        // The pending control mode comes into force once no reset is needed.
        frame->m_nPendingControlMode = 12;
        frame->m_strStatusWord = "8002";
        frame->DecodeStatusWord();
        // 8002 has the reset bit set, so mode 12 stays pending and 13 remains in force. The next
        // word, 0002, clears the bit and lets 12 take over.
        QCOMPARE(frame->m_nControlMode, 13);
        frame->m_strStatusWord = "0002";
        frame->DecodeStatusWord();
        QCOMPARE(frame->m_nControlMode, 12);
        // Both modes go back to 13, the value found on going on line, so that the change does not
        // reach the slots that follow.
        frame->m_nPendingControlMode = frame->m_nControlMode = 13;
        frame->GoOffline();
    }

    // --- Commands ----------------------------------------------------------------------

    // Servo on and off go out through the catalog's sending path as their
    // exact frames and are logged in History; a command the drive refuses
    // shows the error and marks its own History row red.
    void catalogCommandsAreLoggedAndRefusalsMarked() {
        auto drive = f.StartDrive();
        QVERIFY(drive && f.GoOnline(*drive));
        QVERIFY(f.Poll());
        CHistoryDlg& history = frame->m_dlgHistory;
        CGridCtrl* grid = history.m_grid;
        // Marks the end of the log so far. The identification and the first poll lie before it and
        // stay out of the comparison below.
        const std::size_t before = drive->log().received().size();

        // Extended encoding, mode 2 + 8, the identity of History row 1025,
        // op-code 69, no argument given as a variable, "01".
        frame->UpdateCmdUI();
        QVERIFY(frame->GetCommandAction(ID_SERVO_ON)->isEnabled());
        frame->OnCommand(ID_SERVO_ON);
        // The command sets the flag at once, while its request is still open. If the drive
        // refuses, the status word in the error reply sets it right, as the last part of this slot
        // checks.
        QVERIFY(frame->m_bServoOn);
        QCOMPARE(frame->m_nRequest, int(REQ_MOTION_COMMAND));
        QVERIFY(f.RunUntil([this] { return frame->m_nRequest == REQ_IDLE; }, 100));
        frame->OnCommand(ID_SERVO_OFF);
        QVERIFY(f.RunUntil([this] { return frame->m_nRequest == REQ_IDLE; }, 100));
        // The last two digits bring the sum of the bytes to 256: 0A + 01 + 45 + 00 + 01 is 51 in
        // hexadecimal, and 100 - 51 is AF. The second frame has an identity one higher and an
        // argument one lower, so its checksum is AF as well.
        QCOMPARE(ReceivedAfter(*drive, before),
                 (std::vector<std::string>{"N0A01450001AF\r", "N0A02450000AF\r"}));
        QCOMPARE(grid->GetTextMatrix(1025, CHistoryDlg::COL_COMMANDS), QString("SERVO  On"));
        QCOMPARE(grid->GetTextMatrix(1026, CHistoryDlg::COL_COMMANDS), QString("SERVO  Off"));
        QVERIFY(!grid->GetRowHidden(1026));
        QVERIFY(frame->m_infoBoxes.empty());

        // An alarm the program has not polled yet: the drive refuses.
        drive->withDrive([](drivesim::Drive& d) { d.model().raiseAlarm(0x51); });
        // The program still takes the drive to be free of alarms, since no poll has run since it
        // was raised. The command therefore goes out and the refusal comes from the drive.
        frame->OnCommand(ID_SERVO_ON);
        QVERIFY(f.RunUntil([this] { return !frame->m_infoBoxes.empty(); }, 100));
        QCOMPARE(
            frame->m_infoBoxes.back()->m_strText,
            QString("ID [3]  Error 10 - The drive is in alarm state. Remove the cause and reset the alarm."));
        QVERIFY(Link().m_bReplyError);
        // The identity is the History row less its capacity: 1027 - 1024 = 3, the ID named in the
        // box. Taking the identity itself for the row would colour row 3, which is why that row is
        // checked too.
        QCOMPARE(grid->GetCellBackColor(1027, 1), kRed);
        QVERIFY(grid->GetCellBackColor(1026, 1) != kRed);
        QVERIFY(grid->GetCellBackColor(3, 1) != kRed);
        QVERIFY(!frame->m_bServoOn);  // the status word of the error reply
        // These boxes do not hold up the program and stay in the list until closed. One left open
        // would upset the later slots, which expect the list empty or wait for it to fill.
        CloseInfoBoxes(*frame);
        drive->withDrive([](drivesim::Drive& d) { d.model().resetAlarm(); });
        frame->GoOffline();
    }

    // Stop, by F9 or by its command, sends the catalog's stop with "Off" and
    // leaves the request kind as it is; Stop Program sends it with "On" as a
    // motion request. Off line F9 does nothing.
    void stopCommandsSendTheStopFrame() {
        auto drive = f.StartDrive();
        QVERIFY(drive && f.GoOnline(*drive));
        drive->withDrive([](drivesim::Drive& d) { d.model().setServo(true); });
        QVERIFY(f.Poll());
        QVERIFY(frame->m_bServoOn);
        const std::size_t before = drive->log().received().size();
        // A plain Stop leaves the request kind idle, so waiting for REQ_IDLE would end at once. An
        // empty queue shows that the frame has gone out, and a free line that its exchange is
        // over.
        const auto idle = [this] { return Link().m_queue.empty() && Link().m_bLineFree; };

        frame->UpdateCmdUI();
        QVERIFY(frame->GetCommandAction(ID_STOP)->isEnabled());
        QWidget* focus = QApplication::focusWidget();
        // The key goes to the widget that has the focus, as real typing would, or to the frame if
        // none has it.
        QTest::keyClick(focus ? focus : frame, Qt::Key_F9);
        QCoreApplication::processEvents();  // the posted Stop
        // No tick has run since the key was pressed, so the frame must still be waiting in the
        // queue.
        QCOMPARE(Link().m_queue.size(), std::size_t{1});
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        QVERIFY(f.RunUntil(idle, 100));
        frame->OnCommand(ID_STOP);
        QVERIFY(f.RunUntil(idle, 100));
        frame->OnCommand(ID_STOP_PROGRAM);
        QCOMPARE(frame->m_nRequest, int(REQ_MOTION_COMMAND));
        QVERIFY(f.RunUntil([this] { return frame->m_nRequest == REQ_IDLE; }, 100));
        // Extended encoding, mode 2 + 8, History rows 1025 to 1027, op-code
        // 84, "00" Off and "01" On.
        std::vector<std::string> stops;
        // Status polls can fall between the stops. They begin with N01, so keeping the frames that
        // begin with N0A leaves the extended mode 2 commands alone.
        for (const std::string& received : ReceivedAfter(*drive, before))
            if (received.starts_with("N0A")) stops.push_back(received);
        QCOMPARE(stops, (std::vector<std::string>{"N0A01540000A1\r", "N0A02540000A0\r", "N0A035400019E\r"}));
        QCOMPARE(frame->m_dlgHistory.m_grid->GetTextMatrix(1027, CHistoryDlg::COL_COMMANDS),
                 QString("STOP  On"));
        QVERIFY(frame->m_infoBoxes.empty());

        frame->GoOffline();
        QTest::keyClick(focus ? focus : frame, Qt::Key_F9);
        QCoreApplication::processEvents();
        QVERIFY(Link().m_queue.empty());
    }

    // A command that is not sent (its argument cannot be encoded) leaves the
    // request kind as it was, and the status polling goes on.
    void refusedCommandKeepsThePolling() {
        auto drive = f.StartDrive();
        QVERIFY(drive && f.GoOnline(*drive));
        ModalScript script;
        // Both the dialog's handler and the answer to the message box are set up before
        // EditCommand, which returns only after the two have been shown and closed.
        script.runDialog(IDD_COMMAND_ARG, [](CDialog& dialog) {
            auto* grid = static_cast<CGridCtrl*>(dialog.GetDlgItem(IDC_COMMAND_ARG_GRID));
            grid->SetTextMatrix(1, 0, "Halfway");
            dialog.OnOK();
        });
        script.answerMessageBox(IDOK);
        frame->SetMode(MODE_IMMEDIATE);
        GetPVLApp()->EditCommand(CMD_SERVO, nullptr);
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.shown().back().text,
                 QString("The command SERVO is not sent: its argument Servo does not take \"Halfway\"."));
        QVERIFY(Link().m_queue.empty());
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        QVERIFY(f.Poll());

        // The terminal tool's frame that cannot be built is no request either.
        script.answerMessageBox(IDOK);
        qobject_cast<QComboBox*>(Link().GetDlgItem(IDC_TERMINAL_ADDRESS))->setEditText("08");
        QTest::mouseClick(static_cast<QAbstractButton*>(Link().GetDlgItem(IDC_TERMINAL_SEND)),
                          Qt::LeftButton);
        QCOMPARE(script.shown().back().text, QString("Data must be 8 byte"));
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        QVERIFY(f.Poll());
        frame->GoOffline();
    }

    // A drive error in a register reply: an information box with the text
    // of the error table, and the reply counts as failed.
    void registerErrorShowsItsText() {
        auto drive = f.StartDrive();
        QVERIFY(drive && f.GoOnline(*drive));
        // SendWriteFrame is called directly, past the command that would set the request kind, so
        // the test sets it. The check at the end can then show that a refused reply also brings it
        // back to idle.
        frame->m_nRequest = REQ_MOTION_COMMAND;
        Link().SendWriteFrame("8100", "0001", REG_WRITE);  // read only: refused
        QVERIFY(f.RunUntil([this] { return !frame->m_infoBoxes.empty(); }, 100));
        QVERIFY(Link().m_bReplyError);
        // The code is put together from a leading 1, the op 1 of the write and the op 5 of the
        // refusal. 0x115 is 256 + 16 + 5 = 277, the number shown in the box.
        QCOMPARE(Link().m_nLastError, 0x115);
        CInfoDlg* box = frame->m_infoBoxes.back();
        QCOMPARE(box->windowTitle(), QString("KivoStudio"));
        QCOMPARE(box->m_strText,
                 QString("Error 277 - Register write refused: the parameter is write-protected."));
        QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
        CloseInfoBoxes(*frame);
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        frame->GoOffline();
    }

    // A watched variable is read after every status poll and shown.
    void watchedVariablesFollowThePoll() {
        auto drive = f.StartDrive();
        QVERIFY(drive && f.GoOnline(*drive));
        CVariablesDlg& variables = frame->m_dlgVariables;
        CGridCtrl* list = variables.m_gridList;
        int row = 1;
        while (row < list->GetRows() && list->GetTextMatrix(row, CVariablesDlg::LIST_NAME) != "V1") ++row;
        // Row 0 is the heading, so the search starts at 1. It stops at the row count if V1 is not
        // in the list, and the rows read below would then not exist.
        QVERIFY(row < list->GetRows());
        const int index = list->GetTextMatrix(row, CVariablesDlg::LIST_INDEX).toInt();
        // The value starts at -7 and changes to 42 once the variable is being watched, so a 42 in
        // the grid can come only from the read that follows the poll.
        drive->withDrive([index](drivesim::Drive& d) { d.model().variables()[index] = -7; });
        // OnAddToWatch takes no argument and works on the list's current row, so the row is
        // selected first. The removal at the end does the same in the watch grid.
        list->SetRow(row);
        variables.OnAddToWatch();
        QVERIFY(f.RunUntil([this] { return Link().m_queue.empty() && Link().m_bLineFree; }, 100));

        drive->withDrive([index](drivesim::Drive& d) { d.model().variables()[index] = 42; });
        const std::size_t before = drive->log().received().size();
        QVERIFY(f.Poll());
        // The variable is read after the status poll, so the link must come to rest once more
        // before the frames are counted and the value is compared.
        QVERIFY(f.RunUntil([this] { return Link().m_queue.empty() && Link().m_bLineFree; }, 100));
        const auto sent = ReceivedAfter(*drive, before);
        QCOMPARE(sent.size(), std::size_t{2});
        QCOMPARE(sent[0], std::string(kStatusPoll));
        QVERIFY(sent[1].starts_with("N0600620100"));
        QCOMPARE(
            variables.m_gridWatch->GetTextMatrix(CVariablesDlg::kWatchFixedRows, CVariablesDlg::WATCH_VALUE),
            QString("42"));
        variables.m_gridWatch->SetRow(CVariablesDlg::kWatchFixedRows);
        // A variable left on the watch list would add a read after each poll and spoil the exact
        // frame counts of later slots.
        variables.OnRemoveFromWatch();
        frame->GoOffline();
    }

    // The checks sit in the handler because OnCommand does not return while the dialog is open,
    // and the frame's pointer to the dialog is set only for that time. The handler has to end the
    // dialog for the slot to go on.
    void systemInformation() {
        auto drive = f.StartDrive();
        QVERIFY(drive && f.GoOnline(*drive));
        frame->UpdateCmdUI();
        QVERIFY(frame->GetCommandAction(ID_SYSTEM_INFORMATION)->isEnabled());
        ModalScript script;
        script.runDialog(IDD_SYSTEM_INFO, [this](CDialog& dialog) {
            QCOMPARE(frame->m_pSysInfoDlg, &dialog);
            QCOMPARE(Link().m_queue.back().frame, QString("N06006A90\r"));
            QCOMPARE(Link().m_queue.back().kind, int(REQ_DRIVE_INFO));
            QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
            // Going on line has already filled in the name. Clearing it makes the wait below end
            // on the reply to the dialog's own query, not on the old value.
            frame->m_strDriveName.clear();
            QVERIFY(f.RunUntil([this] { return !frame->m_strDriveName.isEmpty(); }, 100));
            QCOMPARE(static_cast<CSystemInfoDlg&>(dialog).m_strDrive, QString("KivoDrive SIM"));
            // The name takes its field; the other fields keep their labels.
            const auto label = [&dialog](int nID) {
                return qobject_cast<QLabel*>(dialog.GetDlgItem(nID))->text();
            };
            QCOMPARE(label(IDC_SYSINFO_DRIVE), QString("KivoDrive SIM"));
            QCOMPARE(label(IDC_SYSINFO_OPTION_BOARD), QString("Option Board Type :  "));
            QCOMPARE(label(IDC_SYSINFO_MOTOR_CAPACITY), QString("Motor Capacity :  "));
            dialog.EndDialog(IDOK);
        });
        frame->OnCommand(ID_SYSTEM_INFORMATION);
        QVERIFY(script.unexpected().empty());
        QVERIFY(!frame->m_pSysInfoDlg);
        frame->GoOffline();
        frame->UpdateCmdUI();
        QVERIFY(!frame->GetCommandAction(ID_SYSTEM_INFORMATION)->isEnabled());
    }

    // A drive reset takes the program off line and, once the drive has had
    // three seconds to restart, on line again.
    void driveResetGoesOnLineAgain() {
        auto drive = f.StartDrive();
        QVERIFY(drive && f.GoOnline(*drive));
        // The request kind marks the two writes that follow as a drive reset. It is set by hand,
        // since the frames are sent without the command that would set it.
        frame->m_nRequest = REQ_RESET_DRIVE;
        Link().SendWriteFrame("2000", "2005", REG_WRITE);
        Link().SendWriteFrame("2001", "0001", REG_WRITE);
        QVERIFY(f.RunUntil([this] { return frame->m_bResetPending; }, 100));
        QVERIFY(!frame->m_bOnline);
        QVERIFY(!Link().IsTicking());
        // The two steps enclose the limit: at 2990 ms the link must still be at rest, and at 3000
        // ms the pending reset ends and connecting begins.
        Clock::advance(2990ms);
        QVERIFY(!Link().IsTicking());
        // Taken after the two reset writes have been logged, so what follows must be the
        // identification and nothing else.
        const std::size_t before = drive->log().received().size();
        Clock::advance(10ms);
        QVERIFY(!frame->m_bResetPending);
        QVERIFY(f.RunUntil([this] { return f.Identified(); }));
        QCOMPARE(ReceivedAfter(*drive, before), kIdentification);
        frame->GoOffline();
    }

    // --- Pace ----------------------------------------------------------------------------

    // Queued frames go out one a tick as their replies come; between polls
    // an idle link sends nothing.
    void queuedFramesGoOutOnEveryTick() {
        auto drive = f.StartDrive();
        QVERIFY(drive && f.GoOnline(*drive));
        QVERIFY(f.Poll());
        const std::size_t before = drive->log().received().size();
        // The spy counts from the moment it is made, so it is set up before the first tick can
        // send a frame.
        QSignalSpy sent(&Link(), &CTerminalDlg::FrameSent);
        for (const char* address : {"0100", "0101", "0102", "0103", "0104"})
            Link().SendWriteFrame(address, QString(), REG_READ);
        for (int tick = 1; tick <= 5; ++tick) {
            f.Tick();
            // Comparing the count after each tick, and not just at the end, rules out two frames
            // in one tick made up for by none in the next.
            QCOMPARE(sent.size(), tick);
        }
        QCOMPARE(ReceivedAfter(*drive, before).size(), std::size_t{5});
        QVERIFY(Link().m_queue.empty() && Link().m_bLineFree);
        // 800 ms keeps within the poll interval of 1000 ms, so no status poll is due and the count
        // must stay at 5.
        f.Advance(800);
        QCOMPARE(sent.size(), 5);
        frame->GoOffline();
    }

    // --- Losing the drive ------------------------------------------------------------------

    // A drive that stops answering: the poll is sent again after a second,
    // three times, and the program is off line a second after the third,
    // without a message.
    void silentDriveGoesOffLine() {
        auto drive = f.StartDrive();
        QVERIFY(drive && f.GoOnline(*drive));
        drive->withDrive([](drivesim::Drive& d) { d.faults().silence.always(); });
        ModalScript script;
        // Stops at the moment the first unanswered poll goes out, so the times below are counted
        // from there.
        QVERIFY(f.TickUntilSent());
        // Four waits of 1010 ms, one after the first poll and one after each of three resends,
        // make 4040 ms. At 4030 ms the program must still be on line, and 10 ms later off line.
        f.Advance(4 * 1010 - 10);
        QVERIFY(frame->m_bOnline);
        f.Advance(10);
        QVERIFY(!frame->m_bOnline);
        QVERIFY(!Link().IsTicking());
        // The drive may not have taken in the last resend when the program gives up, so its log is
        // waited for before being compared. One poll and three resends make four frames.
        QVERIFY(drive->log().waitForReceived(kIdentification.size() + 4, kGuard));
        QCOMPARE(ReceivedAfter(*drive, kIdentification.size()), std::vector<std::string>(4, kStatusPoll));
        QVERIFY(script.shown().empty());
        QCOMPARE(Link().m_nResends, 3);
        QVERIFY(!frame->m_pComm->GetPortOpen());
    }

    // A port that fails to open must leave nothing running: no ticks, no busy state and no queued
    // frame. Only the start of the message is compared.
    void portThatCannotBeOpened() {
        f.UsePort("COM250");
        ModalScript script;
        script.answerMessageBox(IDOK);
        frame->OnCommand(ID_ONLINE);
        QVERIFY(script.unexpected().empty());
        QVERIFY(script.shown()[0].text.startsWith("The serial port COM250 cannot be opened.\n"));
        QVERIFY(!Link().IsTicking());
        QVERIFY(!frame->m_bBusy);
        QVERIFY(Link().m_queue.empty());
        // Two poll intervals pass to show that no further attempt is made in the background.
        f.Advance(2000);
        QVERIFY(!frame->m_bOnline);
    }

    // Destroys the simulated drive while the program is on line and expects a single message and
    // an orderly way off line.
    void portRemovedWhileOnLine() {
        auto drive = f.StartDrive();
        QVERIFY(drive && f.GoOnline(*drive));
        const QString port = frame->m_dlgCommSettings.m_strPort;
        ModalScript script;
        script.answerMessageBox(IDOK);
        drive.reset();
        // This wait runs in real time with the event loop going, instead of moving the clock in
        // steps, until the loss of the port has stopped the ticks.
        QVERIFY(QTest::qWaitFor([this] { return !Link().IsTicking(); }, kGuardMs));
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.shown()[0].text, "The connection to the drive on " + port + " has been lost.");
        QVERIFY(!frame->m_bOnline);
        f.Advance(3000);
        // Three seconds later there is still one message, so the loss is not reported again and no
        // new attempt has failed with a box of its own.
        QCOMPARE(script.shown().size(), std::size_t{1});
    }

    void cleanupTestCase() { f.Finish(); }
};

KIVO_QTEST_APP_MAIN(DriveConnectionTest)

#include "DriveConnectionTest.moc"
