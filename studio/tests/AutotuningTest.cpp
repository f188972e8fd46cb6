// Autotuning through the menu against the simulated drive, with every
// register the chains read and write checked on the drive's side: fast
// tuning (the drive values, the gains, the writes on OK with a refused echo
// marked), fine tuning with automatic selection through the drive's phases
// to OK and the parameters read again, STOP, F9, CONTINUE and a vibration,
// Cancel waiting for the drive, Cancel, STOP or F9 before the movement
// starts, fine tuning with user parameters, fast
// tuning after "With User Parameters" was chosen, drive values that give
// no gains, and a store error after OK.

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/documents/ParameterValue.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/LabelCtrl.h"
#include "studio/support/PictureEx.h"
#include "studio/tests/DriveLinkFixture.h"
#include "studio/tests/StudioTestApp.h"
#include "studio/tuning/AutotuningDlg.h"
#include "studio/tuning/AutotuningSetupDlg.h"
#include "studio/tuning/TuningResource.h"
#include "testing/AppTestMain.h"

using framework::ModalScript;
using namespace linktest;

namespace {

// The results in the order they are written.
const QStringList kResultRegisters = {"01BB", "01BC", "01BD", "01A2", "01A4", "01A5", "01AE", "0408",
                                      "0409", "040A", "01A7", "01BF", "01C0", "01C1", "02D4", "01AC",
                                      "01A0", "01A9", "01AA", "01AB", "01AD", "01AF", "01B5", "0216",
                                      "02C8", "02C9", "02CA", "02CB", "0103"};
const QStringList kDriveValues = {"0190", "8516", "0F07", "0F0C", "0F15"};

void Click(CDialog& dialog, int nID) {
    static_cast<QAbstractButton*>(dialog.GetDlgItem(nID))->click();
}

bool Enabled(CDialog& dialog, int nID) {
    return dialog.GetDlgItem(nID)->isEnabled();
}

}  // namespace

class AutotuningTest : public QObject {
    Q_OBJECT

private:
    DriveLinkFixture f;
    CMainFrame* frame = nullptr;
    std::unique_ptr<drivesim::DriveServer> drive;

    CTerminalDlg& Link() { return f.Link(); }
    template <typename F>
    auto Drive(F&& f_) {
        return drive->withDrive([&](drivesim::Drive& d) { return f_(d.model()); });
    }
    int Count(const char* argument) {
        return Drive([argument](drivesim::DriveModel& m) { return m.autotuner().Count(argument); });
    }
    std::uint16_t Register(std::uint16_t address) {
        return Drive([address](drivesim::DriveModel& m) { return m.read(address).value_or(0); });
    }
    // The registers of the register frames the drive received, by operation.
    QStringList Registers(char op) {
        QStringList registers;
        for (const std::string& sent : ReceivedAfter(*drive, 0))
            if (sent.size() > 7 && sent[0] == 'W' && sent[2] == op)
                registers << QString::fromStdString(sent.substr(3, 4));
        return registers;
    }
    // Coded requests the drive received in `mode` with op-code `op` (two
    // hexadecimal digits) whose data begin with `data`.
    int CodedRequests(char mode, const std::string& op, const std::string& data = {}) {
        int count = 0;
        for (const std::string& sent : ReceivedAfter(*drive, 0))
            if (sent.size() > 7 && sent[0] == 'N' && sent[2] == mode && sent.substr(5, 2) == op &&
                sent.compare(7, data.size(), data) == 0)
                ++count;
        return count;
    }
    CGridCtrl& Grid() { return *frame->GetParameterGrid(); }
    QString GridCell(const QString& id, int col) {
        for (int row = 1; row < Grid().GetRows(); ++row)
            if (Grid().GetTextMatrix(row, PARAM_COL_ID) == id) return Grid().GetTextMatrix(row, col);
        return "no row";
    }
    QString Label(CAutotuningDlg& tuning) { return tuning.m_pLabel->GetLabelText(); }
    // What shows a run as going on: PAUSE or STOP to press, a parameter in
    // progress, the animation; empty when nothing does.
    QString GoingOn(CAutotuningDlg& tuning) {
        QStringList going;
        if (Enabled(tuning, IDC_AUTOTUNE_PAUSE)) going << "PAUSE";
        if (Enabled(tuning, IDC_AUTOTUNE_STOP)) going << "STOP";
        for (int row = 1; row <= CAutotuningDlg::kParameterRows; ++row)
            if (tuning.m_grid->GetTextMatrix(row, 3) == "In Progress")
                going << tuning.m_grid->GetTextMatrix(row, 0) + " in progress";
        if (tuning.IsAnimating()) going << "animation";
        return going.join(", ");
    }

