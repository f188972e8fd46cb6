// The middleware's controls as the network tool hosts them: made by class id
// from the library the installation registers, called by dispatch id
// against the server's virtual PLCs, their windows owned by the host's, and
// what they were called with read back from their record.

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "framework/automation/ControlHost.h"
#include "framework/dialogs/Dialog.h"
#include "framework/modal/ModalScript.h"
#include "framework/queue/QueuePump.h"
#include "middleware/controls/ControlIds.h"
#include "middleware/controls/ControlResources.h"
#include "middleware/controls/RecordedCalls.h"
#include "middleware/serial/CompoWayFFrame.h"
#include "platform/com/Registration.h"
#include "platform/com/remote/Activation.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/serial/PseudoTerminal.h"
#include "rlyapi.h"
#include "rlyapi/tests/ServerProcess.h"
#include "simulators/drive/DriveServer.h"
#include "testing/PumpUntil.h"
#include "testing/RealModals.h"
#include "testing/TestRoot.h"

namespace com = platform::com;
namespace controls = middleware::controls;
using com::Variant;

namespace {

// ERRLOG gives the virtual PLC two records, 0101 with the detail 0002 and 00A3 with none, and
// ERRCAP room for 20; the error log test expects just these. There is no [PROJECT] section, which
// the routing table test makes use of.
constexpr const char* kPressConfig =
    "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:500;[VPLC]ERRLOG:0101.0002,00A3;ERRCAP:20;"
    "[DRVR]PORT:VIRTUAL41;";

Variant Short(int value) {
    // The cast picks the 16-bit kind of Variant. Handles are unsigned, so one above 0x7FFF would
    // travel as a negative number with the same bits.
    return Variant(static_cast<int16_t>(value));
}

class Form : public QWidget, public CWnd {
public:
    // QWidget is the first base and so is already built when CWnd is given `this`.
    Form() : CWnd(this) {}
};

// The top-level windows a control opened: owned by the form, titled as given.
CDialog* WindowOf(Form& form, const QString& title) {
    // A closed dialog can remain a child of the form until it is deleted, so only visible ones are
    // taken.
    for (auto* dialog : form.findChildren<CDialog*>(Qt::FindDirectChildrenOnly))
        if (dialog->windowTitle() == title && dialog->isVisible()) return dialog;
    return nullptr;
}

int OpenWindows(Form& form) {
    int count = 0;
    for (auto* dialog : form.findChildren<CDialog*>(Qt::FindDirectChildrenOnly)) count += dialog->isVisible();
    return count;
}

// The texts of the window's labels and value fields.
QStringList ShownTexts(QWidget* window) {
    QStringList texts;
    // The search goes down through the whole window. An editor's table is a QPlainTextEdit, so its
    // text is not among these.
    for (auto* label : window->findChildren<QLabel*>()) texts << label->text();
    for (auto* field : window->findChildren<QLineEdit*>()) texts << field->text();
    return texts;
}

bool WaitFor(const std::function<bool()>& done) {
    // Qt's events are handled in each round before `done` is asked, because windows and timers
    // need them besides what pumpUntil itself pumps.
    return kivo::testing::pumpUntil([&] {
        QCoreApplication::processEvents();
        return done();
    });
}

// A normal answer from node 01 to the controller attribute read, naming
// `model`.
std::string AttributeAnswer(std::string model) {
    // The model's field is ten characters wide: MX7G-H gets four spaces, a longer name is cut.
    // Without the padding the 0400 behind it would be read as part of the model.
    model.resize(10, ' ');
    return "01000005030000" + model + "0400";
}

// A device on a port of its own that answers every whole CompoWay/F frame
// with the response `text`, until it goes.
class AnsweringDevice {
public:
    explicit AnsweringDevice(const std::string& text)
        : m_response(middleware::compowayf::frame(text)), m_thread([this] { Serve(); }) {}
    // Serve looks at m_stop after each read, which waits 20 ms at most, so the join returns soon.
    // Without it the thread would still be joinable when destroyed, and that ends the program.
    ~AnsweringDevice() {
        m_stop = true;
        m_thread.join();
    }
    std::string PortName() const { return m_line.portName(); }

private:
    void Serve() {
        std::string received;
        char buffer[64];
        while (!m_stop) {
            const auto r = m_line.read(buffer, std::chrono::milliseconds(20));
            // A time-out is the normal idle state; another failure ends the thread, and the device
            // is silent from then on.
            if (!r.ok() && r.status != platform::serial::Status::Timeout) return;
            received.append(buffer, r.count);
            // One read may complete several frames, and each gets its answer. The start of an
            // unfinished one stays in `received` for the next read.
            while (middleware::compowayf::takeFrame(received))
                m_line.write(m_response, std::chrono::seconds(1));
        }
    }

