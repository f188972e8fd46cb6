// Projects as a user works with them, off line and offscreen, through the
// menus: new, open, save and close with the save-changes prompt; the
// project file both ways against golden bytes; the checks that refuse a
// file; the parameter grid's edit rules, groups and description; the
// project information; the work modes and the screen layouts; printing;
// the set-up wizard's hand-over and the catalog look-ups.

#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/RecentFileList.h"
#include "framework/grid/GridCtrl.h"
#include "framework/grid/Twips.h"
#include "framework/mdi/MDIClient.h"
#include "framework/modal/ModalScript.h"
#include "framework/window/ScreenFit.h"
#include "platform/files/Files.h"
#include "platform/ipc/ProcessIdentity.h"
#include "platform/places/Places.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/app/ProjectInfoDlg.h"
#include "studio/charts/ChartsFrame.h"
#include "studio/documents/CamFrame.h"
#include "studio/documents/DocumentResource.h"
#include "studio/documents/ParDescription.h"
#include "studio/documents/ParGroup.h"
#include "studio/documents/ParamDigitDlg.h"
#include "studio/documents/ParameterValue.h"
#include "studio/documents/ParametersFrame.h"
#include "studio/documents/ParametersView.h"
#include "studio/documents/ProgramFrame.h"
#include "studio/documents/ProgramView.h"
#include "studio/support/DriveModes.h"
#include "studio/support/MessageBeep.h"
#include "studio/tests/StudioTestApp.h"
#include "studio/toolwindows/HistoryDlg.h"
#include "studio/toolwindows/PropPageProj.h"
#include "studio/toolwindows/PropSheet.h"
#include "studio/toolwindows/WorkspaceFrame.h"
#include "testing/AppTestMain.h"
#include "testing/TestRoot.h"

namespace fs = std::filesystem;
using framework::ModalKind;
using framework::ModalScript;

namespace {

using studiotest::FileBytes;
using studiotest::FileSection;
using studiotest::WriteFileBytes;

QString Text(const fs::path& file) {
    return QString::fromStdString(file.string());
}

// The golden project: every parameter of the newest catalog, a program, a
// cam profile, a user screen.
QByteArray Golden() {
    return FileBytes(fs::path(KIVO_FIXTURES) / "project-326.KDR");
}

}  // namespace

class ProjectTest : public QObject {
    Q_OBJECT

private:
    CPVLApp app;
    CMainFrame* frame = nullptr;

    fs::path Folder() const { return kivo::testing::testRoot() / "projects"; }

    bool Enabled(UINT nID) {
        frame->UpdateCmdUI();
        return frame->GetCommandAction(nID)->isEnabled();
    }
    CGridCtrl* Grid() const { return frame->GetParameterGrid(); }
    CParametersView* View() const { return frame->GetParametersView(); }
    int Row(const QString& id) const {
        for (int row = 1; row < Grid()->GetRows(); ++row)
            if (Grid()->GetTextMatrix(row, PARAM_COL_ID) == id) return row;
        return -1;
    }
    QString Value(const QString& id) const { return Grid()->GetTextMatrix(Row(id), PARAM_COL_VALUE); }
    CPropPageProj& Page() const { return *frame->m_pWorkspace->GetSheet()->m_pPageProj; }

    // Types `text` into the row's Value cell and presses Enter; whether the
    // grid kept it.
    bool Type(const QString& id, const QString& text) {
        return studiotest::TypeInCell(Grid(), Row(id), PARAM_COL_VALUE, text);
    }

    // A command of the menus with the modals it leads to answered by `script`.
    void Run(UINT nID, ModalScript& script) {
        frame->OnCommand(nID);
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.pendingAnswers(), std::size_t{0});
    }
    void OpenByMenu(const fs::path& file) {
        ModalScript script;
        script.answerFileDialog(Text(file));
        Run(ID_FILE_OPEN, script);
    }
    void SaveAsByMenu(const fs::path& file) {
        ModalScript script;
        script.answerFileDialog(Text(file));
        Run(ID_PROJECT_SAVE_AS, script);
    }
    void NewProject() {
        ModalScript script;
        QVERIFY(app.NewProject());
        QVERIFY(script.unexpected().empty());
    }
    // The workspace shown, docked at the main window's left edge, 200
    // pixels wide, and nowhere over the client area.
    void CheckWorkspaceDocked() {
        CWorkspaceFrame* workspace = frame->m_pWorkspace;
        QVERIFY(workspace->isVisible() && !workspace->isFloating());
        QCOMPARE(frame->dockWidgetArea(workspace), Qt::LeftDockWidgetArea);
        QCOMPARE(workspace->width(), 200);
        const QWidget* viewport = frame->GetMDIClient()->viewport();
        const QRect client(viewport->mapTo(frame, QPoint(0, 0)), viewport->size());
        const QRect docked(workspace->mapTo(frame, QPoint(0, 0)), workspace->size());
        QVERIFY(!client.intersects(docked));
        QVERIFY(docked.right() < client.left());
    }
    // Leaves no project and nothing to ask.
    void CloseAll() {
        frame->SetProjectModified(false);
        app.CloseProject();
    }