    // A new project on line with a fresh drive whose values give the gains
    // of the worked example: an inertia ratio of 100 %, 0F07 and 0F0C of
    // 100, and the encoder flag set.
    void Connect() {
        drive = f.StartDrive();
        QVERIFY(drive);
        QVERIFY(f.GoOnline(*drive));
        frame->SetProjectModified(false);
        ModalScript script;
        QVERIFY(f.app.NewProject());
        QVERIFY(script.unexpected().empty());
        GiveWorkedExampleValues(*drive);
        drive->log().clear();
    }
    // Runs the set-up: its choices made by `choose`, then Start.
    void RunSetup(ModalScript& script, std::function<void(CAutotuningSetupDlg&)> choose) {
        script.runDialog(IDD_AUTOTUNING_SETUP, [this, choose](CDialog& dialog) {
            auto& setup = static_cast<CAutotuningSetupDlg&>(dialog);
            QCOMPARE(frame->m_pAutotuneSetupDlg, &setup);
            QVERIFY(!Enabled(setup, IDOK));
            QVERIFY(f.RunUntil([&] { return Enabled(setup, IDOK); }));
            QCOMPARE(frame->m_nInertiaRatio, short{100});
            // Fast tuning is chosen, and the parameter choice is not open then.
            QVERIFY(!Enabled(setup, IDC_SETUP_USER_PARAMS));
            choose(setup);
            setup.OnOK();
        });
    }
    void StartFromMenu() {
        frame->UpdateCmdUI();
        QVERIFY(frame->GetCommandAction(ID_AUTOTUNING)->isEnabled());
        frame->OnCommand(ID_AUTOTUNING);
        QVERIFY(!frame->m_pAutotuneDlg);
        QVERIFY(!frame->m_pAutotuneSetupDlg);
    }
    // Fine tuning with automatic selection, or with the user's parameters,
    // up to the start of the movement.
    void StartFine(ModalScript& script, bool userParameters = false) {
        RunSetup(script, [userParameters](CAutotuningSetupDlg& setup) {
            Click(setup, IDC_SETUP_FINE);
            if (userParameters) Click(setup, IDC_SETUP_USER_PARAMS);
        });
        script.answerMessageBox(IDYES);
    }
    // The animation is seen whole inside the window.
    void CheckPictureShown(CAutotuningDlg& tuning) {
        const QRect picture = tuning.m_pPicture->geometry();
        QVERIFY(tuning.m_pPicture->isVisible());
        QCOMPARE(picture.size(), tuning.m_pPicture->GetSize());
        QVERIFY2(tuning.rect().contains(picture),
                 qPrintable(QString("picture %1,%2 %3x%4 in a window of %5x%6")
                                .arg(picture.x())
                                .arg(picture.y())
                                .arg(picture.width())
                                .arg(picture.height())
                                .arg(tuning.width())
                                .arg(tuning.height())));
    }
    bool Settle() {
        return f.RunUntil([this] { return Link().m_queue.empty() && Link().m_bLineFree; }, 500);
    }

private slots:
    void initTestCase() {
        QVERIFY(f.Start());
        frame = f.frame;
    }

    void cleanup() {
        studiotest::CloseInfoBoxes(*frame);
        QVERIFY(Settle());
        frame->GoOffline();
        frame->SetProjectModified(false);
        f.app.CloseProject();
        drive.reset();
    }
    void cleanupTestCase() { f.Finish(); }

