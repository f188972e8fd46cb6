// The mechanical analysis through the Tools menu, offscreen on the manual
// clock: off line (Start disabled, the conditions grid and its records),
// the start page cancelled, a missing or incomplete drive library, a whole
// measurement against the simulated drive with KivoStudio's link before
// and after it on the same line, Stop at each phase of the sequence, a
// failed step with and without a code, and the graph tools on an analysis
// file: the finite AUTO scale, zooming with the mouse to its 24th level,
// Up and Reset, saving under a new name, a file that cannot be written and
// the CSV export.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "framework/chart/Chart2D.h"
#include "framework/clock/Clock.h"
#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "platform/places/Places.h"
#include "platform/serial/PortMap.h"
#include "simulators/drive/Motions.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/support/MessageBeep.h"
#include "studio/tests/DriveLinkFixture.h"
#include "studio/tests/StudioTestApp.h"
#include "studio/tuning/AnalysisFile.h"
#include "studio/tuning/MechanicalAnalysisDlg.h"
#include "studio/tuning/TuningResource.h"
#include "studio/tuning/TvZeltaLibrary.h"
#include "testing/AppTestMain.h"

using framework::Clock;
using framework::ModalKind;
using framework::ModalScript;
using namespace linktest;

namespace {

using Body = std::function<void(CMechanicalAnalysisDlg&)>;

constexpr int kMeasuredPoints = 410;

// The library's release calls, in the order they were made.
QStringList released;

// Run after each TvFFTServoOn of the library's.
std::function<void()> afterServoOn;
decltype(&::TvFFTServoOn) servoOn = nullptr;

void WatchServoOn(CTvZeltaLibrary& library) {
    servoOn = library.TvFFTServoOn;
    library.TvFFTServoOn = [](int16_t axis, int32_t* on) -> TvBool {
        const TvBool result = servoOn(axis, on);
        if (afterServoOn) afterServoOn();
        return result;
    };
}
constexpr double kStep = 2000.0 / 512;

int MessageBoxes(const ModalScript& script) {
    int count = 0;
    for (const framework::ModalRecord& shown : script.shown())
        if (shown.kind == ModalKind::MessageBox) ++count;
    return count;
}

QString LastMessage(const ModalScript& script) {
    for (auto it = script.shown().rbegin(); it != script.shown().rend(); ++it)
        if (it->kind == ModalKind::MessageBox) return it->text;
    return {};
}

// Chooses `value` in the list of a condition cell, as the user does.
bool ChooseCondition(CGridCtrl* grid, int nRow, const QString& value) {
    grid->SetRow(nRow);
    grid->SetCol(1);
    if (!grid->EditCell()) return false;
    for (QComboBox* box : grid->findChildren<QComboBox*>()) {
        if (!box->isVisible()) continue;
        const int index = box->findText(value);
        if (index < 0) return false;
        box->setCurrentIndex(index);
        emit box->activated(index);
        QTest::keyClick(box, Qt::Key_Return);
        return !grid->IsEditing() && grid->GetTextMatrix(nRow, 1) == value;
    }
    return false;
}

// The pixel of point `nPoint` of the gain curve, on the plot's mid-line.
QPoint PointPixel(CMechanicalAnalysisDlg& analysis, int nPoint) {
    CChartGroup* gain = analysis.m_chart->GetChartGroup(1);
    int x = 0, y = 0;
    gain->DataCoordToCoord(gain->GetData()->GetX(1, nPoint), 0, &x, &y);
    return {x, analysis.m_chart->GetPlotAreaRect().center().y()};
}

void Drag(CMechanicalAnalysisDlg& analysis, QPoint from, QPoint to) {
    emit analysis.m_chart->MouseDown(CHART_BUTTON_LEFT, 0, from.x(), from.y());
    emit analysis.m_chart->MouseMove(CHART_BUTTON_LEFT, 0, to.x(), to.y());
    emit analysis.m_chart->MouseUp(CHART_BUTTON_LEFT, 0, to.x(), to.y());
}

void DragZoom(CMechanicalAnalysisDlg& analysis, int nFirst, int nLast) {
    Drag(analysis, PointPixel(analysis, nFirst), PointPixel(analysis, nLast));
}

// A drag across the whole plot area.
void DragAcross(CMechanicalAnalysisDlg& analysis) {
    const QRect plot = analysis.m_chart->GetPlotAreaRect();
    Drag(analysis, {plot.left() + 2, plot.center().y()}, {plot.right() - 2, plot.center().y()});
}

// An analysis file of 410 points 3.90625 Hz apart whose gain runs from
// -62.5 to 12 dB, with a point of zero magnitude, a resonance at 400 Hz and
// an anti-resonance at 200 Hz.
AnalysisFile MakeFixture() {
    AnalysisFile file;
    for (int i = 0; i < kMeasuredPoints; ++i) {
        const double gain = i == 5 ? -INFINITY : -62.5 + 74.5 * i / (kMeasuredPoints - 1);
        file.points.push_back({kStep * (i + 1), gain, -90.0 + i * 0.1});
    }
    file.caption = "Axis 1";
    file.footer = "15/12/2026 01:00\n15 December 2026";
    file.resonance[0] = 400;
    file.antiResonance = 200;
    file.minFrequency = kStep;
    file.frequencyResolution = kStep;
    return file;
}

}  // namespace

