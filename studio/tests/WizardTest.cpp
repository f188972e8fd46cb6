// The drive set-up wizard as a user works it, offscreen, through the menus:
// New Project and Edit Wizard walked page by page for each control method
// and kind of motor, with the parameter value map after Finish compared
// against a table; Cancel at every page; the values each page refuses; the
// motor library, new motors and damaged motor files; the dialog header strip
// and the colour picker.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

#include "drive/AccessCode.h"
#include "framework/dialogs/PropertySheet.h"
#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/documents/ParameterValue.h"
#include "studio/documents/ParametersView.h"
#include "studio/support/ColorPickerCombo.h"
#include "studio/support/DialogHeader.h"
#include "studio/support/DriveModes.h"
#include "studio/support/MessageBeep.h"
#include "studio/tests/StudioTestApp.h"
#include "studio/wizards/AdvancedSettingDlg.h"
#include "studio/wizards/MotorFiles.h"
#include "studio/wizards/WizMotorSheet.h"
#include "studio/wizards/WizSheet.h"
#include "studio/wizards/WizardResource.h"
#include "testing/AppTestMain.h"

namespace fs = std::filesystem;
using framework::ModalKind;
using framework::ModalScript;

namespace {

using Steps = std::function<void(CWizSheet&)>;

// The map a new project's wizard starts from: the newest catalog's defaults.
const ParamValueMap kDefaults = {
    {"Pn000", "0x00D0"}, {"Pn080", "0x0000"}, {"Pn190", "0x0002"}, {"Pn191", "0x0000"}, {"Pn2A0", "0"},
    {"Pn2A1", "0"},      {"Pn2F0", "0x0000"}, {"Pn2F1", "0x0601"}, {"Pn2B0", "1"},      {"Pn2B1", "0"},
    {"Pn2B2", "1"},      {"Pn2B3", "0"},      {"Pn2B4", "1"},      {"Pn2B5", "0"},      {"Pn2B6", "1"},
    {"Pn2B7", "0"},      {"Pn2B8", "1"},      {"Pn2B9", "0"},      {"Pn2BA", "1"},      {"Pn2BB", "0"},
    {"Pn2A3", "0"},      {"Pn2A2", "1000"},   {"Pn2A5", "0"},      {"Pn2A4", "100"},    {"Pn2A6", "0"},
    {"Pn2C0", "10"},     {"Pn2C4", "10"},     {"Pn500", "7"},      {"Pn300", "600"},    {"Pn400", "30"},
    {"Pn200", "0x0000"}, {"Pn202", "4"},      {"Pn203", "1"},      {"Pn50A", "0x2101"}, {"Pn50B", "0x8843"},
    {"Pn50C", "0x8888"}, {"Pn50D", "0x8888"}, {"Pn2D1", "0x8885"}, {"Pn2C7", "0x8886"}, {"Pn50E", "0x3001"},
    {"Pn50F", "0x0200"}, {"Pn510", "0x0000"}, {"Pn2D2", "0x0000"}, {"Pn512", "0x0000"}, {"Pn201", "16384"},
    {"Pn281", "20"},
};

ParamValueMap With(ParamValueMap map, std::initializer_list<std::pair<const char*, const char*>> changes) {
    for (const auto& [id, value] : changes) map[id] = value;
    return map;
}

fs::path Home() {
    return platform::places::homeDir();
}

void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A motor file of the library's form whose drive takes the motor's data
// from the motor: a linear motor with a serial encoder.
const char* const kSerialLinearMotor =
    "[Parameters]\r\nPn190=0x0003\r\nPn199=256\r\nPn280=20\r\nPnEA0=0x0010\r\nPnF03=0x4408\r\n"
    "[GENERAL]\r\nMOTOR_SERIES=KMX\r\n[AutoSetting]\r\nSerialMotor=1\r\nLinear=1\r\n";

QLineEdit* Edit(const CWnd& window, int nID) {
    return qobject_cast<QLineEdit*>(window.GetDlgItem(nID));
}

void Type(const CWnd& window, int nID, const QString& text) {
    Edit(window, nID)->setText(text);
}

void Click(const CWnd& window, int nID) {
    qobject_cast<QAbstractButton*>(window.GetDlgItem(nID))->click();
}

// Ticks (or clears) a check-box cell as the user does, with the space bar.
void Tick(CGridCtrl* grid, int nRow, int nCol) {
    grid->SetRow(nRow);
    grid->SetCol(nCol);
    QTest::keyClick(grid->focusProxy(), Qt::Key_Space);
}

// Clicks the box in column nCol of `boxes` level with the name `label` in
// `names`, as a user who reads the page does.
void ClickBesideLabel(CGridCtrl* names, const QString& label, CGridCtrl* boxes, int nCol) {
    int row = 0;
    while (row < names->GetRows() && names->GetTextMatrix(row, 0) != label) ++row;
    QVERIFY2(row < names->GetRows(), qPrintable(label));
    QWidget* window = names->window();
    const QPoint level = boxes->mapFrom(window, names->mapTo(window, names->GetCellRect(row, 0).center()));
    const QPoint at(boxes->GetCellRect(0, nCol).center().x(), level.y());
    QWidget* pane = boxes->childAt(at);
    QVERIFY(pane);
    QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, pane->mapFrom(boxes, at));
}

void Choose(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(text));
    list->setCurrentItem(items.front());
}

void ChooseMotor(CWizSheet& wizard, const QString& series, const QString& model) {
    Choose(wizard.m_pageMotorSelect.m_lbSeries, series);
    Choose(wizard.m_pageMotorSelect.m_lbModels, model);
}

void ChooseMethod(CWizSheet& wizard, int nMethod) {
    QComboBox* list = wizard.m_pageDriverMode.m_cbControlMethod;
    list->setCurrentIndex(list->findData(nMethod));
}

// One walk of the wizard: a motor, a control method and what the user does
// on the pages it shows (by page index).
struct Walk {
    QString series;
    QString model;
    int method = CONTROL_PROGRAMMING;
    std::map<int, Steps> steps;
    bool finishOnBasicSelection = false;
};

}  // namespace

class WizardTest : public QObject {
    Q_OBJECT

private:
    CPVLApp app;
    CMainFrame* frame = nullptr;

    CGridCtrl* Grid() const { return frame->GetParameterGrid(); }
    int Row(const QString& id) const {
        for (int row = 1; row < Grid()->GetRows(); ++row)
            if (Grid()->GetTextMatrix(row, PARAM_COL_ID) == id) return row;
        return -1;
    }
    QString Value(const QString& id) const { return Grid()->GetTextMatrix(Row(id), PARAM_COL_VALUE); }
    void SetValue(const QString& id, const QString& value) {
        Grid()->SetTextMatrix(Row(id), PARAM_COL_VALUE, value);
    }
    bool Enabled(UINT nID) {
        frame->UpdateCmdUI();
        return frame->GetCommandAction(nID)->isEnabled();
    }