    // Fast: the five drive values, the gains shown; OK writes the 29
    // results and each acknowledged value reaches the parameter grid; a
    // refused write marks its row.
    void fastTuning() {
        Connect();
        ModalScript script;
        RunSetup(script, [](CAutotuningSetupDlg&) {});
        script.runDialog(IDD_AUTOTUNING, [this](CDialog& dialog) {
            auto& tuning = static_cast<CAutotuningDlg&>(dialog);
            QCOMPARE(frame->m_pAutotuneDlg, &tuning);
            QVERIFY(tuning.GetDlgItem(IDC_AUTOTUNE_PAUSE)->isHidden());
            QVERIFY(tuning.GetDlgItem(IDC_AUTOTUNE_STOP)->isHidden());
            CheckPictureShown(tuning);
            QVERIFY(f.RunUntil([&] { return Enabled(tuning, IDOK); }));
            QCOMPARE(Registers('0'), QStringList{"0103"} + kDriveValues);
            QCOMPARE(Label(tuning), QString("Autotuning process ended. Click OK to download parameters"));
            QCOMPARE(tuning.m_grid->GetTextMatrix(1, 0), QString("Pn1A4"));
            QCOMPARE(tuning.m_grid->GetTextMatrix(1, 2), QString("91"));
            QCOMPARE(tuning.m_grid->GetTextMatrix(1, 3), QString("Tuned"));
            QVERIFY(!tuning.m_grid->GetTextMatrix(1, 4).isEmpty());  // the catalog's description
            QCOMPARE(tuning.m_results.size(), std::size_t(29));
            QCOMPARE(tuning.m_results.back(), (std::pair<QString, QString>("0103", "0064")));
            drive->withDrive([](drivesim::Drive& d) {
                d.faults().refusal.once();
                d.faults().refusalRegister = 0x01BB;
            });
            drive->log().clear();
            tuning.OnOK();
            QVERIFY(f.RunUntil([this] { return !frame->m_pAutotuneDlg; }, 3000));
        });
        StartFromMenu();
        QVERIFY(script.unexpected().empty());
        QCOMPARE(Registers('1'), kResultRegisters);
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        QCOMPARE(Register(0x01A4), std::uint16_t{91});
        QCOMPARE(Register(0x01BD), std::uint16_t{2000});
        QCOMPARE(Register(0x0103), std::uint16_t{100});
        QCOMPARE(GridCell("Pn1A4", PARAM_COL_VALUE), QString("91"));
        QCOMPARE(GridCell("Pn1A4", PARAM_COL_MARKER), QString());
        QCOMPARE(GridCell("Pn1BB", PARAM_COL_MARKER), QString("*"));
    }

