// The text check of KivoStudio's windows, in English and in German: every
// dialog template and window as a user first sees it, those that show the
// drive's values filled from the simulated drive.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "drive/AccessCode.h"
#include "framework/dialogs/PropertySheet.h"
#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "framework/modal/QtModals.h"
#include "framework/window/ScreenFit.h"
#include "platform/places/Places.h"
#include "platform/profile/Profile.h"
#include "studio/Resource.h"
#include "studio/app/DriveVersionDlg.h"
#include "studio/app/InfoDlg.h"
#include "studio/app/JogDlg.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/app/ProgressDlg.h"
#include "studio/app/ProjectInfoDlg.h"
#include "studio/charts/ChartsFrame.h"
#include "studio/charts/ChartsResource.h"
#include "studio/charts/ChartsView.h"
#include "studio/connection/ConnectionResource.h"
#include "studio/connection/NetworkSelectionDlg.h"
#include "studio/documents/CamFrame.h"
#include "studio/documents/CamPoints.h"
#include "studio/documents/CamPositionSettingPage.h"
#include "studio/documents/CurveShapeDlg.h"
#include "studio/documents/DocumentResource.h"
#include "studio/documents/ElectronicCamDlg.h"
#include "studio/documents/ParameterValue.h"
#include "studio/documents/ParametersFrame.h"
#include "studio/documents/ParametersView.h"
#include "studio/documents/ProgramFrame.h"
#include "studio/link/DriveRequests.h"
#include "studio/link/LinkResource.h"
#include "studio/support/DriveModes.h"
#include "studio/support/Translate.h"
#include "studio/tests/DriveLinkFixture.h"
#include "studio/tests/StudioTestApp.h"
#include "studio/toolwindows/PropPageCmnd.h"
#include "studio/toolwindows/PropPageProj.h"
#include "studio/toolwindows/PropSheet.h"
#include "studio/toolwindows/ToolWindowResource.h"
#include "studio/toolwindows/WorkspaceFrame.h"
#include "studio/tuning/AlarmsDlg.h"
#include "studio/tuning/AutotuningDlg.h"
#include "studio/tuning/MechanicalAnalysisDlg.h"
#include "studio/tuning/TuningResource.h"
#include "studio/wizards/WizSheet.h"
#include "studio/wizards/WizardResource.h"
#include "testing/TextCheckRun.h"

using framework::ModalScript;
using kivo::textcheck::checkAndCancel;
using kivo::textcheck::checkPages;
using kivo::textcheck::finishScript;
using kivo::textcheck::session;
using linktest::ReceivedAfter;