private slots:
    void initTestCase() {
        frame = studiotest::StartAtNewestVersion(app);
        QVERIFY(frame);
        fs::create_directories(Folder());
    }

    void cleanup() { CloseAll(); }

    void cleanupTestCase() { studiotest::StopStudio(app, *frame); }

    void commandsNeedAProject() {
        for (const UINT nID : {ID_PROJECT_SAVE, ID_PROJECT_SAVE_AS, ID_PROJECT_CLOSE, ID_MODE_PROGRAM,
                               ID_VIEW_WORKSPACE, ID_VIEW_PARAMETERS, ID_SCREEN_PROJECT})
            QVERIFY2(!Enabled(nID), qPrintable(QString::number(nID)));
        QVERIFY(Enabled(ID_FILE_OPEN));
        QVERIFY(Enabled(ID_FILE_NEW));
        QVERIFY(!Enabled(ID_EDIT_WIZARD));
        NewProject();
        QVERIFY(Enabled(ID_EDIT_WIZARD));
        for (const UINT nID : {ID_PROJECT_SAVE, ID_PROJECT_SAVE_AS, ID_PROJECT_CLOSE, ID_MODE_PROGRAM,
                               ID_VIEW_WORKSPACE, ID_VIEW_PARAMETERS, ID_SCREEN_PROJECT, ID_SCREEN_USER})
            QVERIFY2(Enabled(nID), qPrintable(QString::number(nID)));
        // Transfers need the drive.
        QVERIFY(!Enabled(ID_DOWNLOAD_PARAMETERS));
        QVERIFY(!Enabled(ID_UPLOAD_PROJECT));
    }

    // A new project: the catalog's parameters with their defaults, every
    // row not yet confirmed by the drive, the project screen.
    void newProjectShowsTheCatalog() {
        NewProject();
        QCOMPARE(app.m_nProjectState, int(PROJECT_NEW));
        QVERIFY(frame->m_pProgramFrame && frame->m_pParametersFrame && frame->m_pCamFrame);
        QCOMPARE(frame->windowTitle(), QString("KivoStudio - Untitled"));
        QCOMPARE(Page().GetTree()->topLevelItem(0)->text(0), QString("Untitled"));
        QCOMPARE(Grid()->GetRows(), 188);
        QCOMPARE(Value("Pn000"), QString("0x00D0"));
        QCOMPARE(Grid()->GetTextMatrix(Row("Pn000"), PARAM_COL_MIN), QString("0x0000"));
        QCOMPARE(Value("Pn100"), QString("40"));
        QCOMPARE(Grid()->GetTextMatrix(Row("Pn100"), PARAM_COL_MARKER), QString("*"));
        for (const char* hidden : {"AutoTuning", "Hex", "Group", "NeedReastart", "NeedPassword"})
            QVERIFY(Grid()->GetColHidden(View()->FindColumn(hidden)));
        QCOMPARE(View()->FindColumn("Value"), int(PARAM_COL_VALUE));
        // Protected parameters are marked red.
        QCOMPARE(Grid()->GetCellBackColor(Row("Pn190"), PARAM_COL_ID), OLE_COLOR{0x000000FF});
        QCOMPARE(frame->m_nScreenPos, int(SCREEN_PROJECT));
        QVERIFY(frame->m_pWorkspace->isVisible());
        QVERIFY(!frame->IsProjectModified());
    }

    // The golden file read and written back: every byte comes back, the
    // sections of editors still to come included.
    void goldenFileReadAndWrittenBack() {
        const fs::path golden = Folder() / "golden.KDR";
        WriteFileBytes(golden, Golden());
        OpenByMenu(golden);
        QCOMPARE(app.m_nProjectState, int(PROJECT_OPENED));
        QCOMPARE(frame->windowTitle(), "KivoStudio - " + Text(golden));
        QCOMPARE(Page().m_szProjectName, QString("golden"));
        QCOMPARE(Value("Pn100"), QString("55"));
        QCOMPARE(Value("Pn003"), QString("0x0012"));
        QCOMPARE(frame->m_pProjectInfo->m_strProjectName, QString("Conveyor axis 2"));
        QCOMPARE(frame->m_pProjectInfo->m_strProjectDescription,
                 QString("Belt conveyor, line 3\r\nGearbox 1:10"));
        QCOMPARE(frame->m_nScreenPos, int(SCREEN_USER));
        QVERIFY(!frame->IsProjectModified());
        QCOMPARE((*app.m_pRecentFileList)[0], Text(golden));
        const CGridCtrl& program = *frame->GetProgramView()->GetGrid();
        QCOMPARE(program.GetRows(), 4);
        QCOMPARE(program.GetTextMatrix(1, 1), QString("MOVE  1000  100  0"));

        const fs::path copy = Folder() / "copy.KDR";
        SaveAsByMenu(copy);
        QCOMPARE(FileBytes(copy), Golden());
        QCOMPARE(Page().m_szProjectPath, Text(copy));
        // Saved again onto itself: the same bytes, no question about the build.
        ModalScript script;
        Run(ID_PROJECT_SAVE, script);
        QCOMPARE(FileBytes(copy), Golden());
    }

    // A new project written: the sections the program writes, byte for
    // byte; read back, the grid and the information are what was saved.
    void newProjectWrittenAndReadBack() {
        NewProject();
        QVERIFY(Type("Pn100", "50"));
        QVERIFY(Type("Pn003", "0x0021"));
        QVERIFY(frame->IsProjectModified());
        CProjectInfoDlg& info = *frame->m_pProjectInfo;
        info.m_strProjectName = "Press";
        info.m_strProjectAuthor = "Line team";
        info.m_strProjectVersion = "2";
        info.m_strProjectDescription = "First line\r\nSecond; line";

        const fs::path file = Folder() / "press.KDR";
        {
            ModalScript script;
            script.answerFileDialog(Text(file));
            Run(ID_PROJECT_SAVE, script);
            // Saving a project never saved asks for its name.
            QCOMPARE(script.shown().front().kind, ModalKind::FileSave);
            QCOMPARE(script.shown().front().text, QString("Project1.KDR"));
            QCOMPARE(script.shown().front().filter, QString("Project (*.KDR)|*.KDR||"));
        }
        QVERIFY(!frame->IsProjectModified());

        const QByteArray written = FileBytes(file);
        QVERIFY(
            written.startsWith("[Versions]\r\nKivoStudio=3.0.2\r\nDatabase=1.3.0\r\nDriver=\r\nBuild=326\r\n"
                               "[ProjectInfo]\r\nProjectName=Press\r\nProjectVersion=2\r\n"
                               "ProjectAuthor=Line team\r\nProjectDescription=First line;Second; line\r\n"
                               "[Program]\r\n[Parameters]\r\nPn000=0x00D0\r\nPn001=0x0000\r\n"));
        QVERIFY(written.contains("\r\nPn003=0x0021\r\n"));
        QVERIFY(written.contains("\r\nPn100=50\r\n"));
        QCOMPARE(FileSection(written, "GENERAL"), QByteArray("[GENERAL]\r\nScreenPos=PROJECTPOS\r\n"));
        // Each of the four windows with a tag has its line in the user screen.
        const QByteArray screen = FileSection(written, "USERSCREEN");
        for (const char* tag : {"\r\nPROG=44,", "\r\nPAR=44,", "\r\nCam=44,", "\r\nChart=44,0,0,"})
            QVERIFY2(screen.contains(tag), tag);
        QVERIFY(!fs::exists(Text(file).toStdString() + ".saving"));

        CloseAll();
        OpenByMenu(file);
        QCOMPARE(Value("Pn100"), QString("50"));
        QCOMPARE(Value("Pn003"), QString("0x0021"));
        // A ";" typed into the description comes back as a line break.
        QCOMPARE(frame->m_pProjectInfo->m_strProjectDescription, QString("First line\r\nSecond\r\n line"));
        const fs::path again = Folder() / "press2.KDR";
        SaveAsByMenu(again);
        QCOMPARE(FileBytes(again), written);
    }

    // A hand-written project opened and saved unchanged is the same file:
    // its values stay as the file has them.
    void handWrittenValuesSavedAsWritten_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("lower-case digits") << QByteArray("Pn000=0x00c1");
        QTest::newRow("two digits") << QByteArray("Pn000=0xD3");
        QTest::newRow("one digit") << QByteArray("Pn003=0x7");
        QTest::newRow("a sign") << QByteArray("Pn100=+55");
    }
    void handWrittenValuesSavedAsWritten() {
        QFETCH(QByteArray, line);
        const QByteArray key = line.left(line.indexOf('=') + 1);
        QByteArray bytes = Golden();
        const qsizetype at = bytes.indexOf("\r\n" + key) + 2;
        bytes.replace(at, bytes.indexOf("\r\n", at) - at, line);
        const fs::path file = Folder() / "hand.KDR";
        WriteFileBytes(file, bytes);
        OpenByMenu(file);
        QCOMPARE(Value(key.chopped(1)), QString(line.mid(key.size())));
        ModalScript script;
        Run(ID_PROJECT_SAVE, script);
        QCOMPARE(FileBytes(file), bytes);
    }

    // A file the program cannot take is refused with a message before the
    // open project is touched.
    void refusedFilesChangeNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray golden = Golden();
        QByteArray old = golden;
        old.replace("Build=326", "Build=290");
        QByteArray newer = golden;
        newer.replace("Build=326", "Build=327");
        const QString damaged = "is not a complete KivoStudio project.\nIt may be damaged or cut short.";
        QTest::newRow("old build") << old << "has been made in an old software version";
        QTest::newRow("newer build") << newer << "drive version 3.27 .\nThis project file version is newer";
        QTest::newRow("cut short") << golden.left(golden.indexOf("Pn300")) << damaged;
        QByteArray twoProfiles = golden;
        twoProfiles.replace("Profiles=1,", "Profiles=1,01,")
            .replace("[GENERAL]",
                     "[Profile_01]\r\nSegment1=0,100,0,10,100,Straight Line\r\nPoints1=0,10\r\n[GENERAL]");
        QTest::newRow("two cam profiles of one number")
            << twoProfiles << "holds two different cam profiles numbered 1";
        QTest::newRow("not a project") << QByteArray(
                                              "\x7F"
                                              "ELF\x02\x01\x01\x00\x00\x00",
                                              10)
                                       << damaged;
    }
    void refusedFilesChangeNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const fs::path open = Folder() / "open.KDR";
        WriteFileBytes(open, Golden());
        OpenByMenu(open);
        QVERIFY(Type("Pn100", "60"));
        CParametersFrame* parameters = frame->m_pParametersFrame;

        const fs::path refused = Folder() / "refused.KDR";
        WriteFileBytes(refused, bytes);
        ModalScript script;
        script.answerMessageBox(IDNO).answerFileDialog(Text(refused)).answerMessageBox(IDOK);
        Run(ID_FILE_OPEN, script);
        QVERIFY2(script.shown().back().text.contains(message), qPrintable(script.shown().back().text));
        // Everything open stays as it was, the changes forgotten at the prompt aside.
        QCOMPARE(frame->m_pParametersFrame, parameters);
        QCOMPARE(Value("Pn100"), QString("60"));
        QCOMPARE(Page().m_szProjectPath, Text(open));
        QCOMPARE(app.m_nProjectState, int(PROJECT_OPENED));
        QCOMPARE(FileBytes(refused), bytes);
    }

    // Save: the flag goes only once the file is written; a refused or
    // failed save leaves the old file and the changes marked.
    void savingKeepsWhatItCannotWrite() {
        const fs::path file = Folder() / "keep.KDR";
        WriteFileBytes(file, Golden());
        OpenByMenu(file);
        QVERIFY(Type("Pn100", "61"));

        // Save As cancelled.
        {
            ModalScript cancelled;
            cancelled.cancelFileDialog();
            Run(ID_PROJECT_SAVE_AS, cancelled);
            QVERIFY(frame->IsProjectModified());
        }

        // A section that cannot be written: the save fails as a whole.
        const auto self = platform::ipc::ProcessIdentity::current();
        const fs::path saving = Text(file).toStdString() + "." + std::to_string(self.pid) + "-" +
                                std::to_string(self.startTime) + ".saving";
        fs::create_directory(saving);
        fs::create_directory(saving / "held");
        {
            ModalScript failed;
            failed.answerMessageBox(IDOK);
            Run(ID_PROJECT_SAVE, failed);
            QVERIFY(failed.shown().back().text.startsWith("The project could not be saved as " + Text(file)));
        }
        QCOMPARE(FileBytes(file), Golden());
        QVERIFY(frame->IsProjectModified());
        fs::remove_all(saving);

        // Closing asks; Cancel keeps the project, Yes saves it.
        {
            ModalScript ask;
            ask.answerMessageBox(IDCANCEL);
            Run(ID_PROJECT_CLOSE, ask);
            QCOMPARE(ask.shown().front().text, QString("Save changes in keep ?"));
            QCOMPARE(ask.shown().front().caption, QString("KivoStudio"));
            QCOMPARE(app.m_nProjectState, int(PROJECT_OPENED));
        }
        {
            ModalScript yes;
            yes.answerMessageBox(IDYES);
            Run(ID_PROJECT_CLOSE, yes);
            QCOMPARE(app.m_nProjectState, int(PROJECT_NONE));
            QVERIFY(FileBytes(file).contains("\r\nPn100=61\r\n"));
        }

        // Nothing modified: no question.
        OpenByMenu(file);
        ModalScript quiet;
        Run(ID_PROJECT_CLOSE, quiet);
        QVERIFY(quiet.shown().empty());
    }

    // After Close Project, a new project and a cancelled wizard, Save never
    // writes the file of the project that was closed.
    void saveNeverWritesAClosedProject() {
        const fs::path file = Folder() / "closed.KDR";
        WriteFileBytes(file, Golden());
        OpenByMenu(file);
        CloseAll();
        {
            ModalScript closed;
            closed.answerMessageBox(IDOK);
            QVERIFY(!app.SaveProject());
            QCOMPARE(closed.shown().back().text, QString("Cannot save Project"));
        }
        {
            // The set-up wizard of New Project cancelled: a new project
            // state without documents.
            ModalScript wizard;
            wizard.answerDialog(0, IDCANCEL).answerMessageBox(IDOK);
            frame->OnCommand(ID_FILE_NEW);
            QCOMPARE(app.m_nProjectState, int(PROJECT_NEW));
            QVERIFY(!app.SaveProject());
            QCOMPARE(wizard.shown().back().text, QString("Cannot save Project"));
            app.m_nProjectState = PROJECT_NONE;
        }
        OpenByMenu(file);
        NewProject();
        {
            ModalScript untitled;
            untitled.cancelFileDialog();
            QVERIFY(!app.SaveProject());
            QCOMPARE(untitled.shown().back().kind, ModalKind::FileSave);
        }
        QCOMPARE(FileBytes(file), Golden());
    }

    // A file of another drive version is converted only when the user says so.
    void savingConvertsTheBuildOnRequest() {
        const fs::path file = Folder() / "build300.KDR";
        QByteArray bytes = Golden();
        bytes.replace("Build=326", "Build=300");
        WriteFileBytes(file, bytes);
        OpenByMenu(file);
        {
            ModalScript no;
            no.answerMessageBox(IDNO);
            Run(ID_PROJECT_SAVE, no);
            QVERIFY(
                no.shown().front().text.startsWith("This project was created for different drive version."));
            QCOMPARE(FileBytes(file), bytes);
        }
        ModalScript yes;
        yes.answerMessageBox(IDYES);
        Run(ID_PROJECT_SAVE, yes);
        QVERIFY(FileBytes(file).contains("\r\nBuild=326\r\n"));
    }

    // A save cut short by a killed program leaves its files; the next save
    // of that project removes those of ended processes, and only those.
    void savesRemoveWhatDeadSaversLeft() {
        const fs::path file = Folder() / "left.KDR";
        WriteFileBytes(file, Golden());
        OpenByMenu(file);
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        QVERIFY(child > 0 && ::waitpid(child, nullptr, 0) == child);
        const std::string dead = std::to_string(child) + "-7";
        const auto self = platform::ipc::ProcessIdentity::current();
        const std::string running = std::to_string(self.pid) + "-" + std::to_string(self.startTime);
        const std::string name = file.filename().string();
        const std::vector<fs::path> left = {
            Folder() / (name + "." + dead + ".saving"),
            Folder() / ("." + name + "." + dead + ".saving." + dead + ".Ab3dE9"),
            Folder() / (name + "." + std::to_string(self.pid) + "-1.saving")};  // its id given again
        // A running saver's, another project's, and names of other forms.
        const std::vector<fs::path> kept = {
            Folder() / ("." + name + "." + running + ".saving." + running + ".AAAAAA"),
            Folder() / ("other.KDR." + dead + ".saving"), Folder() / (name + "." + dead + ".saving.bak"),
            Folder() / (name + ".x" + dead + ".saving"),
            Folder() / (name + "." + std::to_string(child) + ".saving")};
        for (const fs::path& path : left) WriteFileBytes(path, "cut short");
        for (const fs::path& path : kept) WriteFileBytes(path, "kept");
        ModalScript script;
        Run(ID_PROJECT_SAVE, script);
        QCOMPARE(FileBytes(file), Golden());
        for (const fs::path& path : left) QVERIFY2(!fs::exists(path), path.c_str());
        for (const fs::path& path : kept) {
            QVERIFY2(fs::exists(path), path.c_str());
            fs::remove(path);
        }
    }

    // The main frame's keys work from the program's other windows; Qt's
    // own keys for closing a child window (Ctrl+W, Ctrl+F4) are not the
    // program's and do nothing.
    void keysFromEveryWindow() {
        const fs::path file = Folder() / "keys.KDR";
        WriteFileBytes(file, Golden());
        OpenByMenu(file);
        CHistoryDlg& history = frame->m_dlgHistory;
        history.show();
        history.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&history));
        for (const Qt::Key key : {Qt::Key_O, Qt::Key_N}) {
            ModalScript script;
            QTest::keyClick(history.m_grid->focusProxy(), key, Qt::ControlModifier);
            QVERIFY2(!script.shown().empty(), qPrintable(QKeySequence(key).toString()));
        }
        QVERIFY(Type("Pn100", "62"));
        history.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&history));
        {
            ModalScript script;
            QTest::keyClick(history.m_grid->focusProxy(), Qt::Key_S, Qt::ControlModifier);
            QVERIFY(!frame->IsProjectModified());
            QVERIFY(FileBytes(file).contains("\r\nPn100=62\r\n"));
        }
        history.hide();

        frame->m_pProgramFrame->ActivateFrame();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        for (const QKeyCombination key :
             {Qt::ControlModifier | Qt::Key_W, Qt::ControlModifier | Qt::Key_F4}) {
            ModalScript script;
            QTest::keyClick(frame->GetProgramView()->GetGrid()->focusProxy(), key.key(),
                            key.keyboardModifiers());
            QVERIFY(frame->m_pProgramFrame->isVisible());
            QVERIFY(script.shown().empty());
        }
    }

    void parameterEditRules() {
        NewProject();
        CGridCtrl* grid = Grid();
        // A hexadecimal row with the limits 0x0000 to 0x1111.
        const int hex = Row("Pn003");
        grid->SetTextMatrix(hex, PARAM_COL_MAX, "0x1111");
        const int beeps = MessageBeepCount();
        QVERIFY(Type("Pn003", "0x0FFF"));
        for (const char* refused : {"0x1200", "0FFF", "0x", "0xZZ", "0x12345"})
            QVERIFY2(!Type("Pn003", refused), refused);
        QCOMPARE(MessageBeepCount(), beeps + 5);
        QCOMPARE(Value("Pn003"), QString("0x0FFF"));
        // A decimal row keeps to its limits (Pn100: 1 to 2000).
        QVERIFY(!Type("Pn100", "2001"));
        QVERIFY(!Type("Pn100", "abc"));
        QVERIFY(Type("Pn100", "2000"));
        QCOMPARE(grid->GetCellBackColor(Row("Pn100"), PARAM_COL_ID), OleSysColor(24));

        // The default again: the row looks like a default one, and the
        // project counts it as a change.
        grid->SetTextMatrix(Row("Pn100"), PARAM_COL_MARKER, QString());
        frame->SetProjectModified(false);
        QVERIFY(Type("Pn100", "40"));
        QCOMPARE(grid->GetTextMatrix(Row("Pn100"), PARAM_COL_MARKER), QString("*"));
        QCOMPARE(grid->GetCellBackColor(Row("Pn100"), PARAM_COL_ID), OleSysColor(15));
        QCOMPARE(grid->GetCellBackColor(Row("Pn100"), PARAM_COL_VALUE), OleSysColor(5));
        QVERIFY(frame->IsProjectModified());
        // The same text again leaves the marker alone; the default again
        // leaves the project unchanged, any other value marks it.
        grid->SetTextMatrix(Row("Pn100"), PARAM_COL_MARKER, QString());
        frame->SetProjectModified(false);
        QVERIFY(Type("Pn100", "40"));
        QCOMPARE(grid->GetTextMatrix(Row("Pn100"), PARAM_COL_MARKER), QString());
        QVERIFY(!frame->IsProjectModified());
        QVERIFY(Type("Pn100", "1500"));
        frame->SetProjectModified(false);
        QVERIFY(Type("Pn100", "1500"));
        QVERIFY(frame->IsProjectModified());

        // A parameter that needs a restart says so.
        {
            ModalScript restart;
            restart.answerMessageBox(IDOK);
            QVERIFY(Type("Pn000", "0x00D1"));
            QVERIFY(restart.shown().back().text.startsWith("This parameter becomes active only after"));
        }

        // Only the Value column is edited; a protected row only while unlocked.
        grid->SetRow(Row("Pn100"));
        grid->SetCol(PARAM_COL_MIN);
        QVERIFY(!grid->EditCell());
        QVERIFY(!Type("Pn190", "0x0003"));
        frame->m_bUnlocked = true;
        ModalScript restart;
        restart.answerMessageBox(IDOK);
        QVERIFY(Type("Pn190", "0x0003"));
        QCOMPARE(grid->GetCellBackColor(Row("Pn190"), PARAM_COL_ID), OLE_COLOR{0x000000FF});
        frame->m_bUnlocked = false;
    }

    void aCloseKeepsAnOpenParameterEditFirst_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("resetBox");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("the program's close") << "Pn204"
                                             << "100" << false << false;
        QTest::newRow("the close box") << "Pn204"
                                       << "100" << false << true;
        QTest::newRow("a parameter that needs a reset") << "Pn001"
                                                        << "0x0001" << true << false;
    }

    // A value typed into a parameter's cell, its editor still open, when
    // the program is asked to close: the value is kept as Enter keeps it
    // (with the box of a parameter that needs a reset first), and the
    // question about the project's changes comes.
    void aCloseKeepsAnOpenParameterEditFirst() {
        QFETCH(QString, id);
        QFETCH(QString, value);
        QFETCH(bool, resetBox);
        QFETCH(bool, closeBox);
        NewProject();
        frame->SetProjectModified(false);
        CGridCtrl* grid = Grid();
        grid->SetRow(Row(id));
        grid->SetCol(PARAM_COL_VALUE);
        QVERIFY(grid->EditCell());
        QLineEdit* editor = nullptr;
        for (QLineEdit* edit : grid->findChildren<QLineEdit*>())
            if (edit->isVisible()) editor = edit;
        QVERIFY(editor);
        QTest::keyClicks(editor, value);

        ModalScript script;
        if (resetBox) script.answerMessageBox(IDOK);
        script.answerMessageBox(IDCANCEL);
        if (closeBox) {
            QCoreApplication::postEvent(frame->windowHandle(), new QCloseEvent);
            QCoreApplication::sendPostedEvents();
        } else {
            frame->close();
        }
        QVERIFY2(app.m_pMainWnd == frame && frame->isVisible(), "the program closed without asking");
        QCOMPARE(Value(id), value);
        QVERIFY(frame->IsProjectModified());
        QCOMPARE(script.shown().size(), std::size_t{resetBox ? 2u : 1u});
        if (resetBox) QVERIFY(script.shown()[0].text.startsWith("This parameter becomes active only after"));
        QVERIFY(script.shown().back().text.startsWith("Save changes in "));
        QVERIFY(script.unexpected().empty());
    }

    void groupsAndDescription() {
        NewProject();
        CParGroup* groups = frame->m_pParametersFrame->GetGroupPane();
        QTreeWidget* list = groups->GetList();
        QCOMPARE(list->topLevelItem(0)->text(0), QString("ALL"));
        QCOMPARE(list->topLevelItemCount(), 16);  // "ALL" and the 15 groups
        // A click on a group shows its rows only.
        QTreeWidgetItem* gains = list->findItems("Gains", Qt::MatchExactly).value(0);
        QVERIFY(gains);
        frame->m_pParametersFrame->ActivateFrame(SW_SHOWMAXIMIZED);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(gains).center());
        QCOMPARE(frame->m_strParamGroup, QString("Gains"));
        QVERIFY(Grid()->GetRowHidden(Row("Pn000")));
        QVERIFY(!Grid()->GetRowHidden(Row("Pn100")));
        QCOMPARE(Grid()->GetRow(), Row("Pn100"));
        QCOMPARE(frame->m_pParametersFrame->GetDescriptionPane()->GetText(), QString("Speed loop gain."));
        // The arrows only move the selection; Enter filters.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(frame->m_strParamGroup, QString("Gains"));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(frame->m_strParamGroup, list->currentItem()->text(0));
        View()->FilterByGroup("ALL");
        QVERIFY(!Grid()->GetRowHidden(Row("Pn000")));
        View()->ShowAutoTuningRows();
        QVERIFY(Grid()->GetRowHidden(Row("Pn000")));
        QVERIFY(!Grid()->GetRowHidden(Row("Pn103")));
        View()->FilterByGroup("ALL");
        QVERIFY(!Grid()->GetRowHidden(Row("Pn000")));
        // Closed and shown again, the window keeps the edited values.
        QVERIFY(Type("Pn101", "2100"));
        frame->m_pParametersFrame->OnClose();
        QVERIFY(!frame->m_pParametersFrame->isVisible());
        frame->OnCommand(ID_VIEW_PARAMETERS);
        QVERIFY(frame->m_pParametersFrame->isVisible());
        QCOMPARE(Value("Pn101"), QString("2100"));
    }

    void projectInformationItem() {
        NewProject();
        QTreeWidget* tree = Page().GetTree();
        tree->setCurrentItem(tree->topLevelItem(0)->child(3));
        QCOMPARE(tree->currentItem()->text(0), QString("Project Information "));
        {
            ModalScript script;
            script.runDialog(IDD_PROJECT_INFO, [](CDialog& dialog) {
                auto* name = qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_PROJECT_NAME));
                QCOMPARE(name->maxLength(), 35);
                name->setText("Lift");
                dialog.OnOK();
            });
            Page().OpenItem();
            QVERIFY(script.unexpected().empty());
        }
        QCOMPARE(frame->m_pProjectInfo->m_strProjectName, QString("Lift"));
        QVERIFY(frame->IsProjectModified());
        // Cancel changes nothing.
        frame->SetProjectModified(false);
        ModalScript cancel;
        cancel.runDialog(IDD_PROJECT_INFO, [](CDialog& dialog) { dialog.OnCancel(); });
        Page().OpenItem();
        QVERIFY(!frame->IsProjectModified());
    }

    // The digit editor's steps on the grid's current row, without a drive.
    void digitEditorSteps() {
        NewProject();
        CParamDigitDlg& digits = View()->m_dlgDigit;
        // A hexadecimal row (Pn50A, 0x0000 to 0xFFF1): no carry between digits.
        Grid()->SetRow(Row("Pn50A"));
        digits.m_bHex = true;
        digits.m_strAddress = "050A";
        digits.UpdateFromReply("050A2F01");
        QCOMPARE(digits.GetDigits(), QString("H2F01"));
        const int beeps = MessageBeepCount();
        QVERIFY(!digits.StepHex(2, +1));
        QCOMPARE(MessageBeepCount(), beeps + 1);
        QVERIFY(digits.StepHex(1, +1));
        QCOMPARE(digits.m_strValue, QString::number(0x3F01));
        QVERIFY(digits.m_bWritePending);
        // The digits show what the drive reports, for their register only.
        digits.UpdateFromReply("01000040");
        QCOMPARE(digits.GetDigits(), QString("H2F01"));
        // The arrows move between the digit columns, wrapping past "H".
        digits.SelectDigit(1);
        QTest::keyClick(&digits, Qt::Key_Left);
        QCOMPARE(digits.GetCurrentDigit(), 4);
        QTest::keyClick(&digits, Qt::Key_Right);
        QCOMPARE(digits.GetCurrentDigit(), 1);

        // A decimal row (Pn100, 1 to 2000).
        Grid()->SetRow(Row("Pn100"));
        digits.m_bHex = false;
        digits.m_strAddress = "0100";
        digits.UpdateFromReply("01000040");
        QCOMPARE(digits.GetDigits(), QString("00064"));
        QVERIFY(digits.StepDecimal(2, +1));
        QCOMPARE(digits.m_strValue, QString("164"));
        QVERIFY(!digits.StepDecimal(0, +1));
        // A signed row shows its sign first.
        Grid()->SetTextMatrix(Row("Pn100"), PARAM_COL_MIN, "-2000");
        digits.UpdateFromReply("0100FFFB");
        QCOMPARE(digits.GetDigits(), QString("-0005"));
        QVERIFY(digits.StepDecimal(4, +1));
        QCOMPARE(digits.m_strValue, QString("-4"));
        digits.m_bWritePending = false;

        // Shown, the window holds all five digits, each whole.
        digits.show();
        QVERIFY(QTest::qWaitForWindowExposed(&digits));
        auto* cells = static_cast<CGridCtrl*>(digits.GetDlgItem(IDC_DIGIT_GRID));
        for (int col = 0; col < 5; ++col)
            QCOMPARE(cells->GetCellRect(0, col).width(), TwipsToPixelsX(cells->GetColWidth(col)));
        // Each digit's arrows stand under it, also when the first column
        // (the sign or "H") has none.
        for (bool hex : {false, true}) {
            digits.m_bHex = hex;
            digits.UpdateFromReply(hex ? "01000040" : "0100FFFB");
            digits.layout()->activate();
            for (int col = 1; col < 5; ++col) {
                const QWidget* spin = digits.GetDlgItem(IDC_DIGIT_SPIN_0 - col);
                QVERIFY(spin->isVisible());
                const int cellCentre = cells->mapTo(&digits, cells->GetCellRect(0, col).center()).x();
                QVERIFY2(std::abs(spin->geometry().center().x() - cellCentre) <= 2,
                         qPrintable(QString::number(col)));
            }
        }
        digits.hide();
    }

    // The work modes and the layouts, through the menus.
    void workModesAndScreens() {
        NewProject();
        QVERIFY(!Enabled(ID_MODE_IMMEDIATE));
        QVERIFY(!Enabled(ID_MODE_SEQUENTIAL));
        frame->OnCommand(ID_MODE_PROGRAM);
        QVERIFY(frame->GetCommandAction(ID_MODE_PROGRAM)->isChecked());
        frame->SetMode(MODE_SERVICE);
        QCOMPARE(frame->m_nMode, int(MODE_SERVICE));
        QCOMPARE(frame->m_nCommandMode, short(MODE_PROGRAM));

        // Project screen: a visible chart window goes, the windows tile
        // the client area, and the workspace is docked beside it.
        frame->m_pChartsFrame->ActivateFrame(SW_SHOWNORMAL);
        frame->SetProjectModified(false);
        frame->OnCommand(ID_SCREEN_PROJECT);
        QVERIFY(frame->IsProjectModified());
        QVERIFY(!frame->m_pChartsFrame->isVisible());
        CheckWorkspaceDocked();
        const QSize client = frame->GetMDIClient()->viewport()->size();
        const int w = client.width(), h = client.height();
        QWidget* program = frame->m_pProgramFrame->parentWidget();
        QCOMPARE(program->geometry(), QRect(0, 0, w / 2, h / 2));
        QCOMPARE(frame->m_pParametersFrame->parentWidget()->geometry(), QRect(0, h / 2, w, h / 2));
        QCOMPARE(frame->m_pCamFrame->parentWidget()->geometry(), QRect(w / 2, 0, w / 4, h / 2));
        QVERIFY(frame->m_dlgHistory.isVisible());
        QCOMPARE(frame->m_pWorkspace->GetSheet()->currentIndex(), 1);

        // Program edit screen: the program window beside the workspace only.
        frame->OnCommand(ID_SCREEN_PROGRAM_EDIT);
        QCOMPARE(frame->m_nScreenPos, int(SCREEN_EDIT));
        CheckWorkspaceDocked();
        QCOMPARE(program->geometry(), QRect(0, 0, w, h));
        QVERIFY(!frame->m_pParametersFrame->isVisible());
        QVERIFY(!frame->m_dlgHistory.isVisible());

        // A user screen saved with the parameters window hidden hides it again.
        frame->OnCommand(ID_VIEW_PARAMETERS);
        QVERIFY(frame->m_pParametersFrame->isVisible());
        frame->m_pParametersFrame->parentWidget()->setGeometry(10, 20, 300, 200);
        frame->OnCommand(ID_VIEW_PROGRAM);
        QVERIFY(!frame->m_pProgramFrame->isVisible());
        frame->OnCommand(ID_SCREEN_SAVE_USER);
        frame->OnCommand(ID_SCREEN_PROJECT);
        QVERIFY(frame->m_pProgramFrame->isVisible());
        frame->OnCommand(ID_SCREEN_USER);
        QCOMPARE(frame->m_nScreenPos, int(SCREEN_USER));
        QVERIFY(!frame->m_pProgramFrame->isVisible());
        QCOMPARE(frame->m_pParametersFrame->parentWidget()->geometry(), QRect(10, 20, 300, 200));

        // An empty user screen is the project screen.
        frame->m_screenLayout.clear();
        frame->OnCommand(ID_SCREEN_USER);
        QCOMPARE(program->geometry(), QRect(0, 0, w / 2, h / 2));

        // A workspace the user floats lies over the client area's left edge
        // in the fixed layouts, and the windows beside it.
        frame->m_pWorkspace->setFloating(true);
        frame->OnCommand(ID_SCREEN_PROGRAM_EDIT);
        QVERIFY(frame->m_pWorkspace->isFloating() && frame->m_pWorkspace->isVisible());
        QCOMPARE(program->geometry(), QRect(200, 0, frame->GetMDIClient()->viewport()->width() - 200, h));
        frame->m_pWorkspace->setFloating(false);
        frame->OnCommand(ID_VIEW_WORKSPACE);
        QVERIFY(!frame->m_pWorkspace->isVisible());
        frame->OnCommand(ID_VIEW_WORKSPACE);
        CheckWorkspaceDocked();

        // The tool windows shown from the View menu lie within the client
        // area, title bar and all, wherever they were before, as far as the
        // screen lets them: one wider than the room from the area's left
        // edge to the screen's (the variables here) stays on the screen.
        const QWidget* viewport = frame->GetMDIClient()->viewport();
        const QRect area(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
        for (const auto& [nID, window] : {std::pair<UINT, QWidget*>{ID_VIEW_HISTORY, &frame->m_dlgHistory},
                                          {ID_VIEW_VARIABLES, &frame->m_dlgVariables}}) {
            window->hide();
            window->move(0, 0);
            frame->OnCommand(nID);
            QVERIFY(window->isVisible());
            const QRect placed = WindowFrameRect(window);
            const QRect screen = WindowScreenArea(window);
            QVERIFY(screen.contains(placed));
            QCOMPARE(placed.topLeft(),
                     QPoint(std::min(area.left(), screen.right() + 1 - placed.width()), area.top()));
            frame->OnCommand(nID);
            QVERIFY(!window->isVisible());
        }

        // The chart shown takes the whole client area: the History over it
        // goes, so that the chart's settings show, and comes back from the
        // View menu.
        frame->OnCommand(ID_SCREEN_PROJECT);
        QVERIFY(frame->m_dlgHistory.isVisible());
        frame->OnCommand(ID_VIEW_CHART);
        QVERIFY(frame->m_pChartsFrame->isVisible() && !frame->m_dlgHistory.isVisible());
        frame->OnCommand(ID_VIEW_HISTORY);
        QVERIFY(frame->m_dlgHistory.isVisible());
        frame->OnCommand(ID_VIEW_CHART);
    }

    void printParameters() {
        NewProject();
        frame->m_pParametersFrame->MDIActivate();
        const QString pdf = Text(Folder() / "parameters.pdf");
        ModalScript script;
        script.answerPrintDialog(IDOK, pdf);
        frame->OnCommand(ID_PRINT_PARAMETERS);
        QVERIFY(script.unexpected().empty());
        QVERIFY(QFileInfo(pdf).size() > 0);
        // The description column has its width back.
        const int width = Grid()->GetColWidth(PARAM_COL_DESCRIPTION);
        frame->OnCommand(ID_PRINT_PARAMETERS);
        QCOMPARE(Grid()->GetColWidth(PARAM_COL_DESCRIPTION), width);
    }

    // The set-up wizard's hand-over: its motor file while its flag is set,
    // then its value map.
    void wizardHandOver() {
        NewProject();
        const fs::path wizard = platform::places::homeDir() / "Wizard.ksw";
        WriteFileBytes(wizard,
                       "[Parameters]\r\nPn190=0x0103\r\nPnF07=250\r\n[GENERAL]\r\nMOTOR_SERIES=Test\r\n");
        app.m_bWizardFilePending = true;
        frame->m_mapParams["Pn100"] = "77";
        View()->LoadWizardFile();
        View()->LoadWizardMap();
        QVERIFY(!app.m_bWizardFilePending);
        QCOMPARE(Value("Pn190"), QString("0x0103"));
        QCOMPARE(Value("PnF07"), QString("250"));
        QCOMPARE(Value("Pn100"), QString("77"));
        QCOMPARE(frame->m_strPn190, QString("0103"));
        QCOMPARE(View()->GetParamValue("Pn190"), QString("0103"));
        QCOMPARE(View()->GetParamValue("Pn100"), QString("77"));
        QCOMPARE(View()->GetParamValue("Pn999"), QString());
        // Without the flag the file is not read again.
        Grid()->SetTextMatrix(Row("Pn190"), PARAM_COL_VALUE, "0x0002");
        View()->LoadWizardFile();
        QCOMPARE(Value("Pn190"), QString("0x0002"));
        frame->m_mapParams.clear();
        fs::remove(wizard);
    }

    // In German the grid's titles are translated; the project file is
    // still read and written by them.
    void germanTitlesFindTheirColumns() {
        CKSTranslator& translator = app.m_translator;
        translator.SetActiveLanguage(translator.LanguageByName("DEU"));
        NewProject();
        QCOMPARE(Grid()->GetTextMatrix(0, PARAM_COL_VALUE), QString("Wert"));
        QCOMPARE(Grid()->GetTextMatrix(0, PARAM_COL_DEFAULT), QString("Standard"));
        QCOMPARE(View()->FindColumn("Value"), int(PARAM_COL_VALUE));
        QVERIFY(Type("Pn100", "45"));
        const fs::path file = Folder() / "german.KDR";
        SaveAsByMenu(file);
        CloseAll();
        OpenByMenu(file);
        QCOMPARE(Value("Pn100"), QString("45"));
        // The prompts speak the user's language too.
        QVERIFY(Type("Pn100", "46"));
        {
            ModalScript ask;
            ask.answerMessageBox(IDCANCEL);
            Run(ID_PROJECT_CLOSE, ask);
            QCOMPARE(ask.shown().front().text, QString("Änderungen in german speichern ?"));
        }
        translator.SetActiveLanguage(translator.LanguageByName("ENG"));
    }

    void catalogLookUps() {
        QCOMPARE(frame->GetParameterDefault("Pn000"), QString("00D0"));
        QCOMPARE(frame->GetParameterDefault("Pn100"), QString("40"));
        short min = 0, max = 0;
        QVERIFY(frame->GetParameterLimits(0x10A, min, max));
        QCOMPARE(min, short(0));
        QCOMPARE(max, short(6400));
        // An ID the catalog does not have is reported.
        ModalScript script;
        script.answerMessageBox(IDNO);
        QCOMPARE(frame->GetParameterDefault("Pn999"), QString());
        QCOMPARE(script.shown().size(), std::size_t{1});
    }
};

KIVO_QTEST_APP_MAIN(ProjectTest)

#include "ProjectTest.moc"
