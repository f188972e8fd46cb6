/*
 * Exercises the framework's MDI windows, command routing, control bars, recent file list and
 * translation hooks through one miniature application. A test constructs a TestApp and calls
 * InitInstance, which registers the resources, adds two document templates and loads a
 * TestMainFrame; it then opens documents by template number and sends command ids to the frame.
 * Handlers leave evidence either in g_ran or in the frame's flag, and the update handlers copy the
 * frame's state to menus, buttons and panes when UpdateCmdUI runs. The registry and the
 * translation hooks outlive an application, so init and cleanup reset them around each test
 * function.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "framework/app/RecentFileList.h"
#include "framework/app/WinApp.h"
#include "framework/bars/DialogBar.h"
#include "framework/bars/StatusBar.h"
#include "framework/bars/ToolBar.h"
#include "framework/doc/Document.h"
#include "framework/doc/MultiDocTemplate.h"
#include "framework/doc/View.h"
#include "framework/frame/WindowPlacement.h"
#include "framework/mdi/MDIChildWnd.h"
#include "framework/mdi/MDIClient.h"
#include "framework/mdi/MDIFrameWnd.h"
#include "framework/modal/ModalScript.h"
#include "framework/resource/ResourceTable.h"
#include "framework/resource/StringTable.h"
#include "framework/resource/Translation.h"
#include "platform/files/Files.h"
#include "platform/registry/Registry.h"
#include "testing/TestRoot.h"

using framework::ModalScript;

namespace {

constexpr UINT IDR_MAIN = 128;
constexpr UINT IDR_ALPHA = 103;
constexpr UINT IDR_BETA = 139;
// The same number as IDR_ALPHA. The two do not clash because one is registered as a string and the
// other as a dialog template.
constexpr UINT IDD_BAR = 103;
constexpr int IDC_BAR_TEXT = 1102;
constexpr int IDC_BAR_CHECK = 1103;
constexpr UINT ID_TEST_VIEW = 40001;     // both views
constexpr UINT ID_TEST_DOC = 40002;      // both documents
constexpr UINT ID_TEST_FLAG = 40003;     // the main frame, checked by its flag
constexpr UINT ID_TEST_ON_BETA = 40004;  // the main frame, enabled on a Beta document with the flag
constexpr UINT ID_PANE_ONLINE = 101;
constexpr UINT ID_PANE_AXIS = 152;

// The order fixes the pane indexes the tests use: 0 is the prompt, 1 the on-line pane, 2 the axis
// pane, 3 the caps indicator. OnCreate passes the count 4 by hand, so a new pane has to be counted
// there too.
const UINT kIndicators[] = {ID_SEPARATOR, ID_PANE_ONLINE, ID_PANE_AXIS, ID_INDICATOR_CAPS};

// Who ran a command: "alpha view", "beta doc", ...
QStringList g_ran;

// Name is a template argument, not a variable, so the handler can use it without a capture. The
// document handles only ID_TEST_DOC, so that command reaches it after passing a view that has no
// handler for it.
template <const char* Name>
class TestDoc : public CDocument {
public:
    TestDoc() {
        MapCommand(ID_TEST_DOC, [] { g_ran << QString(Name) + " doc"; });
    }
};

// Handles only ID_TEST_VIEW. The entry it adds to g_ran tells which document's view the frame sent
// the command to.
template <const char* Name>
class TestView : public CView {
public:
    TestView() {
        MapCommand(ID_TEST_VIEW, [] { g_ran << QString(Name) + " view"; });
    }
};

// Named arrays, because a pointer template argument may not refer to a string literal directly.
constexpr char kAlpha[] = "alpha";
constexpr char kBeta[] = "beta";
using AlphaDoc = TestDoc<kAlpha>;
using BetaDoc = TestDoc<kBeta>;

// The tag set during creation lets a test tell the frames apart by text, as the check of the
// client's child order does.
template <const char* Tag>
class TestChild : public CMDIChildWnd {
public:
    bool OnCreate() override {
        SetWindowTag(Tag);
        return true;
    }
};

// A client that draws its own background, as a program's would.
class PaintedClient : public CMDIClient {
public:
    // The base class draws first, so the normal background stays; the counter only proves that
    // painting came through this override.
    void OnEraseBkgnd(QPainter& dc, const QRect& rcClient) override {
        CMDIClient::OnEraseBkgnd(dc, rcClient);
        ++erased;
    }
    // Records the size and does not pass the message on to the base class.
    void OnSize(UINT, int cx, int cy) override { size = QSize(cx, cy); }
    int erased = 0;
    QSize size;
};

// The two booleans at the end are all the state behind the update handlers. Tests may set them
// directly, but menus, buttons and panes follow only once an update has run.
class TestMainFrame : public CMDIFrameWnd {
public:
    TestMainFrame() {
        MapCommand(ID_TEST_FLAG, [this] { flag = !flag; });
        // Sets the check mark alone and leaves enabling untouched, so the command stays available
        // whatever the flag is.
        MapCommandUpdate(ID_TEST_FLAG, [this](CCmdUI* pCmdUI) { pCmdUI->SetCheck(flag); });
        MapCommand(ID_TEST_ON_BETA, [] { g_ran << "main frame"; });
        // Both conditions must hold. With no document, or with an Alpha document active, the cast
        // gives null and the command is disabled even while the flag is set.
        MapCommandUpdate(ID_TEST_ON_BETA, [this](CCmdUI* pCmdUI) {
            pCmdUI->Enable(flag && dynamic_cast<BetaDoc*>(GetActiveDocument()));
        });
        // The text is set in both states. While off-line the pane carries the disabled style, yet
        // its text can still be read back as "Off-line".
        MapCommandUpdate(ID_PANE_ONLINE, [this](CCmdUI* pCmdUI) {
            pCmdUI->Enable(online);
            pCmdUI->SetText(online ? "On-line" : "Off-line");
        });
        // The controls in the dialog bar are updated by their control ids through the same map as
        // menu commands and panes.
        MapCommandUpdate(IDC_BAR_TEXT,
                         [this](CCmdUI* pCmdUI) { pCmdUI->SetText(online ? "Alarm" : "Quiet"); });
        MapCommandUpdate(IDC_BAR_CHECK, [this](CCmdUI* pCmdUI) { pCmdUI->SetCheck(flag); });
    }

    // Each step that can fail returns false at once, and InitInstance gives up when the frame does
    // not load. Bars are created first, then docking is enabled on the bar and the frame, then the
    // bar is docked.
    bool OnCreate() override {
        if (!SubclassMDIClient(client)) return false;
        if (!toolBar.CreateEx(this, TBSTYLE_FLAT,
                              WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY) ||
            !toolBar.LoadToolBar(IDR_MAIN))
            return false;
        if (!statusBar.Create(this) || !statusBar.SetIndicators(kIndicators, 4)) return false;
        // Gives the pane at index 1 a width of 80, which a test reads back before and after
        // another pane has been widened.
        statusBar.SetPaneInfo(1, ID_PANE_ONLINE, SBPS_NORMAL, 80);
        toolBar.EnableDocking(CBRS_ALIGN_ANY);
        EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&toolBar);
        if (!dialogBar.Create(this, IDD_BAR, CBRS_TOP, IDD_BAR)) return false;
        dialogBar.EnableDocking(CBRS_ALIGN_TOP);
        DockControlBar(&dialogBar);
        // The dialog bar is docked before it is hidden, so showing it later finds it already
        // placed in its row.
        ShowControlBar(&dialogBar, false);
        return true;
    }

    // The client and the bars are held by value, so they live exactly as long as the frame object.
    PaintedClient client;
    CToolBar toolBar;
    CStatusBar statusBar;
    CDialogBar dialogBar;
    bool flag = false;
    bool online = false;
};

// Writes the picture file anew on each call and returns its path, so the directory given by
// testRoot has to exist and be writable.
QString StripPath() {
    // Three 16 x 15 pictures side by side: red, green, blue.
    const QString path = QString::fromStdString((kivo::testing::testRoot() / "toolbar.png").string());
    QImage strip(48, 15, QImage::Format_RGB32);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    // Picture i starts at x = i * 16, so blue, with i = 2, covers columns 32 to 47. The painter is
    // a temporary that ends with its statement, which frees the image for the next painter and for
    // saving.
    for (int i = 0; i < 3; ++i) QPainter(&strip).fillRect(i * 16, 0, 16, 15, colours[i]);
    strip.save(path);
    return path;
}

// Runs once for each InitInstance, so the same ids are registered again for every test in the
// process.
void RegisterResources() {
    // Static, so the entries outlive this call. In a command's string the prompt stands before the
    // line break and the tool tip after it; ID_TEST_FLAG has no line break and so has no tip.
    static const CStringTable::Entry strings[] = {
        {IDR_ALPHA, "\nAlpha\nAlpha"},
        {IDR_BETA, "\nBeta\nBeta"},
        {ID_TEST_VIEW, "Run in the view\nView command"},
        {ID_TEST_FLAG, "Toggle the flag"},
        {ID_PANE_ONLINE, "Off-line"},
        {ID_PANE_AXIS, "Axis-0"},
    };
    CStringTable::Register(strings);
    CResourceTable::RegisterMenu(
        IDR_MAIN,
        {
            MenuPopup("&File", {MenuItem("&New\tCtrl+N", ID_FILE_NEW), MenuSeparator(),
                                MenuItem("Recent File", ID_FILE_MRU_FILE1), MenuSeparator(),
                                MenuItem("E&xit", ID_APP_EXIT)}),
            MenuPopup("&Test", {MenuItem("&View", ID_TEST_VIEW), MenuItem("&Document", ID_TEST_DOC),
                                MenuItem("&Flag", ID_TEST_FLAG), MenuItem("On &Beta", ID_TEST_ON_BETA)}),
            MenuPopup("&View",
                      {MenuItem("&Toolbar", ID_VIEW_TOOLBAR), MenuItem("&Status Bar", ID_VIEW_STATUS_BAR)}),
            MenuPopup("&Window",
                      {MenuItem("&Cascade", ID_WINDOW_CASCADE), MenuItem("&Tile", ID_WINDOW_TILE_HORZ)}),
        });
    CResourceTable::RegisterAccelerators(IDR_MAIN, {{"Ctrl+N", ID_FILE_NEW}, {"Shift+F6", ID_TEST_FLAG}});
    // Four items but three pictures: the separator uses up an item index but no picture.
    // ID_TEST_FLAG is therefore item 3 and takes the third picture, the blue one.
    CResourceTable::RegisterToolBar(
        IDR_MAIN, {{16, 15}, {ID_FILE_NEW, ID_SEPARATOR, ID_TEST_VIEW, ID_TEST_FLAG}, StripPath(), {}});
    // The controls are children of the dialog, so Qt deletes them with it. The ids set here are
    // what GetDlgItem and the update handlers find them by.
    CResourceTable::RegisterDialogTemplate(IDD_BAR, [](QWidget* dialog) {
        auto* text = new QLabel("Emergency", dialog);
        CWnd::SetDlgCtrlID(text, IDC_BAR_TEXT);
        auto* button = new QToolButton(dialog);
        button->setCheckable(true);
        CWnd::SetDlgCtrlID(button, IDC_BAR_CHECK);
    });
}

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("MdiTest") {}
    // The order matters. The registry key is set before the profile settings are loaded from it,
    // and the resources are registered before the templates and the frame look up their ids. The
    // templates are added Alpha first, which is what makes Open(0) an Alpha and Open(1) a Beta.
    bool InitInstance() override {
        SetRegistryKey("Tqt");
        // Four is the capacity of the recent file list; a fifth name pushes the oldest one out.
        LoadStdProfileSettings(4);
        RegisterResources();
        AddDocTemplate(CMultiDocTemplate::Make<AlphaDoc, TestChild<kAlpha>, TestView<kAlpha>>(IDR_ALPHA));
        AddDocTemplate(CMultiDocTemplate::Make<BetaDoc, TestChild<kBeta>, TestView<kBeta>>(IDR_BETA));
        auto* frame = new TestMainFrame;
        // Until m_pMainWnd is set nothing else refers to the frame, so it is deleted here when
        // loading fails.
        if (!frame->LoadFrame(IDR_MAIN)) {
            delete frame;
            return false;
        }
        m_pMainWnd = frame;
        frame->show();
        return true;
    }
    // Closes the main window and every document, as the end of Run does.
    void Close() {
        // The pointer is null when the main window has already been closed by the user's route, as
        // in the closing test. ExitInstance still has to run then, since it is the step that
        // writes the recent file list.
        if (m_pMainWnd) m_pMainWnd->DestroyWindow();
        ExitInstance();
    }
    // Call it only between a successful InitInstance and the closing of the main window: the
    // result of the cast is dereferenced unchecked.
    TestMainFrame& Frame() { return *dynamic_cast<TestMainFrame*>(m_pMainWnd); }
    CDocTemplate& Template(int n) {
        // GetNextDocTemplate returns the current template and moves pos on, so n = 0 stops after
        // this first fetch and n = 1 fetches once more. n must be smaller than the number of
        // templates added.
        POSITION pos = GetFirstDocTemplatePosition();
        CDocTemplate* docTemplate = GetNextDocTemplate(pos);
        while (n-- > 0) docTemplate = GetNextDocTemplate(pos);
        return *docTemplate;
    }
    CDocument* Open(int nTemplate) { return Template(nTemplate).OpenDocumentFile(QString()); }
};

// Goes by the document's first view, so the document must have at least one. Gives null if that
// view's frame is not an MDI child.
CMDIChildWnd* FrameOf(CDocument* pDoc) {
    return dynamic_cast<CMDIChildWnd*>(pDoc->GetViews().front()->GetParentFrame());
}

// Compares the whole title, ampersand included, so it has to be asked for "&File" and not "File".
// Returns null when no title matches.
QMenu* Popup(CFrameWnd& frame, const QString& title) {
    for (QAction* item : frame.menuBar()->actions())
        if (item->text() == title) return item->menu();
    return nullptr;
}

// The framework fills the recent file and window entries when a menu is about to show, so sending
// that signal by hand rebuilds them without opening the menu. Separators are left out, so an index
// into the result can differ from an index into actions().
QStringList MenuTexts(QMenu* menu) {
    emit menu->aboutToShow();
    QStringList texts;
    for (QAction* item : menu->actions())
        if (!item->isSeparator()) texts << item->text();
    return texts;
}

// sendEvent delivers the event before it returns, so the tip's text can be read on the next line
// without waiting for the hover delay.
QString ToolTipOf(QWidget* button) {
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &help);
    return QToolTip::text();
}

// Counts the paint events of a widget and of everything inside it.
struct PaintCounter : QObject {
    // Installed on the application, because a filter on the widget alone would not see the events
    // of its children. Qt removes the filter when this object is destroyed.
    explicit PaintCounter(QWidget& widget) : root(widget) { qApp->installEventFilter(this); }
    // A child's repaint is an event sent to the child, hence the ancestor test; isAncestorOf is
    // false for the widget itself, hence the separate comparison. Returning false lets the event
    // go on to its widget.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && (widget == &root || root.isAncestorOf(widget)))
            ++count;
        return false;
    }
    QWidget& root;
    int count = 0;
};

// Only builds the name; the file need not exist, and the recent file test depends on that.
QString Path(const char* name) {
    return QString::fromStdString((kivo::testing::testRoot() / name).string());
}

}  // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after each function or
// data row. A slot ending in _data supplies the rows for the slot it is named after.
class MdiTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        g_ran.clear();
        // Removes what an earlier test saved, or its recent files and bar layout would be loaded
        // into the next application.
        platform::registry::deleteKey(platform::registry::Hive::CurrentUser, "Software\\Tqt");
    }
    // Runs after a failed check too. That matters for the window translator, which refers to a
    // list local to its test.
    void cleanup() {
        AfxSetTranslator({});
        AfxSetWindowTranslator({});
    }

    void childFramesTakeCommandsForTheActiveDocument() {
        TestApp app;
        QVERIFY(app.InitInstance());
        TestMainFrame& frame = app.Frame();
        CDocument* alpha = app.Open(0);
        CDocument* beta = app.Open(1);
        QVERIFY(alpha && beta);
        QCOMPARE(alpha->GetTitle(), QString("Alpha1"));
        QCOMPARE(FrameOf(beta)->windowTitle(), QString("Beta1"));
        QCOMPARE(FrameOf(alpha)->GetWindowTag(), QString("alpha"));

        // The last one opened is active: the view, then the document.
        QCOMPARE(frame.MDIGetActive(), FrameOf(beta));
        QVERIFY(frame.OnCommand(ID_TEST_VIEW));
        // The view has no handler for this id, so the active frame has to offer it to the
        // document.
        QVERIFY(frame.OnCommand(ID_TEST_DOC));
        frame.MDIActivate(FrameOf(alpha));
        QCOMPARE(frame.GetActiveDocument(), alpha);
        QVERIFY(frame.OnCommand(ID_TEST_VIEW));
        QCOMPARE(g_ran, QStringList({"beta view", "beta doc", "alpha view"}));

        // File New through the application makes another document of the
        // first template; the Window menu lists the frames, the active one checked.
        QVERIFY(frame.OnCommand(ID_FILE_NEW));
        // Titles are numbered for each template separately: this is the third document opened but
        // the second Alpha.
        QCOMPARE(frame.GetActiveDocument()->GetTitle(), QString("Alpha2"));
        QMenu* windowMenu = Popup(frame, "&Window");
        QCOMPARE(MenuTexts(windowMenu),
                 QStringList({"&Cascade", "&Tile", "&1 Alpha1", "&2 Beta1", "&3 Alpha2"}));
        QVERIFY(windowMenu->actions().last()->isChecked());
        // actions() counts the separator that MenuTexts leaves out, so this entry is at 3 here and
        // at 2 in the list above.
        windowMenu->actions()[3]->trigger();  // "&1 Alpha1"
        QCOMPARE(frame.GetActiveDocument(), alpha);
        QCOMPARE(MenuTexts(windowMenu).size(), 5);  // rebuilt, not added to

        // Tiling puts the frames one above the other across the client.
        QVERIFY(frame.OnCommand(ID_WINDOW_TILE_HORZ));
        const int width = frame.GetMDIClient()->viewport()->width();
        // The parent of a child's widget is the sub window around it, borders included, and that
        // is what tiling sizes.
        for (CWnd* child : frame.GetMDIClient()->GetChildWindows())
            QCOMPARE(child->GetWidget()->parentWidget()->width(), width);
        app.Close();
    }

    void enableAndCheckFollowTheState_data() {
        QTest::addColumn<int>("open");  // 0 none, 1 Alpha, 2 Alpha then Beta (active)
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("viewEnabled");
        QTest::addColumn<bool>("onBetaEnabled");
        QTest::addColumn<bool>("cascadeEnabled");
        QTest::newRow("no document") << 0 << true << false << false << false;
        QTest::newRow("alpha, flag") << 1 << true << true << false << true;
        QTest::newRow("beta, no flag") << 2 << false << true << false << true;
        QTest::newRow("beta, flag") << 2 << true << true << true << true;
    }
    void enableAndCheckFollowTheState() {
        QFETCH(int, open);
        QFETCH(bool, flag);
        QFETCH(bool, viewEnabled);
        QFETCH(bool, onBetaEnabled);
        QFETCH(bool, cascadeEnabled);
        TestApp app;
        QVERIFY(app.InitInstance());
        TestMainFrame& frame = app.Frame();
        // The column doubles as the template count: 2 opens template 0 and then template 1, which
        // leaves Beta active.
        for (int n = 0; n < open; ++n) QVERIFY(app.Open(n));
        frame.flag = flag;
        // The flag was set behind the frame's back, so the actions are brought up to date before
        // they are read.
        frame.UpdateCmdUI();
        QCOMPARE(frame.GetCommandAction(ID_TEST_VIEW)->isEnabled(), viewEnabled);
        QCOMPARE(frame.GetCommandAction(ID_TEST_DOC)->isEnabled(), open > 0);
        QCOMPARE(frame.GetCommandAction(ID_TEST_ON_BETA)->isEnabled(), onBetaEnabled);
        QCOMPARE(frame.GetCommandAction(ID_WINDOW_CASCADE)->isEnabled(), cascadeEnabled);
        QVERIFY(frame.GetCommandAction(ID_TEST_FLAG)->isEnabled());
        QCOMPARE(frame.GetCommandAction(ID_TEST_FLAG)->isChecked(), flag);
        // A disabled command does not run, whatever its key or button.
        QCOMPARE(frame.OnCommand(ID_TEST_ON_BETA), onBetaEnabled);
        app.Close();
    }

    void toolBarAndStatusPanesById() {
        TestApp app;
        QVERIFY(app.InitInstance());
        TestMainFrame& frame = app.Frame();
        CToolBar& toolBar = frame.toolBar;
        QCOMPARE(toolBar.GetCount(), 4);
        QCOMPARE(toolBar.CommandToIndex(ID_TEST_VIEW), 2);
        QCOMPARE(toolBar.GetItemID(1), ID_SEPARATOR);
        // The strip's third picture belongs to the third button.
        QAction* flagAction = frame.GetCommandAction(ID_TEST_FLAG);
        // The point (8, 7) is the middle of a 16 x 15 picture, away from its neighbours in the
        // strip.
        QCOMPARE(flagAction->icon().pixmap(16, 15).toImage().pixelColor(8, 7), QColor(Qt::blue));
        // Buttons are the commands' actions: pressing one runs the command.
        auto* flagButton = qobject_cast<QToolButton*>(toolBar.widgetForAction(flagAction));
        flagButton->click();
        QVERIFY(frame.flag);
        // No UpdateCmdUI stands between the click and this check, so running the command must
        // itself leave the button showing the new state.
        QVERIFY(flagAction->isChecked());

        CStatusBar& status = frame.statusBar;
        QCOMPARE(status.GetCount(), 4);
        QCOMPARE(status.CommandToIndex(ID_PANE_AXIS), 2);
        QCOMPARE(status.GetPaneText(0), QString("Ready"));
        QCOMPARE(status.GetPaneText(2), QString("Axis-0"));
        UINT nID = 0, nStyle = 0;
        int cxWidth = 0;
        status.GetPaneInfo(1, nID, nStyle, cxWidth);
        QCOMPARE(cxWidth, 80);
        // Update handlers set a pane's text and blank it while disabled.
        frame.UpdateCmdUI();
        QCOMPARE(status.GetPaneText(1), QString("Off-line"));
        QVERIFY(status.GetPaneStyle(1) & SBPS_DISABLED);
        frame.online = true;
        frame.UpdateCmdUI();
        QCOMPARE(status.GetPaneText(1), QString("On-line"));
        QVERIFY(!(status.GetPaneStyle(1) & SBPS_DISABLED));
        QVERIFY(status.SetPaneText(2, "Axis-1"));
        // The four panes are 0 to 3, so 4 is the first index out of range and is refused with
        // false.
        QVERIFY(!status.SetPaneText(4, "no such pane"));
        QCOMPARE(status.GetPaneText(2), QString("Axis-1"));
        // A text longer than its pane widens the pane instead of being cut.
        const QString longer = "Node-1 (Remote) and more";
        // The label is found by its current text, so the search has to come before the text
        // changes and "Axis-1" must appear in one pane only.
        QLabel* axisText = nullptr;
        for (QLabel* label : status.findChildren<QLabel*>())
            if (label->text() == "Axis-1") axisText = label;
        QVERIFY(axisText);
        QVERIFY(status.SetPaneText(2, longer));
        QVERIFY(axisText->parentWidget()->minimumWidth() > axisText->fontMetrics().horizontalAdvance(longer));
        // Read again to show that widening pane 2 took nothing from the fixed width of pane 1.
        status.GetPaneInfo(1, nID, nStyle, cxWidth);
        QCOMPARE(cxWidth, 80);

        // Prompts: the first line of the command's string; a string without a
        // second line gives no tool tip; the idle prompt when the menu closes.
        QMenu* test = Popup(frame, "&Test");
        // popup returns at once, unlike exec, so the test can go on to highlight an entry while
        // the menu is open.
        test->popup(frame.mapToGlobal(QPoint(10, 10)));
        test->setActiveAction(flagAction);
        QCOMPARE(status.GetPaneText(0), QString("Toggle the flag"));
        test->hide();
        QCOMPARE(status.GetPaneText(0), QString("Ready"));
        QCOMPARE(ToolTipOf(toolBar.widgetForAction(frame.GetCommandAction(ID_TEST_VIEW))),
                 QString("View command"));
        // The starting text tells an empty answer apart from no answer: the call has to overwrite
        // it although the command has no tip.
        QString tip = "unchanged";
        QVERIFY(frame.OnToolTipText(ID_TEST_FLAG, tip));
        QCOMPARE(tip, QString());
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(toolBar.widgetForAction(frame.GetCommandAction(ID_TEST_VIEW)), &enter);
        QCOMPARE(status.GetPaneText(0), QString("Run in the view"));
        app.Close();
    }

    // The frame asks for its panes on every idle turn. Asking again with
    // nothing changed must not repaint them, or each repaint makes another
    // idle turn and the program never rests.
    void unchangedPanesDoNotRepaint() {
        TestApp app;
        QVERIFY(app.InitInstance());
        TestMainFrame& frame = app.Frame();
        // A window that is not exposed gets no paint events and would look at rest when it is not.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        CStatusBar& status = frame.statusBar;
        QPixmap picture(16, 16);
        picture.fill(Qt::red);
        const QIcon redIcon(picture);
        PaintCounter paints(status);
        // One idle turn: the same icon and the same pane states are set again, the events are run,
        // and the number of paints this caused is returned.
        const auto paintsOfATurn = [&] {
            const int before = paints.count;
            status.SetPaneIcon(1, redIcon);
            frame.UpdateCmdUI();
            QCoreApplication::processEvents();
            return paints.count - before;
        };
        // After its first showing, laid out and painted over a few turns,
        // the bar comes to rest.
        int quietTurns = 0;
        // Three quiet turns in a row end the loop and any paint starts the count over: quiet,
        // quiet, paint, then three quiet turns takes six. The limit of 20 makes a bar that never
        // rests fail instead of hanging the test.
        for (int turn = 0; quietTurns < 3; ++turn) {
            QVERIFY2(turn < 20, "the status bar repaints on every turn");
            quietTurns = paintsOfATurn() == 0 ? quietTurns + 1 : 0;
        }
        // A change still shows.
        const int before = paints.count;
        status.SetPaneIcon(1, QIcon());
        QCoreApplication::processEvents();
        // Shows that the counter does see a repaint, without which the quiet turns would prove
        // nothing.
        QVERIFY(paints.count > before);
        app.Close();
    }

    // The prompt pane cuts a prompt longer than the window instead of
    // widening it.
    void aLongPromptLeavesTheWindowsWidth() {
        TestApp app;
        QVERIFY(app.InitInstance());
        TestMainFrame& frame = app.Frame();
        frame.resize(400, 300);
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCoreApplication::processEvents();
        const int width = frame.width();
        const QString prompt = QString("A prompt much longer than the window is wide. ").repeated(10);
        // Checks the premise: with a very narrow font the prompt might fit, and the test would
        // pass without testing anything.
        QVERIFY(frame.statusBar.fontMetrics().horizontalAdvance(prompt) > width);
        frame.SetMessageText(prompt);
        // The pane keeps the whole prompt; only its display is cut.
        QCOMPARE(frame.statusBar.GetPaneText(0), prompt);
        // Each layout asks the one around it on a later turn: let them all.
        for (int level = 0; level < 5; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(frame.width(), width);
        // The width alone could stay put until a later layout. The minimum has to fit as well, or
        // the prompt could still force the window wider.
        QVERIFY(frame.minimumSizeHint().width() <= width);
        app.Close();
    }

    void dialogBarControlsById() {
        TestApp app;
        QVERIFY(app.InitInstance());
        TestMainFrame& frame = app.Frame();
        CDialogBar& bar = frame.dialogBar;
        QVERIFY(!bar.IsVisible());
        auto* text = qobject_cast<QLabel*>(bar.GetDlgItem(IDC_BAR_TEXT));
        // The cast gives null if the id is missing or belongs to another kind of control, so this
        // comes before the first use.
        QVERIFY(text);
        QCOMPARE(text->text(), QString("Emergency"));
        frame.ShowControlBar(&bar, true);
        frame.online = true;
        frame.flag = true;
        frame.UpdateCmdUI();
        QCOMPARE(text->text(), QString("Alarm"));
        QVERIFY(qobject_cast<QAbstractButton*>(bar.GetDlgItem(IDC_BAR_CHECK))->isChecked());
        // Docked in a row of its own across the top, under the tool bar.
        QCOMPARE(frame.toolBarArea(&bar), Qt::TopToolBarArea);
        QVERIFY(frame.toolBarBreak(&bar));

        CDialogBar missing;
        // No dialog template is registered under 999, so Create has to report failure.
        QVERIFY(!missing.Create(&frame, 999, CBRS_TOP, 999));
        app.Close();
    }

    void barsShowHideAndStateRoundTrip() {
        TestApp app;
        QVERIFY(app.InitInstance());
        TestMainFrame& frame = app.Frame();
        // The View menu's bar commands show and hide the bar with their id
        // and are checked while it shows.
        frame.UpdateCmdUI();
        QVERIFY(frame.GetCommandAction(ID_VIEW_STATUS_BAR)->isChecked());
        QVERIFY(frame.OnCommand(ID_VIEW_STATUS_BAR));
        QVERIFY(!frame.statusBar.IsVisible());
        QVERIFY(!frame.GetCommandAction(ID_VIEW_STATUS_BAR)->isChecked());
        frame.addToolBar(Qt::LeftToolBarArea, &frame.toolBar);
        // The saved state is: status bar and dialog bar hidden, tool bar on the left.
        frame.SaveBarState("Bars");

        // All three are changed away from the saved state, so each check after loading can pass
        // only if loading really restored that bar.
        frame.ShowControlBar(&frame.statusBar, true);
        frame.ShowControlBar(&frame.dialogBar, true);
        frame.addToolBar(Qt::TopToolBarArea, &frame.toolBar);
        frame.LoadBarState("Bars");
        QVERIFY(!frame.statusBar.IsVisible());
        QVERIFY(!frame.dialogBar.IsVisible());
        QVERIFY(frame.toolBar.IsVisible());
        QCOMPARE(frame.toolBarArea(&frame.toolBar), Qt::LeftToolBarArea);
        using platform::registry::Hive;
        // Reads the registry directly, so the stored form is checked and not just that saving and
        // loading agree.
        QCOMPARE(
            platform::registry::getDword(Hive::CurrentUser, "Software\\Tqt\\MdiTest\\Bars-Bar1", "BarID"),
            std::optional<uint32_t>(AFX_IDW_STATUS_BAR));
        app.Close();
    }

    void recentFileListRoundTripsThroughTheRegistry() {
        // Supplies the answers to message boxes, so the test does not wait for a user.
        ModalScript script;
        TestApp app;
        QVERIFY(app.InitInstance());
        CRecentFileList& list = *app.m_pRecentFileList;
        QCOMPARE(list.GetSize(), 4);
        // While the list is empty the File menu shows its placeholder, disabled.
        QMenu* file = Popup(app.Frame(), "&File");
        QCOMPARE(MenuTexts(file), QStringList({"&New\tCtrl+N", "Recent File", "E&xit"}));
        QVERIFY(!app.Frame().GetCommandAction(ID_FILE_MRU_FILE1)->isEnabled());

        for (const char* name : {"one.txt", "two.txt", "three.txt", "four.txt", "five.txt"})
            app.AddToRecentFileList(Path(name));
        // After five names the list of four holds five, four, three, two, with one pushed out.
        // Adding three again moves it to the top instead of repeating it: three, five, four, two.
        app.AddToRecentFileList(Path("three.txt"));
        const QStringList expected = {Path("three.txt"), Path("five.txt"), Path("four.txt"), Path("two.txt")};
        for (int i = 0; i < 4; ++i) QCOMPARE(list[i], expected[i]);

        // Then the entries stand in its place, numbered, newest first.
        const QStringList texts = MenuTexts(file);
        // New, the four entries and Exit.
        QCOMPARE(texts.size(), 6);
        QVERIFY(texts[1].startsWith("&1 "));
        QVERIFY(texts[1].endsWith("/three.txt"));
        QVERIFY(texts[4].startsWith("&4 "));
        QVERIFY(app.Frame().GetCommandAction(ID_FILE_MRU_FILE1 + 3)->isEnabled());

        // Opening an entry whose file is gone reports it and drops the entry.
        script.answerMessageBox(IDOK);
        // Entry 1 is five.txt, which was never written to disk. Dropping it moves the rest up:
        // three, four, two and an empty last place.
        QVERIFY(app.Frame().OnCommand(ID_FILE_MRU_FILE1 + 1));
        QCOMPARE(list[1], Path("four.txt"));
        QCOMPARE(list[3], QString());
        // An entry that opens goes to the top.
        std::error_code ec;
        QVERIFY(platform::files::writeFileAtomic(Path("two.txt").toStdString(), "text", ec));
        // Entry 2 is now two.txt, which the line above has just created. Opening it gives two,
        // three, four, and this is the order written at closing.
        QVERIFY(app.Frame().OnCommand(ID_FILE_MRU_FILE1 + 2));
        QCOMPARE(list[0], Path("two.txt"));
        QVERIFY(script.unexpected().empty());

        app.Close();  // writes the list
        using platform::registry::Hive;
        const std::string section = "Software\\Tqt\\MdiTest\\Recent File List";
        QCOMPARE(platform::registry::getString(Hive::CurrentUser, section, "File1"),
                 std::optional<std::string>(Path("two.txt").toStdString()));
        // The value names count from 1, so three entries fill File1 to File3 and File4 is absent.
        QVERIFY(!platform::registry::getString(Hive::CurrentUser, section, "File4"));
        CRecentFileList again(ID_FILE_MRU_FILE1, "Recent File List", "File%1", 4);
        again.ReadList();
        QCOMPARE(again[2], Path("four.txt"));
        QCOMPARE(again[3], QString());
    }

    void translationHookReachesMenusToolTipsAndWindows() {
        // Both hooks are set before InitInstance, because menus and windows pass through them
        // while they are being created.
        AfxSetTranslator([](const QString& text) { return text.toUpper(); });
        QList<QWidget*> translated;
        AfxSetWindowTranslator([&](CWnd* pWnd) { translated << pWnd->GetWidget(); });
        TestApp app;
        QVERIFY(app.InitInstance());
        TestMainFrame& frame = app.Frame();
        CDocument* alpha = app.Open(0);
        QCOMPARE(frame.menuBar()->actions().front()->text(), QString("&FILE"));
        QCOMPARE(frame.GetCommandAction(ID_TEST_VIEW)->text(), QString("&VIEW"));
        QCOMPARE(ToolTipOf(frame.toolBar.widgetForAction(frame.GetCommandAction(ID_TEST_VIEW))),
                 QString("VIEW COMMAND"));
        QCOMPARE(frame.statusBar.GetPaneText(0), QString("READY"));
        QCOMPARE(frame.statusBar.GetPaneText(2), QString("AXIS-0"));
        // Given an id, SetMessageText looks up the string and shows its prompt part, translated
        // like the rest.
        frame.SetMessageText(ID_TEST_VIEW);
        QCOMPARE(frame.statusBar.GetPaneText(0), QString("RUN IN THE VIEW"));
        // The dialog bar comes first because it is created inside the main frame's OnCreate,
        // before the frame itself is reported. The child frame follows when its document is
        // opened.
        QCOMPARE(translated, QList<QWidget*>({&frame.dialogBar, &frame, FrameOf(alpha)}));
        app.Close();
    }

    void closingChildFramesAndTheMainFrame() {
        ModalScript script;
        TestApp app;
        QVERIFY(app.InitInstance());
        TestMainFrame& frame = app.Frame();
        CDocument* alpha = app.Open(0);
        CDocument* beta = app.Open(1);
        // Becomes null when the frame is deleted. After a close the test still reads the frame as
        // hidden, and only after the application closes does it expect the pointer to be null.
        QPointer<CMDIChildWnd> alphaFrame = FrameOf(alpha);
        alpha->SetModifiedFlag();

        // The close box of a modified document's only frame asks first.
        script.answerMessageBox(IDCANCEL);
        // The parent is the sub window that carries the close box, so this takes the same path as
        // a user's click.
        alphaFrame->parentWidget()->close();
        QVERIFY(alphaFrame->isVisible());
        script.answerMessageBox(IDNO);
        alphaFrame->parentWidget()->close();
        QVERIFY(!alphaFrame->isVisible());
        // A null position means the template has no documents left: answering No discarded the
        // document along with its frame.
        QCOMPARE(app.Template(0).GetFirstDocPosition(), POSITION(0));
        QCOMPARE(frame.MDIGetActive(), FrameOf(beta));

        // Closing the main window asks every modified document.
        beta->SetModifiedFlag();
        script.answerMessageBox(IDCANCEL);
        frame.close();
        QVERIFY(app.m_pMainWnd);
        // Two questions for alpha, Cancel and then No, and one for beta. Alpha is already gone and
        // is not asked about again.
        QCOMPARE(script.shown().size(), std::size_t(3));
        QVERIFY(script.unexpected().empty());
        beta->SetModifiedFlag(false);
        frame.close();
        QVERIFY(!app.m_pMainWnd);
        app.Close();
        QVERIFY(!alphaFrame);
    }

    void childPlacementTagsAndClientBackground() {
        TestApp app;
        QVERIFY(app.InitInstance());
        TestMainFrame& frame = app.Frame();
        frame.resize(800, 600);
        CDocument* alpha = app.Open(0);
        CDocument* beta = app.Open(1);
        CMDIChildWnd* alphaFrame = FrameOf(alpha);

        WINDOWPLACEMENT placement;
        // The order is left, top, right, bottom, so this is a rectangle 300 wide and 200 high.
        placement.rcNormalPosition = {10, 20, 310, 220};
        placement.showCmd = SW_SHOWMAXIMIZED;
        QVERIFY(SetWindowPlacement(alphaFrame, &placement));
        WINDOWPLACEMENT read;
        QVERIFY(GetWindowPlacement(alphaFrame, &read));
        QCOMPARE(read.showCmd, UINT(SW_SHOWMAXIMIZED));
        // The normal rectangle is kept apart from the maximized size, so it reads back as it was
        // set.
        QCOMPARE(read.rcNormalPosition.left, 10);
        QCOMPARE(read.rcNormalPosition.bottom, 220);
        ShowWindow(alphaFrame, SW_HIDE);
        QVERIFY(!alphaFrame->isVisible());
        QCOMPARE(frame.MDIGetActive(), FrameOf(beta));

        // The client's children by tag, the one on top first.
        QStringList tags;
        for (CWnd* child : frame.GetMDIClient()->GetChildWindows()) tags << child->GetWindowTag();
        // A hidden frame is still listed as a child; it has only lost its place on top.
        QCOMPARE(tags, QStringList({"beta", "alpha"}));

        // The subclassed client paints the background and takes size messages.
        frame.client.erased = 0;
        // grab renders the frame into a picture before it returns, so no event loop is needed for
        // the background to be painted.
        frame.grab();
        QVERIFY(frame.client.erased > 0);
        // The width travels in the low word and the height in the high word, so OnSize receives
        // 640 and 480. The message alone is sent; the client is not resized.
        frame.client.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480));
        QCOMPARE(frame.client.size, QSize(640, 480));
        app.Close();
    }
};

// Creates the QApplication that widgets need and runs the tests. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(MdiTest)
#include "MdiTest.moc"
