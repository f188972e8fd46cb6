// QF-Net's routing-table editor (the middleware's control, as installed)
// with a line typed into a table file, closed by its own Close, by QF-Net's
// close box and by SIGTERM: each close asks whether to save the change. No
// leaves the file as it was, Yes writes exactly the change, and Cancel keeps
// the editor with its change, and QF-Net with it and the project it has open.

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <filesystem>

#include "QfNetSession.h"
#include "framework/doc/Document.h"
#include "middleware/controls/ControlResources.h"
#include "platform/files/Files.h"
#include "testing/AppTestMain.h"
#include "testing/FileBytes.h"
#include "tools/ToolIds.h"

namespace {

enum class Close { Own, CloseBox, Signal };

// A table of an older installation, whose lines end in CR LF.
constexpr char kTable[] = "net 1 node 2 via 1\r\nnet 3 node 4 via 1\r\n";
constexpr char kTyped[] = "net 5 node 6 via 2";
constexpr char kPlc[] = "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:500;[DRVR]PORT:VIRTUAL47;";

}  // namespace

Q_DECLARE_METATYPE(Close)

class TableEditorCloseTest : public QObject, protected QfNetSession {
    Q_OBJECT

    // The editor the control shows for `title`; null when none is shown.
    CDialog* Editor(const QString& title) const {
        for (auto* dialog : frame->findChildren<CDialog*>())
            if (dialog->windowTitle() == title && dialog->isVisible()) return dialog;
        return nullptr;
    }
    static void Type(CDialog& editor) {
        auto* table = static_cast<QPlainTextEdit*>(editor.GetDlgItem(IDC_EDITOR_TABLE));
        table->moveCursor(QTextCursor::End);
        QTest::keyClicks(table, kTyped);
        QTest::keyClick(table, Qt::Key_Return);
    }
    static void ClickClose(CDialog& editor) {
        editor.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click();
    }
    void AskQfNetToClose(Close how) {
        if (how == Close::Signal)
            ::kill(::getpid(), SIGTERM);
        else
            frame->close();
    }
    // QF-Net's run has ended: a new QF-Net for what follows.
    void Restart() {
        delete app;
        platform::com::remote::disconnectSharedServers();
        QVERIFY(rlytest::waitForNoServer());
        Start();
    }

private slots:
    void initTestCase() { Start(); }
    void cleanupTestCase() { Stop(); }

    void closingTheEditorAsksAboutItsChange_data() {
        QTest::addColumn<Close>("how");
        QTest::addColumn<int>("answer");
        const struct {
            const char* name;
            Close how;
        } closes[] = {
            {"its Close", Close::Own}, {"QF-Net's close box", Close::CloseBox}, {"SIGTERM", Close::Signal}};
        for (const auto& c : closes)
            for (const auto& [answer, name] : {std::pair{IDNO, "No"}, {IDYES, "Yes"}, {IDCANCEL, "Cancel"}})
                QTest::addRow("%s, %s", c.name, name) << c.how << answer;
    }

    void closingTheEditorAsksAboutItsChange() {
        QFETCH(Close, how);
        QFETCH(int, answer);
        const QString name = QString("Plant%1.rt2").arg(QTest::currentDataTag()).remove(' ').remove(',');
        const QString file =
            QString::fromStdString((platform::places::homeDir() / name.toStdString()).string());
        std::error_code ec;
        QVERIFY(platform::files::writeFileAtomic(file.toStdString(), kTable, ec));
        // The table is opened beside a project, which stays with it.
        const std::string project = MakeProject(QString(name).replace(".rt2", ".rly"), kPlc);
        QVERIFY(!project.empty());
        {
            // The editor closed by its Close before counts as open until
            // the tools are closed.
            framework::ModalScript opening;
            if (view->AnyToolOpen()) opening.runDialog(IDD_CLOSE_TOOLS, LetToolsClose());
            QVERIFY(view->OpenFile(QString::fromStdString(project), 0, true, false));
            QVERIFY(!view->OpenFile(file, 0, true, false));
            QVERIFY(opening.unexpected().empty());
        }
        const QString projectTitle = frame->GetActiveDocument()->GetTitle();
        framework::ModalScript script;
        const QString title = "Routing Table - " + name;
        QPointer<CDialog> editor = Editor(title);
        QVERIFY(editor);
        Type(*editor);

        // The question, and after Cancel the state it leaves.
        const auto closeTools = how == Close::Own ? 0 : 1;
        if (closeTools) script.runDialog(IDD_CLOSE_TOOLS, LetToolsClose());
        script.answerMessageBox(answer);
        const auto askToClose = [&] {
            if (how == Close::Own)
                ClickClose(*editor);
            else
                AskQfNetToClose(how);
        };
        // After Cancel, the editor is let go by the same close, answered No.
        bool asked = false, kept = false;
        const auto close = [&] {
            askToClose();
            asked = WaitFor([&] { return script.shown().size() == std::size_t(closeTools + 1); });
            if (asked && answer == IDCANCEL) {
                kept = editor && editor->isVisible() && frame->isVisible() &&
                       kivo::testing::fileBytes(file) == QByteArray(kTable) && view->IsProjectOpen() &&
                       frame->GetActiveDocument()->GetTitle() == projectTitle;
                if (closeTools) script.runDialog(IDD_CLOSE_TOOLS, LetToolsClose());
                script.answerMessageBox(IDNO);
                askToClose();
            }
            // A close that asked nothing leaves QF-Net's run to end here.
            if (!asked && how != Close::Own) QCoreApplication::exit(1);
        };
        if (how == Close::Own) {
            close();
            QVERIFY(WaitFor([&] { return !editor || !editor->isVisible(); }));
        } else {
            QTimer::singleShot(0, close);
            const int code = app->Run();
            Restart();
            QCOMPARE(code, 0);
        }
        QVERIFY2(asked, "the close asked about the change");
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.pendingAnswers(), std::size_t(0));
        const framework::ModalRecord& question = script.shown()[closeTools];
        QCOMPARE(question.kind, framework::ModalKind::MessageBox);
        QCOMPARE(question.text, QString("Save the changes to the table?"));
        QCOMPARE(question.caption, title);
        if (answer == IDCANCEL) QVERIFY2(kept, "Cancel kept the editor, its change, the project and QF-Net");
        const QByteArray expected =
            answer == IDYES ? QByteArray(kTable) + kTyped + "\r\n" : QByteArray(kTable);
        QCOMPARE(kivo::testing::fileBytes(file), expected);
    }
};

KIVO_QTEST_APP_MAIN(TableEditorCloseTest)
#include "TableEditorCloseTest.moc"
