#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "framework/app/WinApp.h"
#include "framework/command/CommandIds.h"
#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/FindReplaceDialog.h"
#include "framework/dialogs/FontDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/doc/Archive.h"
#include "framework/doc/DocTemplate.h"
#include "framework/doc/Document.h"
#include "framework/doc/EditView.h"
#include "framework/doc/FormView.h"
#include "framework/frame/FrameWnd.h"
#include "framework/frame/WindowPlacement.h"
#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "framework/queue/LoopWait.h"
#include "framework/queue/QueuePump.h"
#include "platform/process/MainWindow.h"
#include "platform/queue/MessageQueue.h"
#include "platform/registry/Registry.h"
#include "testing/TestRoot.h"

using framework::ModalKind;
using framework::ModalScript;

namespace {

constexpr UINT ID_VIEW_ONLY = 40001;  // handled by the view, enabled by the frame
constexpr UINT ID_FRAME_FLAG = 40002;
constexpr UINT ID_NOBODY = 40003;

class TestDoc : public CDocument {
public:
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) ar.WriteString(text);
    }
    std::string text;
};

class TestView : public CEditView {
public:
    TestView() {
        MapCommand(ID_VIEW_ONLY, [this] { ++runs; });
    }
    int runs = 0;
};

class TestFrame : public CFrameWnd {
public:
    bool OnCreate() override {
        QMenu* menu = AddMenu("&Test");
        AddCommand(menu, ID_VIEW_ONLY, "View only");
        AddCommand(menu, ID_FRAME_FLAG, "Flag");
        AddCommand(menu, ID_NOBODY, "Nobody");
        AddAccelerator(QKeySequence("Ctrl+N"), ID_FILE_NEW);
        MapCommand(ID_FRAME_FLAG, [this] { flag = !flag; });
        MapCommandUpdate(ID_FRAME_FLAG, [this](CCmdUI* pCmdUI) { pCmdUI->SetCheck(flag); });
        MapCommandUpdate(ID_VIEW_ONLY, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(flag); });
        return true;
    }
    void OnClose() override {
        ++closes;
        if (onClose) onClose();
        CFrameWnd::OnClose();
    }
    bool flag = false;
    int closes = 0;
    std::function<void()> onClose;  // before the close asks its questions
};

// A view whose grid's kept edit is a change of the document: its handler
// (as a program's may) shows a box first when asked to, then records it.
class GridView : public CView {
public:
    GridView() : grid(new CGridCtrl(this, 1003)) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(grid);
        grid->SetRows(3);
        grid->SetCols(3);
        grid->SetEditable(GRID_EDIT_KBDMOUSE);
        connect(grid, &CGridCtrl::ValidateEdit, this, [this](int, int, bool*) {
            if (onChange) onChange(grid->GetEditText());
            GetDocument()->SetModifiedFlag();
        });
    }
    // Opens an edit of a cell and types `text` into it, without Enter.
    void Type(const QString& text) {
        grid->SetRow(1);
        grid->SetCol(1);
        QVERIFY(grid->EditCell());
        QTest::keyClicks(Editor(), text);
        QCOMPARE(grid->GetEditText(), text);
    }
    QLineEdit* Editor() const {
        for (QLineEdit* editor : grid->findChildren<QLineEdit*>())
            if (editor->isVisible()) return editor;
        return nullptr;
    }
    CGridCtrl* grid;
    std::function<void(const QString&)> onChange;  // the text kept, before it is recorded
};

class TestApp : public CWinApp {
public:
    // The document in a GridView (`grid`), else in a TestView.
    explicit TestApp(bool grid = false) : CWinApp("DocViewTest"), m_bGrid(grid) {}
    bool InitInstance() override {
        SetRegistryKey("Vantrel");
        m_strProfileName = "RLY20";
        const QString docStrings =
            "Doc View Test\n\nDebug\nDebug Files (*.txt)\n.txt\nTest.Document\nTest Document";
        AddDocTemplate(m_bGrid ? CSingleDocTemplate::Make<TestDoc, TestFrame, GridView>(128, docStrings)
                               : CSingleDocTemplate::Make<TestDoc, TestFrame, TestView>(128, docStrings));
        CCommandLineInfo info;
        if (!ProcessShellCommand(info)) return false;
        if (onStart) onStart();
        return true;
    }
    bool OnIdle(long lCount) override {
        if (onIdle) onIdle();
        return CWinApp::OnIdle(lCount);
    }
    TestFrame& Frame() { return *dynamic_cast<TestFrame*>(m_pMainWnd); }
    TestView& View() { return *dynamic_cast<TestView*>(Frame().GetActiveView()); }
    GridView& Grid() { return *dynamic_cast<GridView*>(Frame().GetActiveView()); }
    TestDoc& Doc() { return *dynamic_cast<TestDoc*>(Frame().GetActiveDocument()); }
    std::function<void()> onIdle;
    std::function<void()> onStart;  // the end of the start, its main window made

private:
    bool m_bGrid;
};

