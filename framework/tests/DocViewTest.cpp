/*
 * Runs small framework programs inside the test process and checks how commands, documents, views
 * and dialogs work together. The larger tests build a TestApp, whose InitInstance makes the frame,
 * view and document, then send command ids to the frame and read the outcome from the view, the
 * document or a file. Where a modal dialog would open, a ModalScript created before the
 * application holds the answers, which must be queued before the command that asks for them. Tests
 * that start the application finish with ExitInstance; those for the profile, command line, form
 * view and window placement need no main window.
 */
#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cstring>
#include <optional>

#include "framework/app/WinApp.h"
#include "framework/command/CommandIds.h"
#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/FindReplaceDialog.h"
#include "framework/dialogs/FontDialog.h"
#include "framework/doc/Archive.h"
#include "framework/doc/DocTemplate.h"
#include "framework/doc/Document.h"
#include "framework/doc/EditView.h"
#include "framework/doc/FormView.h"
#include "framework/frame/FrameWnd.h"
#include "framework/frame/WindowPlacement.h"
#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "platform/registry/Registry.h"
#include "testing/TestRoot.h"

#include "DocViewFixture.h"

using framework::ModalKind;
using framework::ModalScript;

namespace {

// The id is what joins the edit to its member: the constructor gives it to the edit, and DDX_Text
// and GetDlgItem look the edit up by it.
constexpr int IDC_GAIN = 1001;

// A form with one edit whose member goes into it at the initial update.
class TestForm : public CFormView {
public:
    TestForm() : CFormView(200) {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        // Gives the layout a known least width, which the test expects to find in GetTotalSize.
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
        // The frame's flag starts false, and its update handler disables the command although the
        // view could run it.
        QVERIFY(!frame.GetCommandAction(ID_VIEW_ONLY)->isEnabled());
        // A disabled command is refused and not merely shown grey: the view's handler must not run
        // here, or `runs` would be 2 further down.
        QVERIFY(!frame.OnCommand(ID_VIEW_ONLY));
        QVERIFY(frame.OnCommand(ID_FRAME_FLAG));
        // UpdateCmdUI is not called again after the flag command, so OnCommand itself has to bring
        // the actions up to date.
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
        // The same address shows that the document was emptied and used again, not replaced by a
        // new one.
        QCOMPARE(&app.Doc(), doc);
        QCOMPARE(doc->GetTitle(), QString("Untitled"));
        app.ExitInstance();
    }

    void profileLivesUnderTheRegistryKey() {
        TestApp app;
        // InitInstance is not called here, so the test sets both parts of the registry path
        // itself.
        app.SetRegistryKey("Vantrel");
        app.m_strProfileName = "RLY20";
        // The defaults come back only while nothing is stored under TraceMon, so these reads have
        // to stay ahead of the writes.
        QCOMPARE(app.GetProfileInt("TraceMon", "OnTop", 7), 7);
        QCOMPARE(app.GetProfileString("TraceMon", "Position", "none"), QString("none"));
        QVERIFY(app.WriteProfileInt("TraceMon", "OnTop", 1));
        QVERIFY(app.WriteProfileString("TraceMon", "Position", "1,2"));
        using platform::registry::Hive;
        // Reads past the application's own functions, to pin down the full key path and that an
        // integer is stored as a DWORD. A missing value would be an empty optional and fail.
        QCOMPARE(
            platform::registry::getDword(Hive::CurrentUser, "Software\\Vantrel\\RLY20\\TraceMon", "OnTop"),
            std::optional<uint32_t>(1));
        QCOMPARE(app.GetProfileString("TraceMon", "Position"), QString("1,2"));
    }

