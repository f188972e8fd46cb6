// The program editor as a user works with it, off line and offscreen: the
// project file's [Program] section both ways, the grid, editing a line
// with its argument dialog, Delete, Cut, Copy and Paste through the Edit
// menu and the grid's context menu with their edge cases, the clipboard
// that outlives a project, the highlight, the grey while a program
// travels, and Print Program.

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <filesystem>

#include "framework/frame/WindowPlacement.h"
#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "platform/files/Files.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/documents/ParametersFrame.h"
#include "studio/documents/ProgramDoc.h"
#include "studio/documents/ProgramFrame.h"
#include "studio/documents/ProgramView.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/DriveModes.h"
#include "studio/support/MessageBeep.h"
#include "studio/tests/StudioTestApp.h"
#include "studio/toolwindows/ToolWindowResource.h"
#include "testing/AppTestMain.h"
#include "testing/TestRoot.h"

namespace fs = std::filesystem;
using framework::ModalScript;

namespace {

using studiotest::FileBytes;
using studiotest::FileSection;

QString Text(const fs::path& file) {
    return QString::fromStdString(file.string());
}

// The golden project with its program section in place of the golden one.
QByteArray ProjectWithProgram(const QByteArray& program) {
    QByteArray bytes = FileBytes(fs::path(KIVO_FIXTURES) / "project-326.KDR");
    const qsizetype start = bytes.indexOf("[Program]\r\n");
    const qsizetype end = bytes.indexOf("\r\n[", start + 1) + 2;
    return bytes.replace(start, end - start, program);
}

}  // namespace

class ProgramEditorTest : public QObject {
    Q_OBJECT

private:
    CPVLApp app;
    CMainFrame* frame = nullptr;

    fs::path Folder() const { return kivo::testing::testRoot() / "programs"; }
    CProgramView& View() const { return *frame->GetProgramView(); }
    CGridCtrl& Grid() const { return *View().GetGrid(); }
    ProgramLines& Program() const { return *View().GetProgram(); }
    QStringList Texts() const {
        QStringList texts;
        for (int row = 0; row < Grid().GetRows(); ++row) texts << Grid().GetTextMatrix(row, 1);
        return texts;
    }
    bool Enabled(UINT nID) {
        frame->UpdateCmdUI();
        return frame->GetCommandAction(nID)->isEnabled();
    }
    CProgramLine CatalogLine(int opCode, std::initializer_list<QString> args) {
        return studiotest::CatalogLine(app, opCode, args);
    }
    // A new project whose program holds SERVO On, MOVE 100 0 0 and HOME, the
    // program window active.
    void NewProgram() {
        ModalScript script;
        QVERIFY(app.NewProject());
        QVERIFY(script.unexpected().empty());
        Program() = {CatalogLine(CMD_SERVO, {"On"}), CatalogLine(1, {"100", "0", "0"}),
                     CatalogLine(CMD_HOME, {})};
        View().GetProgramDoc()->UpdateAllViews(nullptr);
        frame->m_pProgramFrame->ActivateFrame(SW_SHOWMAXIMIZED);
        frame->SetProjectModified(false);
    }
    // The grid's pane that takes the keys and the mouse.
    QWidget* Pane() const {
        const QRect cell = Grid().GetCellRect(0, 1);
        return Grid().childAt(cell.center());
    }
    void Key(Qt::Key key) { QTest::keyClick(Pane(), key); }
    void SelectRows(int from, int to) { Grid().Select(from, 0, to, 1); }
    void Open(const fs::path& file) {
        ModalScript script;
        script.answerFileDialog(Text(file));
        frame->OnCommand(ID_FILE_OPEN);
        QVERIFY(script.unexpected().empty());
    }
    void SaveAs(const fs::path& file) {
        ModalScript script;
        script.answerFileDialog(Text(file));
        frame->OnCommand(ID_PROJECT_SAVE_AS);
        QVERIFY(script.unexpected().empty());
    }

private slots:
    void initTestCase() {
        frame = studiotest::StartAtNewestVersion(app);
        QVERIFY(frame);
        fs::create_directories(Folder());
    }

    void cleanup() {
        frame->SetProjectModified(false);
        app.CloseProject();
    }

    void cleanupTestCase() { studiotest::StopStudio(app, *frame); }

