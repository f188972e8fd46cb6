// The command catalog's windows after a start-up on the shipped catalog: the
// workspace's Command and Project trees, the command argument dialog, the
// History window with its row numbers and error marks, the Variables window
// with its watch list, and the exact frames that commands leave in the
// message layer's send queue.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "framework/clock/Clock.h"
#include "framework/doc/DocTemplate.h"
#include "framework/grid/GridCtrl.h"
#include "framework/grid/Twips.h"
#include "framework/modal/ModalScript.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/documents/ProgramDoc.h"
#include "studio/documents/ProgramView.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/ListHelper.h"
#include "studio/support/MessageBeep.h"
#include "studio/support/TreeItemCursor.h"
#include "studio/tests/StudioTestApp.h"
#include "studio/toolwindows/CommandArgDlg.h"
#include "studio/toolwindows/PropPageCmnd.h"
#include "studio/toolwindows/PropPageProj.h"
#include "studio/toolwindows/PropSheet.h"
#include "studio/toolwindows/ToolWindowResource.h"
#include "studio/toolwindows/WorkspaceFrame.h"
#include "testing/AppTestMain.h"

using framework::ModalScript;

namespace {

constexpr OLE_COLOR kRed = 0x0000FF;

QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

int ListRow(CGridCtrl* grid, const QString& name) {
    for (int row = 1; row < grid->GetRows(); ++row)
        if (grid->GetTextMatrix(row, 0) == name && !grid->GetIsSubtotal(row)) return row;
    return -1;
}

}  // namespace

class CommandWindowsTest : public QObject {
    Q_OBJECT

private:
    CPVLApp app;
    CMainFrame* frame = nullptr;

    CPropPageCmnd* CommandPage() const { return frame->m_pWorkspace->GetSheet()->m_pPageCmnd; }
    CPropPageProj* ProjectPage() const { return frame->m_pWorkspace->GetSheet()->m_pPageProj; }
    CHistoryDlg& History() const { return frame->m_dlgHistory; }
    CVariablesDlg& Variables() const { return frame->m_dlgVariables; }
    std::deque<TerminalQueueEntry>& Queue() const { return frame->m_dlgTerminal.m_queue; }
    QString LastFrame() const { return Queue().empty() ? QString() : Queue().back().frame; }

    // A catalog command with its argument texts, as the main frame builds one.
    CProgramLine CatalogLine(int opCode, std::initializer_list<QString> args) {
        return studiotest::CatalogLine(app, opCode, args);
    }

    // Sends the line in a user mode as the argument dialog's OK would.
    bool Send(const CProgramLine& line, int mode) {
        frame->m_nMode = mode;
        frame->m_nRequest = REQ_MOTION_COMMAND;
        return app.SendCommand(&line);
    }

private slots:
    void initTestCase() {
        framework::Clock::setManual(true);
        frame = studiotest::StartAtNewestVersion(app);
        QVERIFY(frame);
    }

    // The windows go while the application object is still whole.
    void cleanupTestCase() {
        frame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.ExitInstance();
    }

    void init() {
        Queue().clear();
        frame->m_bNewFirmware = false;
        frame->m_nAxisAddress = 0;
        History().m_nCapacity = 1024;
        History().m_nCurrentRow = 100;
    }

    void catalogAndWindowsAfterStartUp() {
        SharedCommandDef stop;
        QVERIFY(app.FindCommandByOpCode(stop, CMD_STOP));
        QCOMPARE(stop->m_strName, QString("STOP"));
        QVERIFY(app.m_pCommandList->size() > 30);
        QVERIFY(std::is_sorted(app.m_pCommandList->begin(), app.m_pCommandList->end(),
                               [](const SharedCommandDef& a, const SharedCommandDef& b) {
                                   return a->m_strName.compare(b->m_strName, Qt::CaseInsensitive) < 0;
                               }));

        QVERIFY(frame->m_pWorkspace);
        QCOMPARE(frame->m_pWorkspace->GetWindowTag(), QString("PROJ"));
        QCOMPARE(History().GetWindowTag(), QString("HISTORY"));
        QCOMPARE(Variables().GetWindowTag(), QString("VAR"));
        for (QWidget* window : std::initializer_list<QWidget*>{frame->m_pWorkspace, &History(), &Variables()})
            QVERIFY(!window->isVisible());
        // The workspace's sheet waits for the window's first showing.
        QVERIFY(!frame->m_pWorkspace->findChild<CPropSheet*>());
    }

    // The View commands show and hide their windows; the workspace needs a
    // project, and the Variables window a control mode with variables.
    void viewCommands() {
        frame->UpdateCmdUI();
        QVERIFY(!frame->GetCommandAction(ID_VIEW_WORKSPACE)->isEnabled());
        app.m_nProjectState = PROJECT_NEW;
        frame->UpdateCmdUI();
        QVERIFY(frame->GetCommandAction(ID_VIEW_WORKSPACE)->isEnabled());
        frame->OnCommand(ID_VIEW_WORKSPACE);
        QVERIFY(frame->m_pWorkspace->isVisible());
        // It shows with its sheet, the Project page in front.
        const CPropSheet* sheet = frame->m_pWorkspace->findChild<CPropSheet*>();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->tabText(0), QString("Project"));
        QCOMPARE(sheet->tabText(1), QString("Command"));
        QCOMPARE(sheet->currentIndex(), 0);
        // Closing it only hides it.
        frame->m_pWorkspace->close();
        QVERIFY(!frame->m_pWorkspace->isVisible());
        app.m_nProjectState = PROJECT_NONE;