namespace {

// The resource headers that define KivoStudio's dialog templates.
const QStringList kResourceHeaders = {
    KIVO_STUDIO_SOURCE "/Resource.h",
    KIVO_STUDIO_SOURCE "/charts/ChartsResource.h",
    KIVO_STUDIO_SOURCE "/connection/ConnectionResource.h",
    KIVO_STUDIO_SOURCE "/documents/DocumentResource.h",
    KIVO_STUDIO_SOURCE "/link/LinkResource.h",
    KIVO_STUDIO_SOURCE "/toolwindows/ToolWindowResource.h",
    KIVO_STUDIO_SOURCE "/tuning/TuningResource.h",
    KIVO_STUDIO_SOURCE "/wizards/WizardResource.h",
};

// nID must name a button of this window; the cast gives null for anything else.
void Click(const CWnd& window, int nID) {
    qobject_cast<QAbstractButton*>(window.GetDlgItem(nID))->click();
}

// Sets the current item, so the list's own handlers follow as after a click. A text not in the
// list leaves the selection as it is.
void Choose(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    if (!items.isEmpty()) list->setCurrentItem(items.front());
}

// A right click on the grid's cell, as the user gives one.
void RightClick(CGridCtrl& grid, int nRow, int nCol) {
    // Scrolled into view first, since the click goes to wherever the cell's rectangle lies in the
    // grid.
    grid.ShowCell(nRow, nCol);
    const QPoint at = grid.GetCellRect(nRow, nCol).center();
    // Mouse events go to the child widget under the point, not to the grid itself, so the point
    // found in the grid's coordinates is mapped into that child's.
    QWidget* pane = grid.childAt(at);
    QTest::mousePress(pane, Qt::RightButton, {}, pane->mapFrom(&grid, at));
    QTest::mouseRelease(pane, Qt::RightButton, {}, pane->mapFrom(&grid, at));
}

// Whether the network tool's name in a message stays on one line wherever
// a word-wrapped box breaks the message (in its label's font, at every
// width), and the font has the character that joins the name's parts.
bool ToolNameStaysWhole(const QString& message) {
    // The dot stands for whatever one character joins the name's parts, which the font check below
    // needs.
    const QRegularExpressionMatch name = QRegularExpression("QF(.)Net").match(message);
    if (!name.hasMatch()) return false;
    // Built but not shown, to get the label's real font; qt_msgbox_label is the name Qt gives a
    // message box's text label.
    const std::unique_ptr<QMessageBox> box =
        framework::qtmodals::makeMessageBox({nullptr, message, QString(), MB_OK, 0});
    const QFont font = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->font();
    if (!QFontMetrics(font).inFontUcs4(name.captured(1).at(0).unicode())) return false;
    // Its line of the message, with the name's span in it.
    const qsizetype lineStart = message.lastIndexOf('\n', name.capturedStart()) + 1;
    // On the message's first line lastIndexOf gives -1 and the start becomes 0. On its last line
    // indexOf gives -1, the length turns negative and mid takes the rest.
    const QString line = message.mid(lineStart, message.indexOf('\n', lineStart) - lineStart);
    const qsizetype first = name.capturedStart() - lineStart;
    const qsizetype last = name.capturedEnd() - lineStart;
    QTextLayout layout(line, font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrap);
    // Each width lays the line out anew, as the breaks fall elsewhere; one width that splits the
    // name is enough to fail.
    for (int width = 20; width <= 800; width += 2) {
        layout.beginLayout();
        bool whole = true;
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
            row.setLineWidth(width);
            const qsizetype end = row.textStart() + row.textLength();
            // A row may end at or before the name's start, or at or after its end. With the name
            // at 4 to 10, ends of 4 and 10 pass and 7 fails. Looking at row ends is enough, since
            // a row starting inside the name follows one that ended there.
            whole = whole && (end <= first || end >= last);
        }
        layout.endLayout();
        if (!whole) return false;
    }
    return true;
}

}  // namespace

// Qt Test runs the private slots in the order declared, between initTestCase and cleanupTestCase,
// and they build on each other: setupWizard makes the project that the later slots show, onLine
// starts the drive that the slots after it use. Moving a slot or running one alone changes what it
// finds. Modal dialogs are queued on a ModalScript before the command that opens them; modeless
// windows are waited for or settled first and then checked.
class StudioTextCheck : public QObject {
    Q_OBJECT

private:
    // Holds the application and the link to the drive; frame is borrowed from it.
    linktest::DriveLinkFixture f;
    CMainFrame* frame = nullptr;
    // Null until onLine starts it. Declared after the fixture, so it is destroyed first.
    std::unique_ptr<drivesim::DriveServer> drive;

    // The update comes first, so the command meets states that fit the program's present
    // situation.
    void Command(UINT nID) {
        frame->UpdateCmdUI();
        frame->OnCommand(nID);
    }
    // Both parts are needed: with the queue empty the last request may still be waiting for its
    // reply on the line.
    bool Idle() { return f.Link().m_queue.empty() && f.Link().m_bLineFree; }
    bool Settle() {
        return f.RunUntil([this] { return Idle(); }, 500);
    }
    template <typename F>
    auto Drive(F&& change) {
        // The change runs inside withDrive, which hands out the simulated drive, and its result is
        // passed back to the caller.
        return drive->withDrive([&](drivesim::Drive& d) { return change(d.model()); });
    }

private slots:
    void initTestCase() {
        // Has to be in the file before Start, since the language is read at start-up.
        if (session().german())
            platform::profile::writeString(platform::places::homeDir() / "KDR.INI", "General", "Language",
                                           "DEU");
        // As the program's main does: message boxes take the name as their caption.
        QGuiApplication::setApplicationName(f.app.m_strAppName);
        QVERIFY(f.InstallMiddleware());
        QVERIFY(f.Start());
        frame = f.frame;
        QCOMPARE(frame->m_nNetInitResult, 0);
    }
    void cleanupTestCase() {
        // The link's windows are never shown: they carry the link's messages.
        session().requireTemplates(kResourceHeaders, {IDD_QFSERVER, IDD_TERMINAL});
        // Off line first, then the project is marked unmodified so that it closes as one with
        // nothing to save, then the fixture shuts the program down.
        frame->GoOffline();
        frame->SetProjectModified(false);
        f.app.CloseProject();
        f.Finish();
    }