    // Members are built in this order, and the thread has to stay last because Serve uses the
    // other three at once.
    platform::serial::PseudoTerminal m_line;
    std::string m_response;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace

class ControlsTest : public QObject {
    Q_OBJECT

    uint16_t m_hProject = 0;
    uint16_t m_hPLC = 0;
    std::string m_key;
    std::string m_config;  // the PLC's, with its project as an open PLC's configuration names it
    std::unique_ptr<Form> m_form;

    std::unique_ptr<CControlHost> Host(const com::Guid& classId) {
        auto host = std::make_unique<CControlHost>();
        // QVERIFY contains a bare return, which a function with a result cannot hold, so a lambda
        // takes it. A failed Create is recorded as a failure, but the host is still returned to
        // the test.
        [&] { QVERIFY(host->Create(classId, m_form.get(), 1)); }();
        return host;
    }

private slots:
    void initTestCase() {
        rlytest::installServer();
        framework::QueuePump::install();
        QCOMPARE(RLYInitialize(), uint16_t(0));
        std::string file = (platform::places::homeDir() / "Controls.rly").string();
        // The call takes a writable buffer, so the text gets room for 1024 characters and a NUL,
        // as the configuration below does for 4096. The resize fills up with NULs, so the text
        // still ends where it did.
        file.resize(1025);
        QCOMPARE(RLYOpenProject(0, nullptr, file.data(), 5, &m_hProject), uint16_t(0x0500));
        std::string name = "Press", config = kPressConfig, comment = "Line 1";
        config.resize(4097);
        char key[8] = {};
        QCOMPARE(RLYAddPLC(m_hProject, name.data(), config.data(), comment.data(), key), uint16_t(0x0500));
        QCOMPARE(RLY_CODE(RLYOpenPLC(m_hProject, name.data(), 1, &m_hPLC)), 0u);
        m_key = key;
        // The key is known only once RLYAddPLC has filled it in, so the configuration of the open
        // PLC is put together here.
        m_config = std::string(kPressConfig) + "[PROJECT]HANDLE:" + std::to_string(m_hProject) +
                   ";KEY:" + m_key + ";";
    }
    // The form and the record are new for each test, while the project and its PLC are shared: a
    // test that closed them would break those after it.
    void init() {
        m_form = std::make_unique<Form>();
        controls::testing::clearRecordedCalls();
    }
    // The hosts are locals of the tests, so they are gone before the form they sit on is deleted.
    void cleanup() { m_form.reset(); }
    // Handles go first, then the API, then the shared connections, because the server stays up
    // while a client holds it. The last check waits for its end.
    void cleanupTestCase() {
        RLYClosePLC(m_hPLC);
        RLYCloseProject(m_hProject);
        RLYUninitialize();
        com::remote::disconnectSharedServers();
        QVERIFY(rlytest::waitForNoServer());
    }

    void theInstallationRegistersEveryControlBesideTheServer() {
        const auto library = kivo::testing::binDir() / controls::kControlsLibrary;
        for (const com::Guid& id :
             {controls::CLSID_IOTable, controls::CLSID_PLCSetup, controls::CLSID_PLCErrorStatus,
              controls::CLSID_RoutingTable, controls::CLSID_DataLink, controls::CLSID_PortScanner}) {
            QCOMPARE(com::registeredServer(id, com::ServerKind::InProcess), std::optional(library));
            CControlHost host;
            QVERIFY(host.Create(id, m_form.get(), 1));
        }
    }