    // A [Program] section read: blanks or commas, empty and missing
    // arguments, a name the catalog lacks, and the first missing key ends
    // it. Written back, each line lists its command's arguments.
    void programFileBothWays() {
        const fs::path file = Folder() / "program.KDR";
        const QByteArray program =
            "[Program]\r\n1=MOVE 1000 100\r\n2=MOVE, 1000,,5\r\n3=JUMP,4\r\n4=SERVO,On,\r\n5=  HOME\r\n"
            "7=SERVO,Off\r\n";
        studiotest::WriteFileBytes(file, ProjectWithProgram(program));
        Open(file);
        QCOMPARE(Program().size(), std::size_t{4});
        QCOMPARE(Texts(), (QStringList{"MOVE  1000  100  ", "MOVE   1000    5", "SERVO  On", "HOME", ""}));
        QCOMPARE(Grid().GetTextMatrix(4, 0), QString("5"));
        QCOMPARE(Grid().GetCellForeColor(1, 1), OLE_COLOR{0xC00000});  // a motion command's colour
        QCOMPARE(Grid().GetCellForeColor(3, 1), OLE_COLOR{0x808000});
        QVERIFY(!frame->IsProjectModified());

        const fs::path copy = Folder() / "program-copy.KDR";
        SaveAs(copy);
        const QByteArray saved =
            "[Program]\r\n1=MOVE,1000,100,\r\n2=MOVE, 1000,,5\r\n3=SERVO,On\r\n4=HOME\r\n";
        QCOMPARE(FileSection(FileBytes(copy), "Program"), saved);
        // Read again, the same program, byte for byte.
        frame->SetProjectModified(false);
        app.CloseProject();
        Open(copy);
        QCOMPARE(Program().size(), std::size_t{4});
        SaveAs(file);
        QCOMPARE(FileSection(FileBytes(file), "Program"), saved);
    }

    // Enter and a double click edit the line under the cursor in its
    // argument dialog, which replaces it even in insert mode; the empty row
    // has nothing to edit.
    void editingALineReplacesIt() {
        NewProgram();
        frame->m_bInsertMode = true;
        frame->SetMode(MODE_IMMEDIATE);
        Grid().SetRow(0);
        ModalScript script;
        script.runDialog(IDD_COMMAND_ARG, [this](CDialog& dialog) {
            // The argument dialog works in Program mode on the line's own texts.
            QCOMPARE(frame->m_nMode, int(MODE_PROGRAM));
            QVERIFY(!frame->m_bInsertMode);
            dialog.OnOK();
        });
        Key(Qt::Key_Return);
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.shown().size(), std::size_t{1});
        QCOMPARE(Texts(), (QStringList{"SERVO  On", "MOVE  100  0  0", "HOME", ""}));
        QVERIFY(frame->m_bInsertMode);
        QVERIFY(frame->IsProjectModified());