    // A new project, as Upload Project makes one, unmodified.
    // A new project with the catalog's defaults: the wizard's map of an
    // earlier test would otherwise give it that test's values.
    void NewProject() {
        ModalScript script;
        frame->m_mapParams.clear();
        QVERIFY(app.NewProject());
        frame->SetProjectModified(false);
    }
    void CloseAll() {
        frame->SetProjectModified(false);
        app.CloseProject();
    }

    // The motor wizard on a motor's file as the motor selection page runs
    // it: shown only, or made into a new motor saved to `target`; `check`
    // sees its page before Finish.
    void RunMotorWizard(const fs::path& source, const fs::path& target,
                        const std::function<void(CPageMotorSetting&)>& check) {
        ModalScript script;
        CWizMotorSheet motor("Motor Setting", frame);
        motor.m_strSourceFile = QString::fromStdString(source.string());
        motor.m_bShowOnly = target.empty();
        motor.m_strSeries = QString::fromStdString(target.parent_path().filename().string());
        motor.m_strTargetFile = QString::fromStdString(target.string());
        script.runDialog(0, [&check](CDialog& dialog) {
            auto& sheet = dynamic_cast<CWizMotorSheet&>(dialog);
            check(sheet.m_pageMotorSetting);
            sheet.PressButton(PSBTN_FINISH);
        });
        QCOMPARE(int(motor.DoModal()), ID_WIZFINISH);
        QVERIFY(script.unexpected().empty());
    }

    // Runs the command with the wizard worked by `steps`; the modals the
    // steps lead to are queued on `script` by the steps themselves.
    void RunWizard(UINT nID, ModalScript& script, const Steps& steps) {
        script.runDialog(0, [&steps](CDialog& dialog) {
            auto* wizard = dynamic_cast<CWizSheet*>(&dialog);
            QVERIFY(wizard);
            steps(*wizard);
        });
        frame->OnCommand(nID);
    }

    // Walks the wizard with Next to its end (or Basic Selection's Finish);
    // the page indices it showed.
    std::vector<int> Perform(CWizSheet& wizard, const Walk& walk) {
        std::vector<int> shown;
        ChooseMotor(wizard, walk.series, walk.model);
        for (int guard = 0; guard < 20; ++guard) {
            const int index = wizard.GetActiveIndex();
            shown.push_back(index);
            if (index == 1) ChooseMethod(wizard, walk.method);
            if (const auto step = walk.steps.find(index); step != walk.steps.end()) step->second(wizard);
            if (wizard.GetActiveIndex() != index) continue;  // the steps moved on themselves
            if (index == wizard.GetPageCount() - 1 || (index == 1 && walk.finishOnBasicSelection)) {
                wizard.PressButton(PSBTN_FINISH);
                break;
            }
            if (!wizard.PressButton(PSBTN_NEXT) || wizard.GetActiveIndex() == index) break;
        }
        return shown;
    }

    // Walks to page `nPage` on the programming path with Next.
    static void WalkTo(CWizSheet& wizard, int nPage) {
        ChooseMotor(wizard, "KMA", "KMA-02A2");
        while (wizard.GetActiveIndex() < nPage) {
            if (wizard.GetActiveIndex() == 1) ChooseMethod(wizard, CONTROL_PROGRAMMING);
            const int before = wizard.GetActiveIndex();
            QVERIFY(wizard.PressButton(PSBTN_NEXT));
            QVERIFY(wizard.GetActiveIndex() > before);
        }
    }

private slots:
    void initTestCase() {
        frame = studiotest::StartAtNewestVersion(app);
        QVERIFY(frame);
        WriteText(Home() / "Motors" / "KMX" / "KMX-LIN.ksm", kSerialLinearMotor);
    }

    void cleanup() { CloseAll(); }

    void cleanupTestCase() { studiotest::StopStudio(app, *frame); }

    // The program's motor library holds the shipped motors.
    void motorLibraryIsSeeded() {
        for (const char* file : {"KMA/KMA-A5A2.KSM", "KMA/KMA-08A2.KSM", "KMP/KMP-042.KSM",
                                 "KMG/KMG-20AW.KSM", "KML/KML-LINEAR.KSM"})
            QVERIFY2(fs::exists(Home() / "Motors" / file), file);
    }