    void eachControlServesTheModelsItEdits() {
        struct Row {
            const char* model;
            bool plc, routes, links;
        };
        // A model may come as a whole configuration or as bare text, even with a suffix such as
        // (FB) and a space behind it. K2 tells the columns apart: it is a PLC, but one without
        // routes or links.
        const Row rows[] = {
            {"[DEV]DEV:MX7G-H;CPU:CPU67;", true, true, true},  // a network PLC
            {"MX7G-H(FB) ", true, true, true},                 // a model text
            {"RV50", true, true, true},
            {"K2", true, false, false},    // serial lines only
            {"PKC", false, false, false},  // the PC side
            {"Nothing", false, false, false},
            {"", false, false, false},
        };
        auto io = Host(controls::CLSID_IOTable), setup = Host(controls::CLSID_PLCSetup),
             routing = Host(controls::CLSID_RoutingTable), link = Host(controls::CLSID_DataLink);
        for (const Row& r : rows) {
            // Each control has its own dispatch id for this question: 12, 11, 6 and 3. The first
            // three are asked with handle 0, so they have to answer from the model alone, with no
            // open PLC.
            QCOMPARE(io->InvokeBool(12, {Short(0), Variant(r.model)}), r.plc);
            QCOMPARE(setup->InvokeBool(11, {Short(0), Variant(r.model)}), r.plc);
            QCOMPARE(routing->InvokeBool(6, {Short(0), Variant(r.model)}), r.routes);
            QCOMPARE(link->InvokeBool(3, {Short(m_hPLC), Variant(r.model)}), r.links);
        }
    }

    void plcEditorsOpenForTheOpenPlcAndCloseAndTheirCallsAreRecorded() {
        struct Row {
            com::Guid id;
            int open, close;
            std::vector<Variant> tail;  // the arguments after the configuration
            QString title;
            const char* record;
        };
        const Row rows[] = {
            {controls::CLSID_IOTable, 1, 4, {Short(0), Variant(), Variant()}, "I/O Table - Press", "IOTable"},
            {controls::CLSID_PLCSetup, 1, 4, {Short(0), Variant()}, "PLC Setup - Press", "PLCSetup"},
        };
        for (const Row& r : rows) {
            controls::testing::clearRecordedCalls();
            auto host = Host(r.id);
            auto args = [&](int hPLC, const std::string& config) {
                std::vector<Variant> a{Short(hPLC), Variant(config)};
                a.insert(a.end(), r.tail.begin(), r.tail.end());
                return a;
            };
            QVERIFY(host->InvokeBool(r.open, args(m_hPLC, m_config)));
            CDialog* editor = WindowOf(*m_form, r.title);
            QVERIFY2(editor, qPrintable(r.title));
            QVERIFY(ShownTexts(editor).contains(QString::fromStdString(m_config)));
            QVERIFY(ShownTexts(editor).contains("MX7G-H"));
            host->Activate();
            QVERIFY(host->InvokeBool(r.close));
            QCOMPARE(OpenWindows(*m_form), 0);
            QVERIFY(!host->InvokeBool(r.open, args(m_hPLC + 100, m_config)));   // no such open PLC
            QVERIFY(!host->InvokeBool(r.open, args(m_hPLC, "[DEV]DEV:PKC;")));  // not a PLC
            // InvokeBool gives false here as for the two calls before, but the record tells them
            // apart: "refused" for this one, FALSE for those.
            QVERIFY(!host->InvokeBool(r.open, {Short(m_hPLC)}));                // too few arguments
            QCOMPARE(OpenWindows(*m_form), 0);
            const std::string name = r.record;
            const std::string handle = std::to_string(m_hPLC);
            // An empty Variant is recorded as "empty", and only IOTable has a third argument in
            // its tail. Activate, called between open and close, leaves no entry; since the whole
            // list is compared in order, an extra one would fail the test.
            const std::vector<std::string> expected = {
                name + ".1(" + handle + ", \"" + m_config + "\", 0, empty" +
                    (r.tail.size() == 3 ? ", empty" : "") + ") = TRUE",
                name + ".4() = TRUE",
                name + ".1(" + std::to_string(m_hPLC + 100) + ", \"" + m_config + "\", 0, empty" +
                    (r.tail.size() == 3 ? ", empty" : "") + ") = FALSE",
                name + ".1(" + handle + ", \"[DEV]DEV:PKC;\", 0, empty" +
                    (r.tail.size() == 3 ? ", empty" : "") + ") = FALSE",
                name + ".1(" + handle + ") = refused",
            };
            QCOMPARE(controls::testing::recordedCalls(), expected);
        }
    }

