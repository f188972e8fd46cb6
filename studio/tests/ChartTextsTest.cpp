// The trace chart's texts never cover one another: the axes' titles and
// annotations, the header and footer, and the labels, as the chart control
// tells where it drew them, in the language KIVO_TEST_LANGUAGE names (ENG
// or DEU): as the window opens, with a trace from a chart file, with the
// markers' read-outs, while measuring, with the zoom levels full, and with
// the window resized. The measure points ("+") follow the mouse anywhere
// and are left out. In either language, a chart file names the graph's
// colours in English.

#include <QApplication>
#include <QTest>
#include <filesystem>

#include "framework/chart/Chart2D.h"
#include "framework/grid/GridCtrl.h"
#include "framework/resource/StringTable.h"
#include "platform/places/Places.h"
#include "platform/profile/Profile.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/charts/ChartFile.h"
#include "studio/charts/ChartsFrame.h"
#include "studio/charts/ChartsResource.h"
#include "studio/charts/ChartsView.h"
#include "studio/support/Translate.h"
#include "studio/tests/StudioTestApp.h"
#include "testing/AppTestMain.h"
#include "testing/TestRoot.h"

namespace fs = std::filesystem;

class ChartTextsTest : public QObject {
    Q_OBJECT

private:
    CPVLApp app;
    CMainFrame* frame = nullptr;
    CChartsView* view = nullptr;

    QWidget* Surface() { return view->GetChart()->findChild<QWidget*>(); }
    // A drag with the left button, from and to these pixels of the chart.
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(Surface(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Surface(), to);
        QTest::mouseRelease(Surface(), Qt::LeftButton, {}, to);
    }
    // The texts that cover one another, each pair as "text [rect] / text [rect]".
    QStringList Overlaps() {
        QApplication::processEvents();
        std::vector<ChartTextPlace> places;
        for (const ChartTextPlace& place : view->GetChart()->GetTextPlaces())
            if (place.name != "Pos1" && place.name != "Pos2") places.push_back(place);
        const auto describe = [](const ChartTextPlace& place) {
            const QRect& r = place.rect;
            return QString("%1 [%2,%3 %4x%5]")
                .arg(place.text)
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height());
        };
        QStringList overlaps;
        for (std::size_t i = 0; i < places.size(); ++i)
            for (std::size_t j = i + 1; j < places.size(); ++j)
                if (places[i].rect.intersects(places[j].rect))
                    overlaps << describe(places[i]) + " / " + describe(places[j]);
        return overlaps;
    }
    bool HasText(ChartTextPlace::Kind kind, const QString& part) {
        for (const ChartTextPlace& place : view->GetChart()->GetTextPlaces())
            if (place.kind == kind && place.text.contains(part)) return true;
        return false;
    }

