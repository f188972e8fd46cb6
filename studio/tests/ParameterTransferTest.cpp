// The parameter transfers against the simulated drive, through the menus:
// Download Parameters with protected rows locked and unlocked, Upload
// Project, the re-read after the drive stored values, a single parameter
// read and the digit editor, and what cancel, a refused write, a garbled
// reply and a pulled cable leave behind.

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <set>

#include "framework/clock/Clock.h"
#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "platform/files/Files.h"
#include "studio/Resource.h"
#include "studio/app/InfoDlg.h"
#include "studio/app/MainFrame.h"
#include "studio/app/ProgressDlg.h"
#include "studio/app/ProjectInfoDlg.h"
#include "studio/documents/ParameterValue.h"
#include "studio/documents/ParametersFrame.h"
#include "studio/documents/ParametersView.h"
#include "studio/link/DriveRequests.h"
#include "studio/tests/DriveLinkFixture.h"
#include "studio/tests/StudioTestApp.h"
#include "testing/AppTestMain.h"
#include "testing/TestRoot.h"

namespace fs = std::filesystem;
using framework::ModalScript;
using namespace linktest;

namespace {

using Frames = std::vector<std::string>;

// The register frames of one kind ("W01" writes, "W00" reads) among `frames`.
Frames Only(const Frames& frames, const char* start) {
    Frames only;
    for (const std::string& frame : frames)
        if (frame.rfind(start, 0) == 0) only.push_back(frame);
    return only;
}

// The register a register frame addresses, as a number.
std::uint16_t RegisterOf(const std::string& frame) {
    return static_cast<std::uint16_t>(std::stoul(frame.substr(3, 4), nullptr, 16));
}

std::uint16_t DriveValue(drivesim::DriveServer& drive, std::uint16_t address) {
    return drive.withDrive(
        [address](drivesim::Drive& d) { return d.model().read(address).value_or(0xDEAD); });
}

}  // namespace

class ParameterTransferTest : public QObject {
    Q_OBJECT

private:
    DriveLinkFixture f;
    CMainFrame* frame = nullptr;
    std::unique_ptr<drivesim::DriveServer> drive;

    CTerminalDlg& Link() { return f.Link(); }
    CGridCtrl& Grid() { return *frame->GetParameterGrid(); }
    int Row(const QString& id) {
        for (int row = 1; row < Grid().GetRows(); ++row)
            if (Grid().GetTextMatrix(row, PARAM_COL_ID) == id) return row;
        return -1;
    }
    QString Cell(const QString& id, int col) { return Grid().GetTextMatrix(Row(id), col); }
    void SetValue(const QString& id, const QString& value) {
        Grid().SetTextMatrix(Row(id), PARAM_COL_VALUE, value);
    }
    std::uint16_t Register(const QString& id) {
        return static_cast<std::uint16_t>(ParameterRegister(id).toUInt(nullptr, 16));
    }
    std::set<std::uint16_t> Protected() {
        std::set<std::uint16_t> registers;
        for (int row = 1; row < Grid().GetRows(); ++row)
            if (Grid().GetTextMatrix(row, PARAM_COL_NEED_PASSWORD) == "TRUE")
                registers.insert(Register(Grid().GetTextMatrix(row, PARAM_COL_ID)));
        return registers;
    }
    void CloseInfoBoxes() { studiotest::CloseInfoBoxes(*frame); }
    bool TransferDone() { return !frame->m_pProgressDlg && Link().m_queue.empty() && Link().m_bLineFree; }