    // New Project through the menu for each control method and kind of
    // motor: the pages shown, the map after Finish, the new project.
    void newProjectForEachModeAndMotor_data() {
        QTest::addColumn<int>("walk");
        QTest::newRow("programming, rotary A quad B") << 0;
        QTest::newRow("pulse train, rotary serial") << 1;
        QTest::newRow("option board, linear A quad B") << 2;
        QTest::newRow("programming, linear serial") << 3;
    }
    void newProjectForEachModeAndMotor() {
        QFETCH(int, walk);
        ModalScript script;
        struct Case {
            Walk walk;
            std::vector<int> pages;
            ParamValueMap map;
            bool wizardFile;
        };
        const Case cases[] = {
            {{"KMA",
              "KMA-02A2",
              CONTROL_PROGRAMMING,
              {{1,
                [](CWizSheet& w) {
                    Click(w.m_pageDriverMode, IDC_BS_REVERSE);
                    w.m_pageDriverMode.m_cbAxisAddress->setCurrentIndex(3);
                }},
               {2, [](CWizSheet& w) { Type(w.m_pageUserUnits, IDC_UU_POSITION_NUMERATOR, "10"); }},
               {3,
                [](CWizSheet& w) {
                    QVERIFY(studiotest::TypeInCell(w.m_pageDefaultProfile.m_grid, 0, 1, "70000"));
                }},
               {4, [](CWizSheet& w) { Type(w.m_pageAnalogInputs, IDC_AI_SPEED_GAIN, "300"); }},
               {5,
                [](CWizSheet& w) {
                    QVERIFY(!w.m_pagePulseTrain.GetDlgItem(IDC_PT_COIN_WIDTH)->isEnabled());
                    Click(w.m_pagePulseTrain, 1008);  // AB x1
                    Click(w.m_pagePulseTrain, IDC_PT_NEGATIVE_LOGIC);
                    Type(w.m_pagePulseTrain, IDC_PT_GEAR_NUMERATOR, "2");
                }},
               // /ALM-RST takes N-OT's input, which goes to Always Off.
               {6, [](CWizSheet& w) { Tick(w.m_pageInput.m_gridPins, 5, 3); }},
               // /BK takes output 1 from the hidden /COIN.
               {7, [](CWizSheet& w) { Tick(w.m_pageOutputs.m_gridAssignment, 7, 0); }},
               {8, [](CWizSheet& w) { Type(w.m_pagePGDivider, IDC_PG_DIVIDER, "65536"); }}}},
             {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
             With(kDefaults, {{"Pn000", "0x03D1"},
                              {"Pn190", "0x0102"},
                              {"Pn191", "0x1000"},
                              {"Pn2B0", "10"},
                              {"Pn2A3", "1"},
                              {"Pn2A2", "4464"},
                              {"Pn300", "300"},
                              {"Pn200", "0x0007"},
                              {"Pn202", "2"},
                              {"Pn50B", "0x8838"},
                              {"Pn50E", "0x3000"},
                              {"Pn50F", "0x0100"},
                              {"Pn201", "0"}}),
             true},
            {{"KMG",
              "KMG-05AW",
              CONTROL_PULSE_TRAIN,
              {{1,
                [](CWizSheet& w) {
                    // A serial encoder needs no commutation setting.
                    QVERIFY(!w.m_pageDriverMode.GetDlgItem(IDC_BS_SOFTWARE_COMMUTATION)->isEnabled());
                }},
               {5,
                [](CWizSheet& w) {
                    QVERIFY(w.m_pageAnalogInputs.IsCreated());  // passed on the way
                    QVERIFY(!w.m_pageUserUnits.IsCreated());
                    Type(w.m_pagePulseTrain, IDC_PT_COIN_WIDTH, "12");
                }},
               {6,
                [](CWizSheet& w) {
                    QVERIFY(!w.m_pageInput.m_gridPins->GetRowHidden(1));
                    QVERIFY(w.m_pageInput.m_gridPins->GetRowHidden(17));
                }},
               {7,
                [](CWizSheet& w) {
                    QVERIFY(!w.m_pageOutputs.m_gridAssignment->GetRowHidden(1));
                    QVERIFY(w.m_pageOutputs.m_gridAssignment->GetRowHidden(10));
                }},
               {8, [](CWizSheet& w) { Type(w.m_pagePGDivider, IDC_PG_DIVIDER, "2048"); }}}},
             {0, 1, 5, 6, 7, 8, 9},
             With(kDefaults, {{"Pn000", "0x00C0"}, {"Pn500", "12"}, {"Pn201", "2048"}}),
             false},
            {{"KML",
              "KML-LINEAR",
              CONTROL_OPTION_BOARD,
              {{1,
                [](CWizSheet& w) {
                    CPageDriverMode& page = w.m_pageDriverMode;
                    Click(page, IDC_BS_SENSORS_UVW);
                    qobject_cast<QCheckBox*>(page.GetDlgItem(IDC_BS_USE_COMPOWAYF))->setChecked(true);
                    page.m_cbNodeNumber->setCurrentIndex(7);
                    page.m_cbBaudRate->setCurrentIndex(page.m_cbBaudRate->findText("19200"));
                }}},
              true},
             {0, 1},
             With(kDefaults, {{"Pn000", "0x0010"},
                              {"Pn190", "0x0203"},
                              {"Pn191", "0x0001"},
                              {"Pn2F0", "0x0001"},
                              {"Pn2F1", "0x0707"}}),
             true},
            {{"KMX",
              "KMX-LIN",
              CONTROL_PROGRAMMING,
              {{0,
                [&script](CWizSheet& w) {
                    // The pitch of the scale must be typed.
                    QCOMPARE(Edit(w.m_pageMotorSelect, IDC_MS_SCALE_PITCH)->text(), QString("0"));
                    QVERIFY(Edit(w.m_pageMotorSelect, IDC_MS_SCALE_PITCH)->isEnabled());
                    script.answerMessageBox(IDOK);
                    w.PressButton(PSBTN_NEXT);
                    QCOMPARE(w.GetActiveIndex(), 0);
                    QCOMPARE(
                        script.shown().back().text,
                        QString(
                            "Linear scale pitch ( Pn280 ):\nPlease enter an integer between 1 and 65535."));
                    Type(w.m_pageMotorSelect, IDC_MS_SCALE_PITCH, "40");
                }},
               {1,
                [](CWizSheet& w) {
                    QVERIFY(!w.m_pageDriverMode.GetDlgItem(IDC_BS_SENSORS_UVW)->isEnabled());
                }},
               {8,
                [](CWizSheet& w) {
                    QVERIFY(!w.m_pagePGDivider.GetDlgItem(IDC_PG_UNIT)->isHidden());
                    Type(w.m_pagePGDivider, IDC_PG_DIVIDER, "128");
                }}}},
             {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
             With(kDefaults, {{"Pn191", "0x1000"}, {"Pn280", "40"}, {"Pn281", "128"}}),
             false},
        };
        const Case& c = cases[walk];
        const fs::path wizardFile = Home() / "Wizard.ksw";
        fs::remove(wizardFile);
        app.m_bWizardFilePending = false;
        frame->m_bUnlockBeforeDownload = false;
        std::vector<int> shown;
        RunWizard(ID_FILE_NEW, script, [&](CWizSheet& wizard) { shown = Perform(wizard, c.walk); });
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.shown().front().result, int(ID_WIZFINISH));
        QCOMPARE(shown, c.pages);
        QCOMPARE(frame->m_mapParams, c.map);
        QCOMPARE(fs::exists(wizardFile), c.wizardFile);

        // The new project has the wizard's values, from its motor's file
        // first, and is to be saved.
        QCOMPARE(app.m_nProjectState, int(PROJECT_NEW));
        QVERIFY(frame->m_pParametersFrame);
        QVERIFY(frame->m_bUnlockBeforeDownload);
        QVERIFY(frame->IsProjectModified());
        QVERIFY(!app.m_bWizardFilePending);
        for (auto it = c.map.constBegin(); it != c.map.constEnd(); ++it)
            QCOMPARE(Value(it.key()), it.value());
        if (c.wizardFile) QCOMPARE(Value("PnF0D"), QString(walk == 0 ? "1950" : "2750"));
    }

    // Cancel on every page of New Project and of Edit Wizard: the map as it
    // was (Advanced Setting's OK included), the open project untouched, the
    // project state the command set.
    void cancelAtEveryPage() {
        NewProject();
        SetValue("Pn202", "8");
        frame->SetProjectModified(true);
        CParametersView* view = frame->GetParametersView();
        const ParamValueMap before = {{"Pn999", "kept"}};
        for (const UINT nID : {ID_FILE_NEW, ID_EDIT_WIZARD}) {
            for (int page = 0; page <= 9; ++page) {
                frame->m_mapParams = before;
                frame->m_bUnlockBeforeDownload = false;
                ModalScript script;
                RunWizard(nID, script, [&](CWizSheet& wizard) {
                    WalkTo(wizard, page);
                    if (page == 5) {
                        // New Project starts from the catalog, Edit Wizard from the grid.
                        QCOMPARE(Edit(wizard.m_pagePulseTrain, IDC_PT_GEAR_NUMERATOR)->text(),
                                 QString(nID == ID_FILE_NEW ? "4" : "8"));
                    }
                    if (page == 3) {
                        script.runDialog(IDD_ADVANCED_SETTING, [](CDialog& dialog) {
                            static_cast<CAdvancedSettingDlg&>(dialog).m_grid->SetTextMatrix(0, 1, "99");
                            dialog.OnOK();
                        });
                        Click(wizard.m_pageDefaultProfile, IDC_DP_ADVANCED_SETTING);
                        QCOMPARE(CWizSheet::Map()["Pn2C0"], QString("99"));
                    }
                    if (page == 4)
                        wizard.reject();  // Escape
                    else
                        wizard.PressButton(PSBTN_CANCEL);
                });
                QVERIFY(script.unexpected().empty());
                QCOMPARE(script.shown().front().result, int(IDCANCEL));
                QCOMPARE(frame->m_mapParams, before);
                QCOMPARE(app.m_nProjectState, int(nID == ID_FILE_NEW ? PROJECT_NEW : PROJECT_OPENED));
                QCOMPARE(frame->GetParametersView(), view);
                QCOMPARE(Value("Pn202"), QString("8"));
                QVERIFY(frame->IsProjectModified());
                QVERIFY(!frame->m_bUnlockBeforeDownload);
            }
        }
        // Without a project the state still says a new one comes, and no
        // documents are open.
        CloseAll();
        ModalScript script;
        RunWizard(ID_FILE_NEW, script, [](CWizSheet& wizard) { wizard.PressButton(PSBTN_CANCEL); });
        QCOMPARE(app.m_nProjectState, int(PROJECT_NEW));
        QVERIFY(!frame->m_pParametersFrame);
    }

    // Edit Wizard through the menu on an open project: it starts from the
    // grid, and Finish puts its values into the grid at once.
    void editWizardChangesTheOpenProject() {
        QVERIFY(!Enabled(ID_EDIT_WIZARD));
        NewProject();
        QVERIFY(Enabled(ID_EDIT_WIZARD));
        // /TGON, hidden, holds output 1 and /COIN none.
        SetValue("Pn50E", "0x3100");
        SetValue("Pn202", "8");
        SetValue("Pn50B", "0x8a43");
        ModalScript script;
        RunWizard(ID_EDIT_WIZARD, script, [](CWizSheet& wizard) {
            WalkTo(wizard, 6);
            // A lower-case digit reads as its value: /P-CL reversed on input 1.
            QVERIFY(wizard.m_pageInput.m_gridPins->GetCellChecked(6, 1));
            QVERIFY(wizard.m_pageInput.m_gridSignals->GetCellChecked(6, 1));
            QVERIFY(wizard.PressButton(PSBTN_NEXT));
            Tick(wizard.m_pageOutputs.m_gridAssignment, 7, 0);
            QVERIFY(wizard.m_pageOutputs.m_gridAssignment->GetCellChecked(3, 3));
            QVERIFY(wizard.PressButton(PSBTN_NEXT));
            QVERIFY(wizard.PressButton(PSBTN_NEXT));
            QVERIFY(wizard.PressButton(PSBTN_FINISH));
        });
        QVERIFY(script.unexpected().empty());
        QCOMPARE(app.m_nProjectState, int(PROJECT_OPENED));
        QCOMPARE(Value("Pn50E"), QString("0x3000"));
        QCOMPARE(Value("Pn50F"), QString("0x0100"));
        QCOMPARE(Value("Pn50B"), QString("0x8A43"));
        QCOMPARE(Value("Pn202"), QString("8"));
        QCOMPARE(Value("Pn190"), QString("0x0102"));  // the motor's file
        QVERIFY(frame->IsProjectModified());
        QVERIFY(frame->m_bUnlockBeforeDownload);
    }

    // Hexadecimal values read or typed short stay as they are; the Edit
    // Wizard reads their four digits and gives them back with four.
    void shortHexValuesThroughTheEditWizard() {
        NewProject();
        const fs::path file = Home() / "short.KDR";
        const QString path = QString::fromStdString(file.string());
        QVERIFY(frame->WriteProjectFile(path));
        QByteArray bytes = studiotest::FileBytes(file);
        QVERIFY(bytes.contains("\r\nPn000=0x00D0\r\n"));
        studiotest::WriteFileBytes(file, bytes.replace("\r\nPn000=0x00D0\r\n", "\r\nPn000=0xD3\r\n"));
        CloseAll();
        QVERIFY(app.OpenProject(path));
        QCOMPARE(Value("Pn000"), QString("0xD3"));
        ModalScript script;
        script.answerMessageBox(IDOK);  // Pn200 acts only after a reset
        studiotest::TypeInCell(Grid(), Row("Pn200"), PARAM_COL_VALUE, "0x12");
        QCOMPARE(Value("Pn200"), QString("0x12"));
        RunWizard(ID_EDIT_WIZARD, script, [](CWizSheet& wizard) {
            WalkTo(wizard, 9);
            QVERIFY(wizard.PressButton(PSBTN_FINISH));
        });
        QVERIFY(script.unexpected().empty());
        QCOMPARE(Value("Pn200"), QString("0x0012"));
        QCOMPARE(Value("Pn000"), QString("0x00D3"));
        fs::remove(file);
    }

    // A unit in brackets is shown whole on one line on every page of the
    // programming path, never broken inside its brackets.
    void unitLabelsStayWhole() {
        ModalScript script;
        RunWizard(ID_FILE_NEW, script, [](CWizSheet& wizard) {
            WalkTo(wizard, 0);
            for (;;) {
                // As tall as the page's text needs, and no taller than that or
                // the strip's own 65 pixels.
                QCOMPARE(wizard.m_header.m_nHeight, std::max(65, wizard.m_header.TextHeight()));
                for (const QLabel* label : wizard.GetActivePage()->findChildren<QLabel*>()) {
                    if (!label->isVisible() || !label->text().contains('[')) continue;
                    QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                             qPrintable(label->text()));
                }
                if (wizard.GetActiveIndex() == 1) ChooseMethod(wizard, CONTROL_PROGRAMMING);
                const int before = wizard.GetActiveIndex();
                if (!wizard.PressButton(PSBTN_NEXT) || wizard.GetActiveIndex() == before) break;
            }
            wizard.PressButton(PSBTN_CANCEL);
        });
    }