private slots:
    void initTestCase() {
        const QByteArray language = qgetenv("KIVO_TEST_LANGUAGE");
        platform::profile::writeString(platform::places::homeDir() / "KDR.INI", "General", "Language",
                                       language.isEmpty() ? "ENG" : language.constData());
        frame = studiotest::StartAtNewestVersion(app);
        QVERIFY(frame);
        frame->OnCommand(ID_VIEW_CHART);
        view = frame->m_pChartsView;
        QVERIFY(view && frame->m_pChartsFrame->isVisible());
    }

    // The graph grid shows its colours by name in the program's language;
    // the swatches and the curves' axes take the colours the names stand
    // for, and an English name reads in any language.
    void coloursFollowTheirNames() {
        CGridCtrl& graph = *view->GetGraphGrid();
        QCOMPARE(graph.GetCellBackColor(2, 5), OLE_COLOR{0x00FF00});  // Green
        QCOMPARE(view->GetChart()->GetAxis("y")->GetLineColor(), OLE_COLOR{0x00FF00});
        QCOMPARE(graph.GetCellBackColor(3, 5), OLE_COLOR{0x00FFFF});  // Yellow
        graph.SetTextMatrix(3, 4, "Red");
        view->OnGraphAfterEdit(3, 4);
        QCOMPARE(view->GetChart()->GetAxis("y2")->GetLineColor(), OLE_COLOR{0x0000FF});
    }

    // The chart's tool bar buttons give their tips and prompts in the
    // program's language.
    void toolBarTipsInTheLanguage() {
        const bool german = qgetenv("KIVO_TEST_LANGUAGE") == "DEU";
        for (UINT nID :
             {ID_SAVE_CHART, ID_OPEN_CHART, ID_ZOOM_OUT, ID_ZOOM_RESET, ID_START_TRACE, ID_ENABLE_MEASURE,
              ID_SHOW_MARKERS, ID_DRIVE_UNIT, ID_SAVE_PICTURE, ID_EXPORT_DATA}) {
            const QString english = AfxExtractSubString(AfxLoadString(nID), 1);
            QString tip;
            QVERIFY(frame->OnToolTipText(nID, tip));
            frame->OnSetMessageString(nID, 0);
            const QString prompt = frame->m_wndStatusBar.GetPaneText(0);
            QVERIFY2(german ? tip != english && prompt != english : tip == english && prompt == english,
                     qPrintable(english + " / " + tip + " / " + prompt));
        }
    }

    // A chart file names the colours in English, whatever the program's
    // language, so that it reads in any language; the grid shows them in
    // its own again.
    void chartFilesNameColoursInEnglish() {
        const fs::path file = kivo::testing::testRoot() / "colours.dat";
        const QString path = QString::fromStdString(file.string());
        fs::copy_file(fs::path(KIVO_FIXTURES) / "trace-60.dat", file, fs::copy_options::overwrite_existing);
        view->ReadChartFile(path);
        CGridCtrl& graph = *view->GetGraphGrid();
        QCOMPARE(graph.GetTextMatrix(2, 4), TranslateString("Green"));
        graph.SetTextMatrix(3, 4, TranslateString("Blue"));
        view->OnGraphAfterEdit(3, 4);
        QVERIFY(view->WriteChartFile(path));
        const auto colourOf = [&file](const char* key) {
            const QString row = QString::fromStdString(platform::profile::readString(file, "GRAPH", key, ""));
            return ChartRowCells(row, kChartGraphCells).value(2);
        };
        QCOMPARE(colourOf("Y1"), "Green");
        QCOMPARE(colourOf("Y2"), "Blue");
        QCOMPARE(colourOf("YI/O-1"), "Purple");

        graph.SetTextMatrix(3, 4, TranslateString("Red"));
        view->ReadChartFile(path);
        QCOMPARE(graph.GetTextMatrix(3, 4), TranslateString("Blue"));
        QCOMPARE(view->GetChart()->GetAxis("y2")->GetLineColor(), OLE_COLOR{0xFF0000});
    }

    void noTextCoversAnother() {
        QVERIFY2(Overlaps().isEmpty(), qPrintable(Overlaps().join("\n")));

        const fs::path file = kivo::testing::testRoot() / "trace-60.dat";
        fs::copy_file(fs::path(KIVO_FIXTURES) / "trace-60.dat", file, fs::copy_options::overwrite_existing);
        view->ReadChartFile(QString::fromStdString(file.string()));
        QVERIFY2(Overlaps().isEmpty(), qPrintable(Overlaps().join("\n")));

        const QRect plot = view->PlotArea();
        frame->m_pChartsFrame->OnCommand(ID_SHOW_MARKERS);
        QTest::mouseMove(Surface(), plot.center());
        QVERIFY(HasText(ChartTextPlace::Kind::AxisTitle, " = "));
        QVERIFY2(Overlaps().isEmpty(), qPrintable(Overlaps().join("\n")));
        frame->m_pChartsFrame->OnCommand(ID_SHOW_MARKERS);

        frame->m_pChartsFrame->OnCommand(ID_ENABLE_MEASURE);
        Drag(plot.center() - QPoint(60, 40), plot.center() + QPoint(60, 40));
        QVERIFY(HasText(ChartTextPlace::Kind::AxisTitle, "(d="));
        QVERIFY2(Overlaps().isEmpty(), qPrintable(Overlaps().join("\n")));
        frame->m_pChartsFrame->OnCommand(ID_ENABLE_MEASURE);

        for (int level = 1; level <= 24; ++level)
            Drag({plot.left() + 5, plot.center().y()}, {plot.right() - 5, plot.center().y()});
        QVERIFY(HasText(ChartTextPlace::Kind::Footer, ""));
        QVERIFY2(Overlaps().isEmpty(), qPrintable(Overlaps().join("\n")));

        frame->m_pChartsFrame->resize(frame->m_pChartsFrame->size() / 2);
        QVERIFY2(Overlaps().isEmpty(), qPrintable(Overlaps().join("\n")));
        frame->m_pChartsFrame->resize(frame->m_pChartsFrame->size() * 3);
        QVERIFY2(Overlaps().isEmpty(), qPrintable(Overlaps().join("\n")));
    }

    void cleanupTestCase() { studiotest::StopStudio(app, *frame); }
};

KIVO_QTEST_APP_MAIN(ChartTextsTest)
#include "ChartTextsTest.moc"