class MechanicalAnalysisTest : public QObject {
    Q_OBJECT

private:
    DriveLinkFixture f;
    CMainFrame* frame = nullptr;
    std::unique_ptr<drivesim::DriveServer> drive;
    QTemporaryDir dir;

    // The command from the menu, its start page confirmed; `body` runs on
    // the live analysis dialog, which is closed afterwards.
    void RunCommand(ModalScript& script, const Body& body) {
        script.answerDialog(IDD_ANALYSIS_START, IDOK);
        script.runDialog(IDD_MECHANICAL_ANALYSIS, [this, &body](CDialog& dialog) {
            auto& analysis = static_cast<CMechanicalAnalysisDlg&>(dialog);
            QCOMPARE(frame->m_pMechAnalysisDlg, &analysis);
            QVERIFY(!frame->m_bOnline);
            body(analysis);
            analysis.OnCancel();
        });
        frame->UpdateCmdUI();
        QVERIFY(frame->GetCommandAction(ID_MECHANICAL_ANALYSIS)->isEnabled());
        frame->OnCommand(ID_MECHANICAL_ANALYSIS);
        QVERIFY(!frame->m_pMechAnalysisDlg);
    }
    // Start, the warning confirmed; the sequence runs in the progress
    // window on the clock, `tick` looking on after each step; `nMessages`
    // messages of the sequence are confirmed.
    void Measure(ModalScript& script, CMechanicalAnalysisDlg& analysis,
                 const std::function<void()>& tick = {}, int nMessages = 0) {
        script.answerMessageBox(IDOK);
        script.runDialog(IDD_ANALYSIS_MEASURE, [&](CDialog&) {
            for (int i = 0; i < 100000 && analysis.IsMeasuring(); ++i) {
                Clock::advance(std::chrono::milliseconds(CMechanicalAnalysisDlg::kPollMs));
                QTest::qWait(1);
                if (tick && analysis.IsMeasuring()) tick();
            }
            QVERIFY(!analysis.IsMeasuring());
        });
        for (int i = 0; i < nMessages; ++i) script.answerMessageBox(IDOK);
        analysis.OnStart();
    }
    QString StepText(CMechanicalAnalysisDlg& analysis) { return analysis.m_progress.m_step->title(); }
    bool StartEnabled(CMechanicalAnalysisDlg& analysis) { return analysis.m_btnStart->isEnabled(); }
    void ConnectDrive() {
        drive = f.StartDrive();
        QVERIFY(drive);
        QVERIFY(f.GoOnline(*drive));
    }