    // A new project on line with a fresh drive.
    void Connect() {
        drive = f.StartDrive();
        QVERIFY(drive);
        QVERIFY(f.GoOnline(*drive));
        frame->SetProjectModified(false);
        ModalScript script;
        QVERIFY(f.app.NewProject());
        QVERIFY(script.unexpected().empty());
        drive->log().clear();
    }
    // Download Parameters from the menu, to its end.
    void Download() {
        frame->UpdateCmdUI();
        QVERIFY(frame->GetCommandAction(ID_DOWNLOAD_PARAMETERS)->isEnabled());
        frame->OnCommand(ID_DOWNLOAD_PARAMETERS);
        QVERIFY(frame->m_pProgressDlg);
        QVERIFY(!frame->isEnabled());
        QVERIFY(f.RunUntil([this] { return TransferDone(); }, 2000));
        QVERIFY(frame->isEnabled());
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
    }
    // Every unprotected row's value is in the drive, and the rows are
    // marked as confirmed.
    void CheckWritten(bool bProtectedToo) {
        const std::set<std::uint16_t> locked = Protected();
        for (int row = 1; row < Grid().GetRows(); ++row) {
            const QString id = Grid().GetTextMatrix(row, PARAM_COL_ID);
            const bool written = bProtectedToo || !locked.count(Register(id));
            if (!written) continue;
            const QString data = *RegisterData(Grid().GetTextMatrix(row, PARAM_COL_VALUE),
                                               Grid().GetTextMatrix(row, PARAM_COL_HEX) == "TRUE", false);
            QCOMPARE(DriveValue(*drive, Register(id)), static_cast<std::uint16_t>(data.toUInt(nullptr, 16)));
            QCOMPARE(Grid().GetTextMatrix(row, PARAM_COL_MARKER), QString());
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(f.Start());
        frame = f.frame;
    }

    void cleanup() {
        frame->GoOffline();
        frame->m_bUnlockBeforeDownload = false;
        frame->SetProjectModified(false);
        f.app.CloseProject();
        drive.reset();
    }

    // Locked, the protected rows are skipped; every download ends with the
    // relock and the end of the parameter writes.
    void downloadWhileLocked() {
        Connect();
        SetValue("Pn100", "55");
        SetValue("Pn003", "0x0012");
        SetValue("Pn190", "0x0103");  // protected
        Download();
        const Frames frames = ReceivedAfter(*drive, 0);
        const Frames writes = Only(frames, "W01");
        const std::set<std::uint16_t> locked = Protected();
        QVERIFY(locked.size() > 20);
        for (const std::string& write : writes) QVERIFY2(!locked.count(RegisterOf(write)), write.c_str());
        QCOMPARE(writes.size(), std::size_t(Grid().GetRows() - 1) - locked.size() + 1);
        QCOMPARE(writes.back(), std::string("W0120040001DA\r"));  // the relock
        QCOMPARE(frames.back(), std::string("N060056A4\r"));      // end of the parameter writes
        CheckWritten(false);
        QCOMPARE(DriveValue(*drive, Register("Pn100")), std::uint16_t{55});
        QCOMPARE(DriveValue(*drive, Register("Pn190")), std::uint16_t{0x0002});
        QCOMPARE(Cell("Pn190", PARAM_COL_MARKER), QString("*"));
        QVERIFY(!frame->m_bUnlocked);
    }

    // After the set-up wizard the download unlocks first; the relock's echo
    // ends that, so the next download does not unlock.
    void downloadUnlocksAfterTheWizard() {
        Connect();
        SetValue("Pn190", "0x0103");
        frame->m_bUnlockBeforeDownload = true;
        Download();
        const Frames writes = Only(ReceivedAfter(*drive, 0), "W01");
        QCOMPARE(writes.front(), std::string("W012004******\r"));  // the unlock; the log hides the code
        QCOMPARE(writes.size(), std::size_t(Grid().GetRows() - 1) + 2);
        CheckWritten(true);
        QCOMPARE(DriveValue(*drive, Register("Pn190")), std::uint16_t{0x0103});
        QVERIFY(!frame->m_bUnlocked);
        QVERIFY(!frame->m_bUnlockBeforeDownload);

        drive->log().clear();
        Download();
        QCOMPARE(Only(ReceivedAfter(*drive, 0), "W01").front().substr(0, 7), std::string("W010000"));
    }

    // A signed parameter goes to the drive as its 16-bit two's complement
    // and comes back with its sign.
    void signedValuesRoundTrip() {
        Connect();
        const int row = Row("Pn10A");
        Grid().SetTextMatrix(row, PARAM_COL_MIN, "-6400");
        SetValue("Pn10A", "-5");
        Download();
        QCOMPARE(DriveValue(*drive, 0x010A), std::uint16_t{0xFFFB});
        SetValue("Pn10A", "0");
        frame->StartParameterUpload();
        QVERIFY(f.RunUntil([this] { return TransferDone(); }, 2000));
        QCOMPARE(Cell("Pn10A", PARAM_COL_VALUE), QString("-5"));
        QCOMPARE(Cell("Pn003", PARAM_COL_VALUE), QString("0x0002"));
        QCOMPARE(Cell("Pn10A", PARAM_COL_MARKER), QString());
    }

    // A row that cannot be sent stops the download: the rows before it are
    // written, the rest are not, and the download still ends as usual.
    void invalidRowStopsTheDownload() {
        Connect();
        SetValue("Pn100", "0x");
        ModalScript script;
        script.answerMessageBox(IDOK);
        Download();
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.shown().back().text, QString("Parameter is not valid"));
        const Frames writes = Only(ReceivedAfter(*drive, 0), "W01");
        QCOMPARE(writes.back(), std::string("W0120040001DA\r"));
        // The last row written before Pn100 is Pn205; the protected rows
        // between were skipped, and nothing after Pn100 went out.
        QCOMPARE(RegisterOf(writes[writes.size() - 2]), std::uint16_t{0x0205});
        for (const std::string& write : writes)
            QVERIFY(RegisterOf(write) != 0x0100 && RegisterOf(write) != 0x0101);
    }

