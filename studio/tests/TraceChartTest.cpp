// The chart window against the simulated drive, through its commands and
// the chart's mouse: the grids and their effects, Start Trace with its exact
// set-up frames, the capture and its read-out under the upload dialog, Stop,
// a Cancel, a garbled block and a link lost during the read-out that keep
// the old trace, a capture that never ends, the refused level and scale
// data; zooming to the limit, Drive Unit, measuring; chart files both ways,
// CSV, bitmap and printout.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>
#include <filesystem>

#include "framework/chart/Chart2D.h"
#include "framework/dialogs/Dialog.h"
#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/charts/ChartsFrame.h"
#include "studio/charts/ChartsResource.h"
#include "studio/charts/ChartsView.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/MessageBeep.h"
#include "studio/tests/DriveLinkFixture.h"
#include "studio/tests/StudioTestApp.h"
#include "testing/AppTestMain.h"
#include "testing/TestRoot.h"

namespace fs = std::filesystem;
using framework::ModalScript;
using namespace linktest;

class TraceChartTest : public QObject {
    Q_OBJECT

private:
    DriveLinkFixture f;
    CMainFrame* frame = nullptr;
    CChartsView* view = nullptr;
    std::unique_ptr<drivesim::DriveServer> drive;

    CTerminalDlg& Link() { return f.Link(); }
    bool Idle() { return Link().m_queue.empty() && Link().m_bLineFree; }
    template <typename F>
    auto Drive(F&& f_) {
        return drive->withDrive([&](drivesim::Drive& d) { return f_(d); });
    }
    // What the drive received since its log was cleared, status polls and
    // register polls of 2000 left out, each without its checksum and
    // carriage return.
    QStringList Received() {
        QStringList frames;
        for (const std::string& sent : ReceivedAfter(*drive, 0)) {
            const QString text = QString::fromStdString(sent);
            if (sent != kStatusPoll && !text.startsWith("W0020000000"))
                frames << text.chopped(text.endsWith('\r') ? 3 : 2);
        }
        return frames;
    }
    void Connect() {
        drive = f.StartDrive();
        QVERIFY(drive);
        QVERIFY(f.GoOnline(*drive));
        drive->log().clear();
    }
    void Command(UINT nID) { frame->m_pChartsFrame->OnCommand(nID); }
    // Start Trace, then the link run until the capture is watched.
    bool StartCapture() {
        Command(ID_START_TRACE);
        return f.RunUntil([this] { return frame->m_bTraceSetup || frame->m_nRequest == REQ_IDLE; }) &&
               frame->m_bTraceSetup;
    }
    // The upload dialog as the user sees it: the link runs until the
    // read-out ends it, or `cancel` ends it at once.
    void ScriptUpload(ModalScript& script, bool cancel = false) {
        script.runDialog(IDD_UPLOAD_DATA, [this, cancel](CDialog& dialog) {
            if (cancel) return dialog.reject();
            f.RunUntil([this] { return !view->m_pUploadDlg; });
        });
    }
    // The set-up as the drive received it: the five writes of its first
    // steps, then one scale request with `scaleData`.
    void CompareSetup(const QStringList& received, const QStringList& writes, const char* scaleData) {
        QCOMPARE(received.mid(0, 5), writes);
        QVERIFY2(received.filter(scaleData).size() == 1, qPrintable(received.join(" ")));
    }
    // A capture and its read-out, answered as a user would.
    bool CaptureAndReadOut() {
        ModalScript script;
        ScriptUpload(script);
        if (!StartCapture()) return false;
        const bool done =
            f.RunUntil([this] { return !frame->m_bTraceSetup && Idle() && !view->m_pUploadDlg; });
        return done && script.unexpected().empty() && script.pendingAnswers() == 0;
    }
    // The drive's word of a channel area at index i of its ring.
    int AreaWord(int area, int i) {
        return Drive(
            [&](drivesim::Drive& d) { return *d.model().read(static_cast<std::uint16_t>(area + i)); });
    }
    // The drive's factors of channel 1: 4 in drive units, 2 in user units.
    void SetScaling() {
        Drive([](drivesim::Drive& d) {
            const std::int32_t numbers[8] = {2, 1, 1, 4, 1, 1, 1, 1};
            std::copy(std::begin(numbers), std::end(numbers), d.model().functions().settings().traceScaling);
            return 0;
        });
    }
    QWidget* PlotSurface() { return view->GetChart()->findChild<QWidget*>(); }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QWidget* surface = PlotSurface();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), surface->mapToGlobal(QPointF(at)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(surface, &event);
    }
    void Drag(int x1, int x2, int y) {
        Mouse(QEvent::MouseButtonPress, {x1, y}, Qt::LeftButton);
        Mouse(QEvent::MouseMove, {x2, y}, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, {x2, y}, Qt::NoButton);
    }
    // A fixture copied into the test's folder.
    QString FixtureCopy(const char* name) {
        const fs::path file = kivo::testing::testRoot() / name;
        fs::copy_file(fs::path(KIVO_FIXTURES) / name, file, fs::copy_options::overwrite_existing);
        return QString::fromStdString(file.string());
    }
    QString GraphCell(int row, int col) { return view->GetGraphGrid()->GetTextMatrix(row, col); }
    // Every cell of the trigger and graph grids.
    QStringList GridCells() {
        QStringList cells;
        for (CGridCtrl* grid : {view->GetTriggerGrid(), view->GetGraphGrid()})
            for (int row = 0; row < grid->GetRows(); ++row)
                for (int col = 0; col < grid->GetCols(); ++col) cells << grid->GetTextMatrix(row, col);
        return cells;
    }
    bool EditCell(CGridCtrl* grid, int row, int col, const QString& text) {
        return studiotest::TypeInCell(grid, row, col, text);
    }
    // What the chart keeps of the capture it shows: the sampling time on it,
    // and the capture's settings that its file saves.
    QString KeptCapture() {
        return QStringList{view->GetChart()->GetLabel("SamplingTime")->GetText(),
                           QString::number(view->m_nSamplingCycle), QString::number(view->m_nTriggerAddress),
                           QString::number(view->m_nPreTriggerCount)}
            .join(" | ");
    }
    // The sampling code and the samples before the trigger of the captures
    // that follow.
    void SetCapture(const char* sampling, const char* preTrigger) {
        view->GetGraphGrid()->SetTextMatrix(1, 6, sampling);
        view->GetTriggerGrid()->SetTextMatrix(4, 2, preTrigger);
    }
    // A capture at 1 ms, 500 samples before the trigger, read out; then other
    // settings (0.5 ms, 300 samples), which a read-out that fails must not show.
    void CaptureThenChangeSettings() {
        SetCapture("8", "500");
        QVERIFY(CaptureAndReadOut());
        QVERIFY(KeptCapture().startsWith("Sampling Time[ms]=1.000 | 8 | "));
        SetCapture("4", "300");
    }