    // Each output function's name sits beside its boxes: the box a user
    // ticks in the row labelled "/BK" gives that output to /BK, and the one
    // in the row labelled "/S-RDY" to /S-RDY.
    void outputNamesBesideTheirBoxes() {
        NewProject();
        ModalScript script;
        RunWizard(ID_EDIT_WIZARD, script, [](CWizSheet& wizard) {
            WalkTo(wizard, 7);
            CPageOutputs& page = wizard.m_pageOutputs;
            ClickBesideLabel(page.m_gridSignals, "/BK", page.m_gridAssignment, 0);
            ClickBesideLabel(page.m_gridSignals, "/S-RDY", page.m_gridAssignment, 1);
            WalkTo(wizard, 9);
            QVERIFY(wizard.PressButton(PSBTN_FINISH));
        });
        QVERIFY(script.unexpected().empty());
        QCOMPARE(Value("Pn50F"), QString("0x0100"));
        QCOMPARE(Value("Pn50E"), QString("0x2000"));
    }

    // New Project finished while the open project has changes: Cancel at
    // the save question keeps the old project.
    void newProjectKeepsAnOpenProjectOnCancel() {
        NewProject();
        SetValue("Pn202", "8");
        frame->SetProjectModified(true);
        CParametersView* view = frame->GetParametersView();
        ModalScript script;
        RunWizard(ID_FILE_NEW, script, [&script](CWizSheet& wizard) {
            WalkTo(wizard, 9);
            script.answerMessageBox(IDCANCEL);
            wizard.PressButton(PSBTN_FINISH);
        });
        QVERIFY(script.unexpected().empty());
        QCOMPARE(frame->GetParametersView(), view);
        QCOMPARE(Value("Pn202"), QString("8"));
        QCOMPARE(frame->m_mapParams.value("Pn202"), QString("4"));
    }

