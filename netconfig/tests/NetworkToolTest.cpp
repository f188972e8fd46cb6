// QF-Net as a user runs it, offscreen, through its menus: projects made,
// opened, edited, saved under a new name and closed; PLC definitions added
// and changed through the middleware's dialogs; connections to virtual
// PLCs, their identification, a node change, a refused device, another
// program's lock, a PLC that stops answering, a server that is stopped and
// one that ends, and a start where the middleware is not installed.
// Against the middleware server and its virtual PLCs.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "LostConnection.h"
#include "app/MainFrame.h"
#include "app/NetworkApp.h"
#include "app/NetworkAutomation.h"
#include "framework/bars/StatusBar.h"
#include "framework/bars/ToolBar.h"
#include "framework/clock/Clock.h"
#include "framework/modal/ModalScript.h"
#include "framework/queue/QueuePump.h"
#include "middleware/server/Installation.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IDispatch.h"
#include "platform/com/Registration.h"
#include "platform/com/remote/Activation.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/process/MainWindow.h"
#include "platform/process/ProcStat.h"
#include "platform/process/Process.h"
#include "platform/registry/Registry.h"
#include "rlyapi.h"
#include "rlyapi/tests/ChildProgram.h"
#include "rlyapi/tests/ServerProcess.h"
#include "support/NetStrings.h"
#include "support/ServerAnswer.h"
#include "testing/AppTestMain.h"
#include "testing/MiddlewareDialogs.h"
#include "testing/PumpUntil.h"
#include "testing/StoppedProcess.h"
#include "testing/TestRoot.h"
#include "tools/ToolIds.h"
#include "views/DragDropDlg.h"
#include "views/NetView.h"

namespace fs = std::filesystem;
namespace com = platform::com;

namespace {

using platform::registry::Hive;

fs::path QfNet() {
    return kivo::testing::binDir() / "qfnet";
}

// Runs QF-Net to its end; its exit code.
std::optional<int> RunQfNet(const std::vector<std::string>& arguments) {
    std::error_code ec;
    const pid_t pid = platform::process::start({QfNet(), arguments, {}, {}}, ec);
    if (!pid || !platform::process::waitForExit(pid, std::chrono::seconds(30))) return std::nullopt;
    return platform::process::exitCode(pid);
}

bool Call(com::IDispatch* object, com::DispId member, std::vector<com::Variant> args = {}) {
    com::Variant result;
    if (object->Invoke(member, com::InvokeKind::Method, args, &result, nullptr) != com::S_OK) return false;
    bool answer = false;
    return result.toBool(answer) == com::S_OK && answer;
}

const char* kLine = "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:500;[ADDRESS]DA1:1;[DRVR]PORT:VIRTUAL1;";

// Calls `answer` whenever the widget paints, until it succeeds.
class PaintAnswer : public QObject {
public:
    PaintAnswer(QWidget* widget, std::function<bool()> answer)
        : m_pWidget(widget), m_answer(std::move(answer)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_answer()) m_pWidget->update();
        return false;
    }

private:
    QWidget* m_pWidget;
    std::function<bool()> m_answer;
};

}  // namespace

// Projects this program opens, on their way to rlyapi32: its own definition
// comes first and passes each open on, but for a creation armed to be
// answered as a middleware that reports the project made without making it.
namespace projectcreation {

std::optional<RLYRESULT> answerWithoutFile;

}  // namespace projectcreation

extern "C" RLYRESULT RLYOpenProject(intptr_t hWnd, void* lpStorage, char* lpszProjectName, uint16_t wMode,
                                    uint16_t* lphProject) {
    static const auto next = reinterpret_cast<decltype(&RLYOpenProject)>(dlsym(RTLD_NEXT, "RLYOpenProject"));
    if (const auto answer = projectcreation::answerWithoutFile; answer && (wMode & RLY_PROJECT_CREATE)) {
        projectcreation::answerWithoutFile.reset();
        return *answer;
    }
    return next(hWnd, lpStorage, lpszProjectName, wMode, lphProject);
}

class NetworkToolTest : public QObject {
    Q_OBJECT

    CNetworkApp* app = nullptr;
    CMainFrame* frame = nullptr;
    CNetView* view = nullptr;
    fs::path dialogs;
    std::string script;

    // The middleware's own dialogs answer from this script, a line each, in
    // order: the server counts the lines it has used, so lines are added.
    void AnswerMiddleware(const std::string& lines) {
        script += lines;
        std::error_code ec;
        platform::files::writeFileAtomic(dialogs, script, ec);
    }
    bool Run(UINT nID) {
        frame->UpdateCmdUI();
        return frame->OnCommand(nID);
    }
    QStringList PlcNames() const {
        QStringList names;
        if (QTreeWidgetItem* root = view->GetTree()->topLevelItem(0))
            for (int i = 0; i < root->childCount(); ++i) names << root->child(i)->text(0);
        return names;
    }
    void Select(const QString& name) {
        QTreeWidgetItem* root = view->GetTree()->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->text(0) == name) view->GetTree()->setCurrentItem(root->child(i));
    }
    bool WaitFor(const std::function<bool()>& done) {
        return kivo::testing::pumpUntil([&] {
            QCoreApplication::processEvents();
            return done();
        });
    }
    // A project of its own with the definitions given.
    void MakeProject(const QString& file, const std::vector<std::pair<std::string, std::string>>& plcs) {
        std::string name = (platform::places::homeDir() / file.toStdString()).string();
        name.resize(1025);
        uint16_t h = 0;
        QCOMPARE(RLYOpenProject(0, nullptr, name.data(), 5, &h), uint16_t(0x0500));
        for (const auto& [plc, config] : plcs) {
            std::string n = plc, c = config, comment = "x";
            c.resize(4097);
            char key[8] = {};
            QCOMPARE(RLYAddPLC(h, n.data(), c.data(), comment.data(), key), uint16_t(0x0500));
        }
        RLYCloseProject(h);
    }
    void OpenProject(const QString& file) {
        framework::ModalScript script;
        script.answerFileDialog(
            QString::fromStdString((platform::places::homeDir() / file.toStdString()).string()));
        QVERIFY(Run(ID_PROJECT_OPEN));
        QVERIFY(view->IsProjectOpen());
        QVERIFY(script.unexpected().empty());
    }
    void CloseProject() {
        framework::ModalScript script;
        script.answerMessageBox(IDNO);
        if (view->IsProjectOpen()) Run(ID_PROJECT_CLOSE);
        QVERIFY(!view->IsProjectOpen());
    }
    void Connect(const QString& plc) {
        Select(plc);
        QVERIFY(Run(ID_PLC_OPEN));
    }
    // A chain of `links` symbolic links in the home folder, `<stem>1.rly` to
    // `<stem><links>.rly`, each naming the next and the last `target`; the
    // first one's name.
    static std::string MakeLinkChain(const std::string& stem, int links, const std::string& target) {
        const fs::path home = platform::places::homeDir();
        for (int i = links; i >= 1; --i)
            fs::create_symlink(i == links ? target : stem + std::to_string(i + 1) + ".rly",
                               home / (stem + std::to_string(i) + ".rly"));
        return stem + "1.rly";
    }
    // QF-Net started as a user starts it, and ended.
    void StartQfNet() {
        app = new CNetworkApp;
        QVERIFY(app->InitInstance());
        frame = app->GetMainFrame();
        QVERIFY(frame);
        view = app->GetNetView();
        QVERIFY(view);
    }
    void EndQfNet() {
        CloseProject();
        app->ExitInstance();
        delete app;
        platform::com::remote::disconnectSharedServers();
        QVERIFY(rlytest::waitForNoServer());
    }