    // --- Off line, without a project ------------------------------------------------------------

    void startWindows() {
        ModalScript script;
        // Queued before DoModal, which does not return until the dialog has been answered.
        script.runDialog(IDD_DRIVE_VERSION, checkAndCancel());
        CDriveVersionDlg(frame).DoModal();
        session().check(frame, QStringLiteral("no project"));
        Command(ID_VIEW_CHART);
        session().check(frame->m_pChartsFrame->GetWidget(), QStringLiteral("empty"));
        Command(ID_VIEW_WORKSPACE);
        // The two page templates sit inside the frame's window rather than in dialogs of their
        // own, so the check is told which ones this picture covers.
        session().check(frame, QStringLiteral("workspace"), {IDD_PROPPAGE_CMND, IDD_PROPPAGE_PROJ});
        // The chart beside the workspace docked, as a project shows it.
        session().check(frame->m_pChartsFrame->GetWidget(), QStringLiteral("workspace"));
    }

    void helpAndMaintenance() {
        ModalScript script;
        script.runDialog(IDD_ABOUTBOX, checkAndCancel());
        Command(ID_APP_ABOUT);
        script.runDialog(IDD_COMMAND_ARG, checkAndCancel(QStringLiteral("MOVE")));
        f.app.EditCommand(1, nullptr);
        // An error the drive reports, with its text from the catalog.
        const ErrorTextEntry& error = f.app.m_errorMessages.front();
        frame->ShowDriveError(TranslateString("Error") + QStringLiteral(" %1 - ").arg(error.code) +
                              error.text);
        // ShowDriveError adds its box at the end of the list.
        session().check(frame->m_infoBoxes.back());
        studiotest::CloseInfoBoxes(*frame);
        // Each file dialog is cancelled by an entry queued just before its command, so no file is
        // opened.
        script.cancelFileDialog();
        Command(ID_FILE_OPEN);
        script.cancelFileDialog();
        Command(ID_LOG_OPEN);
        finishScript(script);
    }

    void connectionSettings() {
        ModalScript script;
        script.runDialog(IDD_COMM_SETTINGS, checkAndCancel());
        Command(ID_COMM_SETTING);
        // Switches to the network link: the same settings command then opens the network selection
        // instead. The command toggles, so the slot issues it again at the end to restore the
        // former link for later slots.
        Command(ID_COMPOWAYF);
        for (int link = 0; link < 2; ++link) {
            script.runDialog(IDD_NETWORK_SELECTION, [&script, link](CDialog& dialog) {
                auto& selection = dynamic_cast<CNetworkSelectionDlg&>(dialog);
                selection.m_cbType->setCurrentIndex(link);
                // setCurrentIndex does not emit activated, which Qt reserves for a user's choice,
                // so the signal is sent by hand for the dialog to react.
                emit selection.m_cbType->activated(link);
                session().check(&selection, link ? QStringLiteral("remote") : QStringLiteral("direct"));
                // Queued from within the outer dialog, whose settings button opens the sheet; the
                // sheets and wizards here are queued under id 0.
                script.runDialog(0, [](CDialog& sheet) {
                    checkPages(dynamic_cast<CPropertySheet&>(sheet));
                    sheet.EndDialog(IDCANCEL);
                });
                Click(selection, IDC_NETWORK_SETTINGS);
                selection.EndDialog(IDCANCEL);
            });
            Command(ID_COMM_SETTING);
        }
        Command(ID_COMPOWAYF);
        QVERIFY(!frame->m_bCompoWayF);
        finishScript(script);
    }