    // What each page refuses, with a message that names the field; Back
    // from the encoder output page takes nothing.
    void pagesRefuseValuesOutsideTheirLimits() {
        ModalScript script;
        const auto refused = [&script](CWizSheet& wizard, const QString& message) {
            const int page = wizard.GetActiveIndex();
            script.answerMessageBox(IDOK);
            wizard.PressButton(PSBTN_NEXT);
            QCOMPARE(wizard.GetActiveIndex(), page);
            QCOMPARE(script.shown().back().text, message);
        };
        RunWizard(ID_FILE_NEW, script, [&](CWizSheet& wizard) {
            WalkTo(wizard, 2);
            CPageUserUnits& units = wizard.m_pageUserUnits;
            Type(units, IDC_UU_POSITION_DENOMINATOR, "101");
            refused(wizard,
                    "The User position unit quotient is not in the limit.\n(0.01 <= quotient <= 100 )");
            Type(units, IDC_UU_POSITION_DENOMINATOR, "abc");
            refused(wizard, "Position Unit denominator:\nPlease enter an integer.");
            Type(units, IDC_UU_POSITION_DENOMINATOR, "100");
            Type(units, IDC_UU_SPEED_DENOMINATOR, "1000");
            QVERIFY(wizard.PressButton(PSBTN_NEXT));

            CPageDefaultProfile& profile = wizard.m_pageDefaultProfile;
            const int beeps = MessageBeepCount();
            QVERIFY(!studiotest::TypeInCell(profile.m_grid, 0, 1, "0"));
            QVERIFY(!studiotest::TypeInCell(profile.m_grid, 2, 1, "64000"));
            QVERIFY(studiotest::TypeInCell(profile.m_grid, 2, 1, "0"));
            QCOMPARE(MessageBeepCount(), beeps + 2);
            profile.m_grid->SetTextMatrix(1, 1, "0");  // as a project may hold it
            refused(wizard, "Acceleration [User Acceleration Unit]:\nError setting.Enter meaningful values");
            profile.m_grid->SetTextMatrix(1, 1, "16842751");

            // Advanced Setting checks everything before it writes anything.
            script.runDialog(IDD_ADVANCED_SETTING, [&script](CDialog& dialog) {
                auto& advanced = static_cast<CAdvancedSettingDlg&>(dialog);
                QCOMPARE(advanced.m_grid->GetTextMatrix(0, 1), QString("10"));
                Type(advanced, IDC_AS_ROTATION_BASE, "-1");
                script.answerMessageBox(IDOK);
                advanced.OnOK();
                QCOMPARE(script.shown().back().text,
                         QString("Rotation Base:\nPlease enter a positive integer."));
                Type(advanced, IDC_AS_ROTATION_BASE, "70000");
                advanced.m_grid->SetTextMatrix(2, 1, "251");
                script.answerMessageBox(IDOK);
                advanced.OnOK();
                QVERIFY(script.shown().back().text.endsWith("Please enter an integer between 0 and 250."));
                QCOMPARE(CWizSheet::Map()["Pn2C0"], QString("10"));
                QVERIFY(studiotest::TypeInCell(advanced.m_grid, 0, 1, "5"));
                QVERIFY(!studiotest::TypeInCell(advanced.m_grid, 1, 1, "251"));
                advanced.m_grid->SetTextMatrix(2, 1, "250");
                advanced.OnOK();
            });
            Click(profile, IDC_DP_ADVANCED_SETTING);
            QCOMPARE(CWizSheet::Map()["Pn2C0"], QString("5"));
            QCOMPARE(CWizSheet::Map()["Pn500"], QString("250"));
            QCOMPARE(CWizSheet::Map()["Pn2A1"], QString("1"));
            QCOMPARE(CWizSheet::Map()["Pn2A0"], QString("4464"));
            // Opened again, it shows what OK wrote.
            script.runDialog(IDD_ADVANCED_SETTING, [](CDialog& dialog) {
                QCOMPARE(Edit(dialog, IDC_AS_ROTATION_BASE)->text(), QString("70000"));
                QCOMPARE(static_cast<CAdvancedSettingDlg&>(dialog).m_grid->GetTextMatrix(0, 1), QString("5"));
                dialog.OnCancel();
            });
            Click(profile, IDC_DP_ADVANCED_SETTING);
            QVERIFY(wizard.PressButton(PSBTN_NEXT));

            CPageAnalogInputs& analog = wizard.m_pageAnalogInputs;
            for (const auto& [speed, torque, message] :
                 std::initializer_list<std::tuple<const char*, const char*, const char*>>{
                     {"149", "10",
                      "Speed Reference Input Gain:\nPlease enter an integer between 150 and 3000."},
                     {"3001", "10",
                      "Speed Reference Input Gain:\nPlease enter an integer between 150 and 3000."},
                     {"150", "9",
                      "Torque Reference Input Gain:\nPlease enter an integer between 10 and 100."},
                     {"3000", "101",
                      "Torque Reference Input Gain:\nPlease enter an integer between 10 and 100."}}) {
                Type(analog, IDC_AI_SPEED_GAIN, speed);
                Type(analog, IDC_AI_TORQUE_GAIN, torque);
                refused(wizard, message);
            }
            Type(analog, IDC_AI_TORQUE_GAIN, "100");
            QVERIFY(wizard.PressButton(PSBTN_NEXT));

            CPagePulseTrain& pulses = wizard.m_pagePulseTrain;
            for (const auto& [numerator, denominator] :
                 std::initializer_list<std::pair<const char*, const char*>>{{"1", "101"}, {"101", "1"}}) {
                Type(pulses, IDC_PT_GEAR_NUMERATOR, numerator);
                Type(pulses, IDC_PT_GEAR_DENOMINATOR, denominator);
                refused(wizard,
                        "The Electronic gear ratio is not in the limit.\n(0.01 <= Electronic gear ratio <= "
                        "100 )");
            }
            Type(pulses, IDC_PT_GEAR_DENOMINATOR, "0");
            refused(wizard,
                    "Electronic gear ratio denominator:\nPlease enter an integer between 1 and 65535.");
            Type(pulses, IDC_PT_GEAR_NUMERATOR, "100");
            Type(pulses, IDC_PT_GEAR_DENOMINATOR, "1");
            QVERIFY(wizard.PressButton(PSBTN_NEXT));
            QVERIFY(wizard.PressButton(PSBTN_NEXT));
            QVERIFY(wizard.PressButton(PSBTN_NEXT));

            // Back from the encoder output takes nothing and says nothing.
            CPagePGDivider& divider = wizard.m_pagePGDivider;
            Type(divider, IDC_PG_DIVIDER, "65537");
            const std::size_t messages = script.shown().size();
            QVERIFY(wizard.PressButton(PSBTN_BACK));
            QCOMPARE(script.shown().size(), messages);
            QCOMPARE(divider.m_nDivider, 16384);
            QVERIFY(wizard.PressButton(PSBTN_NEXT));
            QCOMPARE(Edit(divider, IDC_PG_DIVIDER)->text(), QString("16384"));
            Type(divider, IDC_PG_DIVIDER, "65537");
            refused(wizard, "PG Divider:\nPlease enter an integer between 0 and 65536.");
            wizard.PressButton(PSBTN_CANCEL);
        });
        QVERIFY(script.unexpected().empty());
    }