private slots:
    void initTestCase() {
        rlytest::installServer();
        dialogs = platform::places::homeDir() / "dialogs.txt";
        AnswerMiddleware("");
        qputenv("KIVO_MIDDLEWARE_DIALOGS", QByteArray::fromStdString(dialogs.string()));
        framework::QueuePump::install();  // as the program's loop serves its thread's queue
        framework::Clock::setManual(true);
        StartQfNet();
        QVERIFY(frame->windowTitle().contains("QF-NET"));
    }

    void cleanupTestCase() { EndQfNet(); }

    // QF-Net started where the middleware was never installed: its client
    // cannot start, and opening a project says so (no server ever ran that
    // could have been lost). The middleware is installed again before
    // anything is checked: the tests after this one need it.
    void aStartWithoutTheMiddlewareSaysSo() {
        EndQfNet();
        QVERIFY(middleware::uninstall());
        StartQfNet();
        QStringList shown;
        bool unexpected = false;
        {
            framework::ModalScript script;
            script.answerMessageBox(IDOK);
            Run(ID_PROJECT_OPEN);
            for (const framework::ModalRecord& box : script.shown()) shown << box.text;
            unexpected = !script.unexpected().empty();
        }
        const bool opened = view->IsProjectOpen();
        EndQfNet();
        rlytest::installServer();
        StartQfNet();
        QVERIFY(!unexpected);
        QCOMPARE(shown, QStringList{NetString(IDS_SERVER_NOT_STARTED)});
        QVERIFY(!opened);
    }

    void newProjectIsEditedSavedUnderANewNameAndClosed() {
        const QString plant = QString::fromStdString((platform::places::homeDir() / "Plant.rly").string());
        const QString copy = QString::fromStdString((platform::places::homeDir() / "Copy.rly").string());
        {
            // The middleware's dialog comes when the file dialog has closed
            // and no window of QF-Net is active yet: it stays in front of
            // QF-Net's main window all the same (an answer for another
            // window cancels it).
            QWidget fileDialog;
            fileDialog.show();
            fileDialog.activateWindow();
            QTRY_VERIFY(fileDialog.isActiveWindow());
            fileDialog.hide();
            QVERIFY(!QApplication::activeWindow());
            framework::ModalScript script;
            script.answerFileDialog(plant);
            AnswerMiddleware("project ok owner=" + std::to_string(frame->winId()) +
                             " name=Press config=" + kLine + " comment=Line 1\n");
            QVERIFY(Run(ID_PROJECT_NEW));
            QVERIFY(script.unexpected().empty());
        }
        QVERIFY(view->IsProjectOpen());
        QCOMPARE(PlcNames(), QStringList{"Press"});
        QVERIFY(app->m_bProjectUpdated);
        QVERIFY(frame->windowTitle().startsWith("Plant"));

        AnswerMiddleware(std::string("plc ok config=") + kLine + " comment=added\n");
        QVERIFY(Run(ID_DEVICE_ADD));
        QVERIFY(WaitFor([&] { return PlcNames().size() == 2; }));
        QCOMPARE(PlcNames(), (QStringList{"New PLC 1", "Press"}));

        {
            framework::ModalScript script;
            script.answerFileDialog(copy);
            QVERIFY(Run(ID_PROJECT_SAVE_AS));
            QVERIFY(script.unexpected().empty());
        }
        QVERIFY(!app->m_bProjectUpdated);
        QVERIFY(frame->windowTitle().startsWith("Copy"));
        QCOMPARE(PlcNames(), (QStringList{"New PLC 1", "Press"}));

        {
            framework::ModalScript script;
            QVERIFY(Run(ID_PROJECT_CLOSE));
            QVERIFY2(script.shown().empty(), "a saved project closes without a question");
        }
        QVERIFY(!view->IsProjectOpen());
        QVERIFY(frame->windowTitle().startsWith(NetString(IDS_UNTITLED)));

        OpenProject("Plant.rly");
        QCOMPARE(PlcNames(), (QStringList{"New PLC 1", "Press"}));
        AnswerMiddleware(std::string("plc ok config=") + kLine + "\n");
        QVERIFY(Run(ID_DEVICE_ADD));
        QVERIFY(WaitFor([&] { return PlcNames().size() == 3; }));
        QCOMPARE(PlcNames()[1], QString("New PLC 2"));
        {
            framework::ModalScript script;
            script.answerMessageBox(IDNO);
            QVERIFY(Run(ID_PROJECT_CLOSE));
            QCOMPARE(int(script.shown().size()), 1);
            QCOMPARE(script.shown()[0].text, NetString(IDS_SAVE_QUESTION));
        }
        QVERIFY(!view->IsProjectOpen());
    }

    // Save As onto an existing project file, with "replace" answered: the
    // open project's own file stays its own, another project is replaced
    // by the copy (also where names are the same), and a copy that fails
    // leaves the file there as it was.
    void saveAsReplacesAnExistingProjectWholeOrLeavesItAsItWas() {
        const fs::path home = platform::places::homeDir();
        MakeProject("Source.rly", {{"Press", kLine}, {"Cell", kLine}});
        MakeProject("Other.rly", {{"Oven", kLine}, {"Press", kLine}});
        const auto saveAs = [&](const char* file) {
            framework::ModalScript script;
            script.answerFileDialog(QString::fromStdString((home / file).string())).answerMessageBox(IDOK);
            Run(ID_PROJECT_SAVE_AS);
            return script.shown();
        };
        const auto replacementsLeft = [&] {
            int left = 0;
            for (const auto& entry : fs::directory_iterator(home))
                left += entry.path().filename().string().starts_with(".~");
            return left;
        };

        OpenProject("Source.rly");
        for (const char* file : {"Source", "Other"}) {
            QCOMPARE(int(saveAs((file + std::string(".rly")).c_str()).size()), 1);  // the file dialog alone
            QVERIFY(frame->windowTitle().startsWith(file));
            QCOMPARE(PlcNames(), (QStringList{"Cell", "Press"}));
        }
        CloseProject();
        OpenProject("Source.rly");
        QCOMPARE(PlcNames(), (QStringList{"Cell", "Press"}));
        CloseProject();

        // A definition the middleware takes from a file but not from a client.
        std::error_code ec;
        QVERIFY(platform::files::writeFileAtomic(home / "Odd.rly",
                                                 "[Project]\r\nFormat=1\r\nNextKey=3\r\n"
                                                 "[Item]\r\nType=1\r\nKey=!00001\r\nName=Cell\r\nConfig=" +
                                                     std::string(kLine) +
                                                     "\r\nComment=x\r\n"
                                                     "[Item]\r\nType=1\r\nKey=!00002\r\nName=Press\r\n"
                                                     "Config=[DEV]DEV:NOSUCH;\r\nComment=x\r\n",
                                                 ec));
        OpenProject("Odd.rly");
        const auto before = platform::files::readFile(home / "Other.rly");
        const auto shown = saveAs("Other.rly");
        QCOMPARE(int(shown.size()), 2);
        QVERIFY(shown[1].text.startsWith("Cannot create file at"));
        QVERIFY(frame->windowTitle().startsWith("Odd"));
        QCOMPARE(platform::files::readFile(home / "Other.rly"), before);
        QCOMPARE(replacementsLeft(), 0);
        CloseProject();
    }

    // Save As onto a symbolic link replaces the file the link names, at the
    // end of a chain of links too (as long as the system follows), or makes
    // it when it is not there yet; the links stay, and the project opened is
    // that file.
    void saveAsOntoALinkReplacesTheFileItNames() {
        const fs::path home = platform::places::homeDir();
        MakeProject("Linked.rly", {{"Press", kLine}, {"Cell", kLine}});
        MakeProject("Named.rly", {{"Oven", kLine}});
        fs::create_directory(home / "sub");
        fs::create_symlink("Named.rly", home / "Direct.rly");
        fs::create_symlink("sub/Middle.rly", home / "Chain.rly");
        fs::create_symlink("../Named.rly", home / "sub" / "Middle.rly");
        fs::create_symlink(home / "sub" / "Fresh.rly", home / "Dangling.rly");
        const std::string longest = MakeLinkChain("Forty", 40, "Named.rly");
        const struct {
            std::string link;
            const char* file;
        } saves[] = {{"Direct.rly", "Named.rly"},
                     {"Chain.rly", "Named.rly"},
                     {"Dangling.rly", "sub/Fresh.rly"},
                     {longest, "Named.rly"}};
        for (const auto& save : saves) {
            OpenProject("Linked.rly");
            {
                framework::ModalScript script;
                script.answerFileDialog(QString::fromStdString((home / save.link).string()))
                    .answerMessageBox(IDOK);
                Run(ID_PROJECT_SAVE_AS);
                QCOMPARE(int(script.shown().size()), 1);  // the file dialog alone
            }
            QVERIFY2(fs::is_symlink(home / save.link), save.link.c_str());
            QCOMPARE(fs::canonical(home / save.link), fs::canonical(home / save.file));
            QVERIFY(frame->windowTitle().startsWith(fs::path(save.file).stem().c_str()));
            CloseProject();
            OpenProject(QString::fromStdString(save.link));
            QCOMPARE(PlcNames(), (QStringList{"Cell", "Press"}));
            CloseProject();
        }
    }

    // Save As onto an existing file, or through a link onto the file it
    // names, keeps that file's mode, as an editor does; a new file is the
    // user's alone.
    void saveAsKeepsTheModeOfTheFileItReplaces() {
        const fs::path home = platform::places::homeDir();
        MakeProject("Mine.rly", {{"Press", kLine}});
        const struct {
            const char* name;
            const char* file;
            bool there;
            fs::perms mode;  // given to the file when it is there
        } saves[] = {
            {"Team.rly", "Team.rly", true, fs::perms(0640)},
            {"World.rly", "World.rly", true, fs::perms(0644)},
            {"ToShared.rly", "Shared.rly", true, fs::perms(0604)},
            {"New.rly", "New.rly", false, fs::perms(0600)},
        };
        fs::create_symlink("Shared.rly", home / "ToShared.rly");
        for (const auto& save : saves) {
            if (save.there) {
                MakeProject(save.file, {{"Oven", kLine}});
                fs::permissions(home / save.file, save.mode);
            }
            OpenProject("Mine.rly");
            {
                framework::ModalScript script;
                script.answerFileDialog(QString::fromStdString((home / save.name).string()))
                    .answerMessageBox(IDOK);
                Run(ID_PROJECT_SAVE_AS);
                QCOMPARE(int(script.shown().size()), 1);  // the file dialog alone
            }
            QCOMPARE(fs::status(home / save.file).permissions(), save.mode);
            QCOMPARE(PlcNames(), QStringList{"Press"});
            CloseProject();
        }
    }

    // Links that lead round in a loop, or on through more links than the
    // system follows, name no file: Save As onto them says which it may be
    // and leaves them as they are, and the project stays open.
    void saveAsOntoLinksThatNameNoFileIsRefused() {
        const fs::path home = platform::places::homeDir();
        MakeProject("Looped.rly", {{"Press", kLine}});
        MakeProject("Far.rly", {{"Oven", kLine}});
        fs::create_symlink("b.rly", home / "a.rly");
        fs::create_symlink("a.rly", home / "b.rly");
        const std::string chain = MakeLinkChain("FortyOne", 41, "Far.rly");
        const std::string far = platform::files::readFile(home / "Far.rly").value_or("");
        OpenProject("Looped.rly");
        for (const std::string& link : {std::string("a.rly"), chain}) {
            const QString chosen = QString::fromStdString((home / link).string());
            framework::ModalScript script;
            script.answerFileDialog(chosen).answerMessageBox(IDOK);
            Run(ID_PROJECT_SAVE_AS);
            QCOMPARE(int(script.shown().size()), 2);
            QCOMPARE(script.shown()[1].text, NetString(IDS_SAVE_NO_FILE).arg(chosen));
            QVERIFY(
                script.shown()[1].text.contains("lead round in a loop, or on through more than 40 links"));
        }
        QCOMPARE(fs::read_symlink(home / "a.rly"), fs::path("b.rly"));
        QCOMPARE(fs::read_symlink(home / "b.rly"), fs::path("a.rly"));
        QCOMPARE(fs::read_symlink(home / "FortyOne41.rly"), fs::path("Far.rly"));
        QCOMPARE(platform::files::readFile(home / "Far.rly").value_or(""), far);
        QVERIFY(frame->windowTitle().startsWith("Looped"));
        QCOMPARE(PlcNames(), QStringList{"Press"});
        CloseProject();
    }

    // A copy that the middleware reports made without making its file has
    // saved nothing: Save As says so, the project stays open, and a file of
    // that name stays as it was.
    void saveAsThatMakesNoFileFails() {
        const fs::path home = platform::places::homeDir();
        MakeProject("Kept.rly", {{"Press", kLine}});
        MakeProject("There.rly", {{"Oven", kLine}});
        OpenProject("Kept.rly");
        for (const char* file : {"There.rly", "Nowhere.rly"}) {
            const auto before = platform::files::readFile(home / file);
            projectcreation::answerWithoutFile = RLY_RESULT(RLY_ERROR, RLY_C_DBMS, RLY_E_NO_PROJECT);
            framework::ModalScript script;
            script.answerFileDialog(QString::fromStdString((home / file).string())).answerMessageBox(IDOK);
            Run(ID_PROJECT_SAVE_AS);
            QVERIFY(!projectcreation::answerWithoutFile);
            QCOMPARE(int(script.shown().size()), 2);
            QVERIFY(script.shown()[1].text.startsWith("Cannot create file at"));
            QVERIFY(frame->windowTitle().startsWith("Kept"));
            QCOMPARE(PlcNames(), QStringList{"Press"});
            QCOMPARE(platform::files::readFile(home / file), before);
        }
        CloseProject();
    }

    // A frame made with a saved placement shows where it was saved (the
    // offscreen windows have frames, as a window manager's do), and saves
    // the same text again.
    void theSavedPlacementComesBackExactly() {
        const QString saved = "44,0,1,0,0,0,0,120,479,200,691,0";
        app->WriteProfileString("Settings", "Window Position", saved);
        {
            CMainFrame frame;
            QVERIFY(frame.LoadFrame(IDR_NETWORK));
            frame.ActivateFrame(frame.GetSavedShowCommand());
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            QCOMPARE(frame.geometry(), QRect(200, 120, 491, 359));
            frame.close();
        }
        QCOMPARE(app->GetProfileString("Settings", "Window Position"), saved);
    }

    // Without a saved placement the frame is first shown in the middle of
    // the screen, not in a corner over the program that started it.
    void aFrameWithoutASavedPlacementIsShownInTheMiddle() {
        app->WriteProfileString("Settings", "Window Position", QString());
        CMainFrame frame;
        QVERIFY(frame.LoadFrame(IDR_NETWORK));
        frame.setFixedSize(491, 361);  // as large as its form, which this frame has not
        frame.ActivateFrame(frame.GetSavedShowCommand());
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY((frame.frameGeometry().center() - middle).manhattanLength() <= 4);
    }

    // Each of the tool bar's twenty slots: a separator, or a button in sight
    // with a picture, named by its command's text in its tool tip and, while
    // the mouse is over it, in the status line.
    void everyToolBarButtonIsSeenAndNamed() {
        auto* bar = frame->findChild<CToolBar*>();
        auto* status = frame->findChild<CStatusBar*>();
        QVERIFY(bar && status);
        QCOMPARE(bar->GetCount(), 20);
        QStringList names;
        for (int i = 0; i < bar->GetCount(); ++i) {
            const UINT nID = bar->GetItemID(i);
            if (nID == ID_SEPARATOR) continue;
            QAction* action = frame->GetCommandAction(nID);
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            QVERIFY2(button && button->isVisible(), qPrintable(QString::number(nID)));
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            QVERIFY(!action->icon().isNull());
            QString tip;
            QVERIFY(frame->OnToolTipText(nID, tip));
            names << tip;
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(button, &enter);
            QCOMPARE(status->GetPaneText(0), tip);
        }
        QCOMPARE(names, (QStringList{"Open Project...", "Edit Project...", "Open PLC", "Information",
                                     "Set Mode", "PLC Error Status", "Unit Status/Error Log", "PLC Setup",
                                     "IO Table Setup", "Communications Unit Setup", "Routing Table Setup",
                                     "Data Link Setup...", "Internode Echo Back Test", "Broadcast NodesTest",
                                     "Ping Node Test", "About Network..."}));
    }

    // Project > Edit while the middleware's dialog stays open: the dialog's
    // answer comes through a pipe that only a paint of QF-Net's view fills,
    // so the dialog ends only when QF-Net paints while it waits. A watchdog
    // answers after ten seconds, so that a QF-Net that does not paint fails
    // the test instead of hanging it.
    void qfNetKeepsPaintingWhileAMiddlewareDialogIsOpen() {
        MakeProject("Painted.rly", {{"Press", kLine}});
        OpenProject("Painted.rly");
        script += std::string("project ok name=Added config=") + kLine + " comment=x\n";
        enum class By { Nobody, Paint, Watchdog };
        std::atomic<By> answeredBy{By::Nobody};
        std::mutex answering;
        std::size_t messages = 0;
        {
            kivo::testing::MiddlewareDialogPipe pipe(dialogs, script);
            QVERIFY(pipe.Made());
            // Possible only while the middleware reads the pipe, for the dialog.
            const auto answer = [&](By by) {
                std::lock_guard lock(answering);
                if (answeredBy != By::Nobody) return true;
                if (!pipe.Answer()) return false;
                answeredBy = by;
                return true;
            };
            PaintAnswer painted(view, [&] { return answer(By::Paint); });
            std::thread watchdog([&] {
                for (int i = 0; i < 100 && answeredBy == By::Nobody; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                for (int i = 0; i < 200 && !answer(By::Watchdog); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            });
            view->update();
            {
                framework::ModalScript modals;
                Run(ID_PROJECT_EDIT);
                messages = modals.shown().size();
            }
            watchdog.join();
        }
        QVERIFY2(answeredBy == By::Paint, "QF-Net did not paint while the dialog was open");
        QCOMPARE(messages, std::size_t(0));
        QCOMPARE(PlcNames(), (QStringList{"Added", "Press"}));
        CloseProject();
    }

    void aCloseWhileAMiddlewareDialogIsOpenIsRefused_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("plcs");
        const QString ok = QString(" ok config=") + kLine;
        QTest::newRow("Project > Edit, OK")
            << int(ID_PROJECT_EDIT) << "project" + ok + " name=Added" << QStringList{"Added", "Press"};
        QTest::newRow("Add Device, OK")
            << int(ID_DEVICE_ADD) << "plc" + ok << QStringList{"New PLC 1", "Press"};
        QTest::newRow("Add Device, Cancel") << int(ID_DEVICE_ADD) << "plc cancel" << QStringList{"Press"};
        QTest::newRow("Change Device, OK")
            << int(ID_DEVICE_CHANGE) << "plc ok comment=changed" << QStringList{"Press"};
    }

    // While the middleware's dialog is open the window system closes
    // QF-Net's main window: the close is refused, as under a dialog of
    // QF-Net's own, and the dialog's answer is used when it comes.
    void aCloseWhileAMiddlewareDialogIsOpenIsRefused() {
        QFETCH(int, command);
        QFETCH(QString, answer);
        QFETCH(QStringList, plcs);
        const QString file =
            QString(QTest::currentDataTag()).remove(QRegularExpression("[^A-Za-z]")) + ".rly";
        MakeProject(file, {{"Press", kLine}});
        OpenProject(file);
        Select("Press");
        script += answer.toStdString() + "\n";
        QVERIFY(frame->windowHandle());
        std::size_t messages = 0;
        bool closed = false;
        {
            kivo::testing::MiddlewareDialogPipe pipe(dialogs, script);
            QVERIFY(pipe.Made());
            kivo::testing::ClosingUser user(pipe, {frame->windowHandle()});
            framework::ModalScript modals;
            Run(UINT(command));
            messages = modals.shown().size();
            closed = user.Finish();
        }
        QVERIFY(closed);
        QCOMPARE(messages, std::size_t(0));
        QVERIFY(frame->isVisible());
        QVERIFY(view->IsProjectOpen());
        QVERIFY(WaitFor([&] { return PlcNames() == plcs; }));
        CloseProject();
    }

    void aCloseAskedForWhileAMiddlewareDialogIsOpenEndsIt_data() {
        QTest::addColumn<bool>("bySignal");
        QTest::newRow("SIGTERM") << true;
        QTest::newRow("a close posted to the main window") << false;
    }

    // The program is asked to close (SIGTERM, or a close posted to its main
    // window) while the middleware's dialog stays open: the dialog ends as
    // its Cancel would and QF-Net ends within moments, as it does when
    // closed, instead of when the dialog's user answers. QF-Net starts
    // again for the tests after it.
    void aCloseAskedForWhileAMiddlewareDialogIsOpenEndsIt() {
        QFETCH(bool, bySignal);
        const QString file = bySignal ? "Signalled.rly" : "Posted.rly";
        MakeProject(file, {{"Press", kLine}});
        OpenProject(file);
        QPointer<CMainFrame> closing = frame;
        script += "project open\n";
        std::optional<kivo::testing::CloseAskingUser::Clock::time_point> asked;
        // The close asks whether to save the project, which Project > Edit
        // counts as changed, as the close box's does.
        framework::ModalScript modals;
        modals.answerMessageBox(IDNO);
        QTimer::singleShot(0, [&] {
            kivo::testing::MiddlewareDialogPipe pipe(dialogs, script);
            QVERIFY(pipe.Made());
            kivo::testing::CloseAskingUser user(
                pipe,
                [&] {
                    if (bySignal)
                        ::kill(::getpid(), SIGTERM);
                    else
                        QCoreApplication::postEvent(closing, new QCloseEvent);
                },
                [] {
                    for (const pid_t server : rlytest::serverPids()) ::kill(server, SIGKILL);
                });
            Run(ID_PROJECT_EDIT);
            asked = user.Returned();
        });
        QCOMPARE(app->Run(), 0);
        QVERIFY(asked);
        QVERIFY(modals.unexpected().empty());
        QCOMPARE(modals.pendingAnswers(), std::size_t(0));
        const auto took = kivo::testing::CloseAskingUser::Clock::now() - *asked;
        QVERIFY2(took < std::chrono::seconds(5), "the close waited for the dialog's user");
        QVERIFY(!closing);
        delete app;
        platform::com::remote::disconnectSharedServers();
        QVERIFY(rlytest::waitForNoServer());
        // The next server counts the script's lines from its start.
        script.clear();
        AnswerMiddleware("");
        StartQfNet();
    }

    void changeDeviceIsRefusedWhileTheDeviceIsOpenElsewhere() {
        MakeProject("Change.rly", {{"Press", kLine}});
        OpenProject("Change.rly");
        Select("Press");
        AnswerMiddleware("plc ok comment=changed\n");
        QVERIFY(Run(ID_DEVICE_CHANGE));
        QVERIFY(app->m_bProjectUpdated);

        char name[] = "Press";
        uint16_t other = 0;
        QCOMPARE(RLYOpenPLC(view->GetProjectHandle(), name, 1, &other), uint16_t(0x0800));
        {
            framework::ModalScript script;
            // No answer for the middleware's dialog: it is not to open (it
            // would be cancelled), and an answer left unused would be the
            // next test's.
            script.answerMessageBox(IDOK);
            QVERIFY(Run(ID_DEVICE_CHANGE));
            QCOMPARE(int(script.shown().size()), 1);
            QCOMPARE(script.shown()[0].text, NetString(IDS_DEVICE_OPEN));
        }
        RLYClosePLC(other);
        CloseProject();
    }

    // After Change Device the PLC changed stays selected: Open connects to
    // it as changed, and Information shows its new comment.
    void aChangedDeviceStaysSelectedAsChanged() {
        MakeProject("Changed.rly", {{"Cell", kLine}, {"Press", kLine}});
        OpenProject("Changed.rly");
        Select("Press");
        std::string changed = kLine;
        changed.replace(changed.find("DA1:1;"), 6, "DA1:2;");
        AnswerMiddleware("plc ok config=" + changed + " comment=short comment\n");
        QVERIFY(Run(ID_DEVICE_CHANGE));
        QVERIFY2(WaitFor([&] { return view->GetWorkingConfig().find("DA1:2;") != std::string::npos; }),
                 view->GetWorkingConfig().c_str());
        QVERIFY(view->GetTree()->currentItem());
        QCOMPARE(view->GetTree()->currentItem()->text(0), QString("Press"));

        QVERIFY(Run(ID_PLC_OPEN));
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));
        QCOMPARE(view->GetNodeNumber(), 2);
        {
            framework::ModalScript script;
            script.runDialog(IDD_DEVICE_INFO, [](CDialog& dlg) {
                const auto text = [&](int nID) {
                    return qobject_cast<QLineEdit*>(dlg.GetDlgItem(nID))->text();
                };
                QCOMPARE(text(IDC_INFO_DEVICE_NAME), QString("Press"));
                QCOMPARE(text(IDC_INFO_COMMENT), QString("short comment"));
                dlg.EndDialog(IDOK);
            });
            QVERIFY(Run(ID_TOOL_INFORMATION));
            QCOMPARE(int(script.shown().size()), 1);
        }
        QVERIFY(Run(ID_PLC_OPEN));
        CloseProject();
    }

    void connectsIdentifiesChangesNodeAndDisconnects() {
        MakeProject("Net.rly", {{"Press", kLine},
                                {"Cell",
                                 "[DEV]DEV:FZ7-CM;CPU:CPU01;[NET]NET:VEXLINK;TMO:500;[ADDRESS]DA1:2;"
                                 "[VPLC]DEV2:FZ7-CM;[DRVR]PORT:VIRTUAL7;"}});
        OpenProject("Net.rly");
        Connect("Press");
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));
        QCOMPARE(frame->GetStatusText(), NetString(IDS_STATUS_ONLINE));
        QCOMPARE(view->GetConnectedDevice(), 47);
        QCOMPARE(view->GetConnectionNetwork(), std::string("VEXLINK"));
        QVERIFY(view->GetCommandFlags().link);
        QVERIFY(view->GetCommandFlags().nodeChoice);
        QVERIFY(frame->IsNetworkMenuShown());
        QVERIFY(frame->IsModeActive());
        QVERIFY2(!Run(ID_DEVICE_ADD), "no definitions are added while connected");

        view->ChooseNode(3);
        QVERIFY(WaitFor([&] { return view->IsIdentified() && view->GetNodeNumber() == 3; }));
        QVERIFY(view->GetWorkingConfig().find("DA1:3;") != std::string::npos);

        QVERIFY(Run(ID_PLC_OPEN));
        QVERIFY(!view->IsConnected());
        QCOMPARE(frame->GetStatusText(), NetString(IDS_STATUS_OFFLINE));
        QVERIFY(!frame->IsNetworkMenuShown());

        {
            framework::ModalScript script;
            script.answerMessageBox(IDOK);
            Connect("Cell");
            QVERIFY(WaitFor([&] { return !script.shown().empty(); }));
            QCOMPARE(script.shown()[0].text, NetString(IDS_CONNECTION_FAILED));
        }
        QVERIFY2(!view->IsConnected(), "an FZ7 is refused after its identification");
        CloseProject();
    }

    // On a serial line the PLC at the port is reached directly; another node
    // through the link network behind it, which that node names.
    void aSerialLinesPlcAndTheNodesBehindItAreReached() {
        const std::string line = "[DEV]DEV:MX7G-H;CPU:CPU42;[NET]NET:SPMA;TMO:500;[DRVR]PORT:VIRTUAL12;";
        MakeProject("Serial.rly", {{"Local", line}, {"Remote", line + "[ADDRESS]DA1:1;"}});
        OpenProject("Serial.rly");
        const std::pair<QString, std::string> cases[] = {{"Local", "SPMA"}, {"Remote", "VEXLINK"}};
        for (const auto& [plc, network] : cases) {
            framework::ModalScript script;
            Connect(plc);
            QVERIFY2(WaitFor([&] { return view->IsIdentified(); }), qPrintable(plc));
            QVERIFY2(script.shown().empty(), qPrintable(plc));
            QCOMPARE(frame->GetStatusText(), NetString(IDS_STATUS_ONLINE));
            QCOMPARE(view->GetConnectedDevice(), 47);
            QCOMPARE(view->GetConnectionNetwork(), network);
            QCOMPARE(view->GetCommandFlags().nodeChoice, network == "VEXLINK");
            QVERIFY(Run(ID_PLC_OPEN));
            QVERIFY(!view->IsConnected());
        }
        CloseProject();
    }

    // The pop-up menu of the tree (below the selected item) and of the form
    // (at the mouse), with the PL&C menu's Open checked while connected; the
    // connect button is that command too.
    void popupMenuAndConnectButtonRunThePlcCommands() {
        MakeProject("Popup.rly", {{"Press", kLine}});
        OpenProject("Popup.rly");
        Select("Press");
        QTreeWidget* tree = view->GetTree();
        const auto popup = [&](QWidget* on, const QPoint& at) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, on->mapToGlobal(at));
            QCoreApplication::sendEvent(on, &event);
            QMenu* menu = view->GetPopupMenu();
            return menu && menu->isVisible() ? menu : nullptr;
        };
        QMenu* menu = popup(tree->viewport(), QPoint(3, 3));
        QVERIFY(menu);
        const QRect item = tree->visualItemRect(tree->currentItem());
        QCOMPARE(menu->pos(), tree->viewport()->mapToGlobal(QPoint(item.center().x(), item.bottom())));
        QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions[0]->text(), QString("&Open"));
        QCOMPARE(actions[1]->text(), QString("Information"));
        QCOMPARE(actions[2]->text(), QString("C&hange Device"));
        QVERIFY(actions[0]->isEnabled() && !actions[0]->isChecked());
        QVERIFY2(actions[1]->isEnabled(), "the PLC tools' information dialog, with a project open");
        QVERIFY(actions[2]->isEnabled());
        actions[0]->trigger();
        menu->close();
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));

        const QPoint mouse(5, 7);
        menu = popup(view, mouse);
        QVERIFY(menu);
        QCOMPARE(menu->pos(), view->mapToGlobal(mouse));
        actions = menu->actions();
        QVERIFY(actions[0]->isChecked());
        QVERIFY2(!actions[2]->isEnabled(), "no definition changes while connected");
        menu->close();

        frame->UpdateCmdUI();
        QPushButton* button = view->GetConnectButton();
        QVERIFY(button->isEnabled() && button->isChecked());
        button->click();
        QVERIFY(!view->IsConnected());
        frame->UpdateCmdUI();
        QVERIFY(!button->isChecked());
        CloseProject();
        frame->UpdateCmdUI();
        QVERIFY(!button->isEnabled());
        QVERIFY2(!popup(view, mouse), "no menu without a project");
    }

    // The project's configuration without a rebuilt tree; its failure is the
    // edit's error.
    void configurationCommandEditsTheProjectWithoutANewTree() {
        MakeProject("Configure.rly", {{"Press", kLine}});
        OpenProject("Configure.rly");
        AnswerMiddleware(std::string("project ok name=Extra config=") + kLine + "\n");
        QVERIFY(frame->OnCommand(ID_PROJECT_CONFIGURE));
        QVERIFY(app->m_bProjectUpdated);
        QCOMPARE(PlcNames(), QStringList{"Press"});
        QVERIFY(Run(ID_PROJECT_EDIT));
        QCOMPARE(PlcNames(), (QStringList{"Extra", "Press"}));
        CloseProject();
        framework::ModalScript script;
        script.answerMessageBox(IDOK);
        QVERIFY(frame->OnCommand(ID_PROJECT_CONFIGURE));
        QCOMPARE(int(script.shown().size()), 1);
        QVERIFY(script.shown()[0].text.startsWith(NetString(15105)));
    }

    void helpCommandsSayHelpFilesCannotBeOpened() {
        for (UINT command : {ID_APP_HELP_CONTENTS, ID_APP_HELP_INDEX}) {
            framework::ModalScript script;
            script.answerMessageBox(IDOK);
            QVERIFY(Run(command));
            QCOMPARE(int(script.shown().size()), 1);
            QCOMPARE(script.shown()[0].text, QString("Help files cannot be opened on this system."));
        }
    }

    void dragDropDialogOffersItsThreeEnds() {
        framework::ModalScript script;
        script.runDialog(IDD_DRAGDROP, [](CDialog& dialog) {
            static_cast<QPushButton*>(dialog.GetDlgItem(CDragDropDlg::kOpenExisting))->click();
        });
        CDragDropDlg dialog(frame);
        QCOMPARE(int(dialog.DoModal()), CDragDropDlg::kOpenExisting);
        QVERIFY(script.unexpected().empty());
    }

    void commandLineRegistersOrOpensThePathWithItsBlanks() {
        const std::string routing = "SOFTWARE\\Classes\\Vantrel Routing Table File";
        QVERIFY2(RunQfNet({"-Unregserver"}).value_or(0) != 0, "a start that ends at once");
        QVERIFY(!platform::registry::keyExists(Hive::LocalMachine, routing));
        QCOMPARE(RunQfNet({"-regserver"}), std::optional<int>(0));
        QCOMPARE(platform::registry::getString(Hive::LocalMachine, "SOFTWARE\\Classes\\.VLK", ""),
                 std::optional<std::string>("Vantrel Datalink Table File"));
        const auto command =
            platform::registry::getString(Hive::LocalMachine, routing + "\\Shell\\Open\\Command", "");
        QVERIFY(command && command->ends_with("qfnet %1"));
        QCOMPARE(com::registeredInstancing(CLSID_QfNet), com::Instancing::PerObject);

        fs::create_directories(platform::places::homeDir() / "My Plant");
        MakeProject("My Plant/Net Work.rly", {{"Press", kLine}});
        const std::string path = (platform::places::homeDir() / "My Plant" / "Net Work.rly").string();
        std::vector<std::string> split;
        for (std::size_t from = 0, blank; from != std::string::npos;
             from = blank == std::string::npos ? blank : blank + 1) {
            blank = path.find(' ', from);
            split.push_back(path.substr(from, blank == std::string::npos ? blank : blank - from));
        }
        std::error_code ec;
        const pid_t pid = platform::process::start({QfNet(), split, {}, {}}, ec);
        QVERIFY(pid > 0);
        QVERIFY(
            WaitFor([&] { return platform::process::findMainWindow(pid, "Net Work.rly - QF-NET") == pid; }));
        QVERIFY(platform::process::requestClose(pid));
        QVERIFY(platform::process::waitForExit(pid, std::chrono::seconds(20)));
    }

    // In a world of its own where the middleware is installed: a server
    // started there would still listen when QF-Net has ended.
    void registeringStartsNoMiddlewareServer() {
        const fs::path root = kivo::testing::testRoot() / "registering";
        const std::vector<std::pair<std::string, std::string>> world = {{"KIVO_ROOT", root.string()},
                                                                        {"KIVO_COM_LINGER_MS", "60000"}};
        std::error_code ec;
        for (const auto& [program, argument] :
             {std::pair(kivo::testing::binDir() / "kivo-middleware", "-RegServer"),
              std::pair(QfNet(), "-regserver")}) {
            const pid_t pid = platform::process::start({program, {argument}, {}, world}, ec);
            QVERIFY(pid > 0 && platform::process::waitForExit(pid, std::chrono::seconds(30)));
            QCOMPARE(platform::process::exitCode(pid), std::optional<int>(0));
        }
        for (const auto& entry : fs::directory_iterator(root / "run" / "com", ec))
            QVERIFY2(entry.path().extension() != ".sock", entry.path().c_str());
    }

    void automationShowsTheFirstProjectItIsHanded() {
        MakeProject("Auto.rly", {{"Press", kLine}});
        const std::string path = (platform::places::homeDir() / "Auto.rly").string();
        com::ComPtr<com::IDispatch> first;
        QCOMPARE(com::remote::createLocalInstance(CLSID_QfNet, QfNet(), com::Instancing::PerObject,
                                                  com::IDispatch::iid, reinterpret_cast<void**>(first.put())),
                 com::S_OK);
        QVERIFY2(!Call(first.get(), 3), "Close before any open");
        QVERIFY(!Call(first.get(), 4));
        QVERIFY(Call(first.get(), 1, {com::Variant(path)}));
        QVERIFY2(!Call(first.get(), 1, {com::Variant(path)}), "only the first file is taken");
        QVERIFY(Call(first.get(), 4));
        QVERIFY(!Call(first.get(), 5));

        com::ComPtr<com::IDispatch> second;
        QCOMPARE(
            com::remote::createLocalInstance(CLSID_QfNet, QfNet(), com::Instancing::PerObject,
                                             com::IDispatch::iid, reinterpret_cast<void**>(second.put())),
            com::S_OK);
        QCOMPARE(int(kivo::testing::processesOf(QfNet()).size()), 2);  // a QF-Net per object
        QVERIFY2(!Call(second.get(), 2, {com::Variant(int16_t(999))}),
                 "a handle the middleware does not know");
        QVERIFY2(!Call(second.get(), 1, {com::Variant(path)}), "taken over once, even by a refused handle");
        QVERIFY(Call(second.get(), 3));

        first.reset();
        second.reset();
        QVERIFY2(WaitFor([&] { return kivo::testing::processesOf(QfNet()).empty(); }),
                 "each ends when its client lets go");
    }

    // A client hands its own open project over, and its QF-Net goes with it
    // when it is killed.
    void killedAutomationClientEndsItsQfNet() {
        MakeProject("Handed.rly", {{"Press", kLine}});
        const std::string path = (platform::places::homeDir() / "Handed.rly").string();
        rlytest::ChildProgram client((kivo::testing::binDir() / "qfnet_automation_client").string(), {path});
        QCOMPARE(client.readLine(std::chrono::seconds(60)), std::optional<std::string>("shown 1"));
        QCOMPARE(int(kivo::testing::processesOf(QfNet()).size()), 1);
        QVERIFY(platform::process::terminate(client.pid()));
        QVERIFY(client.wait().has_value());
        QVERIFY2(WaitFor([&] { return kivo::testing::processesOf(QfNet()).empty(); }),
                 "the QF-Net of a client that died ends");
    }

    void aPlcLockedByAnotherProgramIsPolledUntilItIsFree() {
        MakeProject("Lock.rly", {{"Press", kLine}});
        const std::string project = (platform::places::homeDir() / "Lock.rly").string();
        std::error_code ec;
        const pid_t other = platform::process::start({"rlyapi_plc_client", {project, "Press"}, {}, {}}, ec);
        QVERIFY(other > 0);
        uint32_t open = 0;
        QVERIFY(WaitFor([&] { return RLYGetSystemConfig(4, &open) == 0x0500 && open >= 1; }));

        OpenProject("Lock.rly");
        {
            framework::ModalScript script;
            script.answerMessageBox(IDOK);
            Connect("Press");
            QVERIFY(WaitFor([&] { return view->IsLocked(); }));
            QCOMPARE(int(script.shown().size()), 1);
            QCOMPARE(script.shown()[0].text, NetString(IDS_LOCKED));
            QVERIFY(!view->GetNodeCombo()->isEnabled());
            QVERIFY(app->IsLockPolling());
            framework::Clock::advance(std::chrono::milliseconds(2100));
            QCoreApplication::processEvents();
            QVERIFY2(view->IsLocked(), "still locked: the poll changes nothing");

            platform::process::terminate(other);
            QVERIFY(platform::process::waitForExit(other, std::chrono::seconds(10)));
            QVERIFY(WaitFor([&] {
                framework::Clock::advance(std::chrono::milliseconds(2100));
                return !view->IsLocked();
            }));
            QCOMPARE(int(script.shown().size()), 1);  // the warning is shown once
        }
        QVERIFY(view->GetNodeCombo()->isEnabled());
        QVERIFY(!app->IsLockPolling());
        QVERIFY2(WaitFor([&] { return view->IsIdentified(); }),
                 "the identification the lock held up goes on when it ends");
        CloseProject();
    }

    // A reply that comes after its connection was closed changes nothing:
    // no failure is shown for it, and the view stays off line.
    void aReplyForAClosedConnectionChangesNothing() {
        MakeProject("Quick.rly", {{"Press", kLine}});
        OpenProject("Quick.rly");
        {
            framework::ModalScript script;
            Connect("Press");
            QVERIFY(Run(ID_PLC_OPEN));  // closed before its first reply is handled
            // A waiting command hands on the replies that came before its own.
            std::string name = "Press";
            uint16_t h = 0;
            QCOMPARE(RLYOpenPLC(view->GetProjectHandle(), name.data(), 5, &h), uint16_t(0x0800));
            RLYPARAMETERBLOCK* reply = nullptr;
            QCOMPARE(RLY_CODE(RLYPLCCommandEx(h, 0xF000, nullptr, &reply)), 0);
            RLYDeleteParameterBlock(reply);
            QCOMPARE(RLYClosePLC(h), uint16_t(0x0800));
            QVERIFY(script.shown().empty());
        }
        QCOMPARE(frame->GetStatusText(), NetString(IDS_STATUS_OFFLINE));
        QVERIFY(!frame->IsNetworkMenuShown());
        CloseProject();
    }

    // The panes follow a PLC that stops answering, and the program's exit
    // still closes it.
    void aPlcThatStopsAnsweringIsShownNotConnected() {
        MakeProject("Mute.rly", {{"Press",
                                  "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:300;[ADDRESS]DA1:1;"
                                  "[VPLC]STOPAFTER:2;[DRVR]PORT:VIRTUAL11;"}});
        OpenProject("Mute.rly");
        Connect("Press");
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));
        QVERIFY(WaitFor([&] { return frame->GetModeText() == NetString(IDS_MODE_UNKNOWN); }));
        QCOMPARE(frame->GetStatusText(), NetString(IDS_STATUS_NOT_CONNECTED));
        QVERIFY(view->IsConnected());
        QVERIFY(app->PrepareExit());
        QVERIFY(!view->IsConnected() && !view->IsProjectOpen());
        uint32_t open = 1;
        QCOMPARE(RLYGetSystemConfig(4, &open), uint16_t(0x0500));
        QCOMPARE(open, 0u);
    }

    // A stopped server: a connection and Project > Open say that QF-Server
    // does not answer, and the project stays open under its name (no other
    // could be opened); the mode watch of the connection before, which the
    // middleware ends, leaves the mode unknown. Once the server goes on, the
    // project is where it was in it: the connection is made again, without
    // a word.
    void aStoppedServerIsToldAndTheProjectStays() {
        MakeProject("Still.rly", {{"Press", kLine}});
        OpenProject("Still.rly");
        Connect("Press");
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));
        QVERIFY(Run(ID_PLC_OPEN));
        const std::vector<pid_t> servers = rlytest::serverPids();
        QCOMPARE(int(servers.size()), 1);
        {
            const kivo::testing::StoppedProcess stopped(servers.front());
            QVERIFY(stopped.IsStopped());
            framework::ModalScript script;
            script.answerMessageBox(IDOK);
            script.answerMessageBox(IDOK);
            QVERIFY(Run(ID_PLC_OPEN));
            QVERIFY(Run(ID_PROJECT_OPEN));
            QVERIFY(script.unexpected().empty());
            QCOMPARE(int(script.shown().size()), 2);
            QCOMPARE(script.shown()[0].text, NetString(IDS_SERVER_SILENT));
            QCOMPARE(script.shown()[1].text, NetString(IDS_SERVER_SILENT));
            QCOMPARE(frame->GetModeText(), NetString(IDS_MODE_UNKNOWN));
            QVERIFY(!view->IsConnected());
            QVERIFY(view->IsProjectOpen());
            QVERIFY(frame->windowTitle().startsWith("Still.rly"));
        }
        // A call that gave up on it, told once it answers again: the server
        // was slow, and the project is still there.
        QCOMPARE(ServerLostMessage(view->GetProjectHandle()), UINT(IDS_SERVER_SILENT));
        {
            framework::ModalScript script;
            QVERIFY(Run(ID_PLC_OPEN));
            QVERIFY(WaitFor([&] { return view->IsIdentified(); }));
            QVERIFY(view->IsConnected());
            QVERIFY(script.unexpected().empty());
            QVERIFY(script.shown().empty());
        }
        QCOMPARE(rlytest::serverPids(), servers);
        CloseProject();
    }

    // The last test: the server is killed. The next tool the user asks for
    // finds the connection lost (before its mode watch has heard of it:
    // nothing is pumped meanwhile), and says so instead of opening; nothing
    // stays connected in the view, and the server is not left a zombie.
    // Connecting again names the lost connection to the server (the project
    // went with it), and the project opened again goes on line through a
    // new server, without a restart.
    void aConnectionLostWithTheServerIsToldAndLetGoAndComesBack() {
        MakeProject("Gone.rly", {{"Press", kLine}});
        OpenProject("Gone.rly");
        Connect("Press");
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));
        view->ChooseNode(2);
        QVERIFY(WaitFor([&] { return view->IsIdentified() && view->GetNodeNumber() == 2; }));
        const std::vector<pid_t> killed = rlytest::serverPids();
        for (const pid_t server : killed) QVERIFY(platform::process::terminate(server));
        QVERIFY(rlytest::waitForNoServer());
        {
            framework::ModalScript script;
            script.answerMessageBox(IDOK);
            QVERIFY(Run(ID_TOOL_INFORMATION));
            CheckConnectionLostAndLetGo(script, *frame, *view);
        }
        QVERIFY(WaitFor([&] {
            return std::none_of(killed.begin(), killed.end(),
                                [](pid_t pid) { return platform::process::readProcStat(pid).has_value(); });
        }));
        {
            framework::ModalScript script;
            script.answerMessageBox(IDOK);
            Connect("Press");
            QVERIFY(script.unexpected().empty());
            QCOMPARE(int(script.shown().size()), 1);
            QCOMPARE(script.shown()[0].text, NetString(IDS_SERVER_LOST));
            QVERIFY(!view->IsConnected());
        }
        OpenProject("Gone.rly");
        Connect("Press");
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));
        const std::vector<pid_t> started = rlytest::serverPids();
        QCOMPARE(int(started.size()), 1);
        QVERIFY(started != killed);
    }
};

KIVO_QTEST_APP_MAIN(NetworkToolTest)
#include "NetworkToolTest.moc"
