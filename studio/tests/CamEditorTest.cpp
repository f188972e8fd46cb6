// The electronic cam editors offscreen, through the menus: the Electronic
// Cam dialog's profile list, the segment editor with its propagation,
// insert and delete, the curve shape dialog with its checks and array
// import, the data list and graph, cam profile files, and the Cam List
// window.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <map>

#include "framework/chart/Chart2D.h"
#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/documents/CamDoc.h"
#include "studio/documents/CamFrame.h"
#include "studio/documents/CamPoints.h"
#include "studio/documents/CamSections.h"
#include "studio/documents/CamView.h"
#include "studio/documents/CurveShapeDlg.h"
#include "studio/documents/DocumentResource.h"
#include "studio/documents/ElectronicCamDlg.h"
#include "studio/support/MessageBeep.h"
#include "studio/tests/StudioTestApp.h"
#include "testing/AppTestMain.h"
#include "testing/TestRoot.h"

namespace fs = std::filesystem;
using framework::ModalScript;
using studiotest::TypeInCell;

namespace {

QString Text(const fs::path& file) {
    return QString::fromStdString(file.string());
}

// Point p (from 1) of the graph's curve.
QPointF GraphPoint(const CChartData& data, int p) {
    return {data.GetX(1, p), data.GetY(1, p)};
}

// A press of the left button at the chart's pixel.
void PressInChart(CChart2D& chart, QPoint at) {
    QWidget* surface = chart.childAt(at);
    QTest::mousePress(surface, Qt::LeftButton, {}, surface->mapFrom(&chart, at));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, surface->mapFrom(&chart, at));
}

// A click of the left button on a cell of the grid, or a double click as
// the window system gives one: a click, then the double click and its
// release.
void MouseOnCell(CGridCtrl& grid, int row, int col, bool twice) {
    const QPoint at = grid.GetCellRect(row, col).center();
    QWidget* pane = grid.childAt(at);
    QVERIFY(pane);
    const QPoint local = pane->mapFrom(&grid, at);
    QTest::mouseClick(pane, Qt::LeftButton, {}, local);
    if (!twice) return;
    QTest::mouseDClick(pane, Qt::LeftButton, {}, local);
    QTest::mouseRelease(pane, Qt::LeftButton, {}, local);
}

// The shape's index in the curve shape dialog's list.
int ShapeIndex(const char* name) {
    for (int i = 0; i < kCamShapeCount; ++i)
        if (QString(kCamShapeNames[i]) == name) return i;
    return -1;
}

}  // namespace

class CamEditorTest : public QObject {
    Q_OBJECT

private:
    CPVLApp app;
    CMainFrame* frame = nullptr;
    ModalScript* script = nullptr;  // the script of the dialog that is open

    CCamDoc& Doc() { return *frame->GetCamDoc(); }
    CCamView& List() { return *dynamic_cast<CCamView*>(frame->m_pCamFrame->GetActiveView()); }
    static CElectronicCamDlg& Cam(CDialog& dlg) { return dynamic_cast<CElectronicCamDlg&>(dlg); }
    static CCamPositionSettingPage& Editor(CElectronicCamDlg& dlg) {
        return dlg.m_sheet.m_pagePositionSetting;
    }
    static CGridCtrl& Segments(CElectronicCamDlg& dlg) { return *Editor(dlg).GetGrid(); }

    void AddProfile(CElectronicCamDlg& dlg, const QString& number) {
        dlg.GetNumberEdit()->setText(number);
        QTest::mouseClick(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_CAM_ADD_PROFILE)), Qt::LeftButton);
    }
    // Types the row's ends and step; DefineRow also picks `shape` in the
    // curve shape dialog.
    void TypeRow(CElectronicCamDlg& dlg, int row, int masterEnd, int slaveEnd, int step) {
        QVERIFY(TypeInCell(&Segments(dlg), row, CAM_COL_MASTER_END, QString::number(masterEnd)));
        QVERIFY(TypeInCell(&Segments(dlg), row, CAM_COL_SLAVE_END, QString::number(slaveEnd)));
        QVERIFY(TypeInCell(&Segments(dlg), row, CAM_COL_MASTER_STEP, QString::number(step)));
    }
    void DefineRow(CElectronicCamDlg& dlg, int row, int masterEnd, int slaveEnd, int step,
                   const char* shape) {
        TypeRow(dlg, row, masterEnd, slaveEnd, step);
        script->runDialog(IDD_CURVE_SHAPE, [shape](CDialog& curve) {
            dynamic_cast<CCurveShapeDlg&>(curve).GetShapeCombo()->setCurrentIndex(ShapeIndex(shape));
            curve.OnOK();
        });
        Editor(dlg).OpenCurveShape(row);
    }
    // The Electronic Cam command with `callback` on the open dialog.
    void RunCam(std::function<void(CElectronicCamDlg&)> callback) {
        ModalScript modal;
        script = &modal;
        modal.runDialog(IDD_ELECTRONIC_CAM, [&](CDialog& dlg) {
            callback(Cam(dlg));
            dlg.EndDialog(IDOK);
        });
        frame->UpdateCmdUI();
        QVERIFY(frame->GetCommandAction(ID_ELECTRONIC_CAM)->isEnabled());
        frame->GetCommandAction(ID_ELECTRONIC_CAM)->trigger();
        QVERIFY(modal.unexpected().empty());
        QCOMPARE(modal.pendingAnswers(), std::size_t{0});
        script = nullptr;
    }
    void NewProject() {
        ModalScript modal;
        QVERIFY(app.NewProject());
        QVERIFY(modal.unexpected().empty());
    }
    std::vector<int> Numbers() {
        std::vector<int> numbers;
        for (const auto& profile : Doc().m_arrProfiles) numbers.push_back(profile->m_nNumber);
        return numbers;
    }