    // Pulse-train mode: Back from Pulse Train goes to Basic Selection.
    void pulseTrainBackToBasicSelection() {
        ModalScript script;
        RunWizard(ID_FILE_NEW, script, [](CWizSheet& wizard) {
            ChooseMotor(wizard, "KMA", "KMA-02A2");
            QVERIFY(wizard.PressButton(PSBTN_NEXT));
            ChooseMethod(wizard, CONTROL_PULSE_TRAIN);
            QVERIFY(wizard.PressButton(PSBTN_NEXT));
            QCOMPARE(wizard.GetActivePage(), &wizard.m_pagePulseTrain);
            QVERIFY(wizard.GetDlgItem(ID_WIZBACK)->isEnabled());
            QVERIFY(!wizard.GetDlgItem(ID_WIZFINISH)->isEnabled());
            QVERIFY(wizard.PressButton(PSBTN_BACK));
            QCOMPARE(wizard.GetActivePage(), &wizard.m_pageDriverMode);
            // With the option board, Finish is offered here.
            QVERIFY(!wizard.GetDlgItem(ID_WIZFINISH)->isEnabled());
            ChooseMethod(wizard, CONTROL_OPTION_BOARD);
            QVERIFY(wizard.GetDlgItem(ID_WIZFINISH)->isEnabled());
            wizard.PressButton(PSBTN_CANCEL);
        });
        QVERIFY(script.unexpected().empty());
    }

    // Catalogs before build 320 know no CompoWay/F link and no rotation base.
    void olderCatalogsLeaveOutTheirParameters() {
        const QString build = app.m_strDbBuild;
        for (const char* older : {"319", "320"}) {
            app.m_strDbBuild = older;
            const bool newer = QString(older) == "320";
            ModalScript script;
            RunWizard(ID_FILE_NEW, script, [&](CWizSheet& wizard) {
                for (const char* id : {"Pn2A0", "Pn2A1", "Pn2F0", "Pn2F1"})
                    QCOMPARE(wizard.Map().contains(id), newer);
                WalkTo(wizard, 3);
                QCOMPARE(wizard.m_pageDriverMode.GetDlgItem(IDC_BS_USE_COMPOWAYF)->isEnabled(),
                         newer && frame->m_nNetInitResult == 0);
                script.runDialog(IDD_ADVANCED_SETTING, [newer](CDialog& dialog) {
                    QCOMPARE(dialog.GetDlgItem(IDC_AS_ROTATION_BASE)->isEnabled(), newer);
                    dialog.OnOK();
                });
                Click(wizard.m_pageDefaultProfile, IDC_DP_ADVANCED_SETTING);
                QCOMPARE(wizard.Map().contains("Pn2A0"), newer);
                WalkTo(wizard, 9);
                wizard.PressButton(PSBTN_FINISH);
            });
            QVERIFY(script.unexpected().empty());
            QCOMPARE(frame->m_mapParams.contains("Pn2F1"), newer);
            CloseAll();
        }
        app.m_strDbBuild = build;
    }

    // An empty library, a series without motors, a damaged or cut-short
    // motor file: the wizard says so and nothing of the file is used.
    void motorsThatCannotBeUsed() {
        const fs::path broken = Home() / "Motors" / "Broken";
        WriteText(broken / "B1.ksm", "[Parameters]\r\nPn190=0x0102\r\nPnF07=63\r\n[Motor Data]\r\n");
        fs::create_directories(Home() / "Motors" / "Nothing");
        {
            ModalScript script;
            RunWizard(ID_FILE_NEW, script, [&](CWizSheet& wizard) {
                CPageMotorSelect& page = wizard.m_pageMotorSelect;
                // The first series' models show, but none can be chosen before a series.
                QVERIFY(page.m_lbModels->count() > 0);
                page.m_lbModels->setCurrentRow(0);
                QVERIFY(page.m_lbModels->selectedItems().isEmpty());
                script.answerMessageBox(IDOK);
                wizard.PressButton(PSBTN_NEXT);
                QCOMPARE(script.shown().back().text, QString("No motor has been selected"));
                Choose(page.m_lbSeries, "Nothing");
                QCOMPARE(page.m_lbModels->count(), 0);
                ChooseMotor(wizard, "Broken", "B1");
                script.answerMessageBox(IDOK);
                wizard.PressButton(PSBTN_NEXT);
                QCOMPARE(wizard.GetActiveIndex(), 0);
                QCOMPARE(script.shown().back().text,
                         "The motor file " + QString::fromStdString((broken / "B1.ksm").string()) +
                             " is damaged or cut short.\nThe motor cannot be used.");
                // Damaged after it was chosen: Finish refuses it, and neither
                // the map nor Wizard.ksw gets anything of it.
                ChooseMotor(wizard, "KMA", "KMA-02A2");
                WalkTo(wizard, 9);
                const fs::path chosen = Home() / "Motors" / "KMA" / "KMA-02A2.KSM";
                const auto whole = platform::files::readFile(chosen);
                WriteText(chosen, whole->substr(0, whole->find("[GENERAL]")));
                fs::remove(Home() / "Wizard.ksw");
                script.answerMessageBox(IDOK);
                QVERIFY(wizard.PressButton(PSBTN_FINISH));
                QCOMPARE(wizard.GetActiveIndex(), 9);
                QVERIFY(script.shown().back().text.contains("is damaged or cut short"));
                QCOMPARE(wizard.Map()["Pn190"], QString("0x0002"));
                QVERIFY(!fs::exists(Home() / "Wizard.ksw"));
                WriteText(chosen, *whole);
                wizard.PressButton(PSBTN_CANCEL);
            });
            QVERIFY(script.unexpected().empty());
        }
        fs::remove_all(broken);
        fs::remove_all(Home() / "Motors" / "Nothing");

        // No library at all.
        fs::rename(Home() / "Motors", Home() / "Motors.away");
        ModalScript empty;
        RunWizard(ID_FILE_NEW, empty, [&empty](CWizSheet& wizard) {
            QCOMPARE(wizard.m_pageMotorSelect.m_lbSeries->count(), 0);
            QCOMPARE(wizard.m_pageMotorSelect.m_lbModels->count(), 0);
            empty.answerMessageBox(IDOK);
            wizard.PressButton(PSBTN_NEXT);
            QCOMPARE(empty.shown().back().text, QString("No motor has been selected"));
            wizard.PressButton(PSBTN_CANCEL);
        });
        QVERIFY(empty.unexpected().empty());
        QVERIFY(fs::is_directory(Home() / "Motors"));
        fs::remove_all(Home() / "Motors");
        fs::rename(Home() / "Motors.away", Home() / "Motors");
    }