    // A step the drive refuses: the library's code is shown and the link
    // check passes.
    void failedStepWithCode() {
        ModalScript script;
        RunCommand(script, [&](CMechanicalAnalysisDlg& analysis) {
            // The drive refuses the mode register from the first step on.
            const int before = MessageBoxes(script);
            bool refusing = false;
            Measure(
                script, analysis,
                [&] {
                    if (refusing) return;
                    refusing = true;
                    drive->withDrive([](drivesim::Drive& d) {
                        d.faults().refusal.always();
                        d.faults().refusalRegister = 0x2000;
                    });
                },
                1);
            drive->withDrive([](drivesim::Drive& d) { d.faults().refusal.off(); });
            QCOMPARE(MessageBoxes(script), before + 2);
            QVERIFY2(LastMessage(script).endsWith(" - Error in process operation"),
                     qPrintable(LastMessage(script)));
            QVERIFY(!LastMessage(script).startsWith("0 -"));
            QVERIFY(!StartEnabled(analysis));
        });
        QVERIFY(script.unexpected().empty());
    }
    // A step failing without a code on a line that no longer answers: the
    // communication error only.
    void failedStepWithoutCode() {
        ModalScript silent;
        RunCommand(silent, [&](CMechanicalAnalysisDlg& analysis) {
            CTvZeltaLibrary* library = analysis.Library();
            library->TvFFTStartVibration = [](int16_t, int16_t) -> TvBool { return 0; };
            library->TvGetLastError = [](int32_t* code) -> TvBool {
                *code = 0;
                return 1;
            };
            library->TvConnectDetectServo = [](int16_t, TvServoRecord*) -> TvBool { return 0; };
            Measure(silent, analysis, {}, 1);
            QCOMPARE(MessageBoxes(silent), 2);
            QCOMPARE(
                LastMessage(silent),
                QString(
                    "0 - A communication error occurred.\nCheck the communication cable and power supply."));
            QVERIFY(!StartEnabled(analysis));
        });
        QVERIFY(silent.unexpected().empty());
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY(f.Start());
        frame = f.frame;
    }
    void cleanup() {
        frame->GoOffline();
        drive.reset();
    }
    void cleanupTestCase() { f.Finish(); }

    // Off line the analysis opens without measuring; the conditions feed
    // the records; closing releases the servo, the port and the library;
    // KivoStudio stays off line.
    void offLine() {
        {
            ModalScript script;
            released.clear();
            RunCommand(script, [](CMechanicalAnalysisDlg& analysis) {
                CTvZeltaLibrary* library = analysis.Library();
                library->TvConnectReleaseServo = []() -> TvBool {
                    released << "servo";
                    return 1;
                };
                library->TvConnectRSCloseComm = [](int16_t) -> TvBool {
                    released << "port";
                    return 1;
                };
                library->TvDLLExitAPI = []() -> TvBool {
                    released << "library";
                    return 1;
                };
                QVERIFY(!analysis.m_bMeasureAllowed);
                QVERIFY(!analysis.m_btnStart->isEnabled());
                QVERIFY(analysis.MissingEntries().isEmpty());
                CGridCtrl* grid = analysis.m_grid;
                QCOMPARE(grid->GetTextMatrix(CMechanicalAnalysisDlg::ROW_FREQUENCY, 1), QString("1600"));
                QVERIFY(ChooseCondition(grid, CMechanicalAnalysisDlg::ROW_SAMPLING, "500"));
                QCOMPARE(analysis.m_condition.sampling, uint16_t{4});
                QCOMPARE(analysis.m_reference.time_base, uint16_t{500});
                QCOMPARE(grid->GetTextMatrix(CMechanicalAnalysisDlg::ROW_FREQUENCY, 1), QString("800.00"));
                QCOMPARE(grid->GetTextMatrix(CMechanicalAnalysisDlg::ROW_ITERATION, 1), QString("500"));
                QVERIFY(ChooseCondition(grid, CMechanicalAnalysisDlg::ROW_EXECUTIONS, "5"));
                QCOMPARE(analysis.m_condition.executions, uint16_t{5});
                QVERIFY(ChooseCondition(grid, CMechanicalAnalysisDlg::ROW_AMPLITUDE, "300"));
                QCOMPARE(analysis.m_reference.amplitude, uint16_t{300});
                // The rows that follow from the others are not edited.
                grid->SetRow(CMechanicalAnalysisDlg::ROW_FREQUENCY);
                QVERIFY(!grid->EditCell());
            });
            QVERIFY(script.unexpected().empty());
            QCOMPARE(released, (QStringList{"servo", "port", "library"}));
            QVERIFY(!frame->m_bOnline);
        }
        ModalScript cancelled;
        cancelled.answerDialog(IDD_ANALYSIS_START, IDCANCEL);
        frame->OnCommand(ID_MECHANICAL_ANALYSIS);
        QCOMPARE(cancelled.shown().size(), std::size_t(1));
        QVERIFY(cancelled.unexpected().empty());
    }

