// QF-Net's hosted middleware tools as a user reaches them, offscreen: table
// files opened by their extension, the tool commands through the menus
// against the middleware server's virtual PLCs, the type choosers, and the
// closing of the tools. The controls are in-process stand-ins that record
// what QF-Net called.
//
// A process of its own: once the PLC error status has been opened, every
// later closing of the tools shows its dialog, so that test comes last.

#include <QLabel>
#include <QRadioButton>
#include <QtTest>
#include <csignal>
#include <functional>

#include "FakeControls.h"
#include "QfNetSession.h"
#include "framework/doc/Document.h"
#include "platform/message/MessageListener.h"
#include "platform/places/Places.h"
#include "platform/process/Process.h"
#include "support/NetStrings.h"
#include "support/NetworkMessage.h"
#include "support/Resource.h"
#include "testing/AppTestMain.h"
#include "tools/CloseTools.h"
#include "tools/MiddlewareControls.h"
#include "tools/TableTypeChooser.h"
#include "tools/ToolIds.h"

using Call = FakeControl::Call;
using Calls = std::vector<Call>;
namespace mw = mwcontrols;

namespace {

constexpr char kPlc[] = "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:500;[DRVR]PORT:VIRTUAL%1;";

std::string PlcOn(int port) {
    return QString(kPlc).arg(port).toStdString();
}

// The calls other than the data-link control's busy check, which every
// file opening and project change makes first.
Calls WithoutBusyChecks(const FakeControl& control) {
    Calls calls;
    for (const Call& call : control.calls)
        if (call.id != mw::datalink::kEditorOpen && call.id != mw::datalink::kIdle) calls.push_back(call);
    return calls;
}

}  // namespace

class HostedControlsTest : public QObject, protected QfNetSession {
    Q_OBJECT

    FakeControls* controls = nullptr;
    FakeControl& ioTable() { return controls->Of(mw::iotable::kClassId); }
    FakeControl& errorStatus() { return controls->Of(mw::errorstatus::kClassId); }
    FakeControl& routing() { return controls->Of(mw::routing::kClassId); }
    FakeControl& dataLink() { return controls->Of(mw::datalink::kClassId); }
    FakeControl& scanner() { return controls->Of(mw::scanner::kClassId); }

private slots:
    void initTestCase() {
        // Entered before the view's initial update, which makes the controls.
        controls = new FakeControls;
        Start();
    }
    void init() { controls->Reset(); }
    void cleanup() { CloseProject(); }
    void cleanupTestCase() {
        Stop();
        delete controls;
    }

    void tableFilesOpenInTheHostedEditorsByTheirExtension() {
        routing().results[mw::routing::kOpenFile] = true;
        const std::string project = MakeProject("Tables.rly", PlcOn(41));
        QVERIFY(!project.empty());
        const struct {
            QString path;
            bool opened;
            Calls routing, dataLink;
        } cases[] = {
            {"/t/Net.rt2", false, {{mw::routing::kOpenFile, "/t/Net.rt2"}}, {}},
            // Any file closes the open tools first.
            {"/t/Net.RTG", false, {{mw::routing::kClose, ""}, {mw::routing::kOpenFile, "/t/Net.RTG"}}, {}},
            {"/t/Line.Vlk", false, {{mw::routing::kClose, ""}}, {{mw::datalink::kOpenFile, "1,/t/Line.Vlk"}}},
            {"/t/Line.tl2", false, {}, {{mw::datalink::kOpenFile, "0,/t/Line.tl2"}}},
            {QString::fromStdString(project), true, {}, {}},
            // Too short for an extension: a project name, which the
            // middleware does not know.
            {"rt2", false, {}, {}},
        };
        for (const auto& c : cases) {
            const bool toolOpen = view->AnyToolOpen();
            controls->Reset();
            routing().results[mw::routing::kOpenFile] = true;
            framework::ModalScript script;
            if (toolOpen) script.runDialog(IDD_CLOSE_TOOLS, LetToolsClose());
            script.answerMessageBox(IDOK);
            QCOMPARE(view->OpenFile(c.path, 0, true, false), c.opened);
            QVERIFY2(routing().calls == c.routing, qPrintable(c.path));
            QVERIFY2(WithoutBusyChecks(dataLink()) == c.dataLink, qPrintable(c.path));
            QCOMPARE(view->IsProjectOpen(), c.opened);
            QVERIFY2(script.unexpected().empty(), qPrintable(c.path));
        }
    }