    // Fine with automatic selection: the gains are written as starting
    // values, the movement starts, and each status word's phase shows; OK
    // keeps the values and the parameters are read again.
    void fineTuningToOk() {
        Connect();
        ModalScript script;
        StartFine(script);
        script.runDialog(IDD_AUTOTUNING, [this](CDialog& dialog) {
            auto& tuning = static_cast<CAutotuningDlg&>(dialog);
            QVERIFY(!tuning.GetDlgItem(IDC_AUTOTUNE_PAUSE)->isHidden());
            QCOMPARE(tuning.m_grid->GetTextMatrix(6, 3), QString("In Progress"));
            QVERIFY(f.RunUntil([this] { return Count("01") == 1; }, 3000));
            QCOMPARE(Registers('1'), kResultRegisters);
            QCOMPARE(Register(0x01A0), std::uint16_t{50});  // fine tuning starts lower
            QVERIFY(f.RunUntil([&] { return Label(tuning) == "Autotuning in progress"; }, 300));
            QVERIFY(Enabled(tuning, IDC_AUTOTUNE_STOP));
            QVERIFY(!Enabled(tuning, IDC_AUTOTUNE_CONTINUE));
            QVERIFY(!Enabled(tuning, IDOK));
            QVERIFY(tuning.IsAnimating());
            CheckPictureShown(tuning);
            // Phase 11: the drive says which parameter it tunes.
            QVERIFY(f.RunUntil([&] { return tuning.m_grid->GetTextMatrix(1, 3) == "Tuned"; }, 500));
            QCOMPARE(tuning.m_grid->GetTextMatrix(1, 2), QString::number(Register(0x01A4)));
            QVERIFY(f.RunUntil([&] { return Enabled(tuning, IDOK); }, 500));
            QCOMPARE(Label(tuning),
                     QString("Autotuning process ended successfully. Click OK to save values"));
            QCOMPARE(tuning.m_grid->GetTextMatrix(6, 3), QString("Tuned"));
            QVERIFY(!tuning.IsAnimating());
            QVERIFY(!Enabled(tuning, IDC_AUTOTUNE_PAUSE));
            QVERIFY(Enabled(tuning, IDC_AUTOTUNE_ONE_MOVEMENT));
            tuning.OnOK();
        });
        StartFromMenu();
        QVERIFY(script.unexpected().empty());
        QCOMPARE(Count("06"), 0);  // queued, not sent yet
        QVERIFY(f.RunUntil([this] { return Count("06") == 1; }));
        // The drive reports the values stored: they are read into the grid.
        QVERIFY(f.RunUntil([this] { return frame->m_nRequest == REQ_PARAM_TRANSFER; }, 300));
        QVERIFY(f.RunUntil([this] { return !frame->m_pProgressDlg && frame->m_nRequest == REQ_IDLE; }, 5000));
    }

