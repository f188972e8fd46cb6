// Programs between KivoStudio and the simulated drive, through the menus:
// Download Program with its exact frames, a program too long for the
// drive's history, an empty one, Cancel and a drive that goes silent; the
// drive's program read back by Upload Project, and an upload that the drive
// answers with its status only; Run Program and Home.

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "simulators/drive/Checksum.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/ProgressDlg.h"
#include "studio/documents/ProgramDoc.h"
#include "studio/documents/ProgramView.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/DriveModes.h"
#include "studio/tests/DriveLinkFixture.h"
#include "studio/tests/StudioTestApp.h"
#include "testing/AppTestMain.h"

using framework::ModalScript;
using namespace linktest;

namespace {

using Frames = std::vector<std::string>;

// The coded frames among `frames`, status polls left out.
QStringList Coded(const Frames& frames) {
    QStringList coded;
    for (const std::string& frame : frames)
        if (frame.rfind("N", 0) == 0 && frame != kStatusPoll) coded << QString::fromStdString(frame);
    return coded;
}

// A program line as the drive stores it from a download.
drivesim::NFrame StoredLine(std::uint8_t entry, std::uint8_t opCode, std::uint8_t mask, const char* data) {
    return {0, 4 + 8, entry, opCode, mask, data};
}

}  // namespace

class ProgramTransferTest : public QObject {
    Q_OBJECT

private:
    DriveLinkFixture f;
    CMainFrame* frame = nullptr;
    std::unique_ptr<drivesim::DriveServer> drive;

    CTerminalDlg& Link() { return f.Link(); }
    ProgramLines& Program() { return *frame->GetProgramView()->GetProgram(); }
    CGridCtrl& ProgramGrid() { return *frame->GetProgramView()->GetGrid(); }
    CGridCtrl& History() { return *frame->m_dlgHistory.m_grid; }
    bool Enabled(UINT nID) {
        frame->UpdateCmdUI();
        return frame->GetCommandAction(nID)->isEnabled();
    }
    bool TransferDone() { return !frame->m_pProgressDlg && Link().m_queue.empty() && Link().m_bLineFree; }
    std::size_t StoredLines() {
        return drive->withDrive([](drivesim::Drive& d) { return d.model().program().size(); });
    }
    void CloseInfoBoxes() { studiotest::CloseInfoBoxes(*frame); }
    CProgramLine CatalogLine(int opCode, std::initializer_list<QString> args) {
        return studiotest::CatalogLine(f.app, opCode, args);
    }
    // On line with a fresh drive and a new project whose program is `lines`.
    void Connect(const ProgramLines& lines, const drivesim::DriveIdentity& identity = {}) {
        drive = f.StartDrive(identity);
        QVERIFY(drive);
        QVERIFY(f.GoOnline(*drive));
        ModalScript script;
        QVERIFY(f.app.NewProject());
        QVERIFY(script.unexpected().empty());
        Program() = lines;
        frame->GetProgramView()->GetProgramDoc()->UpdateAllViews(nullptr);
        frame->SetProjectModified(false);
        drive->log().clear();
    }
    ProgramLines Lines(int count) {
        return ProgramLines(static_cast<std::size_t>(count), CatalogLine(CMD_HOME, {}));
    }
    // Download Program from the menu; the progress window is up and the
    // program grey until the download ends.
    void StartDownload() {
        QVERIFY(Enabled(ID_DOWNLOAD_PROGRAM));
        frame->OnCommand(ID_DOWNLOAD_PROGRAM);
    }
    // The grid stays grey once the drive holds the program, until the
    // program is changed.
    void Download() {
        StartDownload();
        QVERIFY(frame->m_bTransferring);
        QCOMPARE(ProgramGrid().GetBackColor(), OleSysColor(15));
        QVERIFY(f.RunUntil([this] { return TransferDone(); }, 3000));
        QVERIFY(frame->isEnabled());
        QCOMPARE(ProgramGrid().GetBackColor(), OleSysColor(15));
    }
    // The main frame's state after a transfer that did not finish.
    void CheckEndedEarly() {
        QVERIFY(!frame->m_pProgressDlg);
        QVERIFY(frame->isEnabled());
        QVERIFY(!frame->m_bTransferring);
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        QCOMPARE(ProgramGrid().GetBackColor(), OLE_COLOR{0xFFFFFF});
    }
    void UploadProject() {
        frame->OnCommand(ID_UPLOAD_PROJECT);
        QVERIFY(frame->m_pProgressDlg);
        QVERIFY(f.RunUntil([this] { return frame->m_bParamUploadDone; }, 3000));
        // The status timer's next tick reads the program.
        QVERIFY(f.RunUntil([this] { return TransferDone(); }, 3000));
    }

private slots:
    void initTestCase() {
        QVERIFY(f.Start());
        frame = f.frame;
    }