    void nothingProceedsWhileTheDataLinkEditorIsBusy() {
        const std::string project = MakeProject("Busy.rly", PlcOn(42));
        const std::string other = MakeProject("Other.rly", PlcOn(43));
        {
            framework::ModalScript script;
            QVERIFY(view->OpenFile(QString::fromStdString(project), 0, true, false));
        }
        dataLink().results[mw::datalink::kEditorOpen] = true;  // open, and not idle
        const QString shown = view->GetTree()->topLevelItem(0)->text(0);
        framework::ModalScript script;
        script.answerMessageBox(IDOK).answerMessageBox(IDOK);
        QVERIFY(!view->OpenFile(QString::fromStdString(other), 0, true, false));
        Run(ID_PROJECT_CLOSE);
        QVERIFY(view->IsProjectOpen());
        QCOMPARE(view->GetTree()->topLevelItem(0)->text(0), shown);
        QCOMPARE(int(script.shown().size()), 2);
        for (const auto& box : script.shown()) QCOMPARE(box.text, NetString(IDS_EDITOR_BUSY));
        QVERIFY(script.unexpected().empty());

        dataLink().results[mw::datalink::kIdle] = true;  // waiting for nothing: the project goes
        Run(ID_PROJECT_CLOSE);
        QVERIFY(!view->IsProjectOpen());
    }

    void toolCommandsReachTheirControlsAgainstAVirtualPlc() {
        ioTable().results.insert({{mw::iotable::kServes, true}, {mw::iotable::kOpen, true}});
        routing().results.insert({{mw::routing::kServes, true}, {mw::routing::kOnline, true}});
        dataLink().results.insert({{mw::datalink::kServes, true}, {mw::datalink::kOnline, true}});
        // A second I/O table command while the first call runs does nothing.
        ioTable().during = [this](platform::com::DispId id) {
            if (id == mw::iotable::kOpen) Run(ID_TOOL_IO_TABLE);
        };
        ConnectTo("Tools.rly", PlcOn(44));
        QVERIFY(view->GetCommandFlags().routing && view->GetCommandFlags().dataLinkSetup);
        const std::string handle = std::to_string(view->GetPLCHandle());
        const std::string model = "MX7G-H";
        const std::string& config = view->GetWorkingConfig();
        // Asked after the identification which of them serve the model.
        QVERIFY(WaitFor([&] { return !WithoutBusyChecks(dataLink()).empty(); }));
        QVERIFY(ioTable().calls == Calls({{mw::iotable::kServes, "0," + model}}));
        QVERIFY(routing().calls == Calls({{mw::routing::kServes, "0," + model}}));
        QVERIFY(WithoutBusyChecks(dataLink()) == Calls({{mw::datalink::kServes, handle + "," + model}}));
        QVERIFY(!Run(ID_TOOL_PLC_SETUP));   // its control serves no model
        QVERIFY(!Run(ID_TOOL_SCAN_PORTS));  // only while no PLC is connected
        QVERIFY(Run(ID_TOOL_IO_TABLE));

        // The editors find the PLC's name in the project and under the key the configuration names.
        const std::string named =
            config + "[PROJECT]HANDLE:" + std::to_string(view->GetProjectHandle()) + ";KEY:!00001;";
        QVERIFY(ioTable().calls.back() == Call({mw::iotable::kOpen, handle + "," + named + ",0,-,-"}));
        QCOMPARE(int(ioTable().calls.size()), 2);
        controls->Reset();
        routing().results[mw::routing::kOnline] = dataLink().results[mw::datalink::kOnline] = true;
        QVERIFY(Run(ID_TOOL_ROUTING_SETUP));
        QCOMPARE(routing().ids(), std::vector<platform::com::DispId>{mw::routing::kOnline});
        QVERIFY(routing().calls[0].args.ends_with("," + named));
        QVERIFY(Run(ID_TOOL_DATA_LINK_SETUP));
        const Calls link = WithoutBusyChecks(dataLink());
        QCOMPARE(int(link.size()), 1);
        QCOMPARE(link[0].id, mw::datalink::kOnline);
        QVERIFY2(link[0].args.starts_with(std::to_string(view->GetProjectHandle()) + ",") &&
                     link[0].args.ends_with(",1,17"),
                 link[0].args.c_str());

        // Disconnecting closes the three open tools.
        controls->Reset();
        framework::ModalScript script;
        script.runDialog(IDD_CLOSE_TOOLS, LetToolsClose());
        QVERIFY(Run(ID_PLC_OPEN));
        QVERIFY(!view->IsConnected());
        QVERIFY(script.unexpected().empty());
        QCOMPARE(ioTable().ids(), std::vector<platform::com::DispId>{mw::iotable::kClose});
        QCOMPARE(routing().ids(), std::vector<platform::com::DispId>{mw::routing::kClose});
        QCOMPARE(WithoutBusyChecks(dataLink()), Calls({{mw::datalink::kClose, ""}}));
    }

