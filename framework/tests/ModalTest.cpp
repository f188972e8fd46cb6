/*
 * Drives dialogs, message boxes and file dialogs through their modal calls without a user. A test
 * usually creates a ModalScript, queues answers or callbacks, makes the modal call and then reads
 * the script's records of what was shown, with which result, and whether it was unexpected. The
 * script is never handed to the dialogs; it applies while it is alive, so it must exist before the
 * modal call. Some tests build or show windows directly to measure them, and the last one runs
 * with no script, lifting for its duration an environment variable that is set again at its end.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <thread>

#include "framework/app/QtSettings.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/modal/ModalLoop.h"
#include "framework/modal/ModalScript.h"
#include "framework/modal/QtModals.h"
#include "framework/window/ScreenFit.h"
#include "framework/window/TitleBar.h"
#include "platform/modal/FileDialogs.h"
#include "platform/places/Places.h"
#include "testing/TestRoot.h"

using framework::ModalKind;
using framework::ModalRecord;
using framework::ModalScript;

namespace {

// Scripted dialog answers are matched by this id, so an answer queued for 186 is not taken by this
// dialog.
constexpr int IDD_PASSWORD = 185;
constexpr int IDC_CODE = 1103;

// Ends with OK only for the right code; a wrong one is told in a message box
// and the dialog stays open.
class PasswordDlg : public CDialog {
public:
    explicit PasswordDlg(QWidget* parent = nullptr) : CDialog(IDD_PASSWORD, parent) {
        // The dialog owns the edit as its Qt parent. Registering it under IDC_CODE is what lets
        // code() and type() find it through GetDlgItem.
        SetDlgCtrlID(new QLineEdit(this), IDC_CODE);
    }

    bool OnInitDialog() override {
        ++inits;
        setWindowTitle("Password");
        // A nonzero endAtInit ends the run before the dialog is shown and becomes the result of
        // DoModal; 0 lets the run go on.
        if (endAtInit) EndDialog(endAtInit);
        return true;
    }

    // The refusal box runs inside the dialog's own modal call, so a scripted test that enters a
    // wrong code needs an answer queued for the box as well.
    void OnOK() override {
        if (code() == "1234")
            CDialog::OnOK();
        else
            AfxMessageBox("Incorrect password", MB_OK | MB_ICONERROR);
    }

    void OnCancel() override {
        ++cancels;
        CDialog::OnCancel();
    }

    QString code() const { return qobject_cast<QLineEdit*>(GetDlgItem(IDC_CODE))->text(); }
    void type(const QString& text) { qobject_cast<QLineEdit*>(GetDlgItem(IDC_CODE))->setText(text); }

    // Counts over the life of the object and is not reset between runs, so two DoModal calls leave
    // 2.
    int inits = 0;
    int endAtInit = 0;
    int cancels = 0;
};

}  // namespace

// Qt Test runs the private slots in the order of their declaration, initTestCase first. A slot
// ending in _data supplies the rows for the slot of the same name, which then runs once for each
// row.
class ModalTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Message boxes that are given no caption show this name, and later tests compare against
        // it.
        QGuiApplication::setApplicationDisplayName("KivoStudio");
        // Where Qt would keep its own settings without placeQtSettings().
        qputenv("XDG_CONFIG_HOME",
                QByteArray::fromStdString((kivo::testing::testRoot() / "config").string()));
    }

    // The file dialog keeps its last folder in settings of Qt's own: they
    // lie with the suite's files, not in the user's configuration folder.
    void qtsOwnSettingsLieInTheProgramFolder() {
        framework::placeQtSettings();
        const QString home = QString::fromStdString(platform::places::homeDir().string());
        {
            // QFileDialog saves its settings when it is destroyed, so the inner scope has to end
            // before the files are looked for.
            QFileDialog dialog;
            dialog.setDirectory(home);
        }
        QVERIFY(QFile::exists(home + "/QtProject.conf"));
        // The whole folder must be missing, not only the settings file: nothing may have been
        // written there.
        QVERIFY(!QFile::exists(QString::fromStdString((kivo::testing::testRoot() / "config").string())));
    }

    void dialogAnsweredWithAResult() {
        ModalScript script;
        script.answerDialog(IDD_PASSWORD, IDOK);
        PasswordDlg dlg;
        QCOMPARE(dlg.DoModal(), INT_PTR(IDOK));
        QCOMPARE(dlg.inits, 1);
        QCOMPARE(script.shown().size(), size_t(1));
        const ModalRecord& shown = script.shown()[0];
        QCOMPARE(shown.kind, ModalKind::Dialog);
        QCOMPARE(shown.dialogId, IDD_PASSWORD);
        QCOMPARE(shown.caption, QString("Password"));
        QCOMPARE(shown.result, IDOK);
        QVERIFY(!shown.unexpected);
        // An answer is used up by the dialog that takes it.
        QCOMPARE(script.pendingAnswers(), size_t(0));
    }

    // The callback runs inside DoModal while the dialog is up. With "9999", OnOK opens the refusal
    // box, which takes the queued IDOK and returns, leaving the dialog open; with "1234", accept()
    // reaches OnOK again and ends the run with IDOK.
    void callbackWorksTheLiveDialog() {
        ModalScript script;
        bool visible = false;
        QString kept;
        script.runDialog(IDD_PASSWORD, [&](CDialog& dialog) {
            auto& dlg = static_cast<PasswordDlg&>(dialog);
            visible = dlg.isVisible();
            dlg.type("9999");
            dlg.OnOK();  // refused: a message box, the dialog stays open
            kept = dlg.code();
            dlg.type("1234");
            dlg.accept();  // a button box's OK goes to OnOK
        });
        // Has to be queued before DoModal, because the callback asks for it during that call.
        script.answerMessageBox(IDOK);

        PasswordDlg dlg;
        QCOMPARE(dlg.DoModal(), INT_PTR(IDOK));
        QVERIFY(visible);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(kept, QString("9999"));
        QVERIFY(script.unexpected().empty());
        // The dialog comes first: it was shown before the box it led to.
        QCOMPARE(script.shown().size(), size_t(2));
        QCOMPARE(script.shown()[0].kind, ModalKind::Dialog);
        QCOMPARE(script.shown()[0].result, IDOK);
        const ModalRecord& box = script.shown()[1];
        QCOMPARE(box.kind, ModalKind::MessageBox);
        QCOMPARE(box.text, QString("Incorrect password"));
        QCOMPARE(box.caption, QString("KivoStudio"));
        QCOMPARE(box.flags, MB_OK | MB_ICONERROR);
    }

    void escapeAndCloseBoxCancel() {
        ModalScript script;
        // One callback is used per run, in the order queued: the first DoModal gets Escape, the
        // second the close.
        script.runDialog(IDD_PASSWORD, [](CDialog& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); });
        script.runDialog(IDD_PASSWORD, [](CDialog& dlg) { dlg.close(); });
        PasswordDlg dlg;
        QCOMPARE(dlg.DoModal(), INT_PTR(IDCANCEL));
        QCOMPARE(dlg.DoModal(), INT_PTR(IDCANCEL));
        QCOMPARE(dlg.inits, 2);  // once per run
        QVERIFY(script.unexpected().empty());
    }

    void cancelsQueuedTogetherEndTheDialogOnce_data() {
        // Selects only the first of the two events; the second is an Escape in both rows.
        QTest::addColumn<bool>("closeFirst");
        QTest::newRow("the close box and Escape") << true;
        QTest::newRow("Escape twice") << false;
    }

    // Queued while the program could not take them (it waited, say): the
    // first ends the dialog, the second finds it ended and does nothing.
    void cancelsQueuedTogetherEndTheDialogOnce() {
        QFETCH(bool, closeFirst);
        ModalScript script;
        script.runDialog(IDD_PASSWORD, [&](CDialog& dlg) {
            // The close event is posted to the native window's QWindow, where a window system
            // delivers it, while key events go to the widget.
            if (closeFirst)
                QCoreApplication::postEvent(dlg.windowHandle(), new QCloseEvent);
            else
                QCoreApplication::postEvent(&dlg,
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            QCoreApplication::postEvent(&dlg,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            // Delivers both events before the callback returns, so the second one reaches a dialog
            // that has ended but whose DoModal has not yet returned.
            QCoreApplication::sendPostedEvents();
        });
        PasswordDlg dlg;
        QCOMPARE(dlg.DoModal(), INT_PTR(IDCANCEL));
        // The result would be IDCANCEL even if both events were handled; only this count shows
        // that OnCancel ran once.
        QCOMPARE(dlg.cancels, 1);
        QVERIFY(script.unexpected().empty());
    }

    void dialogsWithoutAFittingAnswerDoNotBlock() {
        PasswordDlg dlg;
        {
            ModalScript script;
            QCOMPARE(dlg.DoModal(), INT_PTR(IDCANCEL));  // nothing scripted
            script.answerDialog(IDD_PASSWORD + 1, IDOK);
            QCOMPARE(dlg.DoModal(), INT_PTR(IDCANCEL));  // the answer is for another dialog
            // The answer for the other id is left in the queue, while both runs of this dialog are
            // recorded as unexpected.
            QCOMPARE(script.pendingAnswers(), size_t(1));
            QCOMPARE(script.unexpected().size(), size_t(2));
            QCOMPARE(script.unexpected()[0].dialogId, IDD_PASSWORD);
        }
        {
            ModalScript script;
            // Typing the right code does not end the dialog. When a callback returns with the
            // dialog still open, the run is cancelled and recorded as unexpected rather than left
            // waiting.
            script.runDialog(IDD_PASSWORD, [](CDialog& d) { static_cast<PasswordDlg&>(d).type("1234"); });
            QCOMPARE(dlg.DoModal(), INT_PTR(IDCANCEL));  // the callback left it open
            QVERIFY(!dlg.isVisible());
            QCOMPARE(script.unexpected().size(), size_t(1));
        }
    }

    void dialogEndedInOnInitDialogIsNeverShown() {
        ModalScript script;
        script.answerDialog(0, IDOK);
        PasswordDlg dlg;
        dlg.endAtInit = IDABORT;
        QCOMPARE(dlg.DoModal(), INT_PTR(IDABORT));
        QVERIFY(script.shown().empty());
        // The dialog ended before it was shown, so it neither took the queued answer nor left a
        // record.
        QCOMPARE(script.pendingAnswers(), size_t(1));
    }

    void messageBoxesAnsweredOrGuarded_data() {
        QTest::addColumn<UINT>("flags");
        QTest::addColumn<int>("answer");  // 0: none scripted
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("unexpected");
        QTest::newRow("yes/no/cancel answered No")
            << (MB_YESNOCANCEL | MB_ICONQUESTION) << IDNO << IDNO << false;
        QTest::newRow("retry/cancel answered Retry") << MB_RETRYCANCEL << IDRETRY << IDRETRY << false;
        // Without an answer a box returns its cancel result, which for yes/no is IDNO, since it
        // has no Cancel button.
        QTest::newRow("unscripted yes/no") << MB_YESNO << 0 << IDNO << true;
        QTest::newRow("unscripted ok/cancel") << MB_OKCANCEL << 0 << IDCANCEL << true;
        QTest::newRow("unscripted abort/retry/ignore") << MB_ABORTRETRYIGNORE << 0 << IDABORT << true;
        // An OK box has no Yes button, so the scripted IDYES is refused and the box gives its
        // cancel result, IDOK.
        QTest::newRow("answer the box does not offer") << UINT(MB_OK) << IDYES << IDOK << true;
    }

    void messageBoxesAnsweredOrGuarded() {
        QFETCH(UINT, flags);
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(bool, unexpected);
        ModalScript script;
        // 0 can stand for no answer because no button id in the rows is 0.
        if (answer) script.answerMessageBox(answer);
        QCOMPARE(AfxMessageBox("Save changes in motor.prj ?", flags, 836), result);
        QCOMPARE(script.shown().size(), size_t(1));
        const ModalRecord& shown = script.shown()[0];
        QCOMPARE(shown.kind, ModalKind::MessageBox);
        QCOMPARE(shown.text, QString("Save changes in motor.prj ?"));
        QCOMPARE(shown.caption, QString("KivoStudio"));
        QCOMPARE(shown.flags, flags);
        QCOMPARE(shown.helpId, 836u);
        QCOMPARE(shown.result, result);
        QCOMPARE(shown.unexpected, unexpected);
    }

    void windowMessageBoxKeepsItsCaption() {
        ModalScript script;
        script.answerMessageBox(IDOK);
        PasswordDlg dlg;
        // The dialog itself is never run here; its MessageBox works without that, and the given
        // caption takes the place of the application's name.
        QCOMPARE(dlg.MessageBox("Connection Failed", "Error", MB_ICONERROR), IDOK);
        QCOMPARE(script.shown()[0].caption, QString("Error"));
    }

    // A window is at least as wide as a window manager's title bar needs
    // for its title: a dialog as it is shown, a message box with a short
    // text under a long caption.
    void windowsAsWideAsTheirTitles() {
        PasswordDlg dlg;
        dlg.resize(60, 40);
        ModalScript script;
        int width = 0;
        script.runDialog(IDD_PASSWORD, [&](CDialog& dialog) {
            dialog.setWindowTitle("A title much longer than the dialog is wide");
            // The title changes while the dialog is already visible. Hiding and showing it again
            // makes it go through being shown with the new title, which is when its width is
            // fitted.
            dialog.hide();
            dialog.show();
            width = dialog.width();
            dialog.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
        QVERIFY(width >= TitleBarWidth("A title much longer than the dialog is wide"));

        // Builds the box without running it modally, so no script is involved and its size can be
        // read after a plain show().
        const auto box =
            framework::qtmodals::makeMessageBox({nullptr, "No.", "KivoStudio Parameters", MB_YESNO, 0});
        box->show();
        QVERIFY(box->width() >= TitleBarWidth("KivoStudio Parameters"));
        // MB_YESNO carries no default button flag, so the first button, Yes, is the default.
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
    }

    // A dialog is no larger than its screen: not for a title longer than
    // the screen is wide, nor for a size it took while a text needed more
    // room than the screen has.
    void dialogsFitTheirScreen() {
        CDialog titled(IDD_PASSWORD);
        titled.setWindowTitle(QString("A title of a long name ").repeated(60));
        titled.Create();
        // Equal, not merely no larger: the title, 1380 characters long, pushes the dialog right up
        // to the limit.
        QCOMPARE(titled.width(), ScreenRoom(&titled).width());

        CDialog dlg(IDD_PASSWORD);
        // Without word wrap the label needs room for its 1260 characters on one line, which forces
        // the dialog wider than the screen.
        auto* label = new QLabel(QString("A text of many words ").repeated(60), &dlg);
        (new QVBoxLayout(&dlg))->addWidget(label);
        dlg.Create();
        QVERIFY(dlg.width() > ScreenRoom(&dlg).width());  // the label's least width holds it
        label->setWordWrap(true);
        // Wrapping lowers the label's least width, but the layout learns of it through a posted
        // event. No event loop is running here, so the event is delivered by hand before the sizes
        // are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(dlg.width() <= ScreenRoom(&dlg).width());
        QVERIFY(dlg.height() <= ScreenRoom(&dlg).height());
    }

    // A line broken by hand inside a sentence stands whole in a message
    // box; a long paragraph, or a line broken at a sentence's end, wraps at
    // the box's usual width.
    void handBrokenLinesStandWhole() {
        // Returns the box together with the width so that the label outlives the lambda; callers
        // that read only the width let the box go at the end of the expression. A width of -1
        // means the label was not found by the object name Qt gives it.
        const auto labelOf = [](const QString& text) {
            auto box = framework::qtmodals::makeMessageBox({nullptr, text, "Warning", MB_OK, 0});
            box->show();
            const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            return std::pair{std::move(box), label ? label->width() : -1};
        };
        // The width at which a long paragraph wraps is measured from an 880-character text instead
        // of being assumed, as it depends on font and style.
        const int usual = labelOf(QString("Operating the machine ").repeated(40)).second;
        const QFontMetrics metrics(QApplication::font("QMessageBoxLabel"));
        // Just wider than that, and ending inside a sentence.
        QString line = "Operating the machine (in the";
        while (metrics.horizontalAdvance(line) <= usual) line.insert(line.indexOf(" ("), " more");
        // The loop has made the line wider than the usual box, so it would wrap if treated as a
        // paragraph. Ending in "(in the" it is inside a sentence and keeps its full width; the
        // added full stop in the next check ends the sentence, and the box goes back to wrapping.
        QVERIFY(labelOf(line + "\nworst case).").second >= metrics.horizontalAdvance(line));
        QVERIFY(labelOf(line + ".\nIn the worst case.").second < metrics.horizontalAdvance(line));
    }

    // Every line shows whole, whatever ends it: a short first line broken
    // inside a sentence does not make the box as narrow as itself.
    void everyLineShowsWhole_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("LF") << "\n";
        QTest::newRow("CR LF") << "\r\n";
        QTest::newRow("CR") << "\r";
    }
    void everyLineShowsWhole() {
        QFETCH(QString, end);
        // The first line has 24 characters and no full stop, the second 37, so a box fitted to the
        // first alone would cut or wrap the second.
        const QStringList lines = {"Failed to enumerate PLCs", "From DataBase Module: Invalid Project"};
        const auto box = framework::qtmodals::makeMessageBox(
            {nullptr, lines.join(end), "QF-Net", MB_OK | MB_ICONERROR, 0});
        box->show();
        const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        QVERIFY(label);
        // Whatever the line ending was, the label holds a plain LF.
        QCOMPARE(label->text(), lines.join('\n'));
        const QFontMetrics metrics(label->font());
        for (const QString& line : lines)
            QVERIFY2(label->width() > metrics.horizontalAdvance(line), qPrintable(line));
        // Room for two lines shows that the break was kept and the lines were not joined.
        QVERIFY(label->height() >= 2 * metrics.lineSpacing());
    }

    void fileDialogs() {
        const QString filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
        ModalScript script;
        // Three answers for four runs: the open dialog takes the path and then the cancel, the
        // save dialog takes the second path, and its second run finds the queue empty.
        script.answerFileDialog("/spool/trace").cancelFileDialog().answerFileDialog("/save/b.log");

        CFileDialog open(true, "TXT", QString(), OFN_HIDEREADONLY, filter);
        QCOMPARE(open.DoModal(), INT_PTR(IDOK));
        // The scripted path has no extension, so the default one is added in the case it was
        // given: trace becomes trace.TXT.
        QCOMPARE(open.GetPathName(), QString("/spool/trace.TXT"));
        QCOMPARE(open.GetFileName(), QString("trace.TXT"));
        QCOMPARE(open.GetFileTitle(), QString("trace"));
        QCOMPARE(open.GetFileExt(), QString("TXT"));
        QCOMPARE(open.DoModal(), INT_PTR(IDCANCEL));
        // A cancelled run does not leave the path of the previous run behind.
        QVERIFY(open.GetPathName().isEmpty());

        CFileDialog save(false, "txt", "a.txt");
        save.SetTitle("Save Trace");
        QCOMPARE(save.DoModal(), INT_PTR(IDOK));
        // The name already has an extension, so the default txt is not added.
        QCOMPARE(save.GetPathName(), QString("/save/b.log"));
        QCOMPARE(save.DoModal(), INT_PTR(IDCANCEL));  // unscripted

        QCOMPARE(script.shown().size(), size_t(4));
        const ModalRecord& first = script.shown()[0];
        QCOMPARE(first.kind, ModalKind::FileOpen);
        QCOMPARE(first.caption, QString("Open"));
        QCOMPARE(first.filter, filter);
        QCOMPARE(first.defaultExt, QString("TXT"));
        QCOMPARE(first.flags, OFN_HIDEREADONLY);
        // The record holds the path after the default extension was added, not the one that was
        // scripted.
        QCOMPARE(first.fileName, QString("/spool/trace.TXT"));
        const ModalRecord& third = script.shown()[2];
        QCOMPARE(third.kind, ModalKind::FileSave);
        QCOMPARE(third.caption, QString("Save Trace"));
        QCOMPARE(third.text, QString("a.txt"));
        // These are the flags of a CFileDialog constructed without any.
        QCOMPARE(third.flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
        // A scripted cancel counts as expected; only the fourth run, which had no answer, is
        // listed.
        QCOMPARE(script.unexpected().size(), size_t(1));
        QCOMPARE(script.unexpected()[0].result, IDCANCEL);
    }

    // Code without a user interface of its own asks through the platform.
    void platformFileDialogsRunThroughTheModalLoop() {
        ModalScript script;
        script.answerFileDialog("/projects/Plant").cancelFileDialog();
        platform::modal::FileDialogRequest request;
        request.open = false;
        request.title = "Create Project";
        request.defaultExt = "rly";
        request.folder = "/projects";
        request.fileName = "*.rly";
        // The default extension is applied on this path too, so Plant comes back as Plant.rly.
        QCOMPARE(platform::modal::showFileDialog(request), std::optional<std::string>("/projects/Plant.rly"));
        // Cancelling gives an optional without a value, which callers can tell apart from an empty
        // path.
        QCOMPARE(platform::modal::showFileDialog(request), std::optional<std::string>());
        QCOMPARE(script.shown()[0].kind, ModalKind::FileSave);
        QCOMPARE(script.shown()[0].caption, QString("Create Project"));
        // The folder and the proposed name reach the dialog joined into one path, with the
        // wildcard kept.
        QCOMPARE(script.shown()[0].text, QString("/projects/*.rly"));
    }

    // The worker waits in askOnGuiThread while the question runs on the GUI thread, and then
    // receives its result. The thread check is stored in an atomic and verified after the join, so
    // that the QtTest macros stay on the test's own thread.
    void workerAskIsAnsweredOnTheGuiThread() {
        ModalScript script;
        script.answerMessageBox(IDYES);
        std::atomic<int> answer{0};
        std::atomic<bool> askedOnGuiThread{false};
        QThread* gui = QThread::currentThread();
        std::thread worker([&] {
            answer = framework::ModalLoop::askOnGuiThread([&] {
                askedOnGuiThread = QThread::currentThread() == gui;
                return AfxMessageBox("Continue?", MB_YESNO);
            });
        });
        // This wait processes events, which lets the worker's question run on this thread. Joining
        // first would block the thread that has to answer. Any button id is nonzero, so 0 means
        // not yet answered.
        QTRY_VERIFY_WITH_TIMEOUT(answer != 0, 10000);
        worker.join();
        QCOMPARE(answer.load(), IDYES);
        QVERIFY(askedOnGuiThread);
        QCOMPARE(script.shown().size(), size_t(1));
    }

    void unscriptedProgramsGetRealDialogs() {
        // No script: a real box and a real dialog loop, answered from inside
        // their loops the way a user would. Tests normally refuse real modals.
        qunsetenv("KIVO_NO_REAL_MODALS");
        // The timer is set before the blocking call and fires once the box's own event loop is
        // running, when the box is the active modal widget.
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->buttons().size(), 3);
            box->button(QMessageBox::No)->click();
        });
        QCOMPARE(AfxMessageBox("Save changes?", MB_YESNOCANCEL), IDNO);

        PasswordDlg dlg;
        // Giving dlg as the context drops the timer if the dialog is destroyed before it fires.
        QTimer::singleShot(0, &dlg, [&dlg] {
            dlg.type("1234");
            dlg.accept();
        });
        QCOMPARE(dlg.DoModal(), INT_PTR(IDOK));
        QCOMPARE(dlg.inits, 1);
        // Puts the guard back, so that modals opened after this test without a script are refused
        // again.
        qputenv("KIVO_NO_REAL_MODALS", "1");
    }
};

// Provides the main function with the QApplication that widgets need. The generated moc file is
// included below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(ModalTest)
#include "ModalTest.moc"