    // Cancel: the reply in flight marks its row, nothing more is written;
    // the user can press it although the main frame takes no input.
    void cancelStopsTheDownload() {
        Connect();
        frame->OnCommand(ID_DOWNLOAD_PARAMETERS);
        QVERIFY(f.RunUntil([this] { return Only(ReceivedAfter(*drive, 0), "W01").size() >= 5; }, 100));
        auto* cancel = qobject_cast<QPushButton*>(frame->m_pProgressDlg->GetDlgItem(IDCANCEL));
        QVERIFY(cancel && cancel->isEnabled());
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(!frame->m_pProgressDlg);
        QVERIFY(frame->isEnabled());
        const std::size_t sent = Only(ReceivedAfter(*drive, 0), "W01").size();
        f.Advance(500);
        QVERIFY(f.RunUntil([this] { return Link().m_queue.empty() && Link().m_bLineFree; }, 100));
        QCOMPARE(Only(ReceivedAfter(*drive, 0), "W01").size(), sent);
        // Status polls go on.
        QVERIFY(f.Poll());
    }

    // A write the drive refuses marks its row; the download goes on.
    void refusedWriteMarksItsRow() {
        Connect();
        drive->withDrive([](drivesim::Drive& d) {
            d.faults().refusal.always();
            d.faults().refusalRegister = 0x0100;
        });
        Download();
        QCOMPARE(Cell("Pn100", PARAM_COL_MARKER), QString("*"));
        QCOMPARE(Cell("Pn101", PARAM_COL_MARKER), QString());
        CloseInfoBoxes();
    }

    // A reply with a bad checksum counts as none: the frame goes again and
    // the download ends with every row written.
    void garbledReplyIsSentAgain() {
        Connect();
        SetValue("Pn101", "2100");
        drive->withDrive([](drivesim::Drive& d) { d.faults().badChecksum.once(); });
        Download();
        CheckWritten(false);
        const Frames writes = Only(ReceivedAfter(*drive, 0), "W01");
        QCOMPARE(writes[0], writes[1]);
    }

    // The cable pulled in the middle: off line with a message, the transfer
    // over; the project, its file and its grid stay as they were.
    void pulledCableLeavesTheProject() {
        Connect();
        SetValue("Pn100", "66");
        const fs::path file = kivo::testing::testRoot() / "pulled.KDR";
        {
            ModalScript save;
            save.answerFileDialog(QString::fromStdString(file.string()));
            frame->OnCommand(ID_PROJECT_SAVE_AS);
        }
        const auto before = platform::files::readFile(file);
        QVERIFY(before);
        frame->SetProjectModified(true);
        QStringList values;
        for (int row = 1; row < Grid().GetRows(); ++row) values << Grid().GetTextMatrix(row, PARAM_COL_VALUE);

        frame->OnCommand(ID_DOWNLOAD_PARAMETERS);
        QVERIFY(f.RunUntil([this] { return Only(ReceivedAfter(*drive, 0), "W01").size() >= 10; }, 100));
        ModalScript lost;
        lost.answerMessageBox(IDOK);
        drive.reset();
        QVERIFY(QTest::qWaitFor([this] { return !Link().IsTicking(); }, kGuardMs));
        QVERIFY(lost.unexpected().empty());
        QVERIFY(lost.shown().back().text.startsWith("The connection to the drive on "));
        QVERIFY(!frame->m_pProgressDlg);
        QVERIFY(frame->isEnabled());
        QVERIFY(!frame->m_bOnline);
        QStringList after;
        for (int row = 1; row < Grid().GetRows(); ++row) after << Grid().GetTextMatrix(row, PARAM_COL_VALUE);
        QCOMPARE(after, values);
        QCOMPARE(Cell("Pn000", PARAM_COL_MARKER), QString("*"));  // off line nothing counts as downloaded
        QVERIFY(frame->IsProjectModified());
        QCOMPARE(platform::files::readFile(file), before);
        fs::remove(file);
    }