    void cleanup() {
        CloseInfoBoxes();
        frame->GoOffline();
        frame->SetProjectModified(false);
        f.app.CloseProject();
        drive.reset();
    }

    // The drive drops its program, takes the lines one per reply in the
    // extended encoding (mode C) with the History rows 1, 2, 3 as their
    // identities, and stores them; the store status clears the transfer.
    void downloadSendsEachLineThenStores() {
        Connect({CatalogLine(CMD_SERVO, {"On"}), CatalogLine(1, {"1000", "100", "0"}),
                 CatalogLine(CMD_HOME, {})});
        Download();
        QCOMPARE(Coded(ReceivedAfter(*drive, 0)),
                 (QStringList{
                     "N02005E019F\r",  // the drive's program dropped
                     "N0C01450001AD\r", "N0C020100000003E80000006400000000A2\r", "N0C0382006F\r",
                     "N0203609B\r",  // stored
                 }));
        QCOMPARE(StoredLines(), std::size_t{3});
        QCOMPARE(History().GetTextMatrix(2, CHistoryDlg::COL_COMMANDS), QString("MOVE  1000  100  0"));
        QVERIFY(!History().GetRowHidden(3));
        QCOMPARE(frame->m_dlgHistory.m_nCurrentRow, 1024);
        // Storing shows its bar until the drive reports the store done.
        QVERIFY(frame->m_wndStoreBar.IsVisible());
        QVERIFY(frame->m_bTransferring);
        QVERIFY(!Enabled(ID_DOWNLOAD_PROGRAM));
        QVERIFY(f.Poll());
        QVERIFY(!frame->m_wndStoreBar.IsVisible());
        QVERIFY(!frame->m_bTransferring);
        QVERIFY(Enabled(ID_DOWNLOAD_PROGRAM));
    }

    // An empty program: the drive's program dropped, and at once stored.
    void emptyProgramIsStoredAtOnce() {
        Connect({});
        Download();
        QCOMPARE(Coded(ReceivedAfter(*drive, 0)), (QStringList{"N02005E019F\r", "N0200609E\r"}));
    }

    // A drive with a history of 100 lines takes a program of 100 lines; one
    // line more is refused before anything but the drop went out.
    void programLengthIsTheDrivesHistory() {
        drivesim::DriveIdentity small;
        small.configuration = 0;
        Connect(Lines(101), small);
        ModalScript script;
        script.answerMessageBox(IDOK);
        StartDownload();
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.shown().back().text,
                 QString("Program length is too long. It should not exceed 100 lines"));
        QCOMPARE(script.shown().back().flags, UINT(MB_OK | MB_ICONERROR));
        CheckEndedEarly();
        QVERIFY(f.RunUntil([this] { return Link().m_queue.empty() && Link().m_bLineFree; }, 100));
        QCOMPARE(Coded(ReceivedAfter(*drive, 0)),
                 QStringList{"N02645E013B\r"});  // identity: row 100, the history's last