    // The remote link's gateway PLC held by another program: On-Line says so.
    void lockedGateway() {
        Command(ID_COMPOWAYF);
        frame->m_bRemote = true;
        frame->m_qfServer.m_bDirect = false;
        const auto lineBehindTheGateway = f.StartDrive();
        QVERIFY(lineBehindTheGateway);
        // Takes the gateway with the configuration string the frame's own link holds, and keeps it
        // until the slot ends, so On-Line finds it taken.
        linktest::GatewayHolder holder(frame->m_qfServer.m_strRemoteDefaultConfig);
        QVERIFY(holder.IsHolding());
        ModalScript script;
        script.answerMessageBox(IDOK);
        Command(ID_ONLINE);
        // The message may come after Command has returned, so the wait runs until one is shown.
        QVERIFY(f.RunUntil([&script] { return !script.shown().empty(); }));
        QVERIFY2(ToolNameStaysWhole(script.shown().front().text), qPrintable(script.shown().front().text));
        finishScript(script);
        // The remote set-up is undone by hand: later slots use the same frame with the direct
        // link.
        frame->m_bRemote = false;
        frame->m_qfServer.m_bDirect = true;
        Command(ID_COMPOWAYF);
        QVERIFY(!frame->m_bCompoWayF);
    }

    // --- Projects ---------------------------------------------------------------------------------

    void setupWizard() {
        ModalScript script;
        script.runDialog(0, [&script](CDialog& dialog) {
            auto& wizard = dynamic_cast<CWizSheet&>(dialog);
            // The path of a programming drive shows every page.
            Choose(wizard.m_pageMotorSelect.m_lbSeries, "KMA");
            // The series is chosen before the model, because the list of models depends on it.
            Choose(wizard.m_pageMotorSelect.m_lbModels, "KMA-02A2");
            // One turn per page. The limit of 12 keeps a wizard that does not come to its last
            // page from looping for ever; the break below is the normal end.
            for (int guard = 0; guard < 12; ++guard) {
                const int index = wizard.GetActiveIndex();
                // Set before this page is checked and left, as the pages that follow depend on it.
                if (index == 1) {
                    QComboBox* methods = wizard.m_pageDriverMode.m_cbControlMethod;
                    methods->setCurrentIndex(methods->findData(CONTROL_PROGRAMMING));
                }
                session().check(&wizard, QStringLiteral("page %1").arg(index));
                if (wizard.GetPage(index)->GetTemplateId() == IDD_WIZ_DEFAULT_PROFILE) {
                    script.runDialog(IDD_ADVANCED_SETTING, checkAndCancel());
                    Click(*wizard.GetPage(index), IDC_DP_ADVANCED_SETTING);
                }
                // Ends on the last page, when Next is refused, or when Next leaves the wizard on
                // the same page; the index read before the press tells the last case.
                if (index == wizard.GetPageCount() - 1 || !wizard.PressButton(PSBTN_NEXT) ||
                    wizard.GetActiveIndex() == index)
                    break;
            }
            // Finish creates the project that the following slots work on.
            wizard.PressButton(PSBTN_FINISH);
        });
        Command(ID_FILE_NEW);
        finishScript(script);
        QVERIFY(frame->m_pParametersFrame);
        frame->SetProjectModified(false);
        // The project screen's windows where the program puts them: the
        // history beside the cam list, not over it.
        session().check(&frame->m_dlgHistory, QStringLiteral("project screen"));
        session().check(frame->m_pCamFrame->GetWidget(), QStringLiteral("project screen"));
        const QWidget* cam = frame->m_pCamFrame->parentWidget();
        // Both edges have to be in screen coordinates, so the cam window's right edge is mapped
        // before it is compared.
        QVERIFY(WindowFrameRect(&frame->m_dlgHistory).left() > cam->mapToGlobal(cam->rect().topRight()).x());
    }