// Another program's dialog that the calling thread waits for, painting:
// its user never answers, it closes unanswered when the wait's cancel asks
// it to, and a watchdog answers it after ten seconds, so that a wait never
// cancelled fails a test instead of hanging it.
struct UnansweredDialog {
    void Wait() {
        const int ended = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        const auto answer = [ended] {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(ended, &one, sizeof one);
        };
        std::atomic<bool> over{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 100 && !over; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            answer();
        });
        QElapsedTimer waited;
        waited.start();
        platform::queue::MessageQueue::current().waitPainting(ended, [&] {
            ++cancels;
            answer();
        });
        took = waited.elapsed();
        over = true;
        watchdog.join();
        ::close(ended);
    }
    int cancels = 0;  // the wait's cancel ran
    qint64 took = 0;  // ms
};

constexpr int IDC_GAIN = 1001;

// A form with one edit whose member goes into it at the initial update.
class TestForm : public CFormView {
public:
    TestForm() : CFormView(200) {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        edit->setMinimumWidth(300);
        SetDlgCtrlID(edit, IDC_GAIN);
        layout->addWidget(edit);
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_GAIN, gain); }
    QLineEdit* edit;
    int gain = 42;
};

}  // namespace

class DocViewTest : public QObject {
    Q_OBJECT

private slots:
    void commandsRouteThroughViewDocumentFrameAndApplication() {
        TestApp app;
        QVERIFY(app.InitInstance());
        TestFrame& frame = app.Frame();
        QVERIFY(frame.isVisible());

        // The view has the handler; the frame's update handler decides.
        frame.UpdateCmdUI();
        QVERIFY(!frame.GetCommandAction(ID_VIEW_ONLY)->isEnabled());
        QVERIFY(!frame.OnCommand(ID_VIEW_ONLY));
        QVERIFY(frame.OnCommand(ID_FRAME_FLAG));
        QVERIFY(frame.GetCommandAction(ID_FRAME_FLAG)->isChecked());
        QVERIFY(frame.GetCommandAction(ID_VIEW_ONLY)->isEnabled());
        QVERIFY(frame.OnCommand(ID_VIEW_ONLY));
        QCOMPARE(app.View().runs, 1);
        // No handler anywhere: disabled.
        QVERIFY(!frame.GetCommandAction(ID_NOBODY)->isEnabled());
        QVERIFY(!frame.OnCommand(ID_NOBODY));
        // The application's File New reuses the one document.
        TestDoc* doc = &app.Doc();
        QVERIFY(frame.OnCommand(ID_FILE_NEW));
        QCOMPARE(&app.Doc(), doc);
        QCOMPARE(doc->GetTitle(), QString("Untitled"));
        app.ExitInstance();
    }

    void profileLivesUnderTheRegistryKey() {
        TestApp app;
        app.SetRegistryKey("Vantrel");
        app.m_strProfileName = "RLY20";
        QCOMPARE(app.GetProfileInt("TraceMon", "OnTop", 7), 7);
        QCOMPARE(app.GetProfileString("TraceMon", "Position", "none"), QString("none"));
        QVERIFY(app.WriteProfileInt("TraceMon", "OnTop", 1));
        QVERIFY(app.WriteProfileString("TraceMon", "Position", "1,2"));
        using platform::registry::Hive;
        QCOMPARE(
            platform::registry::getDword(Hive::CurrentUser, "Software\\Vantrel\\RLY20\\TraceMon", "OnTop"),
            std::optional<uint32_t>(1));
        QCOMPARE(app.GetProfileString("TraceMon", "Position"), QString("1,2"));
    }