    // Upload Project: a new project with every value the drive holds.
    void uploadProjectReadsTheDrive() {
        Connect();
        drive->withDrive([](drivesim::Drive& d) {
            d.model().write(0x0100, 123);
            d.model().write(0x0003, 0x0031);
        });
        frame->m_pProjectInfo->m_strProjectName = "Old";
        frame->OnCommand(ID_UPLOAD_PROJECT);
        QVERIFY(frame->m_pProgressDlg);
        QVERIFY(f.RunUntil([this] { return frame->m_bParamUploadDone || !frame->m_pProgressDlg; }, 2000));
        // The status timer's next tick reads the drive's program, which ends it.
        QVERIFY(f.RunUntil([this] { return TransferDone(); }, 300));
        QCOMPARE(frame->m_pProjectInfo->m_strProjectName, QString());
        QCOMPARE(Cell("Pn100", PARAM_COL_VALUE), QString("123"));
        QCOMPARE(Cell("Pn003", PARAM_COL_VALUE), QString("0x0031"));
        const Frames reads = Only(ReceivedAfter(*drive, 0), "W00");
        QCOMPARE(reads.size(), std::size_t(Grid().GetRows() - 1));
        for (int row = 1; row < Grid().GetRows(); ++row)
            QCOMPARE(Grid().GetTextMatrix(row, PARAM_COL_MARKER), QString());
        QVERIFY(frame->isEnabled());
        QCOMPARE(frame->m_nPendingControlMode, 13);
    }

    // The drive reports that it stored values of its own (store status B4):
    // the grid reads every parameter again, under a progress window that
    // leaves the main frame usable.
    void storedValuesAreReadAgain() {
        Connect();
        drive->withDrive([](drivesim::Drive& d) { d.model().write(0x0100, 99); });
        Link().m_strReply = "N0100B4000000\r";
        Link().CheckReply();
        Link().m_strReply.clear();
        QVERIFY(frame->m_pProgressDlg);
        QVERIFY(frame->isEnabled());
        QVERIFY(f.RunUntil([this] { return TransferDone(); }, 2000));
        QCOMPARE(Cell("Pn100", PARAM_COL_VALUE), QString("99"));
        QCOMPARE(Only(ReceivedAfter(*drive, 0), "W00").size(), std::size_t(Grid().GetRows() - 1));
    }

    // A right click reads one parameter into the digit editor; a step is
    // written at the next tick and its echo reaches the grid.
    void singleParameterAndDigitEditor() {
        Connect();
        frame->m_pParametersFrame->ActivateFrame(SW_SHOWMAXIMIZED);
        const int row = Row("Pn100");
        Grid().ShowCell(row, PARAM_COL_VALUE);
        const QRect cell = Grid().GetCellRect(row, PARAM_COL_VALUE);
        QWidget* pane = Grid().childAt(cell.center());
        QVERIFY(pane);
        QTest::mouseClick(pane, Qt::RightButton, Qt::NoModifier, pane->mapFrom(&Grid(), cell.center()));
        CParamDigitDlg& digits = frame->GetParametersView()->m_dlgDigit;
        QVERIFY(digits.isVisible());
        QVERIFY(f.RunUntil([&] { return digits.GetDigits() == "00040"; }, 100));
        QCOMPARE(digits.windowTitle(), QString("Pn100"));
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));

        // Two steps within one tick: only the second is written.
        digits.OnSpin(4, +1);
        digits.OnSpin(3, +1);
        f.Advance(100);
        QVERIFY(f.RunUntil([&] { return digits.GetDigits() == "00050"; }, 100));
        QCOMPARE(DriveValue(*drive, 0x0100), std::uint16_t{50});
        QCOMPARE(Cell("Pn100", PARAM_COL_VALUE), QString("50"));
        QCOMPARE(Only(ReceivedAfter(*drive, 0), "W01"), Frames{"W0101000032CC\r"});
        QVERIFY(frame->IsProjectModified());
        // Beyond the limits (1 to 2000): a beep and nothing written.
        QVERIFY(!digits.StepDecimal(0, +1));
        // A refused read marks the editor's caption.
        drive->withDrive([](drivesim::Drive& d) { d.faults().refusal.once(); });
        QTest::mouseClick(pane, Qt::RightButton, Qt::NoModifier, pane->mapFrom(&Grid(), cell.center()));
        QVERIFY(f.RunUntil([&] { return digits.windowTitle().endsWith("-ERROR"); }, 100));
        CloseInfoBoxes();
        // Off line the editor goes and every row counts as not downloaded.
        frame->GoOffline();
        QVERIFY(!digits.isVisible());
        QCOMPARE(Cell("Pn100", PARAM_COL_MARKER), QString("*"));
    }

    void cleanupTestCase() { f.Finish(); }
};

KIVO_QTEST_APP_MAIN(ParameterTransferTest)

#include "ParameterTransferTest.moc"