private slots:
    void initTestCase() {
        QVERIFY(f.Start());
        frame = f.frame;
        view = frame->m_pChartsView;
        QVERIFY(view);
        frame->OnCommand(ID_VIEW_CHART);
        QVERIFY(frame->m_pChartsFrame->isVisible());
        QApplication::processEvents();
    }

    void cleanup() {
        studiotest::CloseInfoBoxes(*frame);
        frame->GoOffline();
        drive.reset();
    }

    // The grids' defaults and what an edit changes in the other grid and the chart.
    void gridsAndTheirEffects() {
        CGridCtrl* trigger = view->GetTriggerGrid();
        QStringList codes;
        for (int row = 1; row <= 7; ++row) codes << trigger->GetTextMatrix(row, 2);
        QCOMPARE(codes, QStringList({"01", "11", "100", "100", "2", "00A0", "00A1"}));
        QCOMPARE(trigger->GetTextMatrix(1, 1), QString("Smoothed Target Speed"));

        CGridCtrl* graph = view->GetGraphGrid();
        CChart2D* chart = view->GetChart();
        struct Scale {
            int row;
            const char* text;
            double min, max, ticks;
        };
        const Scale scales[] = {{3, "10", -50, 50, 5}, {2, "1", -5, 5, 1}, {2, "100", -500, 500, 50}};
        for (const Scale& s : scales) {
            QVERIFY(EditCell(graph, s.row, 3, s.text));
            CChartAxis* axis = chart->GetAxis(s.row == 2 ? "y" : "y2");
            QCOMPARE(axis->GetMin(), s.min);
            QCOMPARE(axis->GetMax(), s.max);
            QCOMPARE(axis->GetTickSpacing(), s.ticks);
            QCOMPARE(view->GetSlider(s.row - 1)->minimum(), int(s.min));
            QCOMPARE(graph->GetTextMatrix(s.row + 2, 3), QString(s.text));  // the I/O row follows
        }
        // A slider moved to 30 at scale 10 shows -20 to 80.
        QVERIFY(EditCell(graph, 2, 3, "10"));
        view->GetSlider(1)->setValue(30);
        QCOMPARE(chart->GetAxis("y")->GetMin(), -20.0);
        QCOMPARE(chart->GetAxis("y")->GetMax(), 80.0);
        QVERIFY(EditCell(graph, 2, 3, "100"));

        // The time scale: 100 ms per division, code 8, a window of 0 to 1000 ms.
        QVERIFY(EditCell(graph, 1, 3, "100"));
        QCOMPARE(graph->GetTextMatrix(1, 6), QString("8"));
        QCOMPARE(chart->GetAxis("x")->GetMax(), 1000.0);
        {
            ModalScript script;
            script.answerMessageBox(IDOK);
            EditCell(graph, 1, 3, "0.2");  // kept as the minimum
            QCOMPARE(graph->GetTextMatrix(1, 3), QString("0.250"));
            QCOMPARE(graph->GetTextMatrix(1, 6), QString("2"));
        }
        {
            ModalScript script;
            script.answerMessageBox(IDOK);
            QVERIFY(!EditCell(graph, 3, 3, "-5"));
            QCOMPARE(script.shown().back().text, QString("Invalid number."));
        }
        // Colours by name, in any case; an unknown one is white.
        // (as a chart file sets them)
        graph->SetTextMatrix(2, 4, "red");
        view->OnGraphAfterEdit(2, 4);
        QCOMPARE(chart->GetChartGroup(1)->GetStyle(1)->GetLineColor(), 0x0000FFu);
        graph->SetTextMatrix(2, 4, "Orange");
        view->OnGraphAfterEdit(2, 4);
        QCOMPARE(chart->GetChartGroup(1)->GetStyle(1)->GetLineColor(), 0xFFFFFFu);

        // Trigger validation: pre-trigger out of range, sampling time rounded.
        {
            ModalScript script;
            script.answerMessageBox(IDOK);
            QVERIFY(!EditCell(trigger, 4, 1, "120"));
            QCOMPARE(script.shown().back().text, QString("The Pre-trigger set is out of limit (0-99)[%]."));
        }
        QVERIFY(EditCell(trigger, 4, 1, "50"));
        QCOMPARE(trigger->GetTextMatrix(4, 2), QString("500"));
    }

    // The Scale cell's box shows the scale whole within the cell, and a
    // scale picked from its list takes effect at once and closes the box, as
    // in every list cell.
    void scalePickedFromItsListTakesEffectAtOnce() {
        CGridCtrl* graph = view->GetGraphGrid();
        graph->SetRow(2);
        graph->SetCol(3);
        QVERIFY(graph->EditCell());
        QComboBox* box = nullptr;
        for (QComboBox* candidate : graph->findChildren<QComboBox*>())
            if (candidate->isVisible()) box = candidate;
        QVERIFY(box && box->lineEdit());
        const QLineEdit* line = box->lineEdit();
        QCOMPARE(line->text(), QString("100"));
        QVERIFY(line->width() >= line->fontMetrics().horizontalAdvance("100") + 4);
        QVERIFY(box->width() <= graph->GetCellRect(2, 3).width());
        box->showPopup();
        box->view()->setCurrentIndex(box->model()->index(box->findText("1000"), 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
        QVERIFY(!graph->IsEditing());
        QCOMPARE(graph->GetTextMatrix(2, 3), QString("1000"));
        QCOMPARE(view->GetChart()->GetAxis("y")->GetMax(), 5000.0);
        QVERIFY(EditCell(graph, 2, 3, "100"));
    }

    // Start Trace sends the set-up as its exact frames, the capture is
    // read out under the upload dialog, and the samples come in ring order.
    void captureAndReadOut() {
        Connect();
        CGridCtrl* graph = view->GetGraphGrid();
        graph->SetTextMatrix(1, 6, "8");
        CGridCtrl* trigger = view->GetTriggerGrid();
        trigger->SetTextMatrix(2, 2, "01");
        trigger->SetTextMatrix(4, 2, "500");
        SetScaling();
        QVERIFY(CaptureAndReadOut());
        const QStringList received = Received();
        CompareSetup(received, {"W015000A005", "W015001A106", "W0150020008", "W01500301F4", "W0150040005"},
                     "010400000008");
        QVERIFY(received.contains("W0150050032"));  // level 100 / user factor 2
        QVERIFY(received.contains("W0120002000"));
        QVERIFY(received.contains("W0120010001"));
        QVERIFY(received.contains("W0050060000") && received.contains("W02300003E8"));

        QCOMPARE(view->m_arrSamples.size(), std::size_t(1000));
        const int trigger5006 = AreaWord(0x5006, 0);
        const int start = ((trigger5006 - 500) % 1000 + 1000) % 1000;
        for (int i : {0, 499, 500, 999}) {
            const int word = AreaWord(0x3000, (start + i) % 1000);
            int value = word & 0x7FFF;
            if (value & 0x4000) value -= 0x8000;
            QCOMPARE(view->m_arrSamples[std::size_t(i)].dValue1, double(value));
            QCOMPARE(view->m_arrSamples[std::size_t(i)].dTime, i + 1.0);
        }
        QCOMPARE(view->m_dDriveScale1, 4.0);
        QCOMPARE(view->m_dUserScale1, 2.0);
        QCOMPARE(view->GetChart()->GetChartGroup(1)->GetData()->GetNumPoints(1), 1000);
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        QVERIFY(view->GetChart()->GetLabel("SamplingTime")->GetText().endsWith("1.000"));
    }

    // Start Trace while a capture is watched stops watching it: nothing is read out.
    void stopWhileCapturing() {
        Connect();
        Drive([](drivesim::Drive& d) { return d.model().functions().settings().traceReads = 1000000; });
        QVERIFY(StartCapture());
        QVERIFY(f.Poll());
        QVERIFY(frame->m_bTraceSetup);  // a capture that never completes stays watched
        Command(ID_START_TRACE);
        QVERIFY(!frame->m_bTraceSetup);
        drive->log().clear();
        QVERIFY(f.Poll());
        QVERIFY(Received().filter("W005006").isEmpty());
    }

    // A Cancel of the upload and a garbled block keep the old trace, and
    // its sampling time and settings.
    void cancelledAndGarbledReadOutsKeepTheOldTrace() {
        Connect();
        CaptureThenChangeSettings();
        const QString kept = KeptCapture();
        const std::vector<TraceSample> old = view->m_arrSamples;
        QCOMPARE(old.size(), std::size_t(1000));
        {
            ModalScript script;
            ScriptUpload(script, true);
            script.answerMessageBox(IDOK);
            QVERIFY(StartCapture());
            QVERIFY(f.RunUntil([this] { return !frame->m_bTraceSetup && Idle(); }));
            QVERIFY(script.unexpected().empty());
            QVERIFY(script.shown().back().text.contains("cancelled"));
        }
        QCOMPARE(view->m_arrSamples.size(), old.size());
        QCOMPARE(view->m_arrSamples[10].dValue1, old[10].dValue1);
        QCOMPARE(KeptCapture(), kept);
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        {
            Drive([](drivesim::Drive& d) { return d.faults().shortBlock.once(), 0; });
            ModalScript script;
            ScriptUpload(script);
            script.answerMessageBox(IDOK);
            QVERIFY(StartCapture());
            QVERIFY(f.RunUntil([this] { return !frame->m_bTraceSetup && Idle() && !view->m_pUploadDlg; }));
            QVERIFY(script.shown().back().text.contains("incomplete"));
        }
        QCOMPARE(KeptCapture(), kept);
        QCOMPARE(view->m_arrSamples.size(), old.size());
        QCOMPARE(view->GetChart()->GetChartGroup(1)->GetData()->GetNumPoints(1), 1000);
        SetCapture("8", "500");
    }

    // A drive that falls silent during the read-out: going off line ends it
    // with a message, and the chart keeps its trace and sampling time.
    void readOutEndsWhenTheLinkDrops() {
        Connect();
        CaptureThenChangeSettings();
        const QString kept = KeptCapture();
        const std::vector<TraceSample> old = view->m_arrSamples;
        ModalScript script;
        script.runDialog(IDD_UPLOAD_DATA, [this](CDialog&) {
            Drive([](drivesim::Drive& d) { return d.faults().silence.always(), 0; });
            f.Advance(20000);
        });
        script.answerMessageBox(IDOK);
        QVERIFY(StartCapture());
        QVERIFY(f.RunUntil([this] { return !frame->m_bOnline; }));
        QVERIFY(script.unexpected().empty());
        QCOMPARE(
            script.shown().back().text,
            QString("The connection to the drive was lost during the upload. The chart keeps the trace it "
                    "showed."));
        QVERIFY(!view->m_pUploadDlg);
        QCOMPARE(KeptCapture(), kept);
        QCOMPARE(view->m_arrSamples.size(), old.size());
        QCOMPARE(view->m_arrSamples[10].dValue1, old[10].dValue1);
        QCOMPARE(view->GetChart()->GetChartGroup(1)->GetData()->GetNumPoints(1), 1000);
        Drive([](drivesim::Drive& d) { return d.faults().silence.off(), 0; });
        SetCapture("8", "500");
    }

    // A level out of range and scale data of 0 end the set-up with a
    // message and give the link back to the status poll.
    void refusedSetupsEndTheRequest() {
        Connect();
        CGridCtrl* trigger = view->GetTriggerGrid();
        trigger->SetTextMatrix(1, 2, "01");
        trigger->SetTextMatrix(3, 2, "70000");
        {
            ModalScript script;
            script.answerMessageBox(IDOK);
            Command(ID_START_TRACE);
            QVERIFY(f.RunUntil([this] { return frame->m_nRequest == REQ_IDLE && Idle(); }));
            QCOMPARE(script.shown().back().text, QString("The Level is not in the setting range"));
            QVERIFY(Received().filter("W015005").isEmpty());
        }
        trigger->SetTextMatrix(3, 2, "100");
        Drive([](drivesim::Drive& d) { return d.model().functions().settings().traceScaling[2] = 0; });
        {
            ModalScript script;
            script.answerMessageBox(IDOK);
            Command(ID_START_TRACE);
            QVERIFY(f.RunUntil([this] { return frame->m_nRequest == REQ_IDLE && Idle(); }));
            QVERIFY(script.shown().back().text.contains("scaling data are invalid"));
        }
        drive->log().clear();
        QVERIFY(f.Poll());  // polling goes on
        Drive([](drivesim::Drive& d) { return d.model().functions().settings().traceScaling[2] = 1; });
    }

    // Twenty-three drags zoom in; the twenty-fourth is refused with the
    // footer's notice and a beep; Reset Zoom clears it.
    void zoomToTheLimit() {
        Connect();
        QVERIFY(CaptureAndReadOut());
        const QRect plot = view->PlotArea();
        const int y = plot.center().y();
        for (int level = 1; level <= 23; ++level) {
            Drag(plot.left() + 5, plot.right() - 5, y);
            QCOMPARE(view->m_nZoomLevel, level);
        }
        QCOMPARE(view->m_aZoom[1].nFirst < view->m_aZoom[1].nLast, true);
        const int beeps = MessageBeepCount();
        Drag(plot.left() + 5, plot.right() - 5, y);
        QCOMPARE(view->m_nZoomLevel, 23);
        QCOMPARE(view->GetChart()->GetFooter()->GetText(), QString("Maximum Zooms Reached!"));
        QCOMPARE(MessageBeepCount(), beeps + 1);
        Command(ID_ZOOM_OUT);
        QCOMPARE(view->m_nZoomLevel, 22);
        QVERIFY(view->GetChart()->GetFooter()->GetText().isEmpty());
        Command(ID_ZOOM_RESET);
        QCOMPARE(view->m_nZoomLevel, 0);
        // A drag right to left selects the same window; a click selects none.
        Drag(plot.right() - 40, plot.left() + 40, y);
        const framework::ZoomWindow leftwards = view->m_aZoom[1];
        Command(ID_ZOOM_RESET);
        Drag(plot.left() + 40, plot.right() - 40, y);
        QCOMPARE(view->m_aZoom[1], leftwards);
        Command(ID_ZOOM_RESET);
        Drag(plot.left() + 40, plot.left() + 40, y);
        QCOMPARE(view->m_nZoomLevel, 0);
    }

    // Drive Unit shows the unit texts and the drive factors; measuring
    // writes the differences into the axis titles.
    void driveUnitsAndMeasuring() {
        Connect();
        SetScaling();
        QVERIFY(CaptureAndReadOut());
        CChart2D* chart = view->GetChart();
        const double user = chart->GetChartGroup(1)->GetData()->GetY(1, 10);
        Command(ID_DRIVE_UNIT);
        QCOMPARE(chart->GetAxis("y")->GetTitle(), QString("Smoothed Target Speed[Enc/ms]"));
        QCOMPARE(chart->GetAxis("y2")->GetTitle(), QString("Position Error[Enc]"));
        QCOMPARE(chart->GetChartGroup(1)->GetData()->GetY(1, 10), user * 2);
        Command(ID_DRIVE_UNIT);
        QCOMPARE(chart->GetAxis("y")->GetTitle(), QString("Smoothed Target Speed"));

        Command(ID_ENABLE_MEASURE);
        QVERIFY(view->IsMeasureMode());
        const QRect plot = view->PlotArea();
        Mouse(QEvent::MouseButtonPress, {plot.left() + 50, plot.center().y()}, Qt::LeftButton);
        Mouse(QEvent::MouseMove, {plot.left() + 150, plot.center().y() - 40}, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, {plot.left() + 150, plot.center().y() - 40}, Qt::NoButton);
        QVERIFY(view->IsMeasureDone());
        QVERIFY2(chart->GetAxis("x")->GetTitle().contains("(d="),
                 qPrintable(chart->GetAxis("x")->GetTitle()));
        QVERIFY(chart->GetAxis("y2")->GetTitle().contains("(d="));
        Command(ID_ENABLE_MEASURE);
        QCOMPARE(chart->GetAxis("x")->GetTitle(), view->GetGraphGrid()->GetTextMatrix(1, 2));
    }

    // A chart file written and read back whole, with factors that come back
    // exactly and signal names that hold commas; a damaged file refused; a
    // file without samples empties the chart; CSV, bitmap and printout.
    void filesExportAndPrint() {
        Connect();
        QVERIFY(CaptureAndReadOut());
        const fs::path dir = kivo::testing::testRoot() / "charts";
        fs::create_directories(dir);
        view->m_dDriveScale1 = 0.0015;
        const QString chartFile = QString::fromStdString((dir / "trace.dat").string());
        {
            ModalScript script;
            script.answerFileDialog(chartFile);
            Command(ID_SAVE_CHART);
        }
        const std::vector<TraceSample> saved = view->m_arrSamples;
        const QStringList grids = GridCells();
        view->ClearChart();
        view->m_dDriveScale1 = 1;
        {
            ModalScript script;
            script.answerFileDialog(chartFile);
            Command(ID_OPEN_CHART);
        }
        QCOMPARE(view->m_arrSamples.size(), saved.size());
        QCOMPARE(view->m_arrSamples[999].dValue2, saved[999].dValue2);
        QCOMPARE(view->m_dDriveScale1, 0.0015);
        const QByteArray text = studiotest::FileBytes(dir / "trace.dat");
        QVERIFY(text.startsWith("[GRAPH DATA]\r\n1=1.00,"));
        QVERIFY(text.contains("\r\n[TRIGER]\r\n"));
        // The I/O signals' names hold commas ("Output 1 (CN1-25,26)"): they
        // come back with their codes, and the next trace starts.
        QVERIFY(GraphCell(5, 2).contains(','));
        QCOMPARE(GridCells(), grids);
        QCOMPARE(view->m_strIO2Code, QString("00A1"));
        QVERIFY(CaptureAndReadOut());
        view->ReadChartFile(chartFile);

        // A damaged file is refused, and the chart shown stays.
        for (const QByteArray& damaged :
             {text.left(text.indexOf("[UNIT]")), QByteArray(text).replace("OriginIO1=0", "OriginIO1=4e121"),
              QByteArray()}) {
            studiotest::WriteFileBytes(dir / "damaged.dat", damaged);
            ModalScript script;
            script.answerMessageBox(IDOK);
            view->ReadChartFile(QString::fromStdString((dir / "damaged.dat").string()));
            QVERIFY(script.unexpected().empty());
            QVERIFY(script.shown().back().text.contains("damaged.dat is damaged or cut short."));
            QCOMPARE(view->m_arrSamples.size(), saved.size());
            QCOMPARE(GridCells(), grids);
        }
        // Settings without samples: the chart is emptied, its axes as the
        // file sets them.
        studiotest::WriteFileBytes(dir / "empty.dat",
                                   text.mid(text.indexOf("[TRIGER]")).replace(",Yellow,", ",Red,"));
        view->ReadChartFile(QString::fromStdString((dir / "empty.dat").string()));
        QVERIFY(view->m_arrSamples.empty());
        QCOMPARE(view->GetChart()->GetChartGroup(1)->GetData()->GetNumPoints(1), 1);
        QCOMPARE(view->GetChart()->GetAxis("y2")->GetLineColor(), OLE_COLOR{0x0000FF});
        view->ReadChartFile(chartFile);

        const QString csv = QString::fromStdString((dir / "trace.csv").string());
        {
            ModalScript script;
            script.answerFileDialog(csv);
            Command(ID_EXPORT_DATA);
        }
        const QList<QByteArray> lines = studiotest::FileBytes(dir / "trace.csv").split('\n');
        QCOMPARE(lines.size(), 1002);  // header, 1000 samples, the end
        QVERIFY(lines[0].startsWith(GraphCell(1, 2).toUtf8() + ","));
        // A spreadsheet reads the I/O 2 signal's name as one field.
        QVERIFY(lines[0].endsWith(",\"I/O-2-" + GraphCell(5, 2).toUtf8() + "\"\r"));
        QVERIFY(lines[1].startsWith("1.00,"));

        const QString bitmap = QString::fromStdString((dir / "trace.bmp").string());
        {
            ModalScript script;
            script.answerFileDialog(bitmap);
            Command(ID_SAVE_PICTURE);
        }
        QVERIFY(studiotest::FileBytes(dir / "trace.bmp").startsWith("BM"));
        QCOMPARE(view->GetChart()->GetChartGroup(2)->GetData()->GetNumPoints(1), 1000);

        const QString pdf = QString::fromStdString((dir / "trace.pdf").string());
        {
            ModalScript script;
            script.answerPrintDialog(IDOK, pdf);
            frame->OnCommand(ID_PRINT_CHART);
            QVERIFY(script.unexpected().empty());
        }
        QVERIFY(studiotest::FileBytes(dir / "trace.pdf").startsWith("%PDF"));
        QCOMPARE(view->GetChart()->GetChartGroup(1)->GetStyle(1)->GetLineWidth(), 1);

        // A file that cannot be written is reported.
        {
            ModalScript script;
            script.answerMessageBox(IDOK);
            QVERIFY(!view->WriteChartFile(QString::fromStdString((dir / "missing" / "x.dat").string())));
            QVERIFY(script.shown().back().text.startsWith("The chart could not be saved"));
        }
    }

    // A zoom step measures anew; a chart read from a file starts without
    // the measurement and the refused zoom of the chart shown before it.
    void aChartFromAFileStartsAfresh() {
        const QString path = FixtureCopy("trace-60.dat");
        view->ReadChartFile(path);
        CChart2D* chart = view->GetChart();
        QApplication::processEvents();
        const QRect plot = view->PlotArea();
        for (int level = 1; level <= 24; ++level) Drag(plot.left() + 5, plot.right() - 5, plot.center().y());
        QVERIFY(view->m_bMaxZoom);
        Command(ID_ENABLE_MEASURE);
        Mouse(QEvent::MouseButtonPress, {plot.left() + 50, plot.center().y()}, Qt::LeftButton);
        Mouse(QEvent::MouseMove, {plot.left() + 150, plot.center().y() - 40}, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, {plot.left() + 150, plot.center().y() - 40}, Qt::NoButton);
        const QString measured = chart->GetAxis("x")->GetTitle();
        QVERIFY(measured.contains("(d="));
        // A zoom step keeps the points' pixels and measures them anew.
        Command(ID_ZOOM_OUT);
        QVERIFY(chart->GetAxis("x")->GetTitle().contains("(d="));
        QVERIFY(chart->GetAxis("x")->GetTitle() != measured);

        view->ReadChartFile(path);
        QVERIFY(!view->IsMeasureMode());
        QVERIFY(!chart->GetLabel("Pos1")->GetIsShowing() && !chart->GetLabel("Pos2")->GetIsShowing());
        QCOMPARE(chart->GetAxis("x")->GetTitle(), view->GetGraphGrid()->GetTextMatrix(1, 2));
        QCOMPARE(view->m_nZoomLevel, 0);
        QVERIFY(!view->m_bMaxZoom);
        QVERIFY(chart->GetFooter()->GetText().isEmpty());
    }

    // A capture after a chart file was read sends the file's settings, the
    // code of the I/O 2 signal whose name holds a comma included, and runs
    // to its read-out.
    void aCaptureAfterAChartFileTakesItsSettings() {
        view->ReadChartFile(FixtureCopy("trace-60.dat"));
        Connect();
        QVERIFY(CaptureAndReadOut());
        CompareSetup(Received(), {"W015000A005", "W015001A106", "W0150020002", "W0150030064", "W015004000D"},
                     "010400000002");
        QCOMPARE(view->m_arrSamples.size(), std::size_t(1000));
    }

    void cleanupTestCase() { f.Finish(); }
};

KIVO_QTEST_APP_MAIN(TraceChartTest)

#include "TraceChartTest.moc"