    void offLineChoosersMakeNewTablesOrStartTheEditor() {
        const auto choose = [](int choice) {
            return [choice](CDialog& dlg) {
                auto* radio = qobject_cast<QRadioButton*>(
                    dlg.GetDlgItem((dlg.GetDialogId() == IDD_DATA_LINK_TYPE ? 1707 : 1706) + choice));
                QVERIFY(radio);
                radio->setChecked(true);
                dlg.OnOK();
            };
        };
        framework::ModalScript script;
        script.runDialog(IDD_DATA_LINK_TYPE, choose(2))
            .runDialog(IDD_ROUTING_TABLE_TYPE, choose(3))
            .answerDialog(IDD_ROUTING_TABLE_TYPE, IDCANCEL)
            .runDialog(IDD_DATA_LINK_TYPE, choose(3));
        std::vector<uintptr_t> heard;
        platform::message::MessageListener ear;
        QVERIFY(!ear.listen([&](uint32_t message, uintptr_t wParam, intptr_t) {
            if (message == NetworkMessage()) heard.push_back(wParam);
        }));
        QVERIFY2(Run(ID_TOOL_DATA_LINK_SETUP), "even without a project");
        QVERIFY(Run(ID_TOOL_ROUTING_SETUP));
        QVERIFY(Run(ID_TOOL_ROUTING_SETUP));
        QVERIFY(Run(ID_TOOL_DATA_LINK_SETUP));
        QVERIFY(script.unexpected().empty());
        QCOMPARE(WithoutBusyChecks(dataLink()), Calls({{mw::datalink::kNew, "1"}}));
        QCOMPARE(routing().calls, Calls({{mw::routing::kNew, "8"}}));
        // The data-link editor, from the middleware's programs, runs with a
        // new table until it is closed.
        QVERIFY(WaitFor([&] { return heard == std::vector<uintptr_t>{3}; }));
        const pid_t editor = ChildNamed("dlkedit");
        QVERIFY(editor > 0);
        ::kill(editor, SIGTERM);
        QVERIFY(platform::process::waitForExit(editor, std::chrono::seconds(30)));
        QVERIFY(WaitFor([&] { return heard.size() == 2; }));
    }

    void serialPortScannerIsMadeOnFirstUse() {
        QVERIFY(Run(ID_TOOL_SCAN_PORTS));
        QVERIFY(Run(ID_TOOL_SCAN_PORTS));
        QCOMPARE(scanner().objects, 1);
        QCOMPARE(scanner().ids(),
                 (std::vector<platform::com::DispId>{mw::scanner::kScan, mw::scanner::kScan}));
    }