        Program().pop_back();
        drive->log().clear();
        Download();
        QCOMPARE(StoredLines(), std::size_t{100});
    }

    // Cancel: nothing more of the program goes, the drive drops what it
    // took, and the History window starts again; no store.
    void cancelStopsTheDownload() {
        Connect(Lines(40));
        StartDownload();
        QVERIFY(f.RunUntil([this] { return Coded(ReceivedAfter(*drive, 0)).size() >= 6; }, 200));
        auto* cancel = qobject_cast<QPushButton*>(frame->m_pProgressDlg->GetDlgItem(IDCANCEL));
        QVERIFY(cancel && cancel->isEnabled());
        QTest::mouseClick(cancel, Qt::LeftButton);
        CheckEndedEarly();
        QVERIFY(f.RunUntil([this] { return Link().m_queue.empty() && Link().m_bLineFree; }, 200));
        const QStringList sent = Coded(ReceivedAfter(*drive, 0));
        // The drop again, in immediate mode, after the lines; no store.
        QCOMPARE(sent.back().left(3), QString("N02"));
        QCOMPARE(sent.back().mid(5, 4), QString("5E01"));
        QVERIFY(sent.size() <= 8);
        QCOMPARE(StoredLines(), std::size_t{0});
        QCOMPARE(frame->m_dlgHistory.m_nCurrentRow, 1024);
        QVERIFY(History().GetRowHidden(1));
        QVERIFY(f.Poll());
    }

    // A drive that stops answering in the middle: the resends, then off
    // line; the transfer is over and the program the user's again.
    void silentDriveEndsTheDownload() {
        Connect(Lines(40));
        StartDownload();
        QVERIFY(f.RunUntil([this] { return Coded(ReceivedAfter(*drive, 0)).size() >= 4; }, 200));
        drive->withDrive([](drivesim::Drive& d) { d.faults().silence.always(); });
        f.Advance(20000);
        QVERIFY(QTest::qWaitFor([this] { return !Link().IsTicking(); }, kGuardMs));
        QVERIFY(!frame->m_bOnline);
        CheckEndedEarly();
        QCOMPARE(Program().size(), std::size_t{40});
    }

    // Upload Project: after the parameters, the drive's program entry by
    // entry into the new project's program and the History window.
    void uploadProjectReadsTheProgram() {
        Connect({});
        drive->withDrive([](drivesim::Drive& d) {
            d.model().storeProgramLine(StoredLine(1, CMD_SERVO, 0, "01"));
            d.model().storeProgramLine(StoredLine(2, 1, 0, "FFFFFF9C0000006400000000"));
            d.model().storeProgramLine(StoredLine(3, 99, 0, ""));
            d.model().storeProgramLine(StoredLine(4, CMD_HOME, 0, ""));
        });
        UploadProject();
        QCOMPARE(Program().size(), std::size_t{4});
        QCOMPARE(ProgramGrid().GetTextMatrix(1, 1), QString("MOVE  -100  100  0"));
        QCOMPARE(Program()[2].m_strText, QString("(99) Unknown Command"));
        QCOMPARE(History().GetTextMatrix(1, CHistoryDlg::COL_COMMANDS), QString("SERVO  On"));
        QCOMPARE(History().GetTextMatrix(1, CHistoryDlg::COL_MODE), QString("PROGRAM"));
        QCOMPARE(History().GetTextMatrix(4, CHistoryDlg::COL_PARSE), QString("HOME,"));
        QVERIFY(!History().GetRowHidden(4));
        // Entries 1 to 4 and the end of the program, in read mode.
        QCOMPARE(Coded(ReceivedAfter(*drive, 0)),
                 (QStringList{"N0501FA\r", "N0502F9\r", "N0503F8\r", "N0504F7\r", "N0505F6\r"}));
        QCOMPARE(frame->m_dlgHistory.m_nCurrentRow, 1024);
        QCOMPARE(ProgramGrid().GetBackColor(), OleSysColor(15));  // as the drive has it
        QVERIFY(frame->isEnabled());
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        QVERIFY(f.Poll());
    }

    // A drive that answers every read with its status (here an error
    // report) never sends its program: after a few tries the upload ends
    // with a message instead of asking for ever.
    void uploadGivesUpOnStatusReplies() {
        Connect({});
        drive->withDrive([](drivesim::Drive& d) {
            d.faults().driveError.always();
            d.faults().driveErrorCode = 66;  // busy
            d.faults().driveErrorCommand = CMD_STATUS;
        });
        ModalScript script;
        script.answerMessageBox(IDOK);
        UploadProject();
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.shown().back().text,
                 QString("The drive did not send its program. The upload of the program has ended."));
        QCOMPARE(Program().size(), std::size_t{0});
        CheckEndedEarly();
        const std::size_t asked = Coded(ReceivedAfter(*drive, 0)).size();
        QVERIFY(asked <= 10);
        f.RunUntil([] { return false; }, 300);
        // Only status polls since.
        QCOMPARE(Coded(ReceivedAfter(*drive, 0)).size(), asked);
    }

    // Run Program runs from line 0 in immediate mode; Home needs the
    // Sequential mode and is sent in it.
    void runProgramAndHome() {
        Connect({});
        QVERIFY(Enabled(ID_RUN_PROGRAM));
        frame->OnCommand(ID_RUN_PROGRAM);
        QVERIFY(f.RunUntil([this] { return Link().m_queue.empty() && Link().m_bLineFree; }, 100));
        // No menu item carries Home: it runs as a command of its own.
        frame->SetMode(MODE_IMMEDIATE);
        QVERIFY(!frame->OnCommand(ID_HOME));
        frame->SetMode(MODE_SEQUENTIAL);
        QVERIFY(frame->OnCommand(ID_HOME));
        QVERIFY(f.RunUntil([this] { return Link().m_queue.empty() && Link().m_bLineFree; }, 100));
        QCOMPARE(Coded(ReceivedAfter(*drive, 0)), (QStringList{"N0A014E000000A7\r", "N0B02820071\r"}));
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        CloseInfoBoxes();  // the drive has no program to run
    }

    void cleanupTestCase() { f.Finish(); }
};

KIVO_QTEST_APP_MAIN(ProgramTransferTest)

#include "ProgramTransferTest.moc"