    void modifiedDocumentAsksBeforeClosingAndSavesWhole() {
        ModalScript script;
        TestApp app;
        QVERIFY(app.InitInstance());
        const QString path = QString::fromStdString((kivo::testing::testRoot() / "saved").string());
        app.Doc().text = "one\ntwo\n";
        app.Doc().SetModifiedFlag();
        TestFrame* frame = &app.Frame();
        // Cancel must stop the close and leave the document modified, or the second close would
        // have no question to ask.
        script.answerMessageBox(IDCANCEL);
        frame->close();
        QVERIFY2(frame->isVisible(), "Cancel keeps the window");

        // The document has no path yet, so Yes leads on to the file dialog. The path given has no
        // extension; the template's ".txt" is added, which is why the file is opened as path +
        // ".txt".
        script.answerMessageBox(IDYES).answerFileDialog(path);
        frame->close();
        // Once the close goes through, the application has no main window, so neither `frame` nor
        // app.Frame() may be used from here on.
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
        // Every change of the text is one of the document, the user's typing too.
        QVERIFY(app.Doc().IsModified());
        // Cleared first, so that the next check can only be met by the typed x.
        app.Doc().SetModifiedFlag(false);
        QTest::keyClicks(&view.GetEditCtrl(), "x");
        QVERIFY(app.Doc().IsModified());
        // Taking the x out is a change of the text as well, so the flag is cleared after the undo
        // and not before.
        view.GetEditCtrl().undo();
        app.Doc().SetModifiedFlag(false);

        view.SetSel(0, 0);
        // The last argument asks for matching case: without it GAMMA finds gamma, with it nothing.
        // The failed search must leave the earlier selection in place.
        QVERIFY(view.FindText("GAMMA", true, false));
        QVERIFY(!view.FindText("GAMMA", true, true));
        QCOMPARE(view.GetEditCtrl().textCursor().selectedText(), QString("gamma"));

        const QString pdf = QString::fromStdString((kivo::testing::testRoot() / "print.pdf").string());
        script.answerPrintDialog(IDOK, pdf);
        QVERIFY(app.Frame().OnCommand(ID_FILE_PRINT));
        // QFile reports size 0 for a file that does not exist, so this covers both a missing and
        // an empty print.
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
        // The scripted font must come back from the dialog with nothing lost, its negative height
        // included.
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
        // The search starts from the selection, so it is put at the start for the first hit to be
        // the one at 4.
        view.SetSel(0, 0);
        QVERIFY(app.Frame().OnCommand(ID_EDIT_FIND));
        // The find dialog is modeless: the command returns while it is open, and it is found as a
        // child of the view.
        auto* dialog = view.findChild<CFindReplaceDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        qobject_cast<QLineEdit*>(dialog->GetDlgItem(CFindReplaceDialog::IDC_FIND_WHAT))->setText("two");
        qobject_cast<QAbstractButton*>(dialog->GetDlgItem(IDOK))->click();
        QCOMPARE(view.GetEditCtrl().textCursor().selectionStart(), 4);
        // Repeat goes on from the selected match at 4 with the text last searched for, and reaches
        // the second "two" at 12.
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
        // The file dialog was shown first and the print setup last. The filter is built from the
        // template's "Debug Files (*.txt)" and ".txt", with an entry for all files added.
        QCOMPARE(script.shown().front().filter, QString("Debug Files (*.txt)|*.txt|All Files (*.*)|*.*||"));
        QVERIFY(script.unexpected().empty());
        app.ExitInstance();

        // Both "\r\n" and "\n" end a line and are not part of it. The last line counts without a
        // break after it, and ReadString returns false only when nothing is left.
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
        // Automation alone starts without a document, while a file name after /embedding still
        // asks for that file to be opened.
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
        // There is no frame or template here to start the form, so the test makes the initial
        // update itself; it runs DoDataExchange and puts 42 into the edit.
        form.OnInitialUpdate();
        QCOMPARE(form.edit->text(), QString("42"));
        QCOMPARE(form.GetDlgItem(IDC_GAIN), form.edit);
    }

    void placementRoundTrips() {
        QWidget window;
        WINDOWPLACEMENT placement;
        // The four numbers are left, top, right and bottom, so the window is 400 by 300. Reading
        // 350 back for bottom shows that an edge is returned and not a height.
        placement.rcNormalPosition = {40, 50, 440, 350};
        // The window has not been shown before; setting its placement is what makes it visible.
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
