// QF-Net's table editors (the middleware's controls, as installed) with a
// line typed into a table, closed every way a user closes them: each close
// asks whether to save the change, once. No leaves the file as it was, Yes
// writes exactly the change, and Cancel keeps the editor with its change,
// and QF-Net with it and the project it has open.
//
// The routing table is closed by its own Close, QF-Net's close box and
// SIGTERM. The data-link table, changed beside a connected PLC, is closed
// by the PLC tools' closing after the Echo Back and Broadcast Tests (whose
// Close the changed table never refuses), and by QF-Net's close box and
// SIGTERM, with one of those tests up or none: its question comes before
// QF-Net's own about the changed project.

#include <QApplication>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <optional>

#include "QfNetSession.h"
#include "framework/doc/Document.h"
#include "middleware/controls/ControlResources.h"
#include "platform/files/Files.h"
#include "support/NetStrings.h"
#include "testing/AppTestMain.h"
#include "testing/FileBytes.h"
#include "testing/RealModals.h"
#include "tools/ToolIds.h"

namespace {

enum class Close { Own, CloseBox, Signal };
// The PLC tool up when the data-link table is closed.
enum class Test { None, EchoBack, Broadcast };

// A table of an older installation, whose lines end in CR LF.
constexpr char kTable[] = "net 1 node 2 via 1\r\nnet 3 node 4 via 1\r\n";
constexpr char kTyped[] = "net 5 node 6 via 2";
constexpr char kLinkTyped[] = "node 1 words 10";
constexpr char kPlc[] = "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:500;[DRVR]PORT:VIRTUAL47;";

// The close's questions, answered by a script made as the close reaches
// QF-Net's main window: what the close ends before that (a test's dialog)
// is a real modal.
class ScriptAtClose : public QObject {
public:
    ScriptAtClose(QWidget& mainWindow, std::function<void(framework::ModalScript&)> answers)
        : m_answers(std::move(answers)) {
        mainWindow.installEventFilter(this);
    }
    std::optional<framework::ModalScript> script;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close && !script) m_answers(script.emplace());
        return false;
    }

private:
    std::function<void(framework::ModalScript&)> m_answers;
};

}  // namespace

Q_DECLARE_METATYPE(Close)
Q_DECLARE_METATYPE(Test)

class TableEditorCloseTest : public QObject, protected QfNetSession {
    Q_OBJECT