        Grid().SetRow(3);
        Key(Qt::Key_Return);
        emit Grid().DblClick();
        QCOMPARE(script.shown().size(), std::size_t{1});
    }

    // Delete, Cut and Copy take the selected lines, the empty row left
    // out; only the empty row, or no line at all, beeps and changes nothing.
    void deleteCutAndCopy() {
        NewProgram();
        QVERIFY(Enabled(ID_EDIT_CUT) && Enabled(ID_EDIT_COPY));
        const int beeps = MessageBeepCount();
        SelectRows(3, 3);
        Key(Qt::Key_Delete);
        frame->OnCommand(ID_EDIT_CUT);
        frame->OnCommand(ID_EDIT_COPY);
        QCOMPARE(MessageBeepCount(), beeps + 3);
        QCOMPARE(Program().size(), std::size_t{3});
        QVERIFY(!frame->IsProjectModified());

        // From a line down to the empty row: that line to the last.
        SelectRows(1, 3);
        frame->OnCommand(ID_EDIT_COPY);
        QCOMPARE(app.m_pClipboardLines->size(), std::size_t{2});
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("MOVE  100  0  0\r\nHOME\r\n"));
        QVERIFY(!frame->IsProjectModified());

        frame->GreyProgramGrid(true);
        QCOMPARE(Grid().GetBackColor(), OleSysColor(15));
        SelectRows(2, 1);
        frame->OnCommand(ID_EDIT_CUT);
        QCOMPARE(Texts(), (QStringList{"SERVO  On", ""}));
        QCOMPARE(Grid().GetRow(), 1);
        QCOMPARE(View().GetCurrentLine(), 1);
        QCOMPARE(app.m_pClipboardLines->size(), std::size_t{2});
        QVERIFY(frame->IsProjectModified());
        QCOMPARE(Grid().GetBackColor(), OLE_COLOR{0xFFFFFF});

        SelectRows(0, 0);
        Key(Qt::Key_Delete);
        QCOMPARE(Texts(), QStringList{""});
        QCOMPARE(app.m_pClipboardLines->size(), std::size_t{2});  // Delete keeps the clipboard
        QVERIFY(!Enabled(ID_EDIT_CUT) && !Enabled(ID_EDIT_COPY));
        View().OnCopy();
        QCOMPARE(MessageBeepCount(), beeps + 4);
    }

    // Paste inserts the clipboard before the selection's other end and
    // keeps the cursor on its line; on the empty row it appends. The
    // clipboard belongs to the program, not to the project.
    void pasteKeepsTheCursorOnItsLine() {
        app.m_pClipboardLines->clear();
        NewProgram();
        const int beeps = MessageBeepCount();
        QVERIFY(!Enabled(ID_EDIT_PASTE));
        View().OnPaste();
        QCOMPARE(MessageBeepCount(), beeps + 1);

        SelectRows(2, 2);
        frame->OnCommand(ID_EDIT_COPY);
        QVERIFY(Enabled(ID_EDIT_PASTE));
        SelectRows(1, 1);
        frame->OnCommand(ID_EDIT_PASTE);
        QCOMPARE(Texts(), (QStringList{"SERVO  On", "HOME", "MOVE  100  0  0", "HOME", ""}));
        QCOMPARE(Grid().GetRow(), 2);
        QVERIFY(frame->IsProjectModified());
        SelectRows(5, 5);
        frame->OnCommand(ID_EDIT_PASTE);
        QCOMPARE(Program().size(), std::size_t{5});
        QCOMPARE(Program().back().m_wOpCode, uint16_t{CMD_HOME});

        // Another project, later: the lines are still there to paste.
        frame->SetProjectModified(false);
        app.CloseProject();
        NewProgram();
        SelectRows(0, 0);
        frame->OnCommand(ID_EDIT_PASTE);
        QCOMPARE(Texts().front(), QString("HOME"));
        QCOMPARE(Program().size(), std::size_t{4});
    }

    // The grid's context menu: Cut, Copy and Paste as the Edit menu has
    // them, through the main frame.
    void contextMenu() {
        app.m_pClipboardLines->clear();
        NewProgram();
        SelectRows(0, 0);
        const QRect cell = Grid().GetCellRect(0, 1);
        QWidget* pane = Pane();
        QVERIFY(pane);
        QTest::mouseClick(pane, Qt::RightButton, Qt::NoModifier, pane->mapFrom(&Grid(), cell.center()));
        QMenu* menu = View().GetPopupMenu();
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions[0]->text(), QString("Cu&t"));
        QCOMPARE(actions[1]->text(), QString("&Copy"));
        QCOMPARE(actions[2]->text(), QString("&Paste"));
        QVERIFY(actions[0]->isEnabled() && actions[1]->isEnabled());
        QVERIFY(!actions[2]->isEnabled());
        actions[1]->trigger();
        menu->close();
        QCOMPARE(app.m_pClipboardLines->size(), std::size_t{1});
        QCOMPARE(app.m_pClipboardLines->front().m_wOpCode, uint16_t{CMD_SERVO});
    }

    // The highlight of the line the cursor is put on, and its end.
    void selectLineHighlights() {
        NewProgram();
        const OLE_COLOR own = Grid().GetBackColorSel();
        QVERIFY(View().SelectLine(1, 1));
        QCOMPARE(Grid().GetBackColorSel(), OLE_COLOR{0xC000FF});
        QCOMPARE(View().GetCurrentLine(), 1);
        QVERIFY(View().SelectLine(2, 0));
        QCOMPARE(Grid().GetBackColorSel(), own);
        QVERIFY(!View().SelectLine(9, 0));
    }

    void printProgram() {
        NewProgram();
        frame->m_pParametersFrame->MDIActivate();
        const QString pdf = Text(Folder() / "program.pdf");
        ModalScript script;
        script.answerPrintDialog(IDOK, pdf);
        QVERIFY(Enabled(ID_PRINT_PROGRAM));
        frame->OnCommand(ID_PRINT_PROGRAM);
        QVERIFY(script.unexpected().empty());
        QVERIFY(QFileInfo(pdf).size() > 0);
    }
};

KIVO_QTEST_APP_MAIN(ProgramEditorTest)

#include "ProgramEditorTest.moc"