    void motorWizard() {
        ModalScript script;
        script.runDialog(0, [&script](CDialog& dialog) {
            auto& wizard = dynamic_cast<CWizSheet&>(dialog);
            CPageMotorSelect& page = wizard.m_pageMotorSelect;
            Choose(page.m_lbSeries, "KMA");
            script.runDialog(IDD_PASSWORD, [](CDialog& password) {
                // Types the code's first four characters; the length is given, so the data need
                // not end in a NUL.
                qobject_cast<QLineEdit*>(password.GetDlgItem(IDC_PASSWORD_CODE))
                    ->setText(QString::fromLatin1(drive::kDefaultAccessCode.data(), 4));
                password.OnOK();
            });
            // The password entry above answers the dialog this click opens; then the series and
            // model fields take a motor of the user's own.
            Click(page, IDC_MS_ADD_ANOTHER);
            page.m_editSeries->setText("Custom");
            page.m_editModel->setText("CM-1");
            script.runDialog(0, [](CDialog& motor) {
                checkPages(dynamic_cast<CPropertySheet&>(motor));
                motor.OnCancel();
            });
            Click(page, IDC_MS_SET_MOTOR);
            // Cancelled, so the project keeps the motor chosen by setupWizard.
            wizard.PressButton(PSBTN_CANCEL);
        });
        Command(ID_EDIT_WIZARD);
        finishScript(script);
    }

    void projectWindows() {
        // The workspace beside the windows: its project page, then its
        // commands, folded as first seen and unfolded.
        if (!frame->m_pWorkspace->isVisible()) Command(ID_VIEW_WORKSPACE);
        CPropSheet& sheet = *frame->m_pWorkspace->GetSheet();
        sheet.setCurrentWidget(sheet.m_pPageProj);
        session().check(frame, QStringLiteral("project"), {IDD_PROPPAGE_PROJ});
        sheet.setCurrentWidget(sheet.m_pPageCmnd);
        session().check(frame, QStringLiteral("commands"), {IDD_PROPPAGE_CMND});
        sheet.m_pPageCmnd->GetTree()->expandAll();
        session().check(frame, QStringLiteral("all commands"));
        // Folded again, so the later pictures of the frame show the tree as at first.
        sheet.m_pPageCmnd->GetTree()->collapseAll();
        session().check(frame->m_pParametersFrame->GetWidget());
        Command(ID_VIEW_PROGRAM);
        session().check(frame->m_pProgramFrame->GetWidget());
        Command(ID_VIEW_CAM_LIST);
        session().check(frame->m_pCamFrame->GetWidget());
        Command(ID_VIEW_HISTORY);
        session().check(&frame->m_dlgHistory);
        Command(ID_VIEW_VARIABLES);
        session().check(&frame->m_dlgVariables);
        ModalScript script;
        script.runDialog(IDD_PROJECT_INFO, checkAndCancel());
        frame->m_pProjectInfo->DoModal();
        script.cancelFileDialog();
        Command(ID_PROJECT_SAVE_AS);
        finishScript(script);
    }