    // The editor the control shows for `title`; null when none is shown.
    CDialog* Editor(const QString& title) const {
        for (auto* dialog : frame->findChildren<CDialog*>())
            if (dialog->windowTitle() == title && dialog->isVisible()) return dialog;
        return nullptr;
    }
    static void Type(CDialog& editor, const char* line = kTyped) {
        auto* table = static_cast<QPlainTextEdit*>(editor.GetDlgItem(IDC_EDITOR_TABLE));
        table->moveCursor(QTextCursor::End);
        QTest::keyClicks(table, line);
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
    // A new QF-Net after a test that ended it, or that failed: what a failed
    // one left open is not asked about.
    void cleanup() {
        if (QTest::currentTestFailed() && !ended) {
            const framework::ModalScript unanswered;
            app->ExitInstance();
            ended = true;
        }
        StartAgainIfEnded();
    }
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

    void aChangedDataLinkTableIsAskedAboutOnceWhereverTheToolsClose_data() {
        QTest::addColumn<Test>("test");
        QTest::addColumn<Close>("how");
        QTest::addColumn<int>("answer");
        const struct {
            const char* name;
            Test test;
            Close how;
        } closes[] = {{"the Echo Back Test's Close", Test::EchoBack, Close::Own},
                      {"the Broadcast Test's Close", Test::Broadcast, Close::Own},
                      {"SIGTERM in the Echo Back Test", Test::EchoBack, Close::Signal},
                      {"SIGTERM in the Broadcast Test", Test::Broadcast, Close::Signal},
                      {"QF-Net's close box", Test::None, Close::CloseBox},
                      {"SIGTERM", Test::None, Close::Signal}};
        for (const auto& c : closes)
            for (const auto& [answer, name] : {std::pair{IDNO, "No"}, {IDYES, "Yes"}, {IDCANCEL, "Cancel"}})
                QTest::addRow("%s, %s", c.name, name) << c.test << c.how << answer;
    }

    void aChangedDataLinkTableIsAskedAboutOnceWhereverTheToolsClose() {
        QFETCH(Test, test);
        QFETCH(Close, how);
        QFETCH(int, answer);
        const QString tag = QString(QTest::currentDataTag()).remove(QRegularExpression("[^A-Za-z-]"));
        const std::filesystem::path file = platform::places::homeDir() / (tag.toStdString() + ".vlk");
        ConnectTo(tag + ".rly", kPlc);
        if (QTest::currentTestFailed()) return;
        {
            framework::ModalScript script;
            QVERIFY(Run(ID_TOOL_DATA_LINK_SETUP));
            QVERIFY(script.unexpected().empty());
        }
        const QString title = "Data Link Table - Press";
        const QPointer<CDialog> editor = Editor(title);
        QVERIFY(editor);
        Type(*editor, kLinkTyped);
        const UINT command = test == Test::EchoBack ? ID_TOOL_ECHO_TEST : ID_TOOL_BROADCAST_TEST;
        const int testDialog = test == Test::EchoBack ? IDD_ECHO_TEST : IDD_BROADCAST_TEST;

        // The tools' closing and the table's question, and where a Yes saves
        // the new table.
        const auto closingTheTable = [&](framework::ModalScript& script, int answer) {
            script.runDialog(IDD_CLOSE_TOOLS, LetToolsClose()).answerMessageBox(answer);
            if (answer == IDYES) script.answerFileDialog(QString::fromStdString(file.string()));
        };
        const auto isTheTablesQuestion = [&](const framework::ModalRecord& shown) {
            return shown.kind == framework::ModalKind::MessageBox &&
                   shown.text == "Save the changes to the table?" && shown.caption == title;
        };
        const auto keptWithItsChange = [&] {
            return editor && editor->isVisible() && !std::filesystem::exists(file) && frame->isVisible() &&
                   view->IsProjectOpen() && view->IsConnected();
        };

        if (how == Close::Own) {
            {
                framework::ModalScript script;
                script.runDialog(testDialog, [](CDialog& dlg) {
                    qobject_cast<QPushButton*>(dlg.GetDlgItem(IDOK))->click();
                });
                closingTheTable(script, answer);
                QVERIFY(Run(command));
                QVERIFY(script.unexpected().empty());
                QCOMPARE(script.pendingAnswers(), std::size_t(0));
                QCOMPARE(script.shown().size(), std::size_t(answer == IDYES ? 4 : 3));
                QVERIFY(isTheTablesQuestion(script.shown()[2]));
                QVERIFY(WaitFor([&] { return view->IsIdentified(); }));
                if (answer == IDCANCEL) {
                    QVERIFY2(keptWithItsChange(), "Cancel kept the table and its change");
                    closingTheTable(script, IDNO);
                    QVERIFY(view->CloseTools());
                }
            }
            CloseProject();
        } else {
            // QF-Net's own question about the changed project comes after
            // the table's.
            app->ProjectChanged();
            // A test whose Close the changed table refuses would refuse the
            // close for ever: the guard takes the table away and closes the
            // box of the refusal, and the test fails.
            const kivo::testing::RealModals real(std::chrono::seconds(10), [&editor] {
                delete editor.data();
                if (QWidget* box = QApplication::activeModalWidget()) box->close();
            });
            ScriptAtClose closing(*frame, [&](framework::ModalScript& script) {
                closingTheTable(script, answer);
                if (answer != IDCANCEL) script.answerMessageBox(IDNO);
            });
            const auto askToClose = [&] {
                if (how == Close::Signal)
                    ::raise(SIGTERM);
                else
                    frame->close();
            };
            bool kept = false;
            QTimer::singleShot(0, [&] {
                if (test == Test::None) {
                    askToClose();
                } else {
                    QTimer::singleShot(0, [&] {
                        auto* up = dynamic_cast<CDialog*>(QApplication::activeModalWidget());
                        QVERIFY(up && int(up->GetDialogId()) == testDialog);
                        askToClose();
                    });
                    QVERIFY(Run(command));
                }
                const std::size_t asked = answer == IDCANCEL ? 2 : answer == IDYES ? 4 : 3;
                if (!WaitFor([&] { return closing.script && closing.script->shown().size() >= asked; })) {
                    QCoreApplication::exit(1);
                    return;
                }
                if (answer != IDCANCEL) return;
                // Kept: a close that follows asks again, answered No.
                kept = keptWithItsChange();
                closingTheTable(*closing.script, IDNO);
                closing.script->answerMessageBox(IDNO);
                askToClose();
            });
            QCOMPARE(RunToItsEnd(), 0);
            QVERIFY2(real.Guarded(), "a modal waited for its user");
            QVERIFY(closing.script);
            const framework::ModalScript& script = *closing.script;
            QVERIFY(script.unexpected().empty());
            QCOMPARE(script.pendingAnswers(), std::size_t(0));
            // The table's question, then QF-Net's; Cancel to the table's ends
            // the close there, and the next close asks both.
            QStringList texts;
            for (const auto& shown : script.shown())
                if (shown.kind == framework::ModalKind::MessageBox) texts << shown.text;
            const QString table = "Save the changes to the table?";
            const QString project = NetString(IDS_SAVE_QUESTION);
            const QStringList asked =
                answer == IDCANCEL ? QStringList{table, table, project} : QStringList{table, project};
            QCOMPARE(texts, asked);
            QVERIFY(isTheTablesQuestion(script.shown()[1]));
            if (answer == IDCANCEL) QVERIFY2(kept, "Cancel kept the table and its change, and QF-Net");
        }
        if (answer == IDYES)
            QCOMPARE(kivo::testing::fileBytes(QString::fromStdString(file.string())),
                     QByteArray(kLinkTyped) + "\n");
        else
            QVERIFY(!std::filesystem::exists(file));
    }
};

KIVO_QTEST_APP_MAIN(TableEditorCloseTest)
#include "TableEditorCloseTest.moc"
