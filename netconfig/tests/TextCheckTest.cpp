// The text check of QF-Net's windows, in English and in German: the main
// window and every dialog template as a user first sees it, those that
// show a PLC's data filled from the middleware server's virtual PLCs (the
// PLC's definition with the longest comment and configuration the
// middleware keeps), the middleware's tools that QF-Net hosts, and the
// message of a call the ended server could not answer. The main window
// starts where it was last closed, on a larger screen.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "QfNetSession.h"
#include "app/PlacementText.h"
#include "controls/RLYListCtrl.h"
#include "framework/dialogs/ComponentAboutDialog.h"
#include "middleware/controls/ControlResources.h"
#include "network/DLKExe.h"
#include "network/NetParamDlg.h"
#include "network/NetworkIds.h"
#include "network/VLKNetStatus.h"
#include "platform/places/Places.h"
#include "platform/registry/Registry.h"
#include "tables/TableIds.h"
#include "tables/VNTTable.h"
#include "testing/LongestTexts.h"
#include "testing/TextCheckRun.h"
#include "tools/BrdcastTest.h"
#include "tools/ModeInput.h"
#include "tools/ToolIds.h"
#include "tools/UnitStatus.h"
#include "units/UnitCommandDlg.h"
#include "units/UnitIds.h"

using framework::ModalScript;
using kivo::textcheck::checkAndCancel;
using kivo::textcheck::finishScript;
using kivo::textcheck::session;

namespace {

// The resource headers that define QF-Net's dialog templates, and the
// middleware's tools it hosts.
const QStringList kResourceHeaders = {
    KIVO_NETCONFIG_SOURCE "/support/Resource.h",
    KIVO_NETCONFIG_SOURCE "/network/NetworkIds.h",
    KIVO_NETCONFIG_SOURCE "/tables/TableIds.h",
    KIVO_NETCONFIG_SOURCE "/tools/ToolIds.h",
    KIVO_NETCONFIG_SOURCE "/units/UnitIds.h",

    KIVO_MIDDLEWARE_SOURCE "/controls/ControlResources.h",
};

// A label's text, or a value field's.
QString Text(const CDialog& dlg, int nID) {
    // The type decides where the text is read: a label first, then a line edit. Anything else
    // gives an empty string, and so does a null control, as qobject_cast of null is null. A wait
    // on a particular text therefore goes on polling in these cases.
    const QWidget* control = dlg.GetDlgItem(nID);
    if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(control)) return field->text();
    return QString();
}

// The id has to name a button of this dialog, as the cast's result is used as it comes. The click
// runs its handlers before it returns, so a modal dialog that it opens has been shown and answered
// by then, and its script step must be registered beforehand.
void Click(CDialog& dlg, int nID) {
    qobject_cast<QAbstractButton*>(dlg.GetDlgItem(nID))->click();
}

bool Enabled(const CDialog& dlg, int nID) {
    return dlg.GetDlgItem(nID)->isEnabled();
}

// Qt sends activated() for a user's choice and not for setCurrentIndex(), so the signal is emitted
// by hand after the index is set. Without it a dialog that listens to activated() would not notice
// the new entry.
void Choose(CDialog& dlg, int nID, int index) {
    auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItem(nID));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Serves as a wait condition: a list that is filled from the PLC's reply is ready when it has its
// expected number of entries.
int Count(const CDialog& dlg, int nID) {
    return qobject_cast<QComboBox*>(dlg.GetDlgItem(nID))->count();
}