    // A tool whose user keeps its editor open (its close answers FALSE)
    // keeps its flags, and holds whatever would close it, each after one
    // try: a table file opens nothing in its place; the project stays open
    // as it was, its PLC connected and selected, through PLC > Open, a
    // click on the project's root in the tree, Project > Close, New and
    // Open, the program's exit and a close that first saves the changed
    // project as a copy. Once its user lets it go, the exit goes on.
    void aToolItsUserKeepsOpenHoldsWhatWouldCloseIt() {
        ConnectTo("Kept.rly", PlcOn(46));
        QVERIFY(WaitFor([&] { return !routing().calls.empty(); }));  // which controls serve the model
        routing().results[mw::routing::kOpenFile] = true;
        {
            framework::ModalScript script;
            if (view->AnyToolOpen()) script.runDialog(IDD_CLOSE_TOOLS, LetToolsClose());
            view->OpenFile("/t/Kept.rt2", 0, true, false);
        }
        routing().calls.clear();
        routing().results[mw::routing::kClose] = false;
        const QString title = frame->GetActiveDocument()->GetTitle();
        const struct {
            const char* name;
            std::function<void()> close;
        } closes[] = {
            {"a table file", [this] { QVERIFY(!view->OpenFile("/t/Other.rt2", 0, true, false)); }},
            {"PLC > Open", [this] { Run(ID_PLC_OPEN); }},
            {"a click on the project's root",
             [this] {
                 QTreeWidget* tree = view->GetTree();
                 QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                   tree->visualItemRect(tree->topLevelItem(0)).center());
             }},
            {"Project > Close", [this] { Run(ID_PROJECT_CLOSE); }},
            {"Project > New", [this] { Run(ID_PROJECT_NEW); }},
            {"Project > Open", [this] { Run(ID_PROJECT_OPEN); }},
            {"the exit", [this] { QVERIFY(!app->PrepareExit()); }},
        };
        for (const auto& c : closes) {
            framework::ModalScript script;
            script.runDialog(IDD_CLOSE_TOOLS, LetToolsClose());
            c.close();
            QVERIFY2(script.unexpected().empty() && script.shown().size() == 1, c.name);
            QVERIFY2(view->AnyToolOpen(), c.name);
            QVERIFY2(view->IsProjectOpen() && view->IsConnected(), c.name);
            QTreeWidgetItem* plc = view->GetTree()->topLevelItem(0)->child(0);
            QVERIFY2(WaitFor([&] {
                         return view->GetTree()->currentItem() == plc &&
                                view->GetTree()->selectedItems() == QList<QTreeWidgetItem*>{plc};
                     }),
                     c.name);
            QCOMPARE(frame->GetActiveDocument()->GetTitle(), title);
            QCOMPARE(view->GetTree()->topLevelItem(0)->childCount(), 1);
        }
        {
            // A changed project saved as a copy first: closing it, the save
            // asks the tools once.
            app->SetProjectUpdated(true);
            framework::ModalScript script;
            script.answerMessageBox(IDYES)
                .answerFileDialog(
                    QString::fromStdString((platform::places::homeDir() / "KeptCopy.rly").string()))
                .runDialog(IDD_CLOSE_TOOLS, LetToolsClose());
            Run(ID_PROJECT_CLOSE);
            QVERIFY(script.unexpected().empty());
            QCOMPARE(script.shown().size(), std::size_t{3});
            QVERIFY(view->IsProjectOpen() && view->IsConnected());
            QCOMPARE(frame->GetActiveDocument()->GetTitle(), title);
        }
        routing().results[mw::routing::kClose] = true;
        framework::ModalScript script;
        script.runDialog(IDD_CLOSE_TOOLS, LetToolsClose());
        QVERIFY(app->PrepareExit());
        QVERIFY(!view->AnyToolOpen());
        QVERIFY(!view->IsProjectOpen());
        QVERIFY(script.unexpected().empty());
        QCOMPARE(routing().ids(),
                 std::vector<platform::com::DispId>(std::size(closes) + 2, mw::routing::kClose));
    }

    void closingWithNoToolOpenShowsNothing() {
        framework::ModalScript script;
        view->CloseTools();
        QVERIFY(script.shown().empty());
    }

    // Last: the error log's open flag never clears.
    void theErrorLogCountsAsOpenForEveryLaterClosing() {
        errorStatus().results[mw::errorstatus::kOpen] = true;
        ConnectTo("Errors.rly", PlcOn(45));
        QVERIFY(WaitFor([&] { return !ioTable().calls.empty(); }));  // which controls serve the model
        QCOMPARE(errorStatus().objects, 0);
        QVERIFY(Run(ID_TOOL_ERROR_STATUS));
        QCOMPARE(errorStatus().objects, 1);
        QVERIFY(errorStatus().calls ==
                Calls({{mw::errorstatus::kOpen,
                        std::to_string(view->GetPLCHandle()) + "," + view->GetWorkingConfig() + ",16"},
                       {mw::errorstatus::kPlcName, "Press"}}));
        for (int closing = 1; closing <= 2; ++closing) {
            errorStatus().calls.clear();
            ioTable().calls.clear();
            QString last;
            framework::ModalScript script;
            script.runDialog(IDD_CLOSE_TOOLS, LetToolsClose(&last));
            view->CloseTools();
            QVERIFY(script.unexpected().empty());
            QCOMPARE(int(script.shown().size()), 1);
            QCOMPARE(last, QString("Datalink Editor"));
            QCOMPARE(errorStatus().ids(), std::vector<platform::com::DispId>{mw::errorstatus::kClose});
            QVERIFY(ioTable().calls.empty());
        }
        {
            // Disconnecting and closing the project close the tools each.
            framework::ModalScript script;
            script.runDialog(IDD_CLOSE_TOOLS, LetToolsClose()).runDialog(IDD_CLOSE_TOOLS, LetToolsClose());
            QVERIFY(Run(ID_PLC_OPEN));
            QVERIFY(Run(ID_PROJECT_CLOSE));
            QVERIFY(!view->IsProjectOpen());
            QVERIFY(script.unexpected().empty());
            QCOMPARE(int(script.shown().size()), 2);
        }
        // The program's exit closes the tools too, before the frame goes.
        framework::ModalScript atExit;
        atExit.runDialog(IDD_CLOSE_TOOLS, LetToolsClose());
        QVERIFY(app->PrepareExit());
        QCOMPARE(int(atExit.shown().size()), 1);
    }
};

KIVO_QTEST_APP_MAIN(HostedControlsTest)
#include "HostedControlsTest.moc"