    // Without the library, or with one lacking entry points, the dialog
    // names what is missing and Start stays off.
    void missingLibrary() {
        const QString absent = dir.filePath("absent/libtvzelta.so");
        const QString incomplete =
            QString::fromStdString((platform::places::installDir() / "libtvdbase.so").string());
        for (const auto& [library, named] :
             {std::pair{absent, absent}, {incomplete, QString("TvFFTBegin")}}) {
            ModalScript script;
            CMechanicalAnalysisDlg analysis(frame, library);
            analysis.m_bMeasureAllowed = true;
            script.answerMessageBox(IDOK);
            script.runDialog(IDD_MECHANICAL_ANALYSIS, [&](CDialog&) {
                QVERIFY(!analysis.MissingEntries().isEmpty());
                QVERIFY(!analysis.m_btnStart->isEnabled());
                analysis.OnCancel();
            });
            analysis.DoModal();
            QVERIFY(script.unexpected().empty());
            QVERIFY2(LastMessage(script).contains(named), qPrintable(LastMessage(script)));
        }
    }

    // On line with the simulated drive: the analysis takes the line over,
    // measures the machine, and KivoStudio's link comes back afterwards.
    void measurement() {
        ConnectDrive();
        const auto port = platform::serial::portNumber(drive->portName());
        QVERIFY(port && *port >= 1 && *port <= 9);
        ModalScript script;
        RunCommand(script, [&](CMechanicalAnalysisDlg& analysis) {
            QVERIFY(analysis.m_bMeasureAllowed);
            QVERIFY(StartEnabled(analysis));
            QCOMPARE(int(analysis.m_nPort), *port);
            Measure(script, analysis);
            QCOMPARE(int(analysis.m_nPointCount), kMeasuredPoints);
            QCOMPARE(analysis.m_progress.m_executionsBar->value(), 2);
            QCOMPARE(analysis.m_progress.m_status->title(), QString("1 From 1 Executions"));
            QVERIFY(std::abs(analysis.m_resonance[0] - 400) <= 8);
            QCOMPARE(analysis.m_resonance[1], -1);
            QVERIFY(std::abs(analysis.m_antiResonance - 200) <= 8);
            CChartGroup* gain = analysis.m_chart->GetChartGroup(1);
            QCOMPARE(gain->GetSeriesLabel(2),
                     QString::asprintf("Estimated Resonance Frequency = %d [Hz]", analysis.m_resonance[0]));
            QCOMPARE(gain->GetData()->GetNumPoints(1), kMeasuredPoints + 6);
            QCOMPARE(gain->GetData()->GetX(1, kMeasuredPoints + 1), double(analysis.m_resonance[0]));
            QVERIFY(analysis.m_chart->GetHeader()->GetText().startsWith("Excitation Amplitude[%] = ± 50"));
            QVERIFY(StartEnabled(analysis));
        });
        QVERIFY(script.unexpected().empty());
        QCOMPARE(MessageBoxes(script), 1);  // the warning before the motor moves
        QVERIFY(f.RunUntil([this] { return f.Identified(); }));
        QVERIFY(f.Poll());
    }

    // Stop at each phase ends the sequence without a message and leaves
    // Start on; the next Start releases the claim left open and measures.
    void abortAtEachPhase() {
        ConnectDrive();
        ModalScript script;
        RunCommand(script, [&](CMechanicalAnalysisDlg& analysis) {
            const char* const steps[] = {"", "Transferring Reference Conditions",
                                         "Start vibration in one direction", "Loading result data",
                                         "Start vibration in second direction"};
            for (const char* step : steps) {
                const int before = MessageBoxes(script);
                if (QString(step).isEmpty()) {
                    // Before the reference is made.
                    script.answerMessageBox(IDOK);
                    script.runDialog(IDD_ANALYSIS_MEASURE, [&](CDialog& progress) {
                        static_cast<CAnalysisMeasureDlg&>(progress).OnCancel();
                        for (int i = 0; i < 100 && analysis.IsMeasuring(); ++i)
                            Clock::advance(std::chrono::milliseconds(CMechanicalAnalysisDlg::kPollMs));
                    });
                    analysis.OnStart();
                } else {
                    Measure(script, analysis, [&] {
                        if (StepText(analysis) == step) analysis.m_progress.OnCancel();
                    });
                }
                QVERIFY2(analysis.m_bAbort, step);
                QCOMPARE(MessageBoxes(script), before + 1);  // the warning only
                QVERIFY2(StartEnabled(analysis), step);
                QCOMPARE(int(analysis.m_nPointCount), 0);
            }
            Measure(script, analysis);
            QCOMPARE(int(analysis.m_nPointCount), kMeasuredPoints);
        });
        QVERIFY(script.unexpected().empty());
    }