    void routingTableEditorsOpenCreateAndClose() {
        auto host = Host(controls::CLSID_RoutingTable);
        struct Kind {
            int kind;
            QString title;
        };
        for (const Kind& k : {Kind{2, "Routing Table - Untitled (FINS Local)"},
                              Kind{4, "Routing Table - Untitled (FINS Network)"},
                              Kind{8, "Routing Table - Untitled (VEXTOR NET)"}}) {
            // The three kinds run on one host, so each open has to close the editor before it.
            // Nothing was typed there, so it goes without a question.
            QVERIFY(host->InvokeBool(3, {Short(k.kind)}));
            QVERIFY2(WindowOf(*m_form, k.title), qPrintable(k.title));
            QCOMPARE(OpenWindows(*m_form), 1);  // the one before was closed
        }
        QVERIFY(!host->InvokeBool(3, {Short(5)}));

        const auto folder = platform::places::homeDir();
        std::error_code ec;
        QVERIFY(platform::files::writeFileAtomic(folder / "Plant.rt2", "route 1 -> 2\n", ec));
        QVERIFY(host->InvokeBool(2, {Variant((folder / "Plant.rt2").string())}));
        CDialog* editor = WindowOf(*m_form, "Routing Table - Plant.rt2");
        QVERIFY(editor);
        QCOMPARE(static_cast<QPlainTextEdit*>(editor->GetDlgItem(IDC_EDITOR_TABLE))->toPlainText(),
                 QString("route 1 -> 2\n"));
        // A table of an older installation, in Windows-1252 with CR LF,
        // shows its characters. Saved as it stands it keeps its bytes, and
        // saved with a line added, its encoding and line ends.
        const std::string oldTable =
            "Stra\xDF"
            "e 1 -> 2\r\n";
        // In Windows-1252 0xDF is ß and 0xFC is ü. The literal is split because the e behind \xDF
        // is a hex digit and would be taken into the escape.
        QVERIFY(platform::files::writeFileAtomic(folder / "Old.rt2", oldTable, ec));
        QVERIFY(host->InvokeBool(2, {Variant((folder / "Old.rt2").string())}));
        CDialog* old = WindowOf(*m_form, "Routing Table - Old.rt2");
        QVERIFY(old);
        auto* oldText = static_cast<QPlainTextEdit*>(old->GetDlgItem(IDC_EDITOR_TABLE));
        QCOMPARE(oldText->toPlainText(), QString("Straße 1 -> 2\n"));
        auto* oldSave = static_cast<QPushButton*>(old->GetDlgItem(IDC_EDITOR_SAVE));
        oldSave->click();
        QCOMPARE(platform::files::readFile(folder / "Old.rt2"), std::optional<std::string>(oldTable));
        oldText->moveCursor(QTextCursor::End);
        oldText->insertPlainText("Zürich 3 -> 4\n");
        oldSave->click();
        // The line feed typed is written as CR LF, and the ü as the one byte FC, not as the two of
        // UTF-8 (C3 BC).
        QCOMPARE(platform::files::readFile(folder / "Old.rt2"),
                 std::optional<std::string>(oldTable + "Z\xFC"
                                                       "rich 3 -> 4\r\n"));
        QVERIFY(host->InvokeBool(2, {Variant((folder / "untitled.rtg").string())}));  // a new file
        QVERIFY(WindowOf(*m_form, "Routing Table - untitled.rtg"));
        // A file that is not there yet counts as a new table, but the folder it would go into has
        // to exist.
        QVERIFY(!host->InvokeBool(2, {Variant((folder / "missing" / "a.rtg").string())}));
        QVERIFY(!host->InvokeBool(2, {Variant(folder.string())}));  // a folder is no table
        QVERIFY(!host->InvokeBool(2, {Variant("")}));

        QVERIFY(host->InvokeBool(1, {Short(m_hPLC), Variant(m_config)}));
        QVERIFY(WindowOf(*m_form, "Routing Table - Press"));
        QVERIFY(host->InvokeBool(1, {Short(m_hPLC), Variant(kPressConfig)}));  // no project named: its key
        QVERIFY(WindowOf(*m_form, "Routing Table - " + QString::fromStdString(m_key)));
        QVERIFY(host->InvokeBool(1, {Short(0), Variant(kPressConfig)}));  // the stored table, off line
        QVERIFY(WindowOf(*m_form, "Routing Table - (off line)"));
        QVERIFY(!host->InvokeBool(1, {Short(m_hPLC + 100), Variant(kPressConfig)}));
        QVERIFY(host->InvokeBool(9));
        QCOMPARE(OpenWindows(*m_form), 0);
    }