private slots:
    void initTestCase() {
        frame = studiotest::StartAtNewestVersion(app);
        QVERIFY(frame);
    }

    void init() { NewProject(); }

    void cleanup() {
        frame->SetProjectModified(false);
        app.CloseProject();
    }

    // Profiles are added by number into the sorted list; bad numbers are
    // refused; an empty document shows the Flow Chart with the sheet off.
    void profileListAddsAndDeletes() {
        RunCam([this](CElectronicCamDlg& dlg) {
            QCOMPARE(dlg.m_sheet.GetActiveIndex(), int(CCamPropertySheet::PAGE_FLOW_CHART));
            QVERIFY(!dlg.m_sheet.isEnabled());
            QVERIFY(!dlg.GetDlgItem(IDC_CAM_DELETE_PROFILE)->isEnabled());
            AddProfile(dlg, "12");
            QVERIFY(dlg.m_sheet.isEnabled());
            AddProfile(dlg, "3");
            AddProfile(dlg, "007");
            QCOMPARE(Numbers(), (std::vector<int>{3, 7, 12}));
            CGridCtrl& list = *dlg.GetProfileList();
            QCOMPARE(list.GetTextMatrix(2, 0), QString("7"));
            QCOMPARE(list.GetRow(), 2);
            QCOMPARE(dlg.m_pProfile->m_nNumber, 7);
            QVERIFY(dlg.GetNumberEdit()->text().isEmpty());
            for (const char* bad : {"7", "0", "257", "x"}) {
                script->answerMessageBox(IDOK);
                AddProfile(dlg, bad);
                QCOMPARE(script->shown().back().text, QString("Invalid profile number"));
            }
            QCOMPARE(dlg.GetNumberEdit()->text(), QString("0"));  // "x" reads as 0
            QCOMPARE(Numbers(), (std::vector<int>{3, 7, 12}));
            // Deleting asks; No keeps the profile.
            script->answerMessageBox(IDNO).answerMessageBox(IDYES);
            QTest::mouseClick(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_CAM_DELETE_PROFILE)),
                              Qt::LeftButton);
            QCOMPARE(Numbers(), (std::vector<int>{3, 7, 12}));
            QTest::mouseClick(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_CAM_DELETE_PROFILE)),
                              Qt::LeftButton);
            QCOMPARE(script->shown().back().text, QString("Are you sure you want to delete profile 7 ?"));
            QCOMPARE(Numbers(), (std::vector<int>{3, 12}));
            for (int i = 0; i < 2; ++i) {
                script->answerMessageBox(IDYES);
                dlg.OnDeleteProfile();
            }
            QVERIFY(Doc().m_arrProfiles.empty());
            QCOMPARE(dlg.m_sheet.GetActiveIndex(), int(CCamPropertySheet::PAGE_FLOW_CHART));
            QVERIFY(!dlg.m_sheet.isEnabled());
        });
        QVERIFY(frame->IsProjectModified());
    }

    // At the dialog's own size the profile list shows the profiles added;
    // a number typed that is none is refused, and the box then shows the
    // 0 it reads as.
    void profileListAtTheDialogsOwnSize() {
        RunCam([this](CElectronicCamDlg& dlg) {
            QVERIFY(dlg.isVisible());
            QPushButton* add = qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_CAM_ADD_PROFILE));
            const auto type = [&dlg, add](const char* number) {
                QTest::mouseClick(dlg.GetNumberEdit(), Qt::LeftButton);
                QTest::keyClicks(dlg.GetNumberEdit(), number);
                QTest::mouseClick(add, Qt::LeftButton);
            };
            for (const char* number : {"3", "1", "2"}) type(number);
            const CGridCtrl& list = *dlg.GetProfileList();
            for (int row = 1; row <= 3; ++row)
                QVERIFY2(!list.GetCellRect(row, 0).isEmpty(), qPrintable(QString::number(row)));
            script->answerMessageBox(IDOK);
            type("abc");
            QCOMPARE(script->shown().back().text, QString("Invalid profile number"));
            QCOMPARE(dlg.GetNumberEdit()->text(), QString("0"));
        });
    }

    // The list shows four profiles at a time: the current profile's row is
    // in view, whether the dialog opens on a profile further down or a new
    // profile sorts below or above the rows in view.
    void profileListShowsTheCurrentProfile() {
        for (const int number : {1, 3, 7, 12, 20})
            Doc().InsertProfileSorted(number, 0, std::make_unique<CCamProfile>());
        ModalScript modal;
        script = &modal;
        modal.runDialog(IDD_ELECTRONIC_CAM, [this](CDialog& dialog) {
            CElectronicCamDlg& dlg = Cam(dialog);
            const CGridCtrl& list = *dlg.GetProfileList();
            const auto currentInView = [&list] { return !list.GetCellRect(list.GetRow(), 0).isEmpty(); };
            QCOMPARE(list.GetRow(), 5);
            QVERIFY(currentInView());
            const struct {
                const char* number;
                int row;
            } added[] = {{"25", 6}, {"2", 2}, {"30", 8}, {"5", 4}};
            for (const auto& a : added) {
                AddProfile(dlg, a.number);
                QCOMPARE(list.GetRow(), a.row);
                QCOMPARE(dlg.m_pProfile->m_nNumber, QString(a.number).toInt());
                QVERIFY2(currentInView(), a.number);
            }
            dialog.EndDialog(IDOK);
        });
        CElectronicCamDlg dlg;
        dlg.m_nInitialIndex = 4;
        dlg.DoModal();
        QVERIFY(modal.unexpected().empty());
        script = nullptr;
    }

    // Segments typed and shaped; a change carried on to the next segment;
    // the checks refuse with their messages; delete closes the gap.
    void segmentEditorKeepsTheProfileContinuous() {
        RunCam([this](CElectronicCamDlg& dlg) {
            AddProfile(dlg, "5");
            dlg.m_sheet.SetActivePage(CCamPropertySheet::PAGE_POSITION_SETTING);
            CGridCtrl& grid = Segments(dlg);
            DefineRow(dlg, 1, 1000, 500, 100, "Straight Line");
            const CCamProfile& profile = *dlg.m_pProfile;
            QCOMPARE(profile.SegmentCount(), 1);
            QCOMPARE(profile.Segment(0)->m_nPointCount, 11);
            QCOMPARE(dlg.GetProfileList()->GetTextMatrix(1, 2), QString("10"));
            QCOMPARE(grid.GetRows(), 3);
            QCOMPARE(grid.GetTextMatrix(2, CAM_COL_MASTER_START), QString("1000"));
            QCOMPARE(grid.GetTextMatrix(2, CAM_COL_SLAVE_START), QString("500"));
            DefineRow(dlg, 2, 1500, 1000, 100, "sin(0 to 90)");
            QCOMPARE(profile.Size(), 15);

            // Row 1 ends later: row 2 keeps its width and moves on.
            QVERIFY(TypeInCell(&grid, 1, CAM_COL_MASTER_END, "2000"));
            QCOMPARE(grid.GetTextMatrix(2, CAM_COL_MASTER_START), QString("2000"));
            QCOMPARE(grid.GetTextMatrix(2, CAM_COL_MASTER_END), QString("2500"));
            QCOMPARE(profile.Segment(1)->m_nMasterStart, 2000);
            QCOMPARE(profile.Segment(1)->m_nMasterEnd, 2500);
            QCOMPARE(grid.GetTextMatrix(3, CAM_COL_MASTER_START), QString("2500"));
            QCOMPARE(profile.Size(), 25);
            // A new slave end recomputes row 2 from it.
            QVERIFY(TypeInCell(&grid, 1, CAM_COL_SLAVE_END, "600"));
            QCOMPARE(profile.Segment(1)->m_nSlaveStart, 600);
            QCOMPARE(profile.Segment(1)->m_nPoints[0], 600);
            // Refused: the next segment would step too far (C6), no integer (C1).
            const int beeps = MessageBeepCount();
            script->answerMessageBox(IDOK);
            QVERIFY(!TypeInCell(&grid, 1, CAM_COL_SLAVE_END, "-200000"));
            QVERIFY(script->shown().back().text.startsWith("The change is forbidden"));
            QVERIFY(!TypeInCell(&grid, 1, CAM_COL_MASTER_STEP, "ten"));
            QCOMPARE(MessageBeepCount(), beeps + 2);
            QCOMPARE(grid.GetTextMatrix(1, CAM_COL_SLAVE_END), QString("600"));
            QCOMPARE(profile.Segment(0)->m_nSlaveEnd, 600);

            // The data list shows both segments.
            dlg.m_sheet.SetActivePage(CCamPropertySheet::PAGE_DATA_LIST);
            CGridCtrl& table = *dlg.m_sheet.m_pageDataList.GetSegmentTable();
            QCOMPARE(table.GetRows(), 3);
            QCOMPARE(table.GetTextMatrix(1, 3), QString("20"));
            QCOMPARE(table.GetTextMatrix(2, 3), QString("5"));
            QCOMPARE(table.GetTextMatrix(2, 4), QString("25"));
            QCOMPARE(dlg.m_sheet.m_pageDataList.GetPointTable()->GetTextMatrix(1, 1), QString("0"));

            // Deleting row 1: the second segment takes its start.
            dlg.m_sheet.SetActivePage(CCamPropertySheet::PAGE_POSITION_SETTING);
            grid.SetRow(1);
            Editor(dlg).OnDeleteSegment();
            QCOMPARE(profile.SegmentCount(), 1);
            const CCamSegment& left = *profile.Segment(0);
            QCOMPARE(left.m_nMasterStart, 0);
            QCOMPARE(left.m_nMasterEnd, 500);
            QCOMPARE(left.m_nSlaveStart, 0);
            QCOMPARE(left.m_nSlaveEnd, 1000);
            QCOMPARE(left.m_strCurveShape, QString("sin(0 to 90)"));
            QCOMPARE(grid.GetRows(), 3);
            QCOMPARE(grid.GetTextMatrix(1, CAM_COL_MASTER_END), QString("500"));
            QCOMPARE(grid.GetTextMatrix(2, CAM_COL_MASTER_START), QString("500"));
            QCOMPARE(dlg.GetProfileList()->GetTextMatrix(1, 2), QString("5"));
        });
    }

    // The graph draws every segment from its start to its end, outlines the
    // first segment, and then the segment under a click; it prints headed
    // with the profile and inverted, and comes back as it was.
    void dataGraphShowsTheProfile() {
        const fs::path pdf = kivo::testing::testRoot() / "graph.pdf";
        RunCam([this, &pdf](CElectronicCamDlg& dlg) {
            AddProfile(dlg, "3");
            dlg.m_sheet.SetActivePage(CCamPropertySheet::PAGE_DATA_GRAPH);
            CCamDataGraphPage& page = dlg.m_sheet.m_pageDataGraph;
            const CChartData& data = *page.GetChart()->GetChartGroup(1)->GetData();
            // An empty profile: one point of ten.
            QCOMPARE(data.GetNumPoints(1), 10);
            QCOMPARE(GraphPoint(data, 1), QPointF(1, 10));
            QVERIFY(data.IsHole(data.GetY(1, 2)));

            dlg.m_sheet.SetActivePage(CCamPropertySheet::PAGE_POSITION_SETTING);
            DefineRow(dlg, 1, 1000, 500, 100, "Straight Line");
            DefineRow(dlg, 2, 1400, 100, 100, "Straight Line");
            dlg.m_sheet.SetActivePage(CCamPropertySheet::PAGE_DATA_GRAPH);
            QCOMPARE(data.GetNumPoints(1), 16);
            QCOMPARE(GraphPoint(data, 2), QPointF(100, 50));
            QCOMPARE(GraphPoint(data, 11), QPointF(1000, 500));
            QCOMPARE(GraphPoint(data, 12), QPointF(1000, 500));
            QCOMPARE(GraphPoint(data, 13), QPointF(1100, 400));
            QCOMPARE(GraphPoint(data, 16), QPointF(1400, 100));

            CChart2D& chart = *page.GetChart();
            CChartGroup& group = *chart.GetChartGroup(1);
            const auto pixel = [&group](double x, double y) {
                int px = 0, py = 0;
                group.DataCoordToCoord(x, y, &px, &py);
                return QPoint(px, py);
            };
            QTRY_COMPARE(page.GetOutline(), QRect(pixel(0, 500), pixel(1000, 0)));
            // The second segment falls: its outline spans its lowest to its highest point.
            PressInChart(chart, pixel(1200, 300));
            QCOMPARE(page.GetOutline(), QRect(pixel(1000, 500), pixel(1400, 100)));
            PressInChart(chart, QPoint(1, 1));  // outside the plot
            QCOMPARE(page.GetOutline(), QRect(pixel(1000, 500), pixel(1400, 100)));

            const OLE_COLOR back = chart.GetBackColor(), plot = chart.GetPlotAreaBackColor();
            script->answerPrintDialog(IDOK, Text(pdf));
            QTest::mouseClick(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_CAM_PRINT)), Qt::LeftButton);
            QVERIFY(fs::file_size(pdf) > 0);
            QCOMPARE(chart.GetBackColor(), back);
            QCOMPARE(chart.GetPlotAreaBackColor(), plot);
            QVERIFY(chart.GetHeader()->GetText().isEmpty());
        });
    }

    // Segments read as they stood, one of them with more points than its
    // table holds and the profile with more than the graph holds: the pages
    // show what the tables hold and the graph ends when full.
    void dataPagesShowSegmentsBeyondTheLimits() {
        std::map<QString, QString> keys{{"Segment1", "0,3000,0,100,10,Straight Line"},
                                        {"Points1", QString("5,").repeated(300) + "100"}};
        for (int k = 2; k <= 17; ++k)
            keys[QString("Segment%1").arg(k)] =
                QString("%1,%2,0,0,10,Straight Line").arg(3000 + (k - 2) * 2550).arg(3000 + (k - 1) * 2550);
        auto profile = std::make_unique<CCamProfile>();
        ReadCamSegments([&keys](const QString& key) { return keys[key]; }, *profile, -1);
        QVERIFY(!profile->Segment(0)->m_strFault.isEmpty());
        Doc().InsertProfileSorted(1, 0, std::move(profile));
        RunCam([](CElectronicCamDlg& dlg) {
            dlg.m_sheet.SetActivePage(CCamPropertySheet::PAGE_DATA_LIST);
            QCOMPARE(dlg.m_sheet.m_pageDataList.GetPointTable()->GetRows(), 1 + kCamPointEntries);
            QCOMPARE(dlg.m_sheet.m_pageDataList.GetPointTable()->GetTextMatrix(kCamPointEntries, 2),
                     QString("100"));
            dlg.m_sheet.SetActivePage(CCamPropertySheet::PAGE_DATA_GRAPH);
            const CChartData& data = *dlg.m_sheet.m_pageDataGraph.GetChart()->GetChartGroup(1)->GetData();
            QCOMPARE(data.GetNumPoints(1), kCamGraphPoints);
            QCOMPARE(GraphPoint(data, 2), QPointF(10, 5));
            QCOMPARE(GraphPoint(data, kCamPointEntries), QPointF(3000, 100));
            QCOMPARE(GraphPoint(data, kCamPointEntries + 1), QPointF(3000, 0));
            QTRY_VERIFY(!dlg.m_sheet.m_pageDataGraph.GetOutline().isEmpty());
        });
    }

    // Insert Segment makes a row before the current one; shaping it moves
    // the old segment on and recomputes it from the new slave end.
    void insertSegmentBeforeARow() {
        RunCam([this](CElectronicCamDlg& dlg) {
            AddProfile(dlg, "1");
            dlg.m_sheet.SetActivePage(CCamPropertySheet::PAGE_POSITION_SETTING);
            CGridCtrl& grid = Segments(dlg);
            DefineRow(dlg, 1, 1000, 100, 100, "Straight Line");
            DefineRow(dlg, 2, 2000, 300, 100, "Straight Line");
            grid.SetRow(2);
            Editor(dlg).OnInsertSegment();
            QCOMPARE(grid.GetRows(), 5);
            QCOMPARE(grid.GetTextMatrix(2, CAM_COL_MASTER_START), QString("1000"));
            QVERIFY(grid.GetTextMatrix(2, CAM_COL_CURVE_SHAPE).isEmpty());
            QCOMPARE(grid.GetTextMatrix(3, CAM_COL_NUMBER), QString("3"));
            DefineRow(dlg, 2, 1500, 200, 100, "Straight Line");
            const CCamProfile& profile = *dlg.m_pProfile;
            QCOMPARE(profile.SegmentCount(), 3);
            QCOMPARE(profile.Segment(2)->m_nMasterStart, 1500);
            QCOMPARE(profile.Segment(2)->m_nMasterEnd, 2500);
            QCOMPARE(profile.Segment(2)->m_nSlaveStart, 200);
            QCOMPARE(profile.Segment(2)->m_nPoints[1], 210);
        });
    }

    // A segment that an edit moves is computed again from its new start:
    // an array's first point becomes the new slave start, and a segment
    // read with a Points list that does not fit is saved as it now stands.
    void movedSegmentsFollowTheirNewStart() {
        std::map<QString, QString> keys{{"Segment1", "0,1000,0,500,100,Straight Line"},
                                        {"Points1", "0,50,100,150,200,250,300,350,400,450,500"},
                                        {"Segment2", "1000,1300,500,800,100,Array"},
                                        {"Points2", "500,600,700,800"},
                                        {"Segment3", "1300,1400,800,900,100,Straight Line"},
                                        {"Points3", "800"}};
        auto read = std::make_unique<CCamProfile>();
        ReadCamSegments([&keys](const QString& key) { return keys[key]; }, *read, -1);
        QVERIFY(!read->Segment(2)->m_strFault.isEmpty());
        Doc().InsertProfileSorted(1, 0, std::move(read));
        RunCam([](CElectronicCamDlg& dlg) {
            CGridCtrl& grid = Segments(dlg);
            const CCamProfile& profile = *dlg.m_pProfile;
            QVERIFY(TypeInCell(&grid, 1, CAM_COL_SLAVE_END, "550"));
            QCOMPARE(profile.Segment(1)->m_nSlaveStart, 550);
            QCOMPARE(profile.Segment(1)->m_nPoints[0], 550);
            QCOMPARE(profile.Segment(1)->m_nPoints[1], 600);
            grid.SetRow(2);
            Editor(dlg).OnDeleteSegment();
            QCOMPARE(profile.SegmentCount(), 2);
            QVERIFY(profile.Segment(1)->m_strFault.isEmpty());
            const auto entries = CamSegmentEntries(profile);
            QCOMPARE(entries[2].second, QString("1000,1100,550,900,100,Straight Line"));
            QCOMPARE(entries[3].second, QString("550,900"));
            QCOMPARE(grid.GetTextMatrix(2, CAM_COL_SLAVE_START), QString("550"));
            QCOMPARE(profile.Size(), 11);
        });
    }

    // The curve shape dialog's checks, and arrays typed and imported.
    void curveShapeChecksAndImport() {
        const fs::path csv = kivo::testing::testRoot() / "array.CSV";
        studiotest::WriteFileBytes(csv, "1,0\r\n2,150\r\n,12\r\n4,300\r\n");
        fs::permissions(csv, fs::perms::owner_read, fs::perm_options::replace);
        RunCam([this, &csv](CElectronicCamDlg& dlg) {
            AddProfile(dlg, "2");
            dlg.m_sheet.SetActivePage(CCamPropertySheet::PAGE_POSITION_SETTING);
            CGridCtrl& grid = Segments(dlg);
            QVERIFY(TypeInCell(&grid, 1, CAM_COL_MASTER_END, "300"));
            QVERIFY(TypeInCell(&grid, 1, CAM_COL_SLAVE_END, "300"));
            QVERIFY(TypeInCell(&grid, 1, CAM_COL_MASTER_STEP, "100"));
            script->runDialog(IDD_CURVE_SHAPE, [this, &csv](CDialog& dialog) {
                auto& curve = dynamic_cast<CCurveShapeDlg&>(dialog);
                curve.GetShapeCombo()->setCurrentIndex(ShapeIndex("Array"));
                CGridCtrl& points = *curve.GetPointGrid();
                QCOMPARE(points.GetRows(), 5);
                QCOMPARE(points.GetTextMatrix(1, 1), QString("0"));
                QCOMPARE(points.GetTextMatrix(4, 1), QString("300"));
                // The first value must be the slave start.
                points.SetTextMatrix(1, 1, "5");
                script->answerMessageBox(IDOK);
                curve.OnOK();
                QVERIFY(script->shown().back().text.startsWith("Either the start or the end array"));
                points.SetTextMatrix(1, 1, "0");
                points.SetTextMatrix(2, 1, "40000");
                script->answerMessageBox(IDOK);
                curve.OnOK();
                QCOMPARE(
                    script->shown().back().text,
                    QString("The difference between positions 1 and 2 is out of range (-32,768 to 32,767)"));
                QCOMPARE(points.GetRow(), 2);
                points.SetTextMatrix(2, 1, "1x");
                script->answerMessageBox(IDOK);
                curve.OnOK();
                QCOMPARE(script->shown().back().text, QString("Invalid number."));
                // Imported from a file that may only be read.
                script->answerFileDialog(Text(csv));
                curve.OnImport();
                QCOMPARE(points.GetTextMatrix(2, 1), QString("150"));
                QCOMPARE(points.GetTextMatrix(3, 1), QString("0"));
                QCOMPARE(points.GetTextMatrix(4, 1), QString("300"));
                curve.OnOK();
            });
            Editor(dlg).OpenCurveShape(1);
            const CCamSegment& array = *dlg.m_pProfile->Segment(0);
            QCOMPARE(array.m_strCurveShape, QString("Array"));
            QCOMPARE(std::vector<int>(array.m_nPoints.begin(), array.m_nPoints.begin() + 4),
                     (std::vector<int>{0, 150, 0, 300}));
            // An array's master positions stay as they are.
            script->answerMessageBox(IDOK);
            QVERIFY(!TypeInCell(&grid, 1, CAM_COL_MASTER_END, "400"));
            QCOMPARE(script->shown().back().text,
                     QString("This attribute can't be changed for the Array type segment"));
        });
    }

    // A profile saved as a file and opened into another profile: the same
    // segments, the other profile's number and download flag kept.
    void profileFileIntoAnotherProfile() {
        const fs::path file = kivo::testing::testRoot() / "shape.KCP";
        RunCam([this, &file](CElectronicCamDlg& dlg) {
            AddProfile(dlg, "4");
            dlg.m_sheet.SetActivePage(CCamPropertySheet::PAGE_POSITION_SETTING);
            DefineRow(dlg, 1, 1000, 500, 100, "sin(-90 to 90)");
            DefineRow(dlg, 2, 1300, 400, 100, "Straight Line");
            script->answerFileDialog(Text(file));
            QTest::mouseClick(qobject_cast<QPushButton*>(Editor(dlg).GetDlgItem(IDC_CAM_SAVE_PROFILE)),
                              Qt::LeftButton);
            AddProfile(dlg, "9");
            Doc().m_arrProfiles[1]->m_bDownload = false;
            script->answerFileDialog(Text(file));
            QTest::mouseClick(qobject_cast<QPushButton*>(Editor(dlg).GetDlgItem(IDC_CAM_OPEN_PROFILE)),
                              Qt::LeftButton);
            const CCamProfile& from = *Doc().m_arrProfiles[0];
            const CCamProfile& into = *Doc().m_arrProfiles[1];
            QCOMPARE(into.m_nNumber, 9);
            QVERIFY(!into.m_bDownload);
            QCOMPARE(into.SegmentCount(), 2);
            QCOMPARE(into.TotalPoints(), from.TotalPoints());
            for (int i = 0; i < 2; ++i) QVERIFY(into.Segment(i)->m_nPoints == from.Segment(i)->m_nPoints);
            QCOMPARE(Segments(dlg).GetTextMatrix(2, CAM_COL_CURVE_SHAPE), QString("Straight Line"));
            // Opening onto segments asks first.
            script->answerFileDialog(Text(file)).answerMessageBox(IDNO);
            Editor(dlg).OnOpenProfile();
            QCOMPARE(script->shown().back().text,
                     QString("The current profile setting is going to be deleted.\nContinue ? "));
        });
    }

    // In German the curve shape dialog lists the shapes translated, while
    // the segment and its cam profile file keep their names untranslated;
    // the file read back in German gives the segment its shape again.
    void shapesListedTranslatedAndKeptUntranslated() {
        const fs::path file = kivo::testing::testRoot() / "german.KCP";
        app.m_translator.SetActiveLanguage(app.m_translator.LanguageByName("DEU"));
        QStringList listed;
        QString chosen;
        RunCam([this, &file, &listed, &chosen](CElectronicCamDlg& dlg) {
            AddProfile(dlg, "5");
            dlg.m_sheet.SetActivePage(CCamPropertySheet::PAGE_POSITION_SETTING);
            TypeRow(dlg, 1, 1000, 500, 100);
            script->runDialog(IDD_CURVE_SHAPE, [&listed](CDialog& curve) {
                QComboBox* shapes = dynamic_cast<CCurveShapeDlg&>(curve).GetShapeCombo();
                for (int i = 0; i < shapes->count(); ++i) listed << shapes->itemText(i);
                shapes->setCurrentIndex(ShapeIndex("Straight Line"));
                curve.OnOK();
            });
            Editor(dlg).OpenCurveShape(1);
            QCOMPARE(Segments(dlg).GetTextMatrix(1, CAM_COL_CURVE_SHAPE), QString("Straight Line"));
            script->answerFileDialog(Text(file));
            Editor(dlg).OnSaveProfile();

            AddProfile(dlg, "6");
            script->answerFileDialog(Text(file));
            Editor(dlg).OnOpenProfile();
            QCOMPARE(Segments(dlg).GetTextMatrix(1, CAM_COL_CURVE_SHAPE), QString("Straight Line"));
            script->runDialog(IDD_CURVE_SHAPE, [&chosen](CDialog& curve) {
                chosen = dynamic_cast<CCurveShapeDlg&>(curve).GetShapeCombo()->currentText();
                curve.EndDialog(IDCANCEL);
            });
            Editor(dlg).OpenCurveShape(1);
        });
        app.m_translator.SetActiveLanguage(app.m_translator.LanguageByName("ENG"));
        QCOMPARE(listed,
                 (QStringList{"Gerade", "Wertetabelle", "sin(-90 to 90)", "sin(0 to 90)", "sin(-90 to 0)"}));
        QVERIFY(studiotest::FileBytes(file).contains(",Straight Line\r\n"));
        QCOMPARE(chosen, QString("Gerade"));
    }

    // The Cam List: totals of the marked profiles, ticks, the double click
    // and the window's toggle.
    void camListTotalsAndDoubleClick() {
        for (auto [number, points] : {std::pair{1, 11}, std::pair{2, 21}}) {
            auto profile = std::make_unique<CCamProfile>();
            auto segment = std::make_unique<CCamSegment>();
            segment->m_nMasterEnd = (points - 1) * 10;
            segment->m_nSlaveEnd = 10;
            segment->m_nMasterStep = 10;
            segment->m_strCurveShape = "Straight Line";
            QVERIFY(GenerateSegmentPoints(*segment, nullptr));
            profile->AppendSegment(std::move(segment));
            profile->m_bDownload = number == 1;
            Doc().InsertProfileSorted(number, 0, std::move(profile));
        }
        Doc().UpdateAllViews(nullptr);
        CGridCtrl& grid = *List().GetGrid();
        QCOMPARE(grid.GetRows(), 4);
        QCOMPARE(grid.GetTextMatrix(0, 2), QString("10"));
        QCOMPARE(grid.GetTextMatrix(3, 2), QString("20"));
        auto tick = [&grid](int row) {
            grid.SetRow(row);
            grid.SetCol(1);
            QTest::keyClick(grid.focusProxy() ? grid.focusProxy() : &grid, Qt::Key_Space);
        };
        frame->m_pCamFrame->ActivateFrame(SW_SHOWMAXIMIZED);
        tick(3);
        QCOMPARE(grid.GetTextMatrix(0, 2), QString("30"));
        QVERIFY(Doc().m_arrProfiles[1]->m_bDownload);
        tick(2);
        QCOMPARE(grid.GetTextMatrix(0, 2), QString("20"));
        QVERIFY(!Doc().m_arrProfiles[0]->m_bDownload);

        // A click on a profile's size makes its row the current one; a
        // double click on profile 2's number opens the dialog on profile 2,
        // one on a title row nothing.
        MouseOnCell(grid, 3, 2, false);
        QCOMPARE(grid.GetRow(), 3);
        QCOMPARE(grid.GetCol(), 1);
        MouseOnCell(grid, 2, 2, false);
        QCOMPARE(grid.GetRow(), 2);
        ModalScript modal;
        int selected = 0;
        modal.runDialog(IDD_ELECTRONIC_CAM, [&selected](CDialog& dlg) {
            selected = Cam(dlg).m_pProfile ? Cam(dlg).m_pProfile->m_nNumber : 0;
            QCOMPARE(Cam(dlg).GetProfileList()->GetRow(), 2);
            dlg.EndDialog(IDOK);
        });
        MouseOnCell(grid, 3, 0, true);
        QCOMPARE(selected, 2);
        QCOMPARE(grid.GetRow(), 3);
        MouseOnCell(grid, 1, 0, true);
        QVERIFY(modal.unexpected().empty());
        QCOMPARE(modal.shown().size(), std::size_t{1});

        // The Cam List command hides and shows the window, with a check mark.
        frame->UpdateCmdUI();
        frame->GetCommandAction(ID_VIEW_CAM_LIST)->trigger();
        QVERIFY(!frame->m_pCamFrame->isVisible());
        frame->UpdateCmdUI();
        frame->GetCommandAction(ID_VIEW_CAM_LIST)->trigger();
        QVERIFY(frame->m_pCamFrame->isVisible());
        frame->UpdateCmdUI();
        QVERIFY(frame->GetCommandAction(ID_VIEW_CAM_LIST)->isChecked());
        QCOMPARE(grid.GetRows(), 4);
    }

    void cleanupTestCase() { studiotest::StopStudio(app, *frame); }
};

KIVO_QTEST_APP_MAIN(CamEditorTest)

#include "CamEditorTest.moc"