    // STOP and F9 ask the drive to stop ("05"), never with the motion stop
    // command; CONTINUE goes on; Cancel keeps the window open until the
    // drive no longer says it is busy.
    void stopContinueAndCancel() {
        Connect();
        ModalScript script;
        StartFine(script);
        script.runDialog(IDD_AUTOTUNING, [this](CDialog& dialog) {
            auto& tuning = static_cast<CAutotuningDlg&>(dialog);
            QVERIFY(f.RunUntil([&] { return Label(tuning) == "Autotuning in progress"; }, 3000));
            Click(tuning, IDC_AUTOTUNE_STOP);
            QVERIFY(tuning.m_bStop);
            QVERIFY(f.RunUntil([&] { return Label(tuning) == "Autotuning process has been stopped"; }, 300));
            QCOMPARE(Count("05"), 1);
            QVERIFY(Enabled(tuning, IDC_AUTOTUNE_CONTINUE));
            QVERIFY(Enabled(tuning, IDOK));
            QVERIFY(!tuning.m_bStop);
            Click(tuning, IDC_AUTOTUNE_CONTINUE);
            QVERIFY(!Enabled(tuning, IDC_AUTOTUNE_CONTINUE));
            QVERIFY(f.RunUntil([&] { return Label(tuning) == "Autotuning in progress"; }, 300));
            QCOMPARE(Count("04"), 1);
            const int stops = CodedRequests('2', "54");
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : &tuning, Qt::Key_F9);
            QVERIFY(f.RunUntil([this] { return Count("05") == 2; }, 100));
            QCOMPARE(CodedRequests('2', "54"), stops);

            tuning.OnCancel();
            QVERIFY(tuning.m_bCancel);
            QVERIFY(
                f.RunUntil([this] { return Count("08") == 1 && CodedRequests('6', "48", "17") == 1; }, 200));
            QVERIFY(f.RunUntil([this] { return Link().m_bLineFree; }));
            QVERIFY(frame->m_pAutotuneDlg);  // the drive said -2
            QVERIFY(f.RunUntil([this] { return !frame->m_pAutotuneDlg; }, 300));
            QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        });
        StartFromMenu();
        QVERIFY(script.unexpected().empty());
    }

    // A run given up looks stopped from the Cancel on and offers nothing to
    // save, whenever the drive ends it: Escape while the drive tunes, Cancel
    // after a STOP or after the drive's end of the run (each had offered
    // OK), Cancel to a drive silent at first. The window waits for the
    // drive's end of the cancel as ever, and the drive never hears "06".
    void aCancelledRunLooksStoppedAndNeverOffersToSave() {
        const struct {
            const char* how;
            std::function<void(CAutotuningDlg&)> cancel;
        } runs[] = {
            {"escape while tuning", [](CAutotuningDlg& tuning) { QTest::keyClick(&tuning, Qt::Key_Escape); }},
            {"cancel after stop",
             [this](CAutotuningDlg& tuning) {
                 Click(tuning, IDC_AUTOTUNE_STOP);
                 QVERIFY(f.RunUntil([&] { return Enabled(tuning, IDOK); }, 300));
                 Click(tuning, IDCANCEL);
             }},
            {"cancel after the drive ended the run",
             [this](CAutotuningDlg& tuning) {
                 QVERIFY(f.RunUntil([&] { return Enabled(tuning, IDOK); }, 3000));
                 Click(tuning, IDCANCEL);
             }},
            {"cancel to a silent drive",
             [this](CAutotuningDlg& tuning) {
                 drive->withDrive([](drivesim::Drive& d) { d.faults().silence.once(); });
                 Click(tuning, IDCANCEL);
             }},
        };
        for (const auto& run : runs) {
            Connect();
            Drive([](drivesim::DriveModel& m) {
                m.autotuner().cancelBusyQueries = 3;
                return 0;
            });
            ModalScript script;
            StartFine(script);
            script.runDialog(IDD_AUTOTUNING, [this, &run](CDialog& dialog) {
                auto& tuning = static_cast<CAutotuningDlg&>(dialog);
                QVERIFY(f.RunUntil([&] { return Label(tuning) == "Autotuning in progress"; }, 3000));
                run.cancel(tuning);
                bool offered = false;
                QString goingOn;
                QVERIFY2(f.RunUntil(
                             [&] {
                                 offered = offered || Enabled(tuning, IDOK) ||
                                           Label(tuning).contains("successfully");
                                 if (goingOn.isEmpty()) goingOn = GoingOn(tuning);
                                 return !frame->m_pAutotuneDlg;
                             },
                             8000),
                         run.how);
                QVERIFY2(!offered, run.how);
                QVERIFY2(goingOn.isEmpty(), qPrintable(QString(run.how) + ": " + goingOn));
            });
            StartFromMenu();
            QVERIFY(script.unexpected().empty());
            QVERIFY2(Count("08") >= 1, run.how);
            QCOMPARE(Count("06"), 0);
            cleanup();
        }
    }

    // With user parameters: the inertia ratio entered is written first, the
    // tuning grid's parameters are read row by row, then the movement starts.
    void fineTuningWithUserParameters() {
        Connect();
        ModalScript script;
        RunSetup(script, [](CAutotuningSetupDlg& setup) {
            Click(setup, IDC_SETUP_FINE);
            Click(setup, IDC_SETUP_USER_PARAMS);
            static_cast<QLineEdit*>(setup.GetDlgItem(IDC_SETUP_INERTIA))->setText("150");
        });
        script.answerMessageBox(IDYES);
        script.runDialog(IDD_AUTOTUNING, [this](CDialog& dialog) {
            auto& tuning = static_cast<CAutotuningDlg&>(dialog);
            QVERIFY(f.RunUntil([this] { return Count("01") == 1; }, 3000));
            QCOMPARE(Registers('1'), QStringList{"0103"});
            QCOMPARE(Register(0x0103), std::uint16_t{150});
            QCOMPARE(Registers('0'),
                     (QStringList{"0103", "01A4", "01A5", "01A9", "01AA", "01AB", "01AC", "01BB", "01BD"}));
            QCOMPARE(tuning.m_grid->GetTextMatrix(7, 2), QString::number(Register(0x01BB)));
            QVERIFY(!GoingOn(tuning).isEmpty());
            frame->GoOffline();
            // Off line the timer says so, the run looks stopped, and Cancel
            // closes at once.
            QVERIFY(f.RunUntil([&] { return Label(tuning) == "Communication error"; }, 200));
            QCOMPARE(GoingOn(tuning), QString());
            tuning.OnCancel();
        });
        StartFromMenu();
        QVERIFY(script.unexpected().empty());
        QCOMPARE(Count("08"), 0);
    }

    // Cancel as soon as the fine tuning's window is up, with its first read
    // on the line: the run reads and writes nothing more and its movement
    // never starts; the drive hears the cancel and the window waits for it
    // as ever. With the drive's values (the gains would be written next) and
    // with the user's parameters (read row by row).
    void cancelBeforeTheMovementStartsNothing() {
        const struct {
            bool userParameters;
            QStringList read;
            QStringList written;
        } runs[] = {{false, {"0103", "0190"}, {}}, {true, {"0103", "01A4"}, {"0103"}}};
        for (const auto& run : runs) {
            Connect();
            ModalScript script;
            StartFine(script, run.userParameters);
            script.runDialog(IDD_AUTOTUNING, [this](CDialog& dialog) {
                static_cast<CAutotuningDlg&>(dialog).OnCancel();
                QVERIFY(f.RunUntil([this] { return !frame->m_pAutotuneDlg; }, 3000));
            });
            StartFromMenu();
            QVERIFY(script.unexpected().empty());
            QCOMPARE(Count("08"), 1);
            QCOMPARE(Count("01"), 0);
            QCOMPARE(Registers('0'), run.read);
            QCOMPARE(Registers('1'), run.written);
            cleanup();
        }
    }

    // F9 or STOP once the preparation's last frame is on the line, before
    // the movement starts: after the last write of the drive values' gains,
    // and after the last read of the user's parameters. The drive hears the
    // stop and no start; the window shows the run stopped, and CONTINUE
    // starts it, followed through its phases to their end.
    void aStopBeforeTheMovementStartsNothing() {
        const struct {
            const char* how;
            bool userParameters;
            bool f9;
        } runs[] = {{"F9 after the writes", false, true},
                    {"STOP after the writes", false, false},
                    {"F9 after the reads", true, true},
                    {"STOP after the reads", true, false}};
        for (const auto& run : runs) {
            Connect();
            ModalScript script;
            StartFine(script, run.userParameters);
            script.runDialog(IDD_AUTOTUNING, [this, &run](CDialog& dialog) {
                auto& tuning = static_cast<CAutotuningDlg&>(dialog);
                // The inertia ratio is the gains' last write; Pn1BD the grid's last read.
                const QString last = run.userParameters ? "W0001BD" : "W010103";
                bool stopped = false;
                const auto stop = connect(&Link(), &CTerminalDlg::FrameSent, &tuning, [&] {
                    if (stopped || !Link().m_strFrame.startsWith(last)) return;
                    stopped = true;
                    if (run.f9) {
                        QWidget* focus = QApplication::focusWidget();
                        QTest::keyClick(focus ? focus : &tuning, Qt::Key_F9);
                    } else {
                        QMetaObject::invokeMethod(
                            &tuning, [&] { Click(tuning, IDC_AUTOTUNE_STOP); }, Qt::QueuedConnection);
                    }
                });
                QVERIFY2(f.RunUntil([&] { return Count("05") == 1; }, 3000), run.how);
                disconnect(stop);
                QVERIFY2(Settle(), run.how);
                QCOMPARE(Count("01"), 0);
                QCOMPARE(Label(tuning), QString("Autotuning process has been stopped"));
                QVERIFY(!tuning.IsAnimating());
                QVERIFY(Enabled(tuning, IDC_AUTOTUNE_CONTINUE));
                Click(tuning, IDC_AUTOTUNE_CONTINUE);
                QVERIFY2(f.RunUntil([&] { return Label(tuning) == "Autotuning in progress"; }, 300), run.how);
                QVERIFY2(f.RunUntil(
                             [&] {
                                 return Label(tuning) ==
                                        "Autotuning process ended successfully. Click OK to save values";
                             },
                             3000),
                         run.how);
                QCOMPARE(Count("04"), 1);
                tuning.OnCancel();
                QVERIFY(f.RunUntil([this] { return !frame->m_pAutotuneDlg; }, 3000));
            });
            StartFromMenu();
            QVERIFY(script.unexpected().empty());
            QCOMPARE(Count("01"), 0);
            cleanup();
        }
    }

    // Fast tuning after With User Parameters was chosen (and stays chosen in
    // the closed group) still computes from the drive values.
    void fastTuningAfterUserParameters() {
        Connect();
        ModalScript script;
        RunSetup(script, [](CAutotuningSetupDlg& setup) {
            Click(setup, IDC_SETUP_FINE);
            Click(setup, IDC_SETUP_USER_PARAMS);
            Click(setup, IDC_SETUP_FAST);
            QVERIFY(!Enabled(setup, IDC_SETUP_USER_PARAMS));
        });
        script.runDialog(IDD_AUTOTUNING, [this](CDialog& dialog) {
            QVERIFY(frame->m_bAutotuneUserParams);
            QVERIFY(f.RunUntil([&] { return Enabled(dialog, IDOK); }, 1000));
            QCOMPARE(Registers('0'), QStringList{"0103"} + kDriveValues);
            dialog.OnCancel();
        });
        StartFromMenu();
        QVERIFY(script.unexpected().empty());
        QVERIFY(Registers('1').isEmpty());
    }

    // A rated value of 0 gives no gain: a message, OK stays disabled, and
    // nothing is written.
    void valuesWithoutGains() {
        Connect();
        Drive([](drivesim::DriveModel& m) {
            m.registers().set(0x0F07, 0);
            return 0;
        });
        ModalScript script;
        RunSetup(script, [](CAutotuningSetupDlg&) {});
        script.runDialog(IDD_AUTOTUNING, [this, &script](CDialog& dialog) {
            QVERIFY(f.RunUntil([&] { return script.shown().size() == 3; }, 1000));
            QVERIFY(!Enabled(dialog, IDOK));
            QVERIFY(static_cast<CAutotuningDlg&>(dialog).m_results.empty());
            dialog.OnCancel();
        });
        script.answerMessageBox(IDOK);
        StartFromMenu();
        QVERIFY(script.unexpected().empty());
        QVERIFY(script.shown().back().text.contains("give no gains"));
        QVERIFY(Registers('1').isEmpty());
    }

    // A vibration stops the tuning until CONTINUE; a store error after OK
    // is reported.
    void vibrationAndStoreError() {
        Connect();
        Drive([](drivesim::DriveModel& m) {
            m.autotuner().vibration = true;
            m.autotuner().storeFails = true;
            return 0;
        });
        ModalScript script;
        StartFine(script);
        script.runDialog(IDD_AUTOTUNING, [this](CDialog& dialog) {
            auto& tuning = static_cast<CAutotuningDlg&>(dialog);
            QVERIFY(f.RunUntil([&] { return Label(tuning).startsWith("Vibrations detected."); }, 3000));
            QVERIFY(Enabled(tuning, IDC_AUTOTUNE_CONTINUE));
            QVERIFY(!Enabled(tuning, IDC_AUTOTUNE_PAUSE));
            QVERIFY(!tuning.IsAnimating());
            Click(tuning, IDC_AUTOTUNE_CONTINUE);
            QVERIFY(f.RunUntil([&] { return Enabled(tuning, IDOK); }, 1000));
            tuning.OnOK();
        });
        script.answerMessageBox(IDOK);
        StartFromMenu();
        QVERIFY(f.RunUntil([&script] { return script.shown().size() == 4; }, 500));
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.shown().back().text, QString("The drive could not store the tuned parameters."));
    }
};

KIVO_QTEST_APP_MAIN(AutotuningTest)
#include "AutotuningTest.moc"