    void electronicCam() {
        ModalScript script;
        script.runDialog(IDD_ELECTRONIC_CAM, [&script](CDialog& dialog) {
            auto& cam = dynamic_cast<CElectronicCamDlg&>(dialog);
            session().check(&cam, QStringLiteral("no profile"));
            // The number is filled in before the add button is pressed, so the new profile has one
            // to take.
            cam.GetNumberEdit()->setText("1");
            Click(cam, IDC_CAM_ADD_PROFILE);
            session().check(&cam, QStringLiteral("profile"));
            checkPages(cam.m_sheet);
            // checkPages has gone through the sheet's pages, so the one with the grid is made
            // active again before its cells are edited.
            cam.m_sheet.SetActivePage(CCamPropertySheet::PAGE_POSITION_SETTING);
            CGridCtrl* segments = cam.m_sheet.m_pagePositionSetting.GetGrid();
            // The curve shape is opened for a segment with its values filled in. A failed QVERIFY
            // returns from this lambda alone, not from the slot.
            QVERIFY(studiotest::TypeInCell(segments, 1, CAM_COL_MASTER_END, "1000"));
            QVERIFY(studiotest::TypeInCell(segments, 1, CAM_COL_SLAVE_END, "500"));
            QVERIFY(studiotest::TypeInCell(segments, 1, CAM_COL_MASTER_STEP, "100"));
            // Each shape as the dialog shows it; the segment takes the widest.
            script.runDialog(IDD_CURVE_SHAPE, [](CDialog& curve) {
                QComboBox* shapes = dynamic_cast<CCurveShapeDlg&>(curve).GetShapeCombo();
                // Walks the shapes by changing the combo inside the open dialog, so one opening is
                // enough for the pictures.
                for (int shape = 0; shape < shapes->count(); ++shape) {
                    shapes->setCurrentIndex(shape);
                    session().check(&curve, QStringLiteral("shape %1").arg(shape));
                }
                // The picture of the cell after the dialog closes needs the widest text, so
                // SinHalf is set once the loop has ended on the last entry.
                shapes->setCurrentIndex(static_cast<int>(CamShape::SinHalf));
                curve.OnOK();
            });
            cam.m_sheet.m_pagePositionSetting.OpenCurveShape(1);
            // The shape's cell as the current one, with its button.
            segments->Select(1, CAM_COL_CURVE_SHAPE, 1, CAM_COL_CURVE_SHAPE);
            session().check(&cam, QStringLiteral("segment"));
            // A shape named in words shows in the program's language.
            script.runDialog(IDD_CURVE_SHAPE, [](CDialog& curve) {
                dynamic_cast<CCurveShapeDlg&>(curve).GetShapeCombo()->setCurrentIndex(
                    static_cast<int>(CamShape::StraightLine));
                curve.OnOK();
            });
            cam.m_sheet.m_pagePositionSetting.OpenCurveShape(1);
            // Compared with the name table's first entry, the straight line's, before the picture
            // is taken.
            QCOMPARE(segments->GetTextMatrix(1, CAM_COL_CURVE_SHAPE), QString(kCamShapeNames[0]));
            session().check(&cam, QStringLiteral("straight segment"));
            dialog.EndDialog(IDCANCEL);
        });
        Command(ID_ELECTRONIC_CAM);
        finishScript(script);
    }

    // --- On line ----------------------------------------------------------------------------------

    void onLine() {
        {
            // With no drive behind the port, going on line says why it cannot.
            ModalScript noPort;
            // In a block of its own, so this script is gone before the next one is made.
            noPort.answerMessageBox(IDOK);
            f.UsePort(QStringLiteral("COM99"));
            Command(ID_ONLINE);
            finishScript(noPort);
        }
        drive = f.StartDrive();
        QVERIFY(drive);
        QVERIFY(f.GoOnline(*drive));
        // A poll is let through first, so the frame shows values read from the drive.
        QVERIFY(f.Poll());
        session().check(frame, QStringLiteral("on line"));
        ModalScript script;
        script.runDialog(IDD_SYSTEM_INFO, [this](CDialog& dialog) {
            // Emptied so that the wait ends on a name newly read from the drive, not on one left
            // from before.
            frame->m_strDriveName.clear();
            QVERIFY(f.RunUntil([this] { return !frame->m_strDriveName.isEmpty(); }, 100));
            session().check(&dialog, QStringLiteral("on line"));
            dialog.EndDialog(IDCANCEL);
        });
        Command(ID_SYSTEM_INFORMATION);
        QVERIFY(Settle());
        script.runDialog(IDD_PASSWORD, checkAndCancel());
        Command(ID_PASSWORD);
        finishScript(script);
    }

    void parameterWindows() {
        CGridCtrl& grid = *frame->GetParameterGrid();
        frame->m_pParametersFrame->ActivateFrame(SW_SHOWNORMAL);
        RightClick(grid, 1, PARAM_COL_VALUE);
        // Lets the link finish what the click may have asked for, so the window shows its final
        // values.
        QVERIFY(Settle());
        session().check(&frame->GetParametersView()->m_dlgDigit);
        frame->GetParametersView()->m_dlgDigit.hide();
        // A parameter download shows its progress.
        frame->m_bUnlockBeforeDownload = false;
        Command(ID_DOWNLOAD_PARAMETERS);
        // The progress window is modeless: its pointer is caught as soon as it is set, and the
        // second wait ends when it is null again and the request is over.
        QVERIFY(f.RunUntil([this] { return frame->m_pProgressDlg != nullptr; }, 100));
        session().check(frame->m_pProgressDlg);
        QVERIFY(f.RunUntil([this] { return !frame->m_pProgressDlg && frame->m_nRequest == REQ_IDLE; }, 5000));
        QVERIFY(Settle());
    }