    // A new motor defined by an authorized user, written through the motor
    // wizard and read back by Show Motor Characteristics.
    void newMotorWrittenAndShown() {
        ModalScript script;
        const fs::path newFile = Home() / "Motors" / "Custom" / "CM-1.ksm";
        RunWizard(ID_FILE_NEW, script, [&](CWizSheet& wizard) {
            CPageMotorSelect& page = wizard.m_pageMotorSelect;
            // The access code is asked once; a wrong try leaves the box off.
            script.answerDialog(IDD_PASSWORD, IDCANCEL);
            Click(page, IDC_MS_ADD_ANOTHER);
            QVERIFY(!page.m_bAddAnother);
            QVERIFY(!qobject_cast<QAbstractButton*>(page.GetDlgItem(IDC_MS_ADD_ANOTHER))->isChecked());
            script.runDialog(IDD_PASSWORD, [](CDialog& dialog) {
                Type(dialog, IDC_PASSWORD_CODE, QString::fromLatin1(drive::kDefaultAccessCode.data(), 4));
                dialog.OnOK();
            });
            Choose(page.m_lbSeries, "KMA");
            Click(page, IDC_MS_ADD_ANOTHER);
            QVERIFY(page.m_bAddAnother);
            QCOMPARE(page.m_editSeries->text(), QString("KMA"));
            QVERIFY(!wizard.GetDlgItem(ID_WIZNEXT)->isEnabled());
            QVERIFY(!page.m_lbSeries->isEnabled());
            Click(page, IDC_MS_ADD_ANOTHER);
            QVERIFY(page.m_lbSeries->isEnabled());
            Click(page, IDC_MS_ADD_ANOTHER);  // no second question

            // A motor the list shows already only beeps.
            Choose(page.m_lbSeries, "KMA");
            page.m_editModel->setText("KMA-02A2");
            const int beeps = MessageBeepCount();
            Click(page, IDC_MS_SET_MOTOR);
            page.m_editModel->setText("../up");
            Click(page, IDC_MS_SET_MOTOR);
            QCOMPARE(MessageBeepCount(), beeps + 2);

            page.m_editSeries->setText("  Custom");
            page.m_editModel->setText("CM-1");
            page.m_cbMotorType->setCurrentIndex(1);  // linear
            // A cancelled motor wizard leaves the page defining.
            script.runDialog(0, [](CDialog& dialog) { dynamic_cast<CWizMotorSheet&>(dialog).OnCancel(); });
            Click(page, IDC_MS_SET_MOTOR);
            QVERIFY(page.m_bAddAnother);
            QVERIFY(!fs::exists(newFile));

            script.runDialog(0, [&script](CDialog& dialog) {
                auto& motor = dynamic_cast<CWizMotorSheet&>(dialog);
                CPageMotorSetting& setting = motor.m_pageMotorSetting;
                QCOMPARE(motor.GetDlgItem(ID_WIZFINISH)->property("text").toString(), QString("Done"));
                QCOMPARE(motor.m_nMotorType, MOTOR_LINEAR);
                QVERIFY(!setting.m_gridMotor->GetRowHidden(1));
                QVERIFY(setting.m_gridMotor->GetRowHidden(7));
                // It starts from the rotary motor selected: only what both
                // kinds name alike comes from its file.
                QVERIFY(motor.m_strSourceFile.endsWith("KMA-01A2.KSM"));
                QCOMPARE(setting.ItemText(10), QString("0.89"));
                QCOMPARE(setting.ItemText(4), QString("1"));
                QCOMPARE(setting.ItemText(6), QString("10"));
                // Refused at entry: 0, text, sixteen characters.
                for (const char* text : {"0", "-1", "abc", "1234567890123456"})
                    QVERIFY2(!studiotest::TypeInCell(setting.m_gridMotor, 4, 4, text), text);
                QVERIFY(studiotest::TypeInCell(setting.m_gridMotor, 4, 4, "2.5"));
                QVERIFY(!studiotest::TypeInCell(setting.m_gridOverload, 1, 1, "5"));
                QVERIFY(!studiotest::TypeInCell(setting.m_gridOverload, 2, 2, "0"));
                QVERIFY(studiotest::TypeInCell(setting.m_gridOverload, 2, 2, "180"));
                // A value out of range at Finish: its cell turns red.
                setting.m_gridMotor->SetTextMatrix(3, 4, "300");
                script.answerMessageBox(IDOK);
                motor.PressButton(PSBTN_FINISH);
                QVERIFY(motor.isVisible());
                QCOMPARE(script.shown().back().text,
                         QString("Counts per Scale Pitch[Counts/Scale Pitch]:\nInvalid number"));
                QCOMPARE(setting.m_gridMotor->GetCellBackColor(3, 4), OLE_COLOR{255});
                QVERIFY(studiotest::TypeInCell(setting.m_gridMotor, 3, 4, "4"));
                motor.PressButton(PSBTN_FINISH);
            });
            Click(page, IDC_MS_SET_MOTOR);
            QVERIFY(!page.m_bAddAnother);
            QCOMPARE(page.m_lbSeries->selectedItems().front()->text(), QString("Custom"));
            QCOMPARE(page.m_lbModels->selectedItems().front()->text(), QString("CM-1"));
            QVERIFY(page.GetDlgItem(IDC_MS_SHOW_MOTOR)->isEnabled());
            QVERIFY(fs::exists(newFile));
            QCOMPARE(*platform::files::readFile(newFile), *platform::files::readFile(Home() / "Wizard.ksw"));

            // Shown again, read back from its file; nothing can be changed.
            script.runDialog(0, [&newFile](CDialog& dialog) {
                auto& motor = dynamic_cast<CWizMotorSheet&>(dialog);
                CPageMotorSetting& setting = motor.m_pageMotorSetting;
                QVERIFY(motor.m_bShowOnly);
                QCOMPARE(motor.m_strSourceFile, QString::fromStdString(newFile.string()));
                QCOMPARE(setting.ItemText(4), QString("2.5"));
                QCOMPARE(setting.ItemText(3), QString("4"));
                QCOMPARE(setting.ItemText(17), QString("180"));
                QCOMPARE(motor.GetDlgItem(ID_WIZFINISH)->property("text").toString().toUpper(),
                         QString("OK"));
                QVERIFY(motor.GetDlgItem(IDCANCEL)->isHidden());
                QVERIFY(!setting.m_gridMotor->isEnabled());
                motor.PressButton(PSBTN_FINISH);
            });
            Click(page, IDC_MS_SHOW_MOTOR);
            QCOMPARE(wizard.m_nMotorType, MOTOR_LINEAR);

            // Another series' motor of that name is replaced only when asked.
            Choose(page.m_lbSeries, "KMA");
            Click(page, IDC_MS_ADD_ANOTHER);
            page.m_editSeries->setText("Custom");
            page.m_editModel->setText("cm-1");
            script.answerMessageBox(IDNO);
            Click(page, IDC_MS_SET_MOTOR);
            QVERIFY(script.shown().back().text.endsWith(" already exists.\nDo you want to replace it ?"));
            wizard.PressButton(PSBTN_CANCEL);
        });
        QVERIFY(script.unexpected().empty());
        fs::remove_all(newFile.parent_path());
    }