    void closeSignalTakesTheCloseBoxPath() {
        TestApp app;
        QVERIFY(app.InitInstance());
        app.Frame().setWindowTitle("Doc View Test");
        pid_t announced = 0;
        QTimer::singleShot(0, [&] {
            announced = platform::process::findMainWindow(getpid(), "Doc View Test");
            ::raise(SIGTERM);
        });
        QPointer<TestFrame> frame = &app.Frame();
        QCOMPARE(app.Run(), 0);
        QCOMPARE(announced, getpid());
        QVERIFY(!frame);
        QCOMPARE(platform::process::findMainWindow(getpid(), ""), 0);
    }

    // A close signal that comes while the program waits for another
    // program's dialog is taken once the wait is over, by the close box's
    // path; the idle work waits as well.
    void closeSignalDuringAWaitIsTakenAfterIt() {
        framework::QueuePump::install();
        TestApp app;
        QVERIFY(app.InitInstance());
        QPointer<TestFrame> frame = &app.Frame();
        bool waiting = false, kept = false;
        int idleInWait = 0;
        app.onIdle = [&] { idleInWait += waiting; };
        QTimer::singleShot(0, [&] {
            ::raise(SIGTERM);
            const int ended = ::eventfd(0, EFD_CLOEXEC);
            std::thread dialog([ended] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                const uint64_t one = 1;
                [[maybe_unused]] const ssize_t n = ::write(ended, &one, sizeof one);
            });
            waiting = true;
            platform::queue::MessageQueue::current().waitPainting(ended);
            waiting = false;
            dialog.join();
            ::close(ended);
            kept = frame && frame->isVisible() && frame->closes == 0;
        });
        QCOMPARE(app.Run(), 0);
        QVERIFY(kept);
        QCOMPARE(idleInWait, 0);
        QVERIFY(!frame);
    }

    // A close signal while the program waits on another program's dialog
    // cancels that wait as the dialog's Cancel would, and the program
    // closes right after it.
    void closeSignalCancelsAWaitOnAnotherProgramsDialog() {
        framework::QueuePump::install();
        TestApp app;
        QVERIFY(app.InitInstance());
        QPointer<TestFrame> frame = &app.Frame();
        UnansweredDialog dialog;
        bool kept = false;
        QTimer::singleShot(0, [&] {
            ::raise(SIGTERM);
            dialog.Wait();
            kept = frame && frame->isVisible() && frame->closes == 0;
        });
        QCOMPARE(app.Run(), 0);
        QCOMPARE(dialog.cancels, 1);
        QVERIFY2(dialog.took < 5000, "the wait went on until its answer came");
        QVERIFY(kept);
        QVERIFY(!frame);
    }

    void closeSignalAtTheStartEndsTheProgramAfterWhatItShows_data() {
        QTest::addColumn<bool>("message");
        QTest::newRow("a message") << true;
        QTest::newRow("another program's dialog") << false;
    }

    // A close signal while the program starts, with a message of its start
    // showing or another program's dialog open for it, answers that as its
    // Cancel would; the program ends as soon as it runs, with its usual exit.
    void closeSignalAtTheStartEndsTheProgramAfterWhatItShows() {
        QFETCH(bool, message);
        framework::QueuePump::install();
        qunsetenv("KIVO_NO_REAL_MODALS");
        TestApp app;
        app.InstallCloseSignal();
        int answer = 0;
        QElapsedTimer shown;
        qint64 took = 0;
        UnansweredDialog dialog;
        app.onStart = [&] {
            ::raise(SIGTERM);
            if (!message) return dialog.Wait();
            // A box left open fails the test, instead of hanging it.
            QTimer::singleShot(10000, [] {
                if (QWidget* box = QApplication::activeModalWidget()) box->close();
            });
            shown.start();
            answer = AfxMessageBox("Failed to open project", MB_OK);
            took = shown.elapsed();
        };
        const bool started = app.InitInstance();
        qputenv("KIVO_NO_REAL_MODALS", "1");
        QVERIFY(started);
        QPointer<TestFrame> frame = &app.Frame();
        if (message) {
            QCOMPARE(answer, IDOK);
            QVERIFY2(took < 5000, "the message waited for its user");
        } else {
            QCOMPARE(dialog.cancels, 1);
            QVERIFY2(dialog.took < 5000, "the wait went on until its answer came");
        }
        QCOMPARE(app.Run(), 0);
        QVERIFY(!frame);
    }

    // A close signal while a dialog of the program waits for a reply
    // cancels that dialog, as its Cancel would, and the program closes
    // right after it: not after the wait's bound.
    void closeSignalCancelsADialogThatWaits() {
        TestApp app;
        QVERIFY(app.InitInstance());
        QPointer<TestFrame> frame = &app.Frame();
        std::optional<framework::LoopWait::End> end;
        INT_PTR result = 0;
        QTimer::singleShot(0, [&] {
            ModalScript script;
            script.runDialog(300, [&](CDialog& dialog) {
                ::raise(SIGTERM);
                const int never = ::eventfd(0, EFD_CLOEXEC);
                framework::LoopWait wait(&dialog);
                end = wait.wait(never, std::chrono::seconds(20));
                ::close(never);
            });
            CDialog dialog(300, frame);
            result = dialog.DoModal();
        });
        QCOMPARE(app.Run(), 0);
        QVERIFY(end == framework::LoopWait::End::Ended);
        QCOMPARE(result, INT_PTR(IDCANCEL));
        QVERIFY(!frame);
    }

    // A change whose handler shows a box before it records the change: a
    // close signal while the box is open ends the box as its Cancel would,
    // and the close follows once the handler has recorded the change, with
    // the question about it.
    void closeSignalDuringTheBoxOfAChangeAsksAboutIt() {
        qunsetenv("KIVO_NO_REAL_MODALS");
        TestApp app(true);
        QVERIFY(app.InitInstance());
        // The close's question is scripted once the close has come.
        std::optional<ModalScript> script;
        app.Frame().onClose = [&script] {
            if (!script) script.emplace().answerMessageBox(IDNO);
        };
        int boxAnswer = 0;
        QTimer guard;
        guard.setSingleShot(true);
        app.Grid().onChange = [&](const QString&) {
            QTimer::singleShot(0, [] { ::raise(SIGTERM); });
            // A box left open fails the test, instead of hanging it.
            QObject::connect(&guard, &QTimer::timeout, [] {
                if (QWidget* box = QApplication::activeModalWidget()) box->close();
            });
            guard.start(10000);
            boxAnswer = AfxMessageBox("It takes effect after the next reset.", MB_OK | MB_ICONINFORMATION);
            QVERIFY2(guard.isActive(), "the box waited for its user");
        };
        GridView& view = app.Grid();
        QTimer::singleShot(0, [&view] {
            view.Type("42");
            QTest::keyClick(view.Editor(), Qt::Key_Return);
        });
        const int code = app.Run();
        qputenv("KIVO_NO_REAL_MODALS", "1");
        QCOMPARE(code, 0);
        QCOMPARE(boxAnswer, IDOK);
        QVERIFY2(script, "the program closed without its close");
        QCOMPARE(script->shown().size(), std::size_t{1});
        QCOMPARE(script->shown()[0].text, QString("Save changes to Untitled?"));
    }

    void aCloseKeepsAnOpenEditFirst_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("the close signal") << false;
        QTest::newRow("the close box") << true;
    }

    // A cell whose editor is open when the program is asked to close (a
    // value typed, no Enter) is kept first, through the program's handler
    // as Enter would keep it, and the close asks about that change.
    void aCloseKeepsAnOpenEditFirst() {
        QFETCH(bool, closeBox);
        ModalScript script;
        script.answerMessageBox(IDNO);
        TestApp app(true);
        QVERIFY(app.InitInstance());
        QStringList kept;
        app.Grid().onChange = [&kept](const QString& text) { kept << text; };
        TestFrame& frame = app.Frame();
        GridView& view = app.Grid();
        QTimer::singleShot(0, [&] {
            view.Type("42");
            if (closeBox)
                QCoreApplication::postEvent(frame.windowHandle(), new QCloseEvent);
            else
                ::raise(SIGTERM);
        });
        QCOMPARE(app.Run(), 0);
        QCOMPARE(kept, QStringList{"42"});
        QCOMPARE(script.shown().size(), std::size_t{1});
        QCOMPARE(script.shown()[0].text, QString("Save changes to Untitled?"));
        QVERIFY(script.unexpected().empty());
    }

    void showSignalRestoresTheMainWindowFoundByItsClass() {
        TestApp app;
        QVERIFY(app.InitInstance());
        app.Frame().SetWindowClass("DocViewTestClass");
        app.Frame().showMinimized();
        pid_t found = 0;
        bool restored = false;
        QTimer::singleShot(0, [&] {
            found = platform::process::findMainWindowOfClass("DocViewTestClass");
            ::raise(SIGUSR1);
        });
        // The signal is taken on a later turn of the loop: looked for a
        // while, then the window is closed either way.
        QTimer poll;
        int turns = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            restored = found && !app.Frame().isMinimized();
            if (restored || ++turns == 500) {
                poll.stop();
                ::raise(SIGTERM);
            }
        });
        poll.start(10);
        QCOMPARE(app.Run(), 0);
        QCOMPARE(found, getpid());
        QVERIFY(restored);
    }

    void modifiedDocumentAsksBeforeClosingAndSavesWhole() {
        ModalScript script;
        TestApp app;
        QVERIFY(app.InitInstance());
        const QString path = QString::fromStdString((kivo::testing::testRoot() / "saved").string());
        app.Doc().text = "one\ntwo\n";
        app.Doc().SetModifiedFlag();
        TestFrame* frame = &app.Frame();
        script.answerMessageBox(IDCANCEL);
        frame->close();
        QVERIFY2(frame->isVisible(), "Cancel keeps the window");

        script.answerMessageBox(IDYES).answerFileDialog(path);
        frame->close();
        QVERIFY(!app.m_pMainWnd);
        QFile saved(path + ".txt");
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("one\ntwo\n"));
        QVERIFY(script.unexpected().empty());
        app.ExitInstance();
    }

    void editViewTextFindPrintAndFont() {
        ModalScript script;
        TestApp app;
        QVERIFY(app.InitInstance());
        TestView& view = app.View();
        view.ReplaceSel("alpha\r\nbeta\ngamma");
        QCOMPARE(view.GetLineCount(), 3);
        QCOMPARE(view.GetLine(1), QString("beta"));
        QCOMPARE(view.LineIndex(2), 11);
        QCOMPARE(view.LineFromChar(7), 1);
        QCOMPARE(view.LineIndex(3), -1);
        QCOMPARE(view.GetWindowTextLength(), 16);
        // A replacement that cannot be undone leaves nothing to undo; one that can, can.
        QVERIFY(!view.GetEditCtrl().document()->isUndoAvailable());
        view.SetSel(0, 5);
        view.ReplaceSel("ALPHA", true);
        QVERIFY(view.GetEditCtrl().document()->isUndoAvailable());
        view.GetEditCtrl().undo();
        QCOMPARE(view.GetLine(0), QString("alpha"));

        view.SetSel(0, 0);
        QVERIFY(view.FindText("GAMMA", true, false));
        QVERIFY(!view.FindText("GAMMA", true, true));
        QCOMPARE(view.GetEditCtrl().textCursor().selectedText(), QString("gamma"));

        const QString pdf = QString::fromStdString((kivo::testing::testRoot() / "print.pdf").string());
        script.answerPrintDialog(IDOK, pdf);
        QVERIFY(app.Frame().OnCommand(ID_FILE_PRINT));
        QVERIFY(QFile(pdf).size() > 0);

        LOGFONT chosen;
        chosen.lfHeight = -13;
        chosen.lfWeight = FW_BOLD;
        std::strcpy(chosen.lfFaceName, "DejaVu Sans Mono");
        script.answerFontDialog(chosen);
        CFontDialog dialog(nullptr, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);
        QCOMPARE(dialog.DoModal(), IDOK);
        LOGFONT got;
        dialog.GetCurrentFont(&got);
        QVERIFY(got == chosen);
        QCOMPARE(script.shown().back().kind, ModalKind::Font);
        QVERIFY(script.unexpected().empty());
        app.ExitInstance();
    }

    void findDialogSearchesTheView() {
        TestApp app;
        QVERIFY(app.InitInstance());
        TestView& view = app.View();
        view.SetWindowText("one two one two");
        view.SetSel(0, 0);
        QVERIFY(app.Frame().OnCommand(ID_EDIT_FIND));
        auto* dialog = view.findChild<CFindReplaceDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        qobject_cast<QLineEdit*>(dialog->GetDlgItem(CFindReplaceDialog::IDC_FIND_WHAT))->setText("two");
        qobject_cast<QAbstractButton*>(dialog->GetDlgItem(IDOK))->click();
        QCOMPARE(view.GetEditCtrl().textCursor().selectionStart(), 4);
        QVERIFY(app.Frame().OnCommand(ID_EDIT_REPEAT));
        QCOMPARE(view.GetEditCtrl().textCursor().selectionStart(), 12);
        app.ExitInstance();
    }

    void openAndPrintSetupGoThroughTheModalService() {
        ModalScript script;
        TestApp app;
        QVERIFY(app.InitInstance());
        const QString path = QString::fromStdString((kivo::testing::testRoot() / "opened.txt").string());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a\r\nb\nc");
        file.close();
        script.answerFileDialog(path).answerPrintDialog(IDOK);
        QVERIFY(app.Frame().OnCommand(ID_FILE_OPEN));
        QCOMPARE(app.Doc().GetPathName(), path);
        QCOMPARE(app.Doc().GetTitle(), QString("opened.txt"));
        QVERIFY(app.Frame().OnCommand(ID_FILE_PRINT_SETUP));
        QCOMPARE(script.shown().back().kind, ModalKind::PrintSetup);
        QCOMPARE(script.shown().front().filter, QString("Debug Files (*.txt)|*.txt|All Files (*.*)|*.*||"));
        QVERIFY(script.unexpected().empty());
        app.ExitInstance();

        CArchive ar(CArchive::load, "a\r\nb\nc");
        std::string line;
        QStringList lines;
        while (ar.ReadString(line)) lines << QString::fromStdString(line);
        QCOMPARE(lines, QStringList({"a", "b", "c"}));
    }

    void commandLineSwitches() {
        CCommandLineInfo automation;
        automation.ParseArguments({"-Automation"});
        QVERIFY(automation.m_bRunAutomated);
        QCOMPARE(automation.m_nShellCommand, CCommandLineInfo::FileNothing);
        CCommandLineInfo open;
        open.ParseArguments({"/embedding", "trace.txt"});
        QVERIFY(open.m_bRunEmbedded);
        QCOMPARE(open.m_nShellCommand, CCommandLineInfo::FileOpen);
        QCOMPARE(open.m_strFileName, QString("trace.txt"));
        CCommandLineInfo none;
        none.ParseArguments({});
        QCOMPARE(none.m_nShellCommand, CCommandLineInfo::FileNew);
        // An absolute path is a file, not a switch.
        CCommandLineInfo path;
        path.ParseArguments({"/Automation", "/home/user/axis.KDR"});
        QVERIFY(path.m_bRunAutomated);
        QCOMPARE(path.m_strFileName, QString("/home/user/axis.KDR"));
    }

    void formViewFillsItsControlsAndTellsItsSize() {
        TestForm form;
        QCOMPARE(form.GetTemplateId(), UINT(200));
        QVERIFY(form.GetTotalSize().width() >= 300);
        form.OnInitialUpdate();
        QCOMPARE(form.edit->text(), QString("42"));
        QCOMPARE(form.GetDlgItem(IDC_GAIN), form.edit);
    }

    void placementRoundTrips() {
        QWidget window;
        WINDOWPLACEMENT placement;
        placement.rcNormalPosition = {40, 50, 440, 350};
        QVERIFY(SetWindowPlacement(&window, &placement));
        QVERIFY(window.isVisible());
        WINDOWPLACEMENT read;
        QVERIFY(GetWindowPlacement(&window, &read));
        QCOMPARE(read.showCmd, UINT(SW_SHOWNORMAL));
        QCOMPARE(read.rcNormalPosition.left, 40);
        QCOMPARE(read.rcNormalPosition.bottom, 350);
    }
};

QTEST_MAIN(DocViewTest)
#include "DocViewTest.moc"