    // A program stored shows the store-status bar until the drive is done.
    void storeStatus() {
        Command(ID_DOWNLOAD_PROGRAM);
        // Waits for the bar while the drive is storing; the poll after the picture lets the frame
        // see the end and hide it.
        QVERIFY(f.RunUntil([this] { return frame->m_wndStoreBar.IsVisible(); }, 3000));
        session().check(frame, QStringLiteral("storing"), {IDD_STATUS_BAR});
        QVERIFY(f.Poll());
        QVERIFY(!frame->m_wndStoreBar.IsVisible());
    }

    void driveFunctions() {
        ModalScript script;
        script.runDialog(IDD_JOG, [this](CDialog& dialog) {
            // The dialog knows the speed some time after it opens, so both the pointer and the
            // flag are awaited before the picture.
            QVERIFY(f.RunUntil([this] { return frame->m_pJogDlg && frame->m_pJogDlg->m_bSpeedKnown; }, 100));
            session().check(&dialog);
            dialog.reject();
        });
        Command(ID_JOG);
        QVERIFY(Settle());
        script.runDialog(IDD_RESET_DEFAULTS, [this](CDialog& dialog) {
            session().check(&dialog);
            // The dialog is not ended here: moving the clock on lets the reset run out, and the
            // wait after the command sees the dialog's pointer cleared.
            f.Advance(10200);
        });
        Command(ID_RESET_DEFAULTS);
        QVERIFY(f.RunUntil([this] { return !frame->m_pResetDefaultsDlg; }, 100));
        QVERIFY(Settle());
        // The drive is connected again after the reset, since the alarms below need a live link.
        QVERIFY(f.GoOnline(*drive));
        Drive([](drivesim::DriveModel& m) {
            m.raiseAlarm(0x51);
            return 0;
        });
        QVERIFY(f.Poll());
        session().check(frame, QStringLiteral("alarm"), {IDD_STATUS_BAR});
        Command(ID_ALARMS);
        // This dialog is modeless: Command returns with it open, so it is checked directly and
        // closed with reject.
        QVERIFY(frame->m_pAlarmsDlg);
        QVERIFY(Settle());
        session().check(frame->m_pAlarmsDlg);
        frame->m_pAlarmsDlg->reject();
        studiotest::CloseInfoBoxes(*frame);
        // The multi-turn limit's alarm, whose reset warns first.
        Drive([](drivesim::DriveModel& m) {
            // The earlier alarm is cleared first, so the new one stands alone.
            m.resetAlarm();
            m.raiseAlarm(CAlarmsDlg::kMultiTurnAlarm);
            return 0;
        });
        QVERIFY(f.Poll());
        Command(ID_ALARMS);
        QVERIFY(Settle());
        // Answers No to the warning that OnReset raises, so the reset is not carried out; the
        // alarm is then cleared in the model.
        script.answerMessageBox(IDNO);
        frame->m_pAlarmsDlg->OnReset();
        frame->m_pAlarmsDlg->reject();
        studiotest::CloseInfoBoxes(*frame);
        Drive([](drivesim::DriveModel& m) {
            m.resetAlarm();
            return 0;
        });
        QVERIFY(f.Poll());
        // The absolute encoder's set-up warns before it starts.
        script.answerMessageBox(IDNO);
        Command(ID_ABS_ENCODER);
        finishScript(script);
    }