// A PLC of the virtual port `port`, with the virtual PLC's own settings.
std::string Plc(const char* device, const char* network, int port, const std::string& vplc = "") {
    // Plc("RV100", "VEXLINK", 2) gives
    // "[DEV]DEV:RV100;CPU:CPU67;[NET]NET:VEXLINK;TMO:500;[DRVR]PORT:VIRTUAL2;". The extra settings
    // go in before [DRVR], so they must bring their own section header, such as [VPLC] or
    // [ADDRESS], and end with a semicolon.
    return std::string("[DEV]DEV:") + device + ";CPU:CPU67;[NET]NET:" + network + ";TMO:500;" + vplc +
           "[DRVR]PORT:VIRTUAL" + std::to_string(port) + ";";
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration, and this class depends on it:
// the checks without a PLC come first, and connectedWithTools comes late because it changes how
// later closings behave. Each project opened here has a virtual port number of its own; a new test
// should take a free one.
class QfNetTextCheck : public QObject, protected QfNetSession {
    Q_OBJECT

    // The visible windows the host's frame owns, by title.
    QWidget* OwnedWindow(const QString& title) const {
        // Looks at the frame's direct children, so a dialog opened from another dialog is not
        // found. Hidden windows are passed over, and the result is null when no title matches.
        for (auto* window : frame->GetWidget()->findChildren<CDialog*>(Qt::FindDirectChildrenOnly))
            if (window->isVisible() && window->windowTitle() == title) return window;
        return nullptr;
    }
    // A script's step: the dialog checked once `shown` holds (it shows what
    // it reads from the PLC), after `start` is clicked when one is given,
    // then ended with the button `close` (IDCANCEL: ended so).
    auto CheckWhen(std::function<bool(CDialog&)> shown, int start = 0, int close = IDOK) {
        // The step runs later, when the dialog opens, so the condition and both ids are captured
        // by value. The click on `start` comes before the wait, so that the condition is tested on
        // what the click brought about. IDCANCEL ends the dialog directly instead of looking for a
        // button with that id.
        return [this, shown, start, close](CDialog& dlg) {
            if (start) Click(dlg, start);
            QVERIFY(WaitFor([&] { return shown(dlg); }));
            session().check(&dlg);
            if (close == IDCANCEL)
                dlg.EndDialog(IDCANCEL);
            else
                Click(dlg, close);
        };
    }
    template <class Dialog>
    static bool Uploaded(CDialog& dlg) {
        // The cast is unchecked: `Dialog` must be the class behind the dialog id that the step is
        // registered for.
        return static_cast<Dialog&>(dlg).GetStatus() == "Upload complete";
    }
    // Runs the tool command; `step` answers its dialog.
    void RunTool(UINT command, int dialogId, ModalScript::DialogCallback step) {
        // The step is registered before the command runs, because the tool's modal dialog is
        // answered while Run is still in progress. The script stays alive until finishScript has
        // looked at it.
        ModalScript script;
        script.runDialog(dialogId, std::move(step));
        QVERIFY(Run(command));
        finishScript(script);
    }

private slots:
    void initTestCase() {
        // Last closed on a larger screen (1600 x 1000), near its right edge.
        SavedPlacement larger;
        // Left, top, right and bottom: a window 860 wide and 700 high whose right edge is 40 short
        // of the 1600 of the larger screen. It is written to the registry before Start(), so that
        // the starting program finds it.
        larger.placement.rcNormalPosition = {700, 200, 1560, 900};
        QCOMPARE(platform::registry::setValue(platform::registry::Hive::CurrentUser,
                                              "Software\\Vantrel\\QF-Net\\Settings", "Window Position",
                                              PlacementToText(larger).toStdString()),
                 platform::registry::Status::Ok);
        Start();
        // The splash window shows while the program starts.
        QWidget* splash = nullptr;
        // The splash window is looked for by its dialog id among all top-level windows. A window
        // that is no CDialog makes the cast null, which ends the condition before the id is asked
        // for.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<CDialog*>(window); dialog && dialog->GetDialogId() == IDD_SPLASH)
                splash = window;
        QVERIFY(splash);
        session().check(splash);
        // Moves the framework's clock on by three seconds without waiting for them. This has to
        // follow the check above, which needs the splash window still there.
        framework::Clock::advance(std::chrono::seconds(3));
    }
    // Runs after every test, a failed one too, so the next test starts without an open project. A
    // test that opens two projects closes the first one itself.
    void cleanup() { CloseProject(); }
    void cleanupTestCase() {
        // Runs after the last test, when the session has been given every dialog that the tests
        // check, and before the program is stopped. A new resource header with dialog templates
        // belongs in kResourceHeaders.
        session().requireTemplates(kResourceHeaders);
        Stop();
    }

    // --- Without a PLC --------------------------------------------------------------------------

    void mainWindowAndAbout() {
        // The frame is checked here before any project is open and again in connectedWithTools,
        // each time under a note that tells the two apart.
        session().check(frame, QStringLiteral("no project"));
        ModalScript script;
        // The middleware's box opens from a button of the about box, so its step is added inside
        // this callback, just before the click. The click returns when the inner box has been
        // cancelled, and then the outer one is ended.
        script.runDialog(IDD_ABOUTBOX, [&script](CDialog& about) {
            session().check(&about);
            script.runDialog(CComponentAboutDialog::IDD, checkAndCancel());
            Click(about, IDC_ABOUT_MIDDLEWARE);
            about.EndDialog(IDOK);
        });
        QVERIFY(Run(ID_APP_ABOUT));
        finishScript(script);
    }

    // With no PLC connected, the data link and routing commands first ask for a type. The same
    // commands open a table or an editor in dataLinks and connectedWithTools, where a PLC is
    // connected.
    void offLineTools() {
        ModalScript script;
        script.runDialog(IDD_DATA_LINK_TYPE, checkAndCancel());
        QVERIFY(Run(ID_TOOL_DATA_LINK_SETUP));
        script.runDialog(IDD_ROUTING_TABLE_TYPE, checkAndCancel());
        QVERIFY(Run(ID_TOOL_ROUTING_SETUP));
        QVERIFY(Run(ID_TOOL_SCAN_PORTS));
        QWidget* scan = OwnedWindow("Scan Serial Ports For PLCs");
        QVERIFY(scan);
        // The scan window is not modal: Run has returned while the scan goes on. Its first label
        // is polled until it no longer says "Scanning", so that the check sees the result.
        QVERIFY(WaitFor([scan] { return !scan->findChild<QLabel*>()->text().startsWith("Scanning"); }));
        session().check(scan, QStringLiteral("scanned"));
        scan->close();
        finishScript(script);
    }

    // --- Connected --------------------------------------------------------------------------------

    void setMode() {
        // The dialog asks the PLC for its mode as it opens and is busy until the reply has come.
        // The check waits for that, since the radio buttons and the status line are not settled
        // earlier.
        ConnectTo("Mode.rly", Plc("RV100", "VEXLINK", 2));
        RunTool(ID_TOOL_SET_MODE, IDD_MODE_INPUT,
                CheckWhen([](CDialog& dlg) { return !static_cast<CModeInput&>(dlg).IsBusy(); }));
    }

    void echoAndPing() {
        ConnectTo("Echo.rly", Plc("MX7H-H", "ETHERNET", 3, "[ADDRESS]IPADDR:127.0.250.1;[VPLC]NODES:1-4;"));
        // Start is clicked and one echo is awaited. Both conditions are needed: the run counter
        // shows that the echo was made, and the enabled Start button shows that the run is over.
        RunTool(
            ID_TOOL_ECHO_TEST, IDD_ECHO_TEST,
            CheckWhen(
                [](CDialog& dlg) { return Text(dlg, IDC_ECHO_RUN) == "1" && Enabled(dlg, IDC_TOOL_START); },
                IDC_TOOL_START));
        // The echo tool has used the view's connection. The ping command is given when the view
        // has identified its PLC again.
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));
        RunTool(ID_TOOL_PING_TEST, IDD_PING_TEST,
                CheckWhen([](CDialog& dlg) { return Enabled(dlg, IDC_TOOL_START); }, IDC_TOOL_START));
    }

    void broadcast() {
        // Plc() is not used here because its time-out is 500. The run also asks nodes that do not
        // exist, and a time-out of 20 keeps the wait for them short.
        ConnectTo("Broadcast.rly",
                  "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:20;[VPLC]NODES:1-3;DEV2:Gatewise;MUTE:3;"
                  "[DRVR]PORT:VIRTUAL4;");
        RunTool(ID_TOOL_BROADCAST_TEST, IDD_BROADCAST_TEST, [this](CDialog& d) {
            auto& dlg = static_cast<CBrdcastTest&>(d);
            // The dialog is checked twice, with its list empty and with the list filled, because
            // the rows bring texts and column widths that the first check cannot see.
            session().check(&dlg, QStringLiteral("ready"));
            Click(dlg, IDC_BCAST_START);
            QVERIFY(WaitFor([&] { return Enabled(dlg, IDC_BCAST_START); }));
            // One row for each of the nodes 1 to 3. Node 3 is muted by MUTE:3 and is listed all
            // the same.
            QCOMPARE(dlg.GetList()->topLevelItemCount(), 3);
            session().check(&dlg, QStringLiteral("nodes found"));
            Click(dlg, IDOK);
        });
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));
    }

    void unitStatusAndDisconnections() {
        ConnectTo("Unit.rly", Plc("MX7H-H", "TESSELLINK", 5,
                                  "[ADDRESS]SA1:5;[VPLC]NODES:1-3;ERRLOG:021E.0000,0102.0001;ERRCAP:2;"));
        // The configuration gives two log records, so two rows are expected. The log and the
        // status text are both waited for, as either may be there before the other.
        RunTool(ID_TOOL_UNIT_STATUS, IDD_UNIT_STATUS, CheckWhen([](CDialog& d) {
                    auto& dlg = static_cast<CUnitStatus&>(d);
                    return dlg.GetLogList()->topLevelItemCount() == 2 &&
                           dlg.m_strStatus.find("DATA LINK STATUS") != std::string::npos;
                }));
        ModalScript script;
        // The chooser's OK button has an id of its own, which is why IDC_CHOOSER_OK is passed in
        // place of the default IDOK. Its click leads on to the second dialog of the chain.
        script
            .runDialog(IDD_UNIT_CHOOSER, CheckWhen([](CDialog& dlg) { return Enabled(dlg, IDC_CHOOSER_OK); },
                                                   0, IDC_CHOOSER_OK))
            .runDialog(IDD_DISCONNECTION_INFO, [this](CDialog& dlg) {
                QVERIFY(WaitFor([&] { return Text(dlg, IDC_DISC_FIRST_COUNTER) == "1"; }));
                session().check(&dlg);
                // OnCancel lets a read in flight finish before the dialog goes, so the step waits
                // until the dialog is hidden instead of taking it as closed at once.
                dlg.OnCancel();
                QVERIFY(WaitFor([&] { return !dlg.isVisible(); }));
            });
        QVERIFY(Run(ID_TOOL_DISCONNECTION_READ));
        finishScript(script);
    }

    void dropWithoutAndWithAProject() {
        // Two PLC entries in one dropped text: the first names a gate, "Old", and the second, on
        // another network and port, is the gate PLC itself.
        const std::string dropped =
            "Vantrel QF-Server PLC [DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;GATE:Old;TMO:500;"
            "[ADDRESS]DA1:7;DA2:3;DNA:2;[DRVR]PORT:VIRTUAL30;Vantrel QF-Server Gate PLC "
            "[DEV]DEV:RV100;CPU:CPU21;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL31;";
        {
            ModalScript script;
            script.runDialog(IDD_DRAGDROP, checkAndCancel());
            QVERIFY(DropOnTree(dropped));
            // The drop is still being worked on after DropOnTree has returned. The script may be
            // finished only when the view says that the drop is over, since the dialog can open
            // until then.
            QVERIFY(WaitFor([&] { return !view->IsDragDropInProgress(); }));
            finishScript(script);
        }
        ConnectTo("Drop.rly", Plc("RV100", "VEXLINK", 6));
        QVERIFY(Run(ID_PLC_OPEN));  // a drop goes into a project not connected
        ModalScript script;
        script.runDialog(IDD_ADD_PROJECT_DEVICE, checkAndCancel(QStringLiteral("through a gate")));
        QVERIFY(DropOnTree(dropped));
        QVERIFY(WaitFor([&] { return !view->IsDragDropInProgress(); }));
        finishScript(script);
    }

    // --- Networks ---------------------------------------------------------------------------------

    void networkSetup() {
        // Both networks use the class CNetParamDlg but have templates of their own, so the command
        // is run once for each. The first project is closed in between, and not before the view
        // has identified its PLC again.
        ConnectTo("Tessel.rly", Plc("MX7H-H", "TESSELLINK", 7, "[ADDRESS]DA1:1;[VPLC]NODES:1-3;WIRED:1;"));
        RunTool(ID_TOOL_NETWORK_SETUP, IDD_TESSEL_NETWORK_SETUP, CheckWhen(Uploaded<CNetParamDlg>));
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));
        CloseProject();
        ConnectTo("VexLink.rly", Plc("MX7H-H", "VEXLINK", 8, "[VPLC]NODES:1-4,40;"));
        RunTool(ID_TOOL_NETWORK_SETUP, IDD_VEXLINK_NETWORK_SETUP, CheckWhen(Uploaded<CNetParamDlg>));
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));
    }

    void networkStatus() {
        ConnectTo("Status.rly", Plc("MX7H-H", "TESSELLINK", 9, "[VPLC]NODES:2-3;CYCLE:25;POLLING:2;"));
        // Two entries, for the nodes 2 and 3 that the virtual PLC is given.
        RunTool(ID_TOOL_NETWORK_STATUS, IDD_NETWORK_STATUS, CheckWhen([](CDialog& dlg) {
                    return static_cast<CVLKNetStatus&>(dlg).GetList()->count() == 2;
                }));
    }

    void dataLinks() {
        ConnectTo("DataLink.rly", Plc("MX7H-H", "VEXNET", 10, "[ADDRESS]DA1:2;[VPLC]DLKDELAY:100;"));
        RunTool(ID_TOOL_DATA_LINK_STATUS, IDD_DATA_LINK_STATUS, CheckWhen([](CDialog& dlg) {
                    return static_cast<CDLKExe&>(dlg).GetText(IDC_NET_STATUS) == "Data Link Stopped";
                }));
        ModalScript script;
        // Here CheckWhen is called directly as a part of a larger step. It clicks Read, waits for
        // the upload and checks the table, and its "close" button is Info, which opens the table's
        // information dialog. That dialog's step is therefore registered first, and the table
        // itself is closed afterwards by OK.
        script.runDialog(IDD_VNT_TABLE, [&](CDialog& dlg) {
            script.runDialog(IDD_TABLE_INFO, checkAndCancel());
            CheckWhen(Uploaded<CVNTTable>, IDC_VNT_READ, IDC_VNT_INFO)(dlg);
            Click(dlg, IDOK);
        });
        QVERIFY(Run(ID_TOOL_DATA_LINK_SETUP));
        finishScript(script);
    }

    // --- Units ------------------------------------------------------------------------------------

    // Communications Unit Setup: the units of the PLC, and the switches of
    // each kind of unit.
    void unitSwitches() {
        ConnectTo("Units.rly", Plc("RV100", "VEXLINK", 11, "[VPLC]UNITS:0:8,1:1,2:2,3:4;"));
        ModalScript script;
        script.runDialog(IDD_INPUT_UNIT, [&](CDialog& dlg) {
            // The list has 16 entries however many units the PLC has: UNITS gives four, at the
            // numbers 0 to 3, and the loop below goes through exactly those.
            QVERIFY(WaitFor([&] { return Count(dlg, IDC_UNIT_LIST) == 16; }));
            session().check(&dlg);
            for (const auto& [unit, dialog] : {std::pair{0, IDD_TLK_SWITCHES},
                                               {1, IDD_VLK_SWITCHES},
                                               {2, IDD_VNT_SWITCHES},
                                               {3, IDD_ETN_SWITCHES}}) {
                // Each pass chooses a unit, registers the step for that unit's own template and
                // then opens it with the button. The order matters, since the click runs the modal
                // dialog before it returns.
                Choose(dlg, IDC_UNIT_LIST, unit);
                // An Ethernet unit's switches start from the board's file, unread.
                script.runDialog(
                    static_cast<int>(dialog),
                    CheckWhen([ethernet = dialog == IDD_ETN_SWITCHES](
                                  CDialog& sw) { return ethernet || Uploaded<CUnitCommandDlg>(sw); },
                              0, IDCANCEL));
                Click(dlg, IDC_SOFTWARE_SWITCHES);
            }
            dlg.EndDialog(IDCANCEL);
        });
        QVERIFY(Run(ID_TOOL_UNIT_SETUP));
        finishScript(script);
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));
    }

    void unitLevels() {
        ConnectTo("Level.rly", Plc("K20HX", "VEXLINK", 12, "[VPLC]UNITS:0:8,1:2;"));
        // The model decides which dialog the setup command opens: for K20HX it is the one with the
        // operating levels, and for KQ7H below the automatic one.
        RunTool(ID_TOOL_UNIT_SETUP, IDD_UNIT_OP_LEVEL,
                CheckWhen([](CDialog& dlg) { return Count(dlg, IDC_LEVEL0_UNITS) == 4; }, 0, IDCANCEL));
        CloseProject();
        ConnectTo("KQ7H.rly", Plc("KQ7H", "VEXNET", 13));
        ModalScript script;
        script.runDialog(IDD_AUTO_UNIT_LEVEL, CheckWhen([](CDialog& dlg) {
                             // isVisibleTo asks whether the control would show if the dialog did,
                             // so the answer does not depend on the dialog's own visibility.
                             return dlg.GetDlgItem(IDC_AUTO_COMPLETE)->isVisibleTo(&dlg);
                         }));
        // The switches dialog follows when the automatic one is closed with OK. It is cancelled
        // unchecked, as unitSwitches has already checked this template.
        script.runDialog(IDD_TLK_SWITCHES, [](CDialog& dlg) { dlg.EndDialog(IDCANCEL); });
        QVERIFY(Run(ID_TOOL_UNIT_SETUP));
        finishScript(script);
    }

    void systemArea() {
        ConnectTo("System.rly", Plc("RV100", "VEXNET", 14, "[VPLC]UNITS:0:2,1:8;SYSAREA:2.0.7.0.1.0;"));
        ModalScript script;
        // Steps are answered in the order they were added: the unit chooser, then the system
        // dialog that its setup button opens. The click returns when the inner dialog has been
        // cancelled.
        script.runDialog(IDD_DLK_UNIT_SETUP, [this](CDialog& chooser) {
            QVERIFY(WaitFor([&] { return Count(chooser, IDC_UNIT_LIST) == 16; }));
            session().check(&chooser);
            Click(chooser, IDC_UNIT_SETUP_BUTTON);
            chooser.EndDialog(IDCANCEL);
        });
        script.runDialog(IDD_VNT_SYSTEM, CheckWhen(Uploaded<CUnitCommandDlg>, 0, IDCANCEL));
        QVERIFY(Run(ID_TOOL_VEXNET_OPTIONS));
        finishScript(script);
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));
    }

    // Last: the error log's control counts as open from then on, and every
    // later closing of the tools shows their closing dialog.
    void connectedWithTools() {
        // The longest configuration and comment fill the fields as far as the middleware allows,
        // which is where a text is most likely to be cut off.
        ConnectTo("Info.rly",
                  kivo::testing::longestConfig(
                      Plc("MX7G-H", "VEXLINK", 1, "[VPLC]DIP:81;UM:262144;ERRLOG:0101.0002;")),
                  kivo::testing::longestComment());
        session().check(frame, QStringLiteral("connected"));
        ModalScript script;
        script
            .runDialog(IDD_DEVICE_INFO,
                       [this](CDialog& dlg) {
                           // Firmware and mode are waited for separately, because the one being
                           // there does not tell that the other is.
                           QVERIFY(WaitFor([&] { return !Text(dlg, IDC_INFO_FIRMWARE).isEmpty(); }));
                           QVERIFY(WaitFor([&] { return !Text(dlg, IDC_INFO_MODE).isEmpty(); }));
                           session().check(&dlg);
                           Click(dlg, IDC_INFO_DIP_BUTTON);
                           dlg.EndDialog(IDOK);
                       })
            .runDialog(IDD_DIP_SWITCHES, checkAndCancel());
        QVERIFY(Run(ID_TOOL_INFORMATION));
        // The middleware's tools, hosted, and the dialog that closes them.
        QVERIFY(WaitFor([&] {
            frame->UpdateCmdUI();
            return frame->GetCommandAction(ID_TOOL_IO_TABLE)->isEnabled();
        }));
        // These four windows are not modal. They stay open side by side, which the closing dialog
        // at the end of this test needs.
        for (UINT command :
             {ID_TOOL_IO_TABLE, ID_TOOL_PLC_SETUP, ID_TOOL_ROUTING_SETUP, ID_TOOL_DATA_LINK_SETUP})
            QVERIFY(Run(command));
        for (const char* title :
             {"I/O Table - Press", "PLC Setup - Press", "Routing Table - Press", "Data Link Table - Press"}) {
            QWidget* editor = OwnedWindow(title);
            QVERIFY2(editor, title);
            session().check(editor, QString::fromLatin1(title));
        }
        QVERIFY(Run(ID_TOOL_ERROR_STATUS));
        QWidget* log = OwnedWindow("PLC Error Log - Press");
        QVERIFY(log);
        // One row for the single ERRLOG record in the configuration above.
        QVERIFY(WaitFor([log] { return log->findChild<QTreeWidget*>()->topLevelItemCount() == 1; }));
        session().check(log);
        // The tools' closing dialog, checked as it names the first tool, and
        // the routing-table editor's question about its change.
        OwnedWindow("Routing Table - Press")->findChild<QPlainTextEdit*>()->insertPlainText("net 1 node 2");
        script.runDialog(IDD_CLOSE_TOOLS, [](CDialog& dlg) {
            session().check(&dlg);
            // LetToolsClose() makes a step, and it is called on the dialog straight away, after
            // the check has seen the dialog as it opened.
            LetToolsClose()(dlg);
        });
        script.answerMessageBox(IDNO);
        QVERIFY(Run(ID_PLC_OPEN));
        finishScript(script);
    }

    // A project file that is no project: the message says what could not be
    // done, and the middleware's reason on a line of its own. (The tools'
    // closing dialog shows, as after the tools above.)
    void messageOfADamagedProject() {
        const std::filesystem::path path = platform::places::homeDir() / "Damaged.rly";
        std::ofstream(path, std::ios::binary) << "no project\r\n";
        ModalScript script;
        // The answers are laid out in the order in which the command asks: the tools' closing
        // dialog, the file to open, then the message about the failure.
        script.runDialog(IDD_CLOSE_TOOLS, LetToolsClose());
        script.answerFileDialog(QString::fromStdString(path.string()));
        script.answerMessageBox(IDOK);
        QVERIFY(Run(ID_PROJECT_OPEN));
        // The message is the last modal shown, so its record is at the back. The line break in its
        // text parts the program's sentence from the middleware's reason.
        const framework::ModalRecord& box = script.shown().back();
        QCOMPARE(box.kind, framework::ModalKind::MessageBox);
        QVERIFY2(box.text.contains("\r\n"), qPrintable(box.text));
        finishScript(script);
    }
};

KIVO_TEXT_CHECK_MAIN(QfNetTextCheck, "qfnet")

#include "TextCheckTest.moc"