    // A table with changes asks before it goes, whoever closes it: a table
    // opened in its place, the host, its own Close. Cancel keeps it (and the
    // host's call answers FALSE), and so does a save that names no file; a
    // new table is saved under the name its user gives.
    void aTableWithChangesAsksBeforeItGoes() {
        auto host = Host(controls::CLSID_RoutingTable);
        QVERIFY(host->InvokeBool(3, {Short(2)}));
        const QString title = "Routing Table - Untitled (FINS Local)";
        CDialog* editor = WindowOf(*m_form, title);
        QVERIFY(editor);
        static_cast<QPlainTextEdit*>(editor->GetDlgItem(IDC_EDITOR_TABLE))->insertPlainText("net 1 node 2\n");
        const auto file = platform::places::homeDir() / "Line.rt2";
        framework::ModalScript script;
        // The answers are used up in this order: Cancel for the new table of kind 4, Cancel for
        // the host's close, Yes and a cancelled file dialog for the first click on Close, Yes and
        // a name for the second.
        script.answerMessageBox(IDCANCEL)
            .answerMessageBox(IDCANCEL)
            .answerMessageBox(IDYES)
            .cancelFileDialog()
            .answerMessageBox(IDYES)
            .answerFileDialog(QString::fromStdString((file.parent_path() / "Line").string()));
        QVERIFY(!host->InvokeBool(3, {Short(4)}));
        QVERIFY(!host->InvokeBool(9));
        auto* close = editor->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
        close->click();
        QCOMPARE(WindowOf(*m_form, title), editor);
        close->click();
        QCOMPARE(OpenWindows(*m_form), 0);
        QVERIFY(script.unexpected().empty());
        // With no answer left over, none of the expected questions was skipped; unexpected()
        // covers the opposite, a question nobody scripted.
        QCOMPARE(script.pendingAnswers(), std::size_t(0));
        QCOMPARE(script.shown()[0].caption, title);
        QCOMPARE(script.shown()[0].text, QString("Save the changes to the table?"));
        // The name was given as Line, without an extension; the .rt2 was added on saving.
        QCOMPARE(platform::files::readFile(file), std::optional<std::string>("net 1 node 2\n"));
        QVERIFY(host->InvokeBool(9));
    }