        frame->OnCommand(ID_VIEW_HISTORY);
        frame->UpdateCmdUI();
        QVERIFY(History().isVisible());
        // A window of no size would never reach the screen.
        QVERIFY(History().width() > 100 && History().height() > 100);
        QVERIFY(frame->GetCommandAction(ID_VIEW_HISTORY)->isChecked());
        frame->OnCommand(ID_VIEW_HISTORY);
        QVERIFY(!History().isVisible());

        frame->OnCommand(ID_VIEW_VARIABLES);
        QVERIFY(Variables().isVisible());
        frame->m_nControlMode = 5;
        frame->UpdateCmdUI();
        QVERIFY(!Variables().isVisible());
        QVERIFY(!frame->GetCommandAction(ID_VIEW_VARIABLES)->isEnabled());
        frame->m_nControlMode = 13;
    }

    // Groups in table order with their commands; the icons follow the
    // command mode; a group without commands is a leaf that does nothing.
    void commandTree() {
        CPropPageCmnd* page = CommandPage();
        page->FillCommandTree();
        QTreeWidget* tree = page->GetTree();
        QCOMPARE(tree->topLevelItemCount(), 7);
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("Servo Control"));
        QCOMPARE(tree->topLevelItem(6)->text(0), QString("Gearing and Cam"));
        QTreeWidgetItem* run = FindItem(tree, "RUN");    // Immediate only
        QTreeWidgetItem* jump = FindItem(tree, "GOTO");  // Program only
        QVERIFY(run && jump);
        QCOMPARE(run->parent()->text(0), QString("Program Flow"));

        frame->SetMode(MODE_IMMEDIATE);
        QCOMPARE(CPropPageCmnd::ItemImage(run), 2);
        QCOMPARE(CPropPageCmnd::ItemImage(jump), 6);
        frame->SetMode(MODE_PROGRAM);
        QCOMPARE(CPropPageCmnd::ItemImage(run), 6);
        QCOMPARE(CPropPageCmnd::ItemImage(jump), 2);
        // A service mode changes the mode digit only.
        frame->SetMode(MODE_SERVICE);
        QCOMPARE(frame->m_nCommandMode, short(MODE_PROGRAM));
        QCOMPARE(frame->m_nMode, int(MODE_SERVICE));
        QCOMPARE(CPropPageCmnd::ItemImage(jump), 2);

        // A command's description goes to the lower pane, a group's name too.
        tree->setCurrentItem(jump);
        QCOMPARE(frame->m_pWorkspace->GetDescription(), QString("Continues the program at a line."));
        tree->setCurrentItem(tree->topLevelItem(0));
        QCOMPARE(frame->m_pWorkspace->GetDescription(), QString("Servo Control"));

        // Refused in this mode: a beep and no dialog.
        ModalScript script;
        const int beeps = MessageBeepCount();
        tree->setCurrentItem(run);
        page->UseCommand();
        QCOMPARE(MessageBeepCount(), beeps + 1);
        QVERIFY(script.shown().empty());

        // Enter on an allowed command opens its argument dialog.
        bool opened = false;
        script.runDialog(IDD_COMMAND_ARG, [&](CDialog& dialog) {
            opened = true;
            QCOMPARE(dialog.windowTitle(), QString("GOTO"));
            dialog.OnCancel();
        });
        tree->setCurrentItem(jump);
        QTest::keyClick(tree, Qt::Key_Return);
        QVERIFY(!opened);  // not inside the key's own handling
        QTRY_VERIFY(opened);
        QVERIFY(script.unexpected().empty());
    }

    void projectTree() {
        CPropPageProj* page = ProjectPage();
        page->SetProject(QString());
        QTreeWidget* tree = page->GetTree();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QString("Untitled"));
        QCOMPARE(root->childCount(), 4);
        QCOMPARE(root->child(0)->text(0), QString("Program "));
        QCOMPARE(root->child(3)->text(0), QString("Project Information "));
        QCOMPARE(frame->windowTitle(), QString("KivoStudio - Untitled"));

        // A document without a window beeps.
        const int beeps = MessageBeepCount();
        tree->setCurrentItem(root->child(0));
        page->OpenItem();
        QCOMPARE(MessageBeepCount(), beeps + 1);

        page->SetProject("/work/Line 4.kpr");
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("Line 4"));
        QCOMPARE(page->m_szProjectName, QString("Line 4"));
        QCOMPARE(frame->windowTitle(), QString("KivoStudio - /work/Line 4.kpr"));
        frame->setWindowTitle("KivoStudio");
    }

    // Commands as frames, basic and extended, logged in the History window.
    void sendingCommands() {
        QVERIFY(Send(CatalogLine(CMD_STOP, {"Off"}), MODE_IMMEDIATE));
        QCOMPARE(Queue().size(), std::size_t{1});
        QCOMPARE(Queue().back().frame, QString("N0265540045\r"));
        QCOMPARE(Queue().back().kind, int(REQ_MOTION_COMMAND));
        CGridCtrl* grid = History().m_grid;
        QCOMPARE(History().m_nCurrentRow, 101);
        QCOMPARE(grid->GetTextMatrix(101, CHistoryDlg::COL_COMMANDS), QString("STOP  Off"));
        QCOMPARE(grid->GetTextMatrix(101, CHistoryDlg::COL_MODE), QString("IMMEDIATE"));
        QCOMPARE(grid->GetTextMatrix(101, CHistoryDlg::COL_OPCODE), QString("84"));
        QCOMPARE(grid->GetTextMatrix(101, CHistoryDlg::COL_PARSE), QString("STOP,Off,"));
        QVERIFY(!grid->GetRowHidden(101));
        QCOMPARE(grid->GetRow(), 101);

        frame->m_bNewFirmware = true;
        QVERIFY(Send(CatalogLine(CMD_STOP, {"off"}), MODE_IMMEDIATE));
        QCOMPARE(LastFrame(), QString("N0A665400003C\r"));

        // A variable where a number may stand sets its bit of the mask.
        QVERIFY(Send(CatalogLine(81, {"V3", "V5"}), MODE_SEQUENTIAL));
        QCOMPARE(LastFrame(), QString("N0B67510200030000000533\r"));
        QCOMPARE(grid->GetTextMatrix(103, CHistoryDlg::COL_MODE), QString("SEQUENTIAL"));
        frame->m_bNewFirmware = false;
        History().m_nCurrentRow = 102;
        QVERIFY(Send(CatalogLine(81, {"v3", "5"}), MODE_SEQUENTIAL));
        QCOMPARE(LastFrame(), QString("N0367510003000000053D\r"));

        // Refused: a message, nothing queued, no row used.
        ModalScript script;
        script.answerMessageBox(IDOK);
        QVERIFY(!Send(CatalogLine(81, {"V3", "Nobody"}), MODE_IMMEDIATE));
        QCOMPARE(Queue().size(), std::size_t{4});
        QCOMPARE(History().m_nCurrentRow, 103);
        QCOMPARE(script.shown().size(), std::size_t{1});
        QVERIFY(script.shown().front().text.contains("Nobody"));
    }

    // Row numbers up to 255, then after the drive's history; identities stay
    // exact, so an error reply marks the row of its command.
    void historyRows() {
        CHistoryDlg& history = History();
        const auto rowsAfter = [&](int start, int count) {
            history.m_nCurrentRow = start;
            QList<int> rows;
            for (int i = 0; i < count; ++i) rows << history.NextRow();
            return rows;
        };
        QCOMPARE(rowsAfter(100, 1), QList<int>{101});
        QCOMPARE(rowsAfter(253, 3), (QList<int>{254, 255, 1025}));
        QCOMPARE(rowsAfter(1123, 3), (QList<int>{1124, 1025, 1026}));
        history.m_nCapacity = 180;
        QCOMPARE(rowsAfter(254, 3), (QList<int>{255, 181, 182}));
        history.m_nCapacity = 100;
        QCOMPARE(rowsAfter(100, 1), QList<int>{101});
        QCOMPARE(rowsAfter(255, 1), QList<int>{101});

        // The frame of the first command after going on line carries 65.
        history.m_nCurrentRow = 100;
        QVERIFY(Send(CatalogLine(71, {}), MODE_IMMEDIATE));
        QCOMPARE(LastFrame(), QString("N02654752\r"));

        CGridCtrl* grid = history.m_grid;
        history.m_nCurrentRow = 119;
        QVERIFY(Send(CatalogLine(71, {}), MODE_IMMEDIATE));
        history.MarkRowError(120);
        QCOMPARE(grid->GetCellBackColor(120, 1), kRed);
        QVERIFY(grid->GetCellBackColor(119, 1) != kRed);
        QVERIFY(Send(CatalogLine(71, {}), MODE_IMMEDIATE));
        QVERIFY(grid->GetCellBackColor(120, 1) != kRed);

        // Row 1030 shares its low byte with row 6 of the drive's history.
        history.m_nCapacity = 1024;
        history.m_nCurrentRow = 1029;
        QVERIFY(Send(CatalogLine(71, {}), MODE_IMMEDIATE));
        QCOMPARE(history.m_nCurrentRow, 1030);
        QVERIFY(LastFrame().startsWith("N020647"));
        history.MarkRowError(0x06);
        QCOMPARE(grid->GetCellBackColor(1030, 1), kRed);
        QVERIFY(grid->GetCellBackColor(6, 1) != kRed);

        // Clear hides rows and keeps their texts; writing shows a row again.
        history.Clear();
        QVERIFY(grid->GetRowHidden(1030));
        QCOMPARE(grid->GetTextMatrix(1030, CHistoryDlg::COL_COMMANDS), QString("ALMRST"));
        QVERIFY(grid->GetCellBackColor(1030, 1) != kRed);
        history.m_nCurrentRow = 1029;
        QVERIFY(Send(CatalogLine(71, {}), MODE_IMMEDIATE));
        QVERIFY(!grid->GetRowHidden(1030));
    }

    // With the window shown, a logged command widens the columns its own
    // texts need; rows already logged are not measured again.
    void historyFitsTheRowLogged() {
        CHistoryDlg& history = History();
        history.show();
        CGridCtrl* grid = history.m_grid;
        grid->SetTextMatrix(50, CHistoryDlg::COL_MODE, QString(60, 'M'));
        grid->SetRowHidden(50, false);
        const int mode = grid->GetColWidth(CHistoryDlg::COL_MODE);
        const int commands = grid->GetColWidth(CHistoryDlg::COL_COMMANDS);
        history.m_nCurrentRow = 100;
        QVERIFY(Send(CatalogLine(81, {"V3", "-2147483648"}), MODE_IMMEDIATE));
        QVERIFY(grid->GetColWidth(CHistoryDlg::COL_COMMANDS) > commands);
        QCOMPARE(grid->GetColWidth(CHistoryDlg::COL_MODE), mode);
        grid->SetRowHidden(50, true);
        history.hide();
    }

    // A double-click on a logged command opens its dialog filled as sent;
    // a command not allowed in the command mode beeps.
    void rerunFromHistory() {
        QVERIFY(Send(CatalogLine(81, {"V3", "-2"}), MODE_IMMEDIATE));
        const QString sent = LastFrame();
        CGridCtrl* grid = History().m_grid;
        grid->SetRow(101);

        frame->SetMode(MODE_IMMEDIATE);
        ModalScript script;
        script.runDialog(IDD_COMMAND_ARG, [](CDialog& dialog) {
            auto& args = static_cast<CCommandArgDlg&>(dialog);
            QCOMPARE(args.m_grid->GetTextMatrix(1, 0), QString("V3"));
            QCOMPARE(args.m_grid->GetTextMatrix(1, 1), QString("-2"));
            QCOMPARE(args.m_btnOK->text(), QString("IMMEDIATE"));
            args.OnOK();
        });
        History().OnDblClick();
        QVERIFY(script.unexpected().empty());
        QCOMPARE(Queue().size(), std::size_t{2});
        QCOMPARE(LastFrame().mid(5).chopped(3), sent.mid(5).chopped(3));  // all but the row
        QVERIFY(!History().m_bEditFromHistory);

        const int beeps = MessageBeepCount();
        QVERIFY(Send(CatalogLine(78, {"0"}), MODE_IMMEDIATE));  // RUN: Immediate only
        grid->SetRow(History().m_nCurrentRow);
        frame->SetMode(MODE_SEQUENTIAL);
        History().OnDblClick();
        QCOMPARE(MessageBeepCount(), beeps + 1);
        QCOMPARE(Queue().size(), std::size_t{3});
        QVERIFY(!History().m_bEditFromHistory);
        frame->SetMode(MODE_PROGRAM);
    }

    // The argument dialog's checks: limits, required arguments, Cancel with
    // a bad value in the editor, a command without arguments.
    void argumentDialog() {
        frame->SetMode(MODE_IMMEDIATE);
        ModalScript script;
        script.runDialog(IDD_COMMAND_ARG, [](CDialog& dialog) {
            auto& args = static_cast<CCommandArgDlg&>(dialog);
            CGridCtrl* grid = args.m_grid;
            QCOMPARE(grid->GetCols(), 2);
            QCOMPARE(grid->GetTextMatrix(0, 1), QString("Value"));
            // Value is Var&Number, from -2147483648 to 2147483647: its cell
            // takes typed values, checked when the edit ends.
            const auto editor = [grid]() -> QComboBox* {
                for (QComboBox* combo : grid->findChildren<QComboBox*>())
                    if (combo->isVisible()) return combo;
                return nullptr;
            };
            const auto typed = [&](const QString& text) {
                if (!grid->IsEditing()) {
                    grid->SetRow(1);
                    grid->SetCol(1);
                    grid->EditCell();
                }
                QComboBox* combo = editor();
                if (!combo || !combo->isEditable()) return false;
                combo->lineEdit()->clear();
                QTest::keyClicks(combo->lineEdit(), text);
                QTest::keyClick(combo, Qt::Key_Return);
                return !grid->IsEditing() && grid->GetTextMatrix(1, 1) == text;
            };
            const int beeps = MessageBeepCount();
            QVERIFY(typed("2147483647"));
            QVERIFY(!typed("2147483648"));
            QVERIFY(grid->IsEditing());  // the editor stays open with the text
            QVERIFY(!typed("000000000001"));
            QVERIFY(typed("v7"));
            QCOMPARE(MessageBeepCount(), beeps + 2);

            // The target takes only variables that may be written; the value
            // any variable, or a typed number.
            bool cancel = false;
            args.OnBeforeEdit(1, 0, &cancel);
            QVERIFY(grid->GetColComboList(0).contains("V0|"));
            QVERIFY(!grid->GetColComboList(0).contains("Actual_position"));
            args.OnBeforeEdit(1, 1, &cancel);
            QVERIFY(grid->GetColComboList(1).startsWith('|'));
            QVERIFY(grid->GetColComboList(1).contains("Actual_position"));

            // Tab moves from cell to cell, and from the last column out of the grid.
            grid->SetCol(0);
            QTest::keyClick(grid->focusProxy(), Qt::Key_Tab);
            QVERIFY(grid->GetTabMovesCells());
            QCOMPARE(grid->GetCol(), 1);
            QTest::keyClick(grid->focusProxy(), Qt::Key_Tab);
            QVERIFY(!grid->GetTabMovesCells());
            QCOMPARE(grid->GetCol(), 1);

            // Required arguments left empty: a beep, and the dialog stays.
            grid->SetTextMatrix(1, 0, "V1");
            grid->SetTextMatrix(1, 1, QString());
            args.OnOK();
            QCOMPARE(MessageBeepCount(), beeps + 3);

            // Cancel pressed with a bad value in the editor: no check, no beep.
            QVERIFY(!typed("not a number"));
            QCOMPARE(MessageBeepCount(), beeps + 4);
            QTest::mousePress(args.m_btnCancel, Qt::LeftButton);
            QTest::keyClick(editor(), Qt::Key_Return);
            QCOMPARE(MessageBeepCount(), beeps + 4);
            args.OnCancel();
        });
        // Cancel touches nothing of the link: the request kind stays.
        frame->m_nRequest = REQ_JOG;
        app.EditCommand(81, nullptr);
        QVERIFY(script.unexpected().empty());
        QVERIFY(Queue().empty());
        QCOMPARE(frame->m_nRequest, int(REQ_JOG));
        frame->m_nRequest = REQ_IDLE;

        // Without arguments only the buttons show, and OK sends at once.
        script.runDialog(IDD_COMMAND_ARG, [](CDialog& dialog) {
            auto& args = static_cast<CCommandArgDlg&>(dialog);
            QVERIFY(args.m_grid->isHidden());
            args.OnOK();
        });
        app.EditCommand(71, nullptr);
        QCOMPARE(Queue().size(), std::size_t{1});

        // In Program mode the OK button says so, and nothing is sent.
        frame->SetMode(MODE_PROGRAM);
        script.runDialog(IDD_COMMAND_ARG, [](CDialog& dialog) {
            QCOMPARE(static_cast<CCommandArgDlg&>(dialog).m_btnOK->text(), QString("PROGRAM"));
            static_cast<CCommandArgDlg&>(dialog).OnOK();
        });
        app.EditCommand(71, nullptr);
        QCOMPARE(Queue().size(), std::size_t{1});
        QVERIFY(script.unexpected().empty());
    }

    // An op-code the catalog does not know does nothing but clear the flags.
    void unknownOpCode() {
        History().m_bEditFromHistory = true;
        Variables().m_bCommandFromVariable = true;
        ModalScript script;
        app.EditCommand(250, nullptr);
        QVERIFY(script.shown().empty());
        QVERIFY(!History().m_bEditFromHistory);
        QVERIFY(!Variables().m_bCommandFromVariable);
    }

    // The variable list by group; the watch list holds four, newest on top,
    // and its values are requested with command 98 and shown as chosen.
    // Set Variable from the Variables window, as a user goes: the variable
    // cell's list drops down with the variables that may be written.
    void setVariableOffersTheVariables() {
        CVariablesDlg& variables = Variables();
        frame->m_bOnline = true;
        variables.show();
        CGridCtrl* list = variables.m_gridList;
        list->SetRow(ListRow(list, "V1"));
        int writable = 0;
        for (const VariableEntry& variable : variables.GetVariables()) writable += variable.readOnly ? 0 : 1;
        ModalScript script;
        script.runDialog(IDD_COMMAND_ARG, [writable](CDialog& dialog) {
            CGridCtrl* grid = static_cast<CCommandArgDlg&>(dialog).m_grid;
            QCOMPARE(grid->GetTextMatrix(1, 0), QString("V1"));
            grid->SetRow(1);
            grid->SetCol(0);
            grid->EditCell();
            QComboBox* combo = nullptr;
            for (QComboBox* candidate : grid->findChildren<QComboBox*>())
                if (candidate->isVisible()) combo = candidate;
            QVERIFY(combo);
            QTest::mouseClick(combo, Qt::LeftButton);
            QVERIFY(combo->view()->isVisible());
            QCOMPARE(combo->count(), writable);
            QCOMPARE(combo->currentText(), QString("V1"));
            combo->hidePopup();
            dialog.OnCancel();
        });
        QTest::mouseClick(variables.m_btnSetVariable, Qt::LeftButton);
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.shown().size(), std::size_t{1});
        frame->m_bOnline = false;
        variables.hide();
    }

    // A choice from a cell's dropped-down list ends the edit, so that the
    // next click on the mode button acts instead of only taking the focus
    // from the list; the arrow keys in the closed box keep the edit open.
    void listChoiceEndsTheEdit() {
        frame->SetMode(MODE_IMMEDIATE);
        ModalScript script;
        script.runDialog(IDD_COMMAND_ARG, [](CDialog& dialog) {
            CGridCtrl* grid = static_cast<CCommandArgDlg&>(dialog).m_grid;
            grid->SetRow(1);
            grid->SetCol(0);
            grid->EditCell();
            QComboBox* combo = nullptr;
            for (QComboBox* candidate : grid->findChildren<QComboBox*>())
                if (candidate->isVisible()) combo = candidate;
            QVERIFY(combo);
            QTest::keyClick(combo, Qt::Key_Down);
            QVERIFY(grid->IsEditing());
            QTest::mouseClick(combo, Qt::LeftButton);
            QVERIFY(combo->view()->isVisible());
            combo->view()->setCurrentIndex(combo->model()->index(1, 0));
            QTest::keyClick(combo->view(), Qt::Key_Return);
            QVERIFY(!grid->IsEditing());
            QCOMPARE(grid->GetTextMatrix(1, 0), QString("On"));
            dialog.OnCancel();
        });
        app.EditCommand(69, nullptr);  // SERVO
        QVERIFY(script.unexpected().empty());
        frame->SetMode(MODE_PROGRAM);
    }

    // Each argument column is as wide as its title needs.
    void argumentColumnsFitTheirTitles() {
        ModalScript script;
        script.runDialog(IDD_COMMAND_ARG, [](CDialog& dialog) {
            CGridCtrl* grid = static_cast<CCommandArgDlg&>(dialog).m_grid;
            QCOMPARE(grid->GetTextMatrix(0, 2), QString("Acceleration (0 = default)"));
            for (int col = 0; col < grid->GetCols(); ++col)
                QVERIFY2(TwipsToPixelsX(grid->GetColWidth(col)) >
                             grid->fontMetrics().horizontalAdvance(grid->GetTextMatrix(0, col)),
                         qPrintable(grid->GetTextMatrix(0, col)));
            dialog.OnCancel();
        });
        app.EditCommand(1, nullptr);  // MOVE
        QVERIFY(script.unexpected().empty());
    }

    // The list and tree helpers the program's lists are filled with.
    void listAndTreeHelpers() {
        CListHelper list;
        QPixmap red(16, 16);
        red.fill(Qt::red);
        list.SetImageList({red, red});
        const unsigned all = CListHelper::kColumnFormat | CListHelper::kColumnWidth |
                             CListHelper::kColumnText | CListHelper::kColumnSubItem;
        QCOMPARE(list.InsertAutoWidthColumn("Name", 0, -1, all, CListHelper::kFormatLeft), 0);
        QCOMPARE(list.InsertAutoWidthColumn("Value", 1, -1, all, CListHelper::kFormatRight), 1);
        QCOMPARE(list.columnWidth(0), list.fontMetrics().horizontalAdvance("Name") + 100);
        QCOMPARE(list.InsertAutoWidthColumn("x", -1, -1, all, 0), -1);
        QCOMPARE(list.PutItemText(0, 0, "Speed", 1), 0);
        QCOMPARE(list.PutItemText(5, 0, "Torque", -1), 1);  // past the end: appended
        QCOMPARE(list.PutItemText(0, 1, "100", -1), 1);
        QCOMPARE(list.PutItemText(7, 1, "none", -1), 0);
        QCOMPARE(list.topLevelItem(0)->text(1), QString("100"));
        QCOMPARE(list.GetItemImage(0), 1);
        QCOMPARE(list.GetItemImage(1), -1);
        QVERIFY(!list.topLevelItem(0)->icon(0).isNull());
        // A column inserted in front moves the texts with their columns, and
        // still shows its own sub-item.
        QCOMPARE(list.InsertAutoWidthColumn("Unit", 0, 2, all, CListHelper::kFormatCenter), 0);
        QCOMPARE(list.topLevelItem(0)->text(2), QString("100"));
        QCOMPARE(list.PutItemText(0, 2, "rpm", -1), 1);
        QCOMPARE(list.topLevelItem(0)->text(0), QString("rpm"));
        QCOMPARE(list.PutItemText(0, 1, "200", -1), 1);
        QCOMPARE(list.topLevelItem(0)->text(2), QString("200"));

        QTreeWidget tree;
        SetTreeImageList(tree, {red, red, red});
        const CTreeItemCursor root = CTreeItemCursor(nullptr, &tree).InsertChild("Project", 0, nullptr);
        const CTreeItemCursor program = root.InsertChild("Program", 2, nullptr);
        root.InsertChild("Parameters", -1, nullptr);
        const CTreeItemCursor cam = root.InsertChild("Cam", 1, program.m_hItem);
        QCOMPARE(tree.topLevelItemCount(), 1);
        QCOMPARE(root.m_hItem->childCount(), 3);
        QCOMPARE(root.m_hItem->child(1)->text(0), QString("Cam"));
        QCOMPARE(cam.GetImage(), 1);
        QCOMPARE(CTreeItemCursor(root.m_hItem->child(2), &tree).GetImage(), -1);
        QVERIFY(!cam.m_hItem->icon(0).isNull());
        const CTreeItemCursor copy = cam;
        QCOMPARE(copy.m_hItem, cam.m_hItem);
        QCOMPARE(copy.m_pTree, &tree);
    }

    void variablesWindow() {
        CVariablesDlg& variables = Variables();
        CGridCtrl* list = variables.m_gridList;
        int headers = 0;
        for (int row = 1; row < list->GetRows(); ++row) headers += list->GetIsSubtotal(row) ? 1 : 0;
        QCOMPARE(headers, 4);
        QVERIFY(list->GetIsSubtotal(1));
        QCOMPARE(list->GetTextMatrix(1, 0), QString("Inputs/Outputs"));
        QCOMPARE(int(variables.GetVariables().size()), list->GetRows() - 1 - headers);

        // A header row adds nothing.
        list->SetRow(1);
        variables.OnAddToWatch();
        QVERIFY(Queue().empty());

        for (const char* name : {"V0", "V1", "V2", "V30", "Inputs"}) {
            list->SetRow(ListRow(list, name));
            variables.OnAddToWatch();
        }
        CGridCtrl* watch = variables.m_gridWatch;
        QCOMPARE(variables.WatchedCount(), 4);
        QCOMPARE(watch->GetTextMatrix(2, 0), QString("Inputs"));
        QCOMPARE(watch->GetTextMatrix(5, 0), QString("V1"));
        QCOMPARE(LastFrame(), QString("N060062040030001E0002000143\r"));
        QCOMPARE(Queue().size(), std::size_t{5});
        QCOMPARE(frame->m_nMode, int(MODE_SERVICE));

        variables.OnWatchReply("04FFFFFFFF0000000A");
        QCOMPARE(watch->GetTextMatrix(2, CVariablesDlg::WATCH_VALUE), QString("-1"));
        QCOMPARE(watch->GetTextMatrix(3, CVariablesDlg::WATCH_VALUE), QString("10"));
        QCOMPARE(watch->GetTextMatrix(4, CVariablesDlg::WATCH_VALUE), QString("0"));
        auto* hex = qobject_cast<QRadioButton*>(variables.GetDlgItem(IDC_DISPLAY_HEX));
        auto* bin = qobject_cast<QRadioButton*>(variables.GetDlgItem(IDC_DISPLAY_BIN));
        hex->click();
        QCOMPARE(watch->GetTextMatrix(2, CVariablesDlg::WATCH_VALUE), QString("FFFFFFFF"));
        bin->click();
        QCOMPARE(watch->GetTextMatrix(3, CVariablesDlg::WATCH_VALUE),
                 QString("0000 0000 0000 0000 0000 0000 0000 1010 "));
        QCOMPARE(watch->GetTextMatrix(2, CVariablesDlg::WATCH_DECVALUE), QString("-1"));
        qobject_cast<QRadioButton*>(variables.GetDlgItem(IDC_DISPLAY_DEC))->click();

        // Setting a watched variable fills in its name and value.
        frame->m_bOnline = true;
        watch->SetRow(3);  // V30 = 10
        variables.m_bWatchActive = true;
        ModalScript script;
        script.runDialog(IDD_COMMAND_ARG, [](CDialog& dialog) {
            auto& args = static_cast<CCommandArgDlg&>(dialog);
            QCOMPARE(args.m_grid->GetTextMatrix(1, 0), QString("V30"));
            QCOMPARE(args.m_grid->GetTextMatrix(1, 1), QString("10"));
            args.OnCancel();
        });
        variables.OnSetVariable();
        // A read-only variable opens the assignment without it.
        watch->SetRow(2);  // Inputs
        script.runDialog(IDD_COMMAND_ARG, [](CDialog& dialog) {
            QCOMPARE(static_cast<CCommandArgDlg&>(dialog).m_grid->GetTextMatrix(1, 0), QString());
            dialog.OnCancel();
        });
        variables.OnSetVariable();
        QVERIFY(script.unexpected().empty());
        QVERIFY(!variables.m_bCommandFromVariable);

        // The Set Variable button follows the connection within 100 ms
        // while the window is shown.
        variables.show();
        QVERIFY(variables.m_btnSetVariable->isEnabled());
        frame->m_bOnline = false;
        framework::Clock::advance(std::chrono::milliseconds(100));
        QVERIFY(!variables.m_btnSetVariable->isEnabled());
        variables.hide();
        frame->m_bOnline = true;
        framework::Clock::advance(std::chrono::milliseconds(500));
        QVERIFY(!variables.m_btnSetVariable->isEnabled());
        frame->m_bOnline = false;

        // Removing every watched variable still asks, for none.
        watch->Select(2, 0, 5, 0);
        variables.OnRemoveFromWatch();
        QCOMPARE(variables.WatchedCount(), 0);
        QCOMPARE(LastFrame(), QString("N0600620098\r"));
    }

    // A watched value is shown whole however wide it grows after the
    // variable was added: its column widens with it.
    void watchValuesShowWhole() {
        CVariablesDlg& variables = Variables();
        variables.show();
        variables.resize(700, 450);
        CGridCtrl* list = variables.m_gridList;
        CGridCtrl* watch = variables.m_gridWatch;
        list->SetRow(ListRow(list, "V0"));
        variables.OnAddToWatch();
        const auto shownWhole = [watch] {
            const QString text = watch->GetTextMatrix(2, CVariablesDlg::WATCH_VALUE);
            return watch->fontMetrics().horizontalAdvance(text) <
                   watch->GetCellRect(2, CVariablesDlg::WATCH_VALUE).width();
        };
        variables.OnWatchReply("01FF000000");
        QCOMPARE(watch->GetTextMatrix(2, CVariablesDlg::WATCH_VALUE), QString("-16777216"));
        QVERIFY(shownWhole());
        qobject_cast<QRadioButton*>(variables.GetDlgItem(IDC_DISPLAY_BIN))->click();
        QVERIFY(shownWhole());
        qobject_cast<QRadioButton*>(variables.GetDlgItem(IDC_DISPLAY_DEC))->click();
        watch->Select(2, 0, 2, 0);
        variables.OnRemoveFromWatch();
        variables.hide();
    }

    void variablesMenuAndSize() {
        CVariablesDlg& variables = Variables();
        variables.show();
        // Wide enough for the list's columns, which the window keeps in view.
        variables.resize(700, 450);
        auto* showList = qobject_cast<QAbstractButton*>(variables.GetDlgItem(IDC_SHOW_VARIABLE_LIST));
        showList->click();
        QVERIFY(variables.height() < 300);
        showList->click();
        QCOMPARE(variables.size(), QSize(700, 450));
        variables.resize(700, 200);
        showList->click();
        showList->click();
        QCOMPARE(variables.height(), 300);

        emit variables.m_gridList->MouseUp(Qt::RightButton, Qt::NoModifier, 5, 5);
        QMenu* menu = variables.GetPopupMenu();
        QVERIFY(menu);
        QStringList items;
        for (QAction* action : menu->actions()) items << action->text();
        QCOMPARE(items, (QStringList{"Add To Watch", "Variables list", "Set Variable", "Remove From Watch"}));
        QVERIFY(menu->actions()[1]->isChecked());
        QVERIFY(!menu->actions()[2]->isEnabled());  // off line
        QVERIFY(!menu->actions()[3]->isEnabled());
        menu->close();
        variables.hide();
    }

    // Program mode puts lines into the open program at the view's line:
    // before it in insert mode or past the last line, in its place otherwise.
    void programLines() {
        app.GetProgramTemplate()->OpenDocumentFile(QString());
        CProgramView* view = frame->GetProgramView();
        QVERIFY(view);
        ProgramLines& lines = *view->GetProgram();
        const auto names = [&lines] {
            QStringList list;
            for (const CProgramLine& line : lines) list << line.m_strText;
            return list;
        };
        frame->m_bModified = false;
        frame->m_bInsertMode = true;
        const CProgramLine servo = CatalogLine(CMD_SERVO, {"On"});
        const CProgramLine home = CatalogLine(CMD_HOME, {});
        const CProgramLine stop = CatalogLine(CMD_STOP, {"Off"});
        app.InsertProgramLine(&servo);
        view->SelectLine(0, 0);
        app.InsertProgramLine(&home);
        QCOMPARE(names(), (QStringList{"HOME", "SERVO"}));
        QCOMPARE(view->GetCurrentLine(), 1);
        QVERIFY(frame->m_bModified);

        frame->m_bInsertMode = false;
        view->SelectLine(0, 0);
        app.InsertProgramLine(&stop);
        QCOMPARE(names(), (QStringList{"STOP", "SERVO"}));
        QCOMPARE(view->GetCurrentLine(), 0);
        view->SelectLine(2, 0);
        app.InsertProgramLine(&home);
        QCOMPARE(names(), (QStringList{"STOP", "SERVO", "HOME"}));
        QCOMPARE(view->GetCurrentLine(), 3);

        // Through the argument dialog: Cancel leaves the program as it was.
        frame->m_bInsertMode = true;
        frame->SetMode(MODE_PROGRAM);
        ModalScript script;
        script.answerDialog(IDD_COMMAND_ARG, IDCANCEL);
        app.EditCommand(CMD_HOME, nullptr);
        QCOMPARE(lines.size(), std::size_t{3});
        script.runDialog(IDD_COMMAND_ARG, [](CDialog& dialog) { dialog.OnOK(); });
        app.EditCommand(CMD_HOME, nullptr);
        QCOMPARE(names(), (QStringList{"STOP", "SERVO", "HOME", "HOME"}));
        QVERIFY(script.unexpected().empty());
        QVERIFY(Queue().empty());
    }
};

KIVO_QTEST_APP_MAIN(CommandWindowsTest)
#include "CommandWindowsTest.moc"