    void traceChart() {
        CChartsView& view = *frame->m_pChartsView;
        frame->m_pChartsFrame->ActivateFrame(SW_SHOWNORMAL);
        ModalScript script;
        script.runDialog(IDD_UPLOAD_DATA, [this, &view](CDialog& dialog) {
            session().check(&dialog);
            // The answer does not close the dialog itself; it stays in the wait until the upload
            // is over and the view has dropped its pointer.
            QVERIFY(f.RunUntil([&view] { return !view.m_pUploadDlg; }, 3000));
        });
        frame->m_pChartsFrame->OnCommand(ID_START_TRACE);
        // Stops waiting on a trace that did not start too, when the request falls back to idle;
        // the next line tells the two apart.
        QVERIFY(f.RunUntil([this] { return frame->m_bTraceSetup || frame->m_nRequest == REQ_IDLE; }));
        QVERIFY(frame->m_bTraceSetup);
        // Three things must be over before the chart is complete: the trace set-up, the requests
        // on the link and the upload dialog.
        QVERIFY(f.RunUntil([this, &view] { return !frame->m_bTraceSetup && Idle() && !view.m_pUploadDlg; },
                           3000));
        session().check(frame->m_pChartsFrame->GetWidget(), QStringLiteral("trace"));
        for (const UINT nID : {ID_SAVE_CHART, ID_OPEN_CHART, ID_SAVE_PICTURE, ID_EXPORT_DATA}) {
            script.cancelFileDialog();
            // The charts frame has its own commands, so their states are refreshed there and not
            // through Command, which serves the main frame.
            frame->m_pChartsFrame->UpdateCmdUI();
            frame->m_pChartsFrame->OnCommand(nID);
        }
        finishScript(script);
    }

    void autotuning() {
        linktest::GiveWorkedExampleValues(*drive);
        ModalScript script;
        script.runDialog(IDD_AUTOTUNING_SETUP, [this](CDialog& dialog) {
            // OK stays disabled for a while after the dialog opens, so its state marks the moment
            // for the picture.
            QVERIFY(f.RunUntil([&dialog] { return dialog.GetDlgItem(IDOK)->isEnabled(); }));
            session().check(&dialog, QStringLiteral("fast"));
            Click(dialog, IDC_SETUP_FINE);
            session().check(&dialog, QStringLiteral("fine"));
            dialog.OnOK();
        });
        // Answers the question that comes between the set-up and the tuning dialog.
        script.answerMessageBox(IDYES);
        script.runDialog(IDD_AUTOTUNING, [this](CDialog& dialog) {
            session().check(&dialog, QStringLiteral("fine"));
            dialog.reject();
            // The tuning may not end at once when rejected; the dialog has gone when the frame's
            // pointer is null.
            QVERIFY(f.RunUntil([this] { return !frame->m_pAutotuneDlg; }, 1000));
        });
        Command(ID_AUTOTUNING);
        QVERIFY(Settle());
        finishScript(script);
    }

    void mechanicalAnalysis() {
        ModalScript script;
        script.runDialog(IDD_ANALYSIS_START, [](CDialog& dialog) {
            session().check(&dialog);
            dialog.OnOK();
        });
        script.runDialog(IDD_MECHANICAL_ANALYSIS, [&script](CDialog& dialog) {
            auto& analysis = static_cast<CMechanicalAnalysisDlg&>(dialog);
            session().check(&analysis);
            script.answerMessageBox(IDOK);
            // The measurement's progress at each of its steps.
            script.runDialog(IDD_ANALYSIS_MEASURE, [&analysis](CDialog& measure) {
                // Titles seen so far: a step can last several turns of the loop but is pictured
                // once, on the turn where its title first appears.
                QStringList steps;
                // The limit on turns ends the loop if the measurement does not finish.
                for (int i = 0; i < 100000 && analysis.IsMeasuring(); ++i) {
                    if (const QString step = analysis.m_progress.m_step->title(); !steps.contains(step)) {
                        steps << step;
                        session().check(&measure, QStringLiteral("step %1").arg(steps.size()));
                    }
                    // Moves the program's clock on by one polling interval, then waits a moment of
                    // real time so that pending events get their turn.
                    framework::Clock::advance(std::chrono::milliseconds(CMechanicalAnalysisDlg::kPollMs));
                    QTest::qWait(1);
                }
            });
            analysis.OnStart();
            // OnStart has returned by now, after the measuring dialog was answered, so this
            // picture shows the window with a measurement behind it.
            session().check(&analysis, QStringLiteral("after a measurement"));
            analysis.OnCancel();
        });
        Command(ID_MECHANICAL_ANALYSIS);
        finishScript(script);
    }
};

// Supplies the program's main for this test object. The moc include after it is needed because a
// class with Q_OBJECT is declared in a .cpp file.
KIVO_TEXT_CHECK_MAIN(StudioTextCheck, "studio")

#include "TextCheckTest.moc"