    // A series its motor file would not give back is refused at entry; a
    // motor defined over an existing file replaces that file whole, by a
    // new file put in its place (a hard link to the old one keeps its
    // bytes), so a program stopped during Finish leaves the old motor.
    void newMotorSeriesAndReplacedFiles() {
        const fs::path target = Home() / "Motors" / "Swap" / "SW-1.ksm";
        WriteText(target, kSerialLinearMotor);
        const fs::path oldBytes = Home() / "SW-1.old";
        fs::remove(oldBytes);
        fs::create_hard_link(target, oldBytes);
        ModalScript script;
        RunWizard(ID_FILE_NEW, script, [&](CWizSheet& wizard) {
            CPageMotorSelect& page = wizard.m_pageMotorSelect;
            script.runDialog(IDD_PASSWORD, [](CDialog& dialog) {
                Type(dialog, IDC_PASSWORD_CODE, QString::fromLatin1(drive::kDefaultAccessCode.data(), 4));
                dialog.OnOK();
            });
            Choose(page.m_lbSeries, "KMA");
            Click(page, IDC_MS_ADD_ANOTHER);
            QVERIFY(page.m_bAddAnother);
            page.m_editModel->setText("SW-1");
            const int beeps = MessageBeepCount();
            for (const char* series : {"''", "'Swap'", "\"Swap\"", "Swap ", ".."}) {
                page.m_editSeries->setText(series);
                Click(page, IDC_MS_SET_MOTOR);
            }
            QCOMPARE(MessageBeepCount(), beeps + 5);

            page.m_editSeries->setText("Swap");
            script.answerMessageBox(IDYES);
            script.runDialog(
                0, [](CDialog& dialog) { dynamic_cast<CWizMotorSheet&>(dialog).PressButton(PSBTN_FINISH); });
            Click(page, IDC_MS_SET_MOTOR);
            QVERIFY(!page.m_bAddAnother);
            wizard.PressButton(PSBTN_CANCEL);
        });
        QVERIFY(script.unexpected().empty());
        QCOMPARE(*platform::files::readFile(oldBytes), std::string(kSerialLinearMotor));
        QCOMPARE(*platform::files::readFile(target), *platform::files::readFile(Home() / "Wizard.ksw"));
        QVERIFY(IsWholeMotorFile(target));
        fs::remove(oldBytes);
        fs::remove_all(target.parent_path());
    }

    // A motor file's data show in either language, whichever language it
    // was saved in: a shipped motor shown and made into a new motor in one
    // language (its keys as that language shows them), and the new motor
    // shown in the other.
    void motorDataInEitherLanguage() {
        const auto kma01a2 = [](CPageMotorSetting& page) {
            const std::pair<int, const char*> values[] = {{3, "65536"},  {4, "3000"}, {7, "4"},
                                                          {13, "0.051"}, {15, "9.1"}, {17, "200"}};
            for (const auto& [item, value] : values) QCOMPARE(page.ItemText(item), QString(value));
        };
        struct Case {
            const char* saved;
            const char* shown;
            const char* line;
        };
        const Case cases[] = {{"DEU", "ENG", "\r\nGeberauflösung[Inkremente/U]=65536\r\n"},
                              {"ENG", "DEU", "\r\nEncoder Resolution[Counts/Rev]=65536\r\n"}};
        CKSTranslator& translator = app.m_translator;
        const fs::path shipped = Home() / "Motors" / "KMA" / "KMA-01A2.KSM";
        for (const Case& c : cases) {
            const fs::path saved = Home() / "Motors" / "Lang" / (std::string(c.saved) + ".ksm");
            translator.SetActiveLanguage(translator.LanguageByName(c.saved));
            RunMotorWizard(shipped, {}, kma01a2);
            RunMotorWizard(shipped, saved, kma01a2);
            QVERIFY2(platform::files::readFile(saved)->find(c.line) != std::string::npos, c.saved);
            translator.SetActiveLanguage(translator.LanguageByName(c.shown));
            RunMotorWizard(saved, {}, kma01a2);
        }
        translator.SetActiveLanguage(translator.LanguageByName("ENG"));
        fs::remove_all(Home() / "Motors" / "Lang");
    }

    void dialogHeaderStrip() {
        QWidget dialog;
        dialog.resize(400, 300);
        auto* child = new QWidget(&dialog);
        child->move(10, 10);
        dialog.show();
        CDialogHeader header;
        QCOMPARE(header.LeastHeight(), 32 + 10 + 1);  // the icon's height
        header.SetFontSizes(8, 8);
        QCOMPARE(header.m_nTitleSize, 10);
        QCOMPARE(header.m_nDescSize, 10);
        header.SetFontSizes(20, 16);
        header.SetHeaderHeight(40);
        QCOMPARE(header.m_nHeight, 49);
        header.SetHeaderHeight(65);
        QCOMPARE(header.m_nHeight, 65);
        header.SetAlignment(3);
        QCOMPARE(header.m_nAlign, 0);
        header.SetMargin(1);
        QCOMPARE(header.m_nMargin, 2);
        header.SetMargin(5);
        header.SetTitle("Title");  // before the strip exists
        header.AttachToDialog(&dialog);
        QCOMPARE(header.parentWidget(), &dialog);
        QCOMPARE(header.geometry(), QRect(-1, -1, 400, 65));
        QCOMPARE(child->pos(), QPoint(10, 10));
        dialog.resize(500, 300);
        QCOMPARE(header.width(), 500);
        header.MoveChildrenDown(&dialog);
        QCOMPARE(child->pos(), QPoint(10, 75));
        header.SetBackColor(0xE1FFFF);
        const QImage picture = header.grab().toImage();
        QCOMPARE(picture.pixelColor(200, 40), QColor(255, 255, 225));
        // A description of several lines needs more than the least height.
        header.SetDescription(QString("word ").repeated(60));
        QVERIFY(header.TextHeight() > header.LeastHeight());
    }

    void colourPicker() {
        CColorPickerCombo combo;
        QCOMPARE(combo.count(), 16);
        QCOMPARE(combo.GetSelectedColorName(), QString("Black"));
        combo.SelectColorByName("red");
        QCOMPARE(combo.GetSelectedColor(), OLE_COLOR{0x0000FF});
        combo.SelectColorByName("Mauve");
        QCOMPARE(combo.GetSelectedColorName(), QString("Red"));
        QCOMPARE(combo.AddColor("Red", 0x123456), 16);
        combo.SelectColorByName("Red");
        QCOMPARE(combo.currentIndex(), 16);
        QCOMPARE(combo.SelectColor(0xC0C0C0), 17);
        QCOMPARE(combo.GetSelectedColorName(), QString("Silver"));
        QVERIFY(combo.RemoveColor(0xC0C0C0));
        QVERIFY(!combo.RemoveColor(0xC0C0C0));
        QVERIFY(combo.RemoveColorByName("fushcia"));
        combo.setCurrentIndex(-1);
        QCOMPARE(combo.GetSelectedColor(), OLE_COLOR{0});
        QCOMPARE(combo.GetSelectedColorName(), QString());
    }
};

KIVO_QTEST_APP_MAIN(WizardTest)
#include "WizardTest.moc"