    // An editor that holds a change is idle: the change is asked about when
    // it closes. It is busy only while it waits for its user's answer.
    void dataLinkEditorIsIdleUnlessItWaitsForItsUsersAnswer() {
        auto host = Host(controls::CLSID_DataLink);
        // Id 2 tells whether an editor is open, id 8 whether the control is idle. With no editor
        // the first is FALSE and the second TRUE.
        QVERIFY(!host->InvokeBool(2));
        QVERIFY(host->InvokeBool(8));
        QVERIFY(host->InvokeBool(5, {Short(0)}));
        QVERIFY(WindowOf(*m_form, "Data Link Table - Untitled (Tessel Link)"));
        QVERIFY(host->InvokeBool(5, {Short(1)}));
        QVERIFY(WindowOf(*m_form, "Data Link Table - Untitled (VEXTOR Link)"));
        QVERIFY(!host->InvokeBool(5, {Short(2)}));
        QVERIFY(host->InvokeBool(6, {Short(m_hProject), Short(m_hPLC), Short(1), Short(16)}));
        CDialog* online = WindowOf(*m_form, "Data Link Table - Press");
        QVERIFY(online);
        QVERIFY(ShownTexts(online).contains("16"));
        QVERIFY(!host->InvokeBool(6, {Short(m_hProject), Short(m_hPLC + 100), Short(1), Short(16)}));

        const auto file = platform::places::homeDir() / "Line.vlk";
        // Line.vlk does not exist yet, so the editor starts a new table. Its name is known all the
        // same, and Save later writes there without a file dialog.
        QVERIFY(host->InvokeBool(7, {Short(1), Variant(file.string())}));
        CDialog* editor = WindowOf(*m_form, "Data Link Table - Line.vlk");
        QVERIFY(editor);
        QVERIFY(host->InvokeBool(2));
        QVERIFY(host->InvokeBool(8));
        static_cast<QPlainTextEdit*>(editor->GetDlgItem(IDC_EDITOR_TABLE))
            ->insertPlainText("node 1 words 10\n");
        QVERIFY(host->InvokeBool(8));
        {
            // The close's question, answered Cancel: the editor stays, idle.
            const kivo::testing::RealModals real;
            // Three outcomes are kept apart: empty if the box never came, true for idle, false for
            // busy. The comparison below fails on the first two.
            std::optional<bool> idleWhileAsking;
            QTimer answer;
            // InvokeBool(4) returns only once its question is answered, so the answer has to come
            // from a timer that the message box's own event loop serves. The timer has to be
            // running before that call.
            connect(&answer, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                // Ticks before the box is up, and those after the first answer, do nothing.
                if (!box || idleWhileAsking) return;
                // This calls into the control while its close is still waiting further up the
                // stack; it has to answer at once and not block.
                idleWhileAsking = host->InvokeBool(8);
                box->button(QMessageBox::Cancel)->click();
            });
            answer.start(1);
            // Cancel makes the close answer FALSE and leaves the text in the editor, which the
            // Save below then writes. Once saved, the next close succeeds without a question.
            QVERIFY(!host->InvokeBool(4));
            QVERIFY(real.Guarded());
            QCOMPARE(idleWhileAsking, std::optional<bool>(false));
        }
        QVERIFY(host->InvokeBool(2));
        QVERIFY(host->InvokeBool(8));
        static_cast<QPushButton*>(editor->GetDlgItem(IDC_EDITOR_SAVE))->click();
        QVERIFY(host->InvokeBool(8));
        QCOMPARE(platform::files::readFile(file), std::optional<std::string>("node 1 words 10\n"));

        QVERIFY(host->InvokeBool(4));
        QVERIFY(!host->InvokeBool(2));
        QVERIFY(host->InvokeBool(7, {Short(0), Variant(file.string())}));
        host.reset();  // the control goes: so does its editor
        // QTRY_COMPARE goes on handling events until the count is 0, as the window may go a little
        // later than the control.
        QTRY_COMPARE(OpenWindows(*m_form), 0);
    }