    // Stop or F9 just as the servo is on for the first direction, before the
    // vibration starts, and a Stop that the loop hands on only after the
    // run's next step (as it does with a click that came while the library
    // kept the thread): nothing starts, and the stop is the drive's last
    // motion command; the run ends without a message and Start stays on.
    void stopBetweenServoOnAndStart() {
        ConnectDrive();
        ModalScript script;
        RunCommand(script, [&](CMechanicalAnalysisDlg& analysis) {
            WatchServoOn(*analysis.Library());
            const std::function<void()> clickStop = [&] {
                static_cast<QPushButton*>(analysis.m_progress.GetDlgItem(IDCANCEL))->click();
            };
            const std::function<void()> pressF9 = [&] {
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus ? focus : &analysis.m_progress, Qt::Key_F9);
            };
            const struct {
                const char* how;
                const std::function<void()>& stop;
                int stepsLater;
            } stops[] = {
                {"Stop", clickStop, 0}, {"F9", pressF9, 0}, {"Stop after the next step", clickStop, 1}};
            for (const auto& [how, stop, stepsLater] : stops) {
                std::function<void()> pending;
                int wait = 0;
                afterServoOn = [&] {
                    if (stepsLater == 0) return stop();
                    pending = stop;
                    wait = stepsLater;
                };
                const int before = MessageBoxes(script);
                const std::size_t first = drive->log().received().size();
                Measure(script, analysis, [&] {
                    if (pending && wait-- == 0) std::exchange(pending, nullptr)();
                });
                afterServoOn = nullptr;
                QStringList motions;
                for (const std::string& motion : drivesim::motions(ReceivedAfter(*drive, first)))
                    motions << QString::fromStdString(motion);
                const QByteArray seen = (QString(how) + ": " + motions.join(' ')).toUtf8();
                QVERIFY2(motions.count("servo") == 1, seen);
                QVERIFY2(!motions.contains("start"), seen);
                QVERIFY2(motions.last() == "stop", seen);
                QVERIFY2(analysis.m_bAbort, how);
                QCOMPARE(MessageBoxes(script), before + 1);  // the warning only
                QVERIFY2(StartEnabled(analysis), how);
            }
        });
        QVERIFY(script.unexpected().empty());
    }

    // A drive that goes away during the measurement (its line hung up):
    // after the dialog its port is missing and KivoStudio says so; the
    // drive started again comes back on the same port and goes on line.
    void driveLostDuringTheMeasurement() {
        ConnectDrive();
        const std::string port = drive->portName();
        ModalScript script;
        RunCommand(script, [&](CMechanicalAnalysisDlg& analysis) {
            Measure(
                script, analysis, [&] { drive.reset(); }, 2);
            script.answerMessageBox(IDOK);
        });
        QVERIFY(script.unexpected().empty());
        QVERIFY(!frame->m_bOnline);
        QVERIFY2(LastMessage(script).startsWith(
                     QString::fromStdString("The serial port " + port + " cannot be opened.")),
                 qPrintable(LastMessage(script)));
        drive = f.StartDrive();
        QVERIFY(drive);
        QCOMPARE(drive->portName(), port);
        QVERIFY(f.GoOnline(*drive));
    }

    // A failed step, with and without a code: Start stays off.
    void failedStep() {
        ConnectDrive();
        failedStepWithCode();
        QVERIFY(f.RunUntil([this] { return f.Identified(); }));
        failedStepWithoutCode();
    }
    // The graph tools on an analysis file opened from the tool bar.
    void graphTools() {
        const QString fixture = dir.filePath("fixture.mai");
        QVERIFY(WriteAnalysisFile(fixture, MakeFixture()));
        ModalScript script;
        RunCommand(script, [&](CMechanicalAnalysisDlg& analysis) {
            for (QAction* action : analysis.m_toolBar->actions())
                QVERIFY2(action->isSeparator() || !action->icon().isNull(), qPrintable(action->text()));
            // Wide enough that a pixel is finer than a frequency step.
            analysis.resize(3200, 900);
            QCoreApplication::processEvents();
            script.answerFileDialog(fixture);
            analysis.OpenAnalysis();
            QCOMPARE(int(analysis.m_nPointCount), kMeasuredPoints);
            CChart2D* chart = analysis.m_chart;
            CChartData* gain = chart->GetChartGroup(1)->GetData();
            // The zero magnitude is not drawn, and the AUTO scale takes the
            // finite gains: -62.5 .. 12 dB gives 14 dB a division.
            QVERIFY(gain->IsHole(gain->GetY(1, 6)));
            QCOMPARE(analysis.m_nGainStep, 14);
            QCOMPARE(chart->GetAxis("y")->GetMax(), 70.0);
            QCOMPARE(chart->GetAxis("y")->GetMin(), -70.0);
            QCOMPARE(gain->GetX(1, kMeasuredPoints + 1), 400.0);
            const QString footer = chart->GetFooter()->GetText();
            QCOMPARE(footer, QString("15/12/2026 01:00\n15 December 2026"));
            QCOMPARE(analysis.m_strCaption, QString("Axis 1"));

            DragZoom(analysis, 11, 30);
            QCOMPARE(analysis.m_zoom.Current(), 1);
            // The file keeps the step to three decimals.
            QCOMPARE(analysis.m_frequencyStep, 3.906f);
            QCOMPARE(chart->GetAxis("x")->GetMin(), 10 * double(analysis.m_frequencyStep));
            QCOMPARE(chart->GetAxis("x")->GetMax(), 29 * double(analysis.m_frequencyStep));
            QCOMPARE(analysis.m_scroll->pageStep(), 20);
            QVERIFY(analysis.m_scroll->isEnabled());
            // The annotations keep to the grid picture's ten columns.
            QCOMPARE(chart->GetAxis("x")->GetAnnotationSpacing(), 1.9 * double(analysis.m_frequencyStep));
            QCOMPARE(chart->GetAxis("x")->GetTickSpacing(), 1.9 * double(analysis.m_frequencyStep));
            QCOMPARE(chart->GetAxis("x")->GetDecimals(), 0);
            analysis.ZoomReset();
            for (int level = 1; level <= 23; ++level) DragAcross(analysis);
            QCOMPARE(analysis.m_zoom.Current(), 23);
            const int beeps = MessageBeepCount();
            DragAcross(analysis);
            QCOMPARE(MessageBeepCount(), beeps + 1);
            QVERIFY(analysis.m_zoom.IsFull());
            QCOMPARE(analysis.m_zoom.Current(), 23);
            analysis.ZoomUp();
            QVERIFY(!analysis.m_zoom.IsFull());
            QCOMPARE(analysis.m_zoom.Current(), 22);
            analysis.ZoomReset();
            QCOMPARE(analysis.m_zoom.Current(), 0);
            QVERIFY(!analysis.m_scroll->isEnabled());
            QCOMPARE(chart->GetFooter()->GetText(), footer);

            // Saved under a new name and read back; a folder that does not
            // exist is reported.
            const QString saved = dir.filePath("new.mai");
            script.answerFileDialog(saved);
            analysis.SaveAnalysisAs();
            const AnalysisFile back = ReadAnalysisFile(saved, QStringList()).file;
            QCOMPARE(back.points.size(), std::size_t(kMeasuredPoints));
            QVERIFY(std::isinf(back.points[5].gain));
            QCOMPARE(back.resonance[0], 400);
            QCOMPARE(back.footer, footer);
            const int before = MessageBoxes(script);
            script.answerFileDialog(dir.filePath("absent/new.mai")).answerMessageBox(IDOK);
            analysis.SaveAnalysisAs();
            QCOMPARE(MessageBoxes(script), before + 1);
            script.answerFileDialog(dir.filePath("curves.csv"));
            analysis.ExportCsv();
            QVERIFY(QFile::exists(dir.filePath("curves.csv")));

            // A file without its Size, and one whose points do not start at
            // point 1: each says so, shows the points it holds from point 1
            // on (in place of those shown before) with its marker, and a save
            // writes them and the marker.
            const std::pair<const char*, int> damaged[] = {
                {"[GRAPH DATA]\r\n1=1,-2,3\r\n2=5,-4,6\r\n3=9,-6,9\r\n", 3},
                {"[GRAPH DATA]\r\nSize=5\r\n2=1,-2,3\r\n3=5,-4,6\r\n", 0},
            };
            for (const auto& [points, count] : damaged) {
                const QString path = dir.filePath(QString("damaged-%1.mai").arg(count));
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(points + QByteArray("[MEASUREMENT FACTORS]\r\nResonance=5\r\n"));
                file.close();
                script.answerFileDialog(path).answerMessageBox(IDOK);
                analysis.OpenAnalysis();
                QCOMPARE(script.shown().back().text,
                         QString("The Size of the analysis file %1 does not match the %2 points it holds.\n"
                                 "These points are shown, and a save writes them.")
                             .arg(path)
                             .arg(count));
                QCOMPARE(int(analysis.m_nPointCount), count);
                // The resonance marker after the points.
                QCOMPARE(chart->GetChartGroup(1)->GetData()->GetX(1, count + 1), 5.0);
                script.answerFileDialog(path);
                analysis.SaveAnalysisAs();
                const AnalysisFileReading written = ReadAnalysisFile(path, QStringList());
                QVERIFY(written.sizeMatches);
                QCOMPARE(written.file.points.size(), std::size_t(count));
                QCOMPARE(written.file.resonance[0], 5);
            }

            // Printing puts the paper's grid behind the chart and the
            // screen's back, with the chart's colours; no grid file stays.
            QCoreApplication::processEvents();
            const QImage shown = chart->grab().toImage();
            const QString printed = dir.filePath("graph.pdf");
            script.answerPrintDialog(IDOK, printed);
            analysis.PrintGraph();
            QVERIFY(QFileInfo(printed).size() > 0);
            QCoreApplication::processEvents();
            QCOMPARE(chart->grab().toImage(), shown);
            const QDir temp(QString::fromStdString(platform::places::tempDir().string()));
            QCOMPARE(temp.entryList({"Grid*", ".Grid*"}, QDir::Files | QDir::Hidden), QStringList());
            QVERIFY(chart->SetBackgroundPicture(QString()));
            QCoreApplication::processEvents();
            QVERIFY(chart->grab().toImage() != shown);
        });
        QVERIFY(script.unexpected().empty());
        QVERIFY(script.shown().size() > 3);
        const framework::ModalRecord& save = script.shown()[3];
        QCOMPARE(save.kind, ModalKind::FileSave);
        QVERIFY(!(save.flags & OFN_FILEMUSTEXIST));
    }

    // A zoom step measures anew; an analysis read from a file starts
    // without the measurement and the zoom of the one shown before it.
    void anAnalysisFromAFileStartsAfresh() {
        const QString fixture = dir.filePath("fresh.mai");
        QVERIFY(WriteAnalysisFile(fixture, MakeFixture()));
        ModalScript script;
        RunCommand(script, [&](CMechanicalAnalysisDlg& analysis) {
            analysis.ReadAnalysisFile(fixture);
            DragAcross(analysis);
            QCOMPARE(analysis.m_zoom.Current(), 1);
            analysis.ToggleMeasure();
            const QRect plot = analysis.m_chart->GetPlotAreaRect();
            Drag(analysis, plot.center(), plot.center() + QPoint(40, 30));
            const QString measured = analysis.m_chart->GetAxis("x")->GetTitle();
            QVERIFY(measured.contains("(d="));
            // A zoom step keeps the points' pixels and measures them anew.
            analysis.ZoomUp();
            QVERIFY(analysis.m_chart->GetAxis("x")->GetTitle().contains("(d="));
            QVERIFY(analysis.m_chart->GetAxis("x")->GetTitle() != measured);

            analysis.ReadAnalysisFile(fixture);
            QVERIFY(!analysis.IsMeasureMode());
            QVERIFY(!analysis.m_chart->GetLabel("Pos2")->GetIsShowing());
            QCOMPARE(analysis.m_chart->GetAxis("x")->GetTitle(), QString("Frequency[Hz]"));
            QCOMPARE(analysis.m_zoom.Current(), 0);
            QVERIFY(!analysis.m_scroll->isEnabled());
        });
        QVERIFY(script.unexpected().empty());
    }
};

KIVO_QTEST_APP_MAIN(MechanicalAnalysisTest)
#include "MechanicalAnalysisTest.moc"