    void errorStatusShowsClearsAndClosesTheVirtualPlcsLog() {
        auto host = Host(controls::CLSID_PLCErrorStatus);
        QVERIFY(!host->InvokeBool(1, {Short(m_hPLC + 100), Variant(), Short(16)}));
        QVERIFY(host->InvokeBool(1, {Short(m_hPLC), Variant(), Short(16)}));
        QVERIFY(host->InvokeBool(5, {Variant("Line press")}));
        CDialog* window = WindowOf(*m_form, "PLC Error Log - Line press");
        QVERIFY(window);
        auto* list = static_cast<QTreeWidget*>(window->GetDlgItem(IDC_ERROR_LOG_LIST));
        // The records come from the server, so the list may fill only some time after the open has
        // returned.
        QVERIFY(WaitFor([&] { return list->topLevelItemCount() == 2; }));
        auto row = [&](int i) {
            QStringList cells;
            for (int c = 0; c < 4; ++c) cells << list->topLevelItem(i)->text(c);
            return cells;
        };
        QCOMPARE(row(0), (QStringList{"15/06/2026", "10:00:30", "0101", "0002"}));
        // This is the configured 00A3: the code is shown in lower case, and the missing detail as
        // 0000.
        QCOMPARE(row(1), (QStringList{"15/06/2026", "10:01:30", "00a3", "0000"}));
        auto* status = static_cast<QLabel*>(window->GetDlgItem(IDC_ERROR_LOG_STATUS));
        QCOMPARE(status->text(), QString("2 records (the log keeps 20)"));

        static_cast<QPushButton*>(window->GetDlgItem(IDC_ERROR_LOG_CLEAR))->click();
        // The status line is waited for first; once it says the log is empty, the list has to be
        // empty as well.
        QVERIFY(WaitFor([&] { return status->text() == "The error log is empty."; }));
        QCOMPARE(list->topLevelItemCount(), 0);
        QVERIFY(host->InvokeBool(4));
        QCOMPARE(OpenWindows(*m_form), 0);
    }

    // Only a PLC's answer counts: a drive's (which supports no attribute
    // read) and that of a device the catalogue has no PLC of do not.
    void scannerListsTheSerialPortsWithAPlcBehindThem() {
        drivesim::DriveServer drive{drivesim::DriveOptions{}};
        QVERIFY2(drive.isOpen(), drive.error().c_str());
        platform::serial::PseudoTerminal silent;  // a port with nothing behind it
        QVERIFY2(silent.isOpen() && !silent.portName().empty(), silent.error().c_str());
        AnsweringDevice plc(AttributeAnswer("MX7G-H"));
        // This answer is as well formed as the PLC's, so only the look-up of its model can keep
        // the port off the list.
        AnsweringDevice other(AttributeAnswer("KTC-20"));
        auto host = Host(controls::CLSID_PortScanner);
        QVERIFY(host->InvokeBool(1));
        CDialog* window = WindowOf(*m_form, "Scan Serial Ports For PLCs");
        QVERIFY(window);
        auto* status = static_cast<QLabel*>(window->GetDlgItem(IDC_PORT_SCAN_STATUS));
        // The scan goes on while events are handled, and its end shows in the status text, which
        // then no longer starts with "Scanning".
        QVERIFY(WaitFor([&] { return !status->text().startsWith("Scanning"); }));
        // The total is left open, since the machine may have serial ports besides the four made
        // here.
        QVERIFY2(status->text().startsWith("A PLC answers on 1 of "), qPrintable(status->text()));
        auto* list = static_cast<QListWidget*>(window->GetDlgItem(IDC_PORT_SCAN_LIST));
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QString::fromStdString(plc.PortName()));
        QVERIFY(host->InvokeBool(1));  // again, in a new window in place of the first
        // Nobody waits for the second scan, so the control has to break it off and take the window
        // along. The devices are locals and still hold their ports at this point.
        host.reset();                  // and gone with the control, mid-scan
        QTRY_COMPARE(OpenWindows(*m_form), 0);
    }
};

QTEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
