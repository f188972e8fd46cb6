// QF-Net's PLC tools as a user runs them, offscreen: each tool command
// through the menus, its dialog against the middleware server's virtual
// PLCs, the values it shows and what it sends.

#include <signal.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "FakeControls.h"
#include "LostConnection.h"
#include "QfNetSession.h"
#include "RealClose.h"
#include "app/MainFrame.h"
#include "app/NetworkApp.h"
#include "controls/IPAddressCtrl.h"
#include "controls/RLYListCtrl.h"
#include "framework/automation/ControlHost.h"
#include "framework/clock/Clock.h"
#include "framework/modal/ModalRun.h"
#include "framework/modal/ModalScript.h"
#include "framework/queue/LoopWait.h"
#include "framework/queue/ModalWait.h"
#include "platform/ipc/Event.h"
#include "platform/ipc/ProcessIdentity.h"
#include "platform/places/Places.h"
#include "platform/process/ProcStat.h"
#include "platform/process/Process.h"
#include "rlyapi.h"
#include "rlyapi/tests/ServerProcess.h"
#include "support/NetStrings.h"
#include "support/Resource.h"
#include "support/RunProgram.h"
#include "testing/AppTestMain.h"
#include "tools/BrdcastTest.h"
#include "tools/BroadcastTempFile.h"
#include "tools/DEVComment.h"
#include "tools/DipSwitchDlg.h"
#include "tools/EchoTest.h"
#include "tools/MiddlewareControls.h"
#include "tools/ModeInput.h"
#include "tools/NetDisconnectInfo.h"
#include "tools/PingTest.h"
#include "tools/RVLocDLK.h"
#include "tools/ToolIds.h"
#include "tools/UnitStatus.h"
#include "views/NetView.h"

namespace {

// A label's text, or a value field's.
QString Text(const CDialog& dlg, int nID) {
    // An id without a text gives a marker that names it and not an empty string. Some tests expect
    // an empty field, and a wrong id would otherwise pass there.
    const QWidget* control = dlg.GetDlgItem(nID);
    if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(control)) return field->text();
    return QString("<no text %1>").arg(nID);
}

void SetText(CDialog& dlg, int nID, const QString& text) {
    // setText does not count as typing: Qt sends textChanged but not textEdited. Tests about what
    // a user's edit does send real keys instead.
    qobject_cast<QLineEdit*>(dlg.GetDlgItem(nID))->setText(text);
}

void Click(CDialog& dlg, int nID) {
    // A disabled button ignores click(), so a step that depends on the click should know that the
    // button is enabled. The handlers have run when the call returns, a modal dialog that they
    // open included.
    qobject_cast<QPushButton*>(dlg.GetDlgItem(nID))->click();
}

bool Enabled(CDialog& dlg, int nID) {
    return dlg.GetDlgItem(nID)->isEnabled();
}

bool Checked(CDialog& dlg, int nID) {
    return qobject_cast<QRadioButton*>(dlg.GetDlgItem(nID))->isChecked();
}

void Check(CDialog& dlg, int nID) {
    // setChecked also works on a disabled radio button and does not send clicked(). One test uses
    // this to choose a mode that the dialog does not offer.
    qobject_cast<QRadioButton*>(dlg.GetDlgItem(nID))->setChecked(true);
}

using FakeCall = FakeControl::Call;

// A tool dialog of the view's, for the open PLC.
template <class Tool, class... Args>
std::unique_ptr<CDialog> MakeTool(uint16_t hPLC, Args... args) {
    // Builds the tool as the view would and gives it the PLC's handle, which has to be set before
    // DoModal. The arguments are passed on by value, so a parent pointer and a plain number both
    // fit.
    auto tool = std::make_unique<Tool>(args...);
    tool->m_hPLC = hPLC;
    return tool;
}

}  // namespace

// Each test connects its own project to a virtual PLC, registers the answers to the dialogs in a
// ModalScript and runs a command. The checks on a dialog run inside the script's callback, while
// the dialog is open. Qt Test keeps the order of the slots, which matters for the final test, as
// it kills the server.
class ToolDialogsTest : public QObject, protected QfNetSession {
    Q_OBJECT

private slots:
    void initTestCase() { Start(); }

    // Each test's project closes after its scripts have gone; QF-Net starts
    // again after a test that ended it.
    void cleanup() {
        // The order counts: a project can be closed in a running program, so a QF-Net that the
        // test has ended is started first.
        StartAgainIfEnded();
        CloseProject();
    }

    void cleanupTestCase() { Stop(); }

    void informationShowsWhatTheConnectedPlcReports() {
        // The menu state is brought up to date first; without an open project the frame then
        // refuses the command.
        frame->UpdateCmdUI();
        QVERIFY2(!frame->OnCommand(ID_TOOL_INFORMATION), "no project open");
        ConnectTo("Info.rly",
                  "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:500;[VPLC]DIP:81;UM:262144;"
                  "[DRVR]PORT:VIRTUAL31;");
        framework::ModalScript script;
        script
            .runDialog(IDD_DEVICE_INFO,
                       [&](CDialog& dlg) {
                           // Firmware and mode arrive as replies of their own. With both there,
                           // the remaining fields are compared without further waiting.
                           QVERIFY(WaitFor([&] { return !Text(dlg, IDC_INFO_FIRMWARE).isEmpty(); }));
                           QVERIFY(WaitFor([&] { return !Text(dlg, IDC_INFO_MODE).isEmpty(); }));
                           // The name and the comment are not in the configuration string: they
                           // come with the project that ConnectTo makes.
                           QCOMPARE(Text(dlg, IDC_INFO_DEVICE_NAME), QString("Press"));
                           QCOMPARE(Text(dlg, IDC_INFO_COMMENT), QString("Line 1"));
                           QCOMPARE(Text(dlg, IDC_INFO_CONNECTED_TYPE), QString("MX7G-H"));
                           QCOMPARE(Text(dlg, IDC_INFO_CONNECTED_CPU), QString("CPU67"));
                           QCOMPARE(Text(dlg, IDC_INFO_DM_SIZE), QString("32.0"));
                           // The configuration's UM:262144 shows as 128.0, which is 262144 / 2 /
                           // 1024.
                           QCOMPARE(Text(dlg, IDC_INFO_UM_SIZE), QString("128.0"));
                           QCOMPARE(Text(dlg, IDC_INFO_EM_BANKS), QString("2"));
                           QCOMPARE(Text(dlg, IDC_INFO_EM_SIZE), QString("16.0"));
                           QCOMPARE(Text(dlg, IDC_INFO_MODE), QString("Run"));
                           QCOMPARE(Text(dlg, IDC_INFO_ERRORS), QString("No"));
                           QCOMPARE(Text(dlg, IDC_INFO_FIRMWARE), QString("Ver 2.0"));
                           auto* dip = qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_INFO_DIP_BUTTON));
                           QVERIFY(dip && !dip->isHidden());
                           dip->click();
                           dlg.EndDialog(IDOK);
                       })
            .runDialog(IDD_DIP_SWITCHES, [](CDialog& d) {
                auto& dlg = static_cast<CDipSwitchDlg&>(d);
                // DIP:81 is read as hexadecimal. 0x81 is 1000 0001 in binary, so the lowest and
                // the highest bit are set, which are the switches 1 and 8.
                for (int sw = 1; sw <= 8; ++sw) QCOMPARE(dlg.IsOn(sw), sw == 1 || sw == 8);
                QVERIFY(!dlg.GetDlgItem(1591)->isEnabled());
                dlg.EndDialog(IDOK);
            });
        QVERIFY(Run(ID_TOOL_INFORMATION));
        QVERIFY(script.unexpected().empty());
        // Two dialogs and nothing else: no message box came between them.
        QCOMPARE(int(script.shown().size()), 2);
    }

    void informationOfANetworkServiceBoardLeavesThePlcDetailsEmpty() {
        ConnectTo("Board.rly", "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:500;[DRVR]PORT:VIRTUAL32;");
        // The dialog is built by hand, so that its device type can be set to a board's while a
        // full PLC answers at the port.
        CDEVComment dlg(view);
        dlg.m_hPLC = view->GetPLCHandle();
        dlg.m_strDeviceType = "PKC";
        dlg.m_strConnectedType = "MX7H-H";
        framework::ModalScript script;
        script.runDialog(IDD_DEVICE_INFO, [&](CDialog&) {
            // With both replies in, the empty fields below are empty by choice and not because
            // their values are still on the way.
            QVERIFY(WaitFor([&] { return !Text(dlg, IDC_INFO_MODE).isEmpty(); }));
            QVERIFY(WaitFor([&] { return !Text(dlg, IDC_INFO_FIRMWARE).isEmpty(); }));
            QCOMPARE(Text(dlg, IDC_INFO_CONNECTED_CPU), QString());
            QCOMPARE(Text(dlg, IDC_INFO_DM_SIZE), QString());
            QCOMPARE(Text(dlg, IDC_INFO_EM_BANKS), QString());
            dlg.EndDialog(IDOK);
        });
        dlg.DoModal();
        QVERIFY(script.unexpected().empty());
    }

    void setModeFollowsAndChangesTheModeAndCreatesTheIoTable() {
        // Stand-ins for the dialog's error control; the view's own, made before, stay the middleware's.
        FakeControls fakes;
        // The fakes are set up before the dialog opens, since the dialog creates its control then.
        // They have to outlive the dialog, whose last call to the control is checked at the end.
        FakeControl& error = fakes.Of(mwcontrols::errorstatus::kClassId);
        ConnectTo("Mode.rly", "[DEV]DEV:RV100;CPU:CPU21;[NET]NET:VEXLINK;TMO:500;[DRVR]PORT:VIRTUAL61;");
        // The fake's answer to its call number 1, which the dialog hands on as its error result
        // further down.
        error.results[1] = true;
        framework::ModalScript script;
        script.runDialog(IDD_MODE_INPUT, [&](CDialog& d) {
            auto& dlg = static_cast<CModeInput&>(d);
            QCOMPARE(Text(dlg, IDC_MODE_MODEL), QString("RV100"));
            QCOMPARE(Text(dlg, IDC_MODE_NODE), QString("0"));
            // The dialog asks for the mode as it opens, so it is busy from the start. The radio
            // buttons can be trusted when this first report is in.
            QVERIFY(dlg.IsBusy());
            QVERIFY(WaitFor([&] { return !dlg.IsBusy(); }));
            QCOMPARE(dlg.GetStatus(), QString("Mode command complete."));
            QVERIFY(Checked(dlg, IDC_MODE_RUN));
            QVERIFY(Enabled(dlg, IDC_MODE_DEBUG));

            // The radio of the current mode: no question and no request.
            Click(dlg, IDC_MODE_SET);
            // The one record is the dialog itself, so the click on Set has raised no question.
            QCOMPARE(int(script.shown().size()), 1);
            QVERIFY(!Enabled(dlg, IDC_MODE_CREATE_IO));  // only in program mode

            Check(dlg, IDC_MODE_PROGRAM);
            script.answerMessageBox(IDNO);
            Click(dlg, IDC_MODE_SET);
            QCOMPARE(script.shown().back().caption, QString("QF-Net PLC Network Configuration Tool"));
            // After a No the radio goes back to the PLC's real mode, Run, and no request is sent.
            // The button for the I/O table stays enabled, which lets the next step ask for a table
            // in run mode.
            QVERIFY(Checked(dlg, IDC_MODE_RUN));
            QVERIFY(!dlg.IsBusy());
            QVERIFY(Enabled(dlg, IDC_MODE_CREATE_IO));

            script.answerMessageBox(IDYES);
            Click(dlg, IDC_MODE_CREATE_IO);
            QCOMPARE(script.shown().back().caption, QString("Warning"));
            // This status is set before the click returns. The PLC's refusal comes later as a
            // reply and has to be waited for.
            QCOMPARE(dlg.GetStatus(), QString("Creating I/O table ..."));
            QVERIFY(
                WaitFor([&] { return dlg.GetStatus() == "Failed to create the I/O table"; }));  // in run mode

            // Each mode differs from the one before it, starting from Run, so every pass raises
            // its question. The last one is Program, because the I/O table can be created in that
            // mode. The texts are compared to the letter, with the two blanks in the monitor line.
            const struct {
                int radio;
                const char* request;
            } modes[] = {{IDC_MODE_PROGRAM, "Request sent for 'stop' mode ..."},
                         {IDC_MODE_MONITOR, "Request sent for 'monitor' mode  ..."},
                         {IDC_MODE_DEBUG, "Request sent for 'debug' mode ..."},
                         {IDC_MODE_PROGRAM, "Request sent for 'stop' mode ..."}};
            for (const auto& m : modes) {
                Check(dlg, m.radio);
                script.answerMessageBox(IDYES);
                Click(dlg, IDC_MODE_SET);
                // The request's text is read straight after the click, before the event loop runs
                // again and the reply can replace it.
                QCOMPARE(dlg.GetStatus(), QString(m.request));
                QVERIFY(dlg.IsBusy());
                QVERIFY(WaitFor([&] { return !dlg.IsBusy(); }));
                QVERIFY(Checked(dlg, m.radio));
                QCOMPARE(dlg.GetStatus(), QString("Mode command complete."));
            }
            // The radio already shows the current mode, so this Set asks nothing, as in the first
            // such click. The button for the table stays enabled, now with the PLC in program
            // mode.
            Click(dlg, IDC_MODE_SET);
            QVERIFY(Enabled(dlg, IDC_MODE_CREATE_IO));
            script.answerMessageBox(IDYES);
            Click(dlg, IDC_MODE_CREATE_IO);
            QVERIFY(WaitFor([&] { return dlg.GetStatus() == "I/O table creation complete"; }));

            // Reports the middleware passes on as the PLC gives them.
            const auto report = [&](uint32_t mode) {
                // Hands the dialog a report the way the middleware does, with the window's handle
                // as the last argument. The dialog has taken it in when the call returns, so the
                // checks need no wait.
                CModeInput::GetPLCModeHelper(view->GetPLCHandle(), mode,
                                             reinterpret_cast<intptr_t>(dlg.GetSafeHwnd()));
            };
            // The lower half, 1, is the mode Run. The bit in the upper half adds the sentence
            // about the PLC's errors and leaves the mode as it is.
            report(0x00010001);
            QVERIFY(Checked(dlg, IDC_MODE_RUN));
            QCOMPARE(dlg.GetStatus(), QString("Mode command complete. The PLC has error(s)."));
            // A mode that belongs to none of the four radio buttons: all are cleared, and the
            // report counts as a failure.
            report(5);
            for (int radio : {IDC_MODE_PROGRAM, IDC_MODE_RUN, IDC_MODE_MONITOR, IDC_MODE_DEBUG})
                QVERIFY(!Checked(dlg, radio));
            QCOMPARE(dlg.GetStatus(), QString("Mode command failure."));

            Click(dlg, IDC_MODE_ERROR);
            // The control gets the PLC's handle in its arguments. The `true` that the fake answers
            // is what GetErrorResult returns as 1.
            QVERIFY(error.calls.back() == (FakeCall{1, std::to_string(view->GetPLCHandle()) + ",,16"}));
            QCOMPARE(dlg.GetErrorResult(), 1);
            Click(dlg, IDOK);
        });
        frame->UpdateCmdUI();
        // The command is given through its menu action here, so that its text and its enabled
        // state are tested along with the dialog.
        QAction* setMode = frame->GetCommandAction(ID_TOOL_SET_MODE);
        QVERIFY(setMode && setMode->isEnabled());
        QCOMPARE(setMode->text(), QString("Set &Mode"));
        setMode->trigger();
        // The seven are one mode change answered with No, two questions about the I/O table and
        // four mode changes answered with Yes. The two clicks on Set for the current mode add
        // none.
        QCOMPARE(int(script.shown().size()), 8);  // the dialog and its seven questions
        QVERIFY(script.unexpected().empty());
        // The last call that the fake has seen, after the dialog has gone, is the dialog's parting
        // one, with no arguments.
        QVERIFY(error.calls.back() == (FakeCall{4, ""}));
        // The main frame still follows the mode once the dialog's reports have ended.
        QVERIFY(WaitFor([&] { return frame->GetModeText() == NetString(IDS_MODE_PROGRAM); }));
        // The mode is changed past the dialog, directly through the middleware. The frame's text
        // can follow only if its own watch on the mode has survived the dialog's.
        QCOMPARE(RLYSetPLCMode(view->GetPLCHandle(), 1), uint16_t(0x0800));
        QVERIFY(WaitFor([&] { return frame->GetModeText() == NetString(IDS_MODE_RUN); }));
    }

    void setModeOfAPlcWithoutDebugAsksTheIoTableControl() {
        FakeControls fakes;
        FakeControl& io = fakes.Of(mwcontrols::iotable::kClassId);
        ConnectTo("ModeMx.rly", "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:500;[DRVR]PORT:VIRTUAL62;");
        // Created after the fake is in place, so this host holds the fake. It is declared before
        // the dialog that points to it and so is destroyed after it.
        CControlHost ioTable;
        QVERIFY(ioTable.Create(mwcontrols::iotable::kClassId, nullptr, 0));
        CModeInput dlg(view);
        dlg.m_strModel = "MX7H-H (FB)";
        dlg.m_hPLC = view->GetPLCHandle();
        dlg.m_pIoTable = &ioTable;
        framework::ModalScript script;
        script.runDialog(IDD_MODE_INPUT, [&](CDialog&) {
            // One call was made on opening, and it names the device as MX7H-H, although the
            // dialog's model text carries the addition "(FB)".
            QVERIFY((io.calls == std::vector<FakeCall>{{12, "0,[DEV]DEV:MX7H-H;"}}));
            QVERIFY(!Enabled(dlg, IDC_MODE_CREATE_IO));  // the control does not serve it
            QVERIFY(WaitFor([&] { return !dlg.IsBusy(); }));
            // The fake now agrees to serve the model. The dialog notices when the next mode
            // report, here 0 for program mode, makes it set its buttons again.
            io.results[12] = true;
            CModeInput::GetPLCModeHelper(dlg.m_hPLC, 0, reinterpret_cast<intptr_t>(dlg.GetSafeHwnd()));
            QVERIFY(Enabled(dlg, IDC_MODE_CREATE_IO));

            QVERIFY(!Enabled(dlg, IDC_MODE_DEBUG));
            // A user could not choose the disabled radio, but the test can set it, and so reaches
            // the refusal that Set gives for it.
            Check(dlg, IDC_MODE_DEBUG);
            script.answerMessageBox(IDOK);
            Click(dlg, IDC_MODE_SET);
            const framework::ModalRecord& shown = script.shown().back();
            QCOMPARE(shown.text, QString("PLC does not support 'debug' mode"));
            QCOMPARE(shown.flags & MB_ICONMASK, MB_ICONERROR);
            QCOMPARE(shown.helpId, UINT(IDD_MODE_INPUT));
            // The refusal comes before any request is sent, so there is no reply to wait for.
            QVERIFY(!dlg.IsBusy());
            Click(dlg, IDOK);
        });
        dlg.DoModal();
        QVERIFY(script.unexpected().empty());
    }

    // Without a subscription, or after a refused change, no mode report comes:
    // the dialog must not wait for one, and the user may ask again.
    void setModeThatTheMiddlewareRefusesLeavesTheDialogReady() {
        CModeInput dlg(view);
        dlg.m_strModel = "RV100";
        // No project is connected here: the handle alone makes the middleware refuse both the
        // subscription and the change.
        dlg.m_hPLC = 0x7FFF;  // no such PLC
        framework::ModalScript script;
        script.runDialog(IDD_MODE_INPUT, [&](CDialog&) {
            QCOMPARE(dlg.GetStatus(), QString("Failed to get PLC Mode"));
            QVERIFY(!dlg.IsBusy());
            Check(dlg, IDC_MODE_RUN);
            // The second pass is the point of the test: the question must come again, which shows
            // that the first refusal has left no request pending.
            for (int attempt = 0; attempt < 2; ++attempt) {
                const std::size_t before = script.shown().size();
                script.answerMessageBox(IDYES);
                Click(dlg, IDC_MODE_SET);
                QCOMPARE(script.shown().size(), before + 1);  // asked each time
                QCOMPARE(dlg.GetStatus(), QString("Failed to set PLC mode"));
                QVERIFY(!dlg.IsBusy());
                // The radio is set once more, so that the next pass asks from the same starting
                // point.
                Check(dlg, IDC_MODE_RUN);
            }
            Click(dlg, IDOK);
        });
        dlg.DoModal();
        QVERIFY(script.unexpected().empty());
    }

    void echoTestCountsGoodAndFailedEchoesAndChecksItsRanges() {
        ConnectTo("Echo.rly",
                  "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:500;[VPLC]NODES:1-4;DEV2:RV200;"
                  "[DRVR]PORT:VIRTUAL33;");
        framework::ModalScript script;
        script.runDialog(IDD_ECHO_TEST, [&](CDialog& d) {
            auto& dlg = static_cast<CEchoTest&>(d);
            // Node 2 is the one that DEV2 makes an RV200, so the model shown below proves that the
            // connection really went to that node.
            SetText(dlg, IDC_ECHO_NODE, "2");
            Click(dlg, IDC_ECHO_CONNECT);
            QVERIFY(WaitFor([&] { return Text(dlg, IDC_ECHO_SHOWN_NODE) == "2"; }));
            QCOMPARE(Text(dlg, IDC_ECHO_SHOWN_MODEL), QString("RV200"));
            QCOMPARE(Text(dlg, IDC_ECHO_SHOWN_NAME), QString("VEXTOR LINK"));
            SetText(dlg, IDC_ECHO_REPEAT, "3");
            Click(dlg, IDC_TOOL_START);
            // Start is disabled during a run, so its being enabled again marks the end. Only then
            // do the counters hold still, and here all 3 echoes were good ones.
            QVERIFY(WaitFor([&] { return Enabled(dlg, IDC_TOOL_START); }));
            QCOMPARE(Text(dlg, IDC_ECHO_RUN), QString("3"));
            QCOMPARE(Text(dlg, IDC_ECHO_GOOD), QString("3"));
            QCOMPARE(Text(dlg, IDC_ECHO_FAILED), QString("0"));
            QVERIFY(!Enabled(dlg, IDC_ECHO_STOP));

            SetText(dlg, IDC_ECHO_REPEAT, "255");
            Click(dlg, IDC_TOOL_START);
            // Both clicks come before any reply can be handled, so the stop falls into the first
            // echo. That echo is still waited for and counted, which gives 1 and not 0 or 255.
            Click(dlg, IDC_ECHO_STOP);
            QVERIFY(WaitFor([&] { return Enabled(dlg, IDC_TOOL_START); }));
            QCOMPARE(Text(dlg, IDC_ECHO_RUN), QString("1"));  // the echo in flight still counts

            // Values just outside the ranges. A repeat count of 255 has run above, so 256 is the
            // first that is too many; 257, 128 and 63 are the same for length, network and node.
            // Length and repeat refuse 0 as well.
            const struct {
                int field;
                const char* value;
            } refused[] = {{IDC_ECHO_LENGTH, "0"},   {IDC_ECHO_LENGTH, "257"},  {IDC_ECHO_REPEAT, "0"},
                           {IDC_ECHO_REPEAT, "256"}, {IDC_ECHO_NETWORK, "128"}, {IDC_ECHO_NODE, "63"}};
            for (const auto& r : refused) {
                // All four fields are put back to accepted values first, so that the message can
                // be due to nothing but the one bad field.
                SetText(dlg, IDC_ECHO_LENGTH, "128");
                SetText(dlg, IDC_ECHO_REPEAT, "1");
                SetText(dlg, IDC_ECHO_NETWORK, "0");
                SetText(dlg, IDC_ECHO_NODE, "2");
                SetText(dlg, r.field, r.value);
                const std::size_t shown = script.shown().size();
                script.answerMessageBox(IDOK);
                Click(dlg, IDC_TOOL_START);
                QCOMPARE(script.shown().size(), shown + 1);
                // Still the count of the stopped run above: the refused start has neither sent an
                // echo nor reset the counter.
                QCOMPARE(Text(dlg, IDC_ECHO_RUN), QString("1"));
            }
            // The last refused value was in the node field, so an accepted one is put back before
            // the dialog is closed.
            SetText(dlg, IDC_ECHO_NODE, "2");
            Click(dlg, IDOK);
        });
        QVERIFY(Run(ID_TOOL_ECHO_TEST));
        QVERIFY(script.unexpected().empty());
        // Closing the tool gives the connection back. The view identifies its PLC anew at node 0,
        // and the tool's node 2 must not have found its way into the view's configuration.
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));
        QCOMPARE(view->GetNodeNumber(), 0);
        QVERIFY(view->GetWorkingConfig().find("DA1:2") == std::string::npos);
    }

    void echoWhoseNodeReportsAnErrorIsAFailure() {
        ConnectTo("EchoFail.rly",
                  "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:500;[VPLC]ECHOCODE:1;"
                  "[DRVR]PORT:VIRTUAL34;");
        framework::ModalScript script;
        script.runDialog(IDD_ECHO_TEST, [&](CDialog& dlg) {
            // Set by the program and not typed, so Start can be used without Connect. The next
            // test shows that keys and arrows do make the dialog wait for it.
            SetText(dlg, IDC_ECHO_NODE, "1");
            SetText(dlg, IDC_ECHO_REPEAT, "2");
            Click(dlg, IDC_TOOL_START);
            QVERIFY(WaitFor([&] { return Enabled(dlg, IDC_TOOL_START); }));
            // A reply that carries an error code is a reply, but not a good echo: both count as
            // failed, while the status says that a response was received.
            QCOMPARE(Text(dlg, IDC_ECHO_FAILED), QString("2"));
            QCOMPARE(Text(dlg, IDC_ECHO_GOOD), QString("0"));
            QCOMPARE(Text(dlg, IDC_TOOL_STATUS), QString("Response Received"));  // no re-connect
            Click(dlg, IDOK);
        });
        QVERIFY(Run(ID_TOOL_ECHO_TEST));
        QVERIFY(script.unexpected().empty());
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));  // back at the view's node
    }

    // Start runs at once on the node the connection has (the PLC at the port,
    // node 0), and on a node the user types, or steps to with the arrows,
    // and connects to.
    void echoTestStartsOnItsOpeningNodeAndOnANodeTheUserConnects() {
        ConnectTo("EchoNodes.rly",
                  "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:500;[VPLC]NODES:1-4;DEV3:RV200;"
                  "[DRVR]PORT:VIRTUAL39;");
        framework::ModalScript script;
        script.runDialog(IDD_ECHO_TEST, [&](CDialog& dlg) {
            auto* node = qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_ECHO_NODE));
            QCOMPARE(node->text(), QString("0"));
            // The first run takes place without any edit or Connect, on the node 0 that the dialog
            // opened with.
            Click(dlg, IDC_TOOL_START);
            QVERIFY(WaitFor([&] { return Text(dlg, IDC_ECHO_RUN) == "1" && Enabled(dlg, IDC_TOOL_START); }));
            QCOMPARE(Text(dlg, IDC_ECHO_GOOD), QString("1"));

            // Ctrl+A selects the old number, so the typed 3 replaces it and does not join it. Real
            // key events are needed, because the dialog reacts to a user's edit.
            const auto typed = [&] {
                node->setFocus();
                QTest::keyClick(node, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(node, "3");
            };
            const auto upArrow = [&] {
                auto* spin = dlg.GetDlgItem(IDC_ECHO_NODE_SPIN);
                // The first button found in the spin control is its up arrow, as the step from 3
                // to 4 below confirms.
                QTest::mouseClick(spin->findChildren<QAbstractButton*>().front(), Qt::LeftButton);
            };
            // The two edits build on each other: the arrow starts from the 3 that was typed and
            // connected in the first pass. Node 3 is the RV200 of DEV3, while node 4 has the
            // device of the configuration.
            const struct {
                std::function<void()> edit;
                const char* node;
                const char* model;
            } edits[] = {{typed, "3", "RV200"}, {upArrow, "4", "MX7H-H"}};
            for (const auto& e : edits) {
                e.edit();
                QCOMPARE(node->text(), QString(e.node));
                QVERIFY2(!Enabled(dlg, IDC_TOOL_START), "an edited node waits for Connect");
                // The fields of the connected node are reset by the edit, so the new number
                // appearing there shows that Connect has worked.
                QCOMPARE(Text(dlg, IDC_ECHO_SHOWN_NODE), QString("0"));
                Click(dlg, IDC_ECHO_CONNECT);
                QVERIFY(WaitFor([&] { return Text(dlg, IDC_ECHO_SHOWN_NODE) == e.node; }));
                QCOMPARE(Text(dlg, IDC_TOOL_STATUS), QString("Response Received"));
                QCOMPARE(Text(dlg, IDC_ECHO_SHOWN_MODEL), QString(e.model));
                QVERIFY(Enabled(dlg, IDC_TOOL_START));
                Click(dlg, IDC_TOOL_START);
                QVERIFY(WaitFor([&] { return Enabled(dlg, IDC_TOOL_START); }));
                QCOMPARE(Text(dlg, IDC_ECHO_RUN), QString("1"));
                QCOMPARE(Text(dlg, IDC_ECHO_GOOD), QString("1"));
            }
            Click(dlg, IDOK);
        });
        QVERIFY(Run(ID_TOOL_ECHO_TEST));
        QVERIFY(script.unexpected().empty());
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));
    }

    void pingTellsWhetherTheNodeAnswered() {
        ConnectTo("Ping.rly",
                  "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:ETHERNET;TMO:500;"
                  "[ADDRESS]IPADDR:127.0.250.1;[VPLC]NODES:1-4;[DRVR]PORT:VIRTUAL35;");
        frame->UpdateCmdUI();
        const struct {
            uint32_t address;
            const char* status;
        } cases[] = {{0, "Failed : Invalid Address"},
                     {0xFFFFFFFF, "Failed : Invalid Address"},
                     {0xFF010203, "Failed : Invalid Address"},
                     {0x7F00FA66, "Node Pinged successfully"},  // host 102: node 2
                     {0x7F00FA6D, "Failed to Ping node"}};      // host 109: no node 9
        framework::ModalScript script;
        script.runDialog(IDD_PING_TEST, [&](CDialog& d) {
            auto& dlg = static_cast<CPingTest&>(d);
            QCOMPARE(dlg.GetAddressCtrl()->GetAddress(), 0x7F00FA01u);
            for (const auto& c : cases) {
                dlg.GetAddressCtrl()->SetAddress(c.address);
                Click(dlg, IDC_TOOL_START);
                // Start is enabled again whether the ping was answered, refused or timed out, so
                // one condition serves all five cases.
                QVERIFY(WaitFor([&] { return Enabled(dlg, IDC_TOOL_START); }));
                QCOMPARE(dlg.GetStatus(), QString(c.status));
            }
            Click(dlg, IDOK);
        });
        QVERIFY(Run(ID_TOOL_PING_TEST));
        QVERIFY(script.unexpected().empty());
    }

    // A tool's cancel may run twice: Close pressed, then a close and an
    // Escape that came meanwhile, and Close again (a click that came too).
    // The tool ends once, and the later cancels leave its command sender,
    // gone by then, alone.
    void toolsCancelledTwiceEndOnce() {
        ConnectTo("Twice.rly",
                  "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:ETHERNET;TMO:500;"
                  "[ADDRESS]IPADDR:127.0.250.1;[VPLC]NODES:1-4;[DRVR]PORT:VIRTUAL40;");
        const uint16_t hPLC = view->GetPLCHandle();
        // One object of each tool that works through a command sender. They are shown one after
        // another on the same open PLC.
        std::unique_ptr<CDialog> tools[] = {
            MakeTool<CUnitStatus>(hPLC, view), MakeTool<CEchoTest>(hPLC, view, view),
            MakeTool<CDEVComment>(hPLC, view), MakeTool<CModeInput>(hPLC, view),
            MakeTool<CPingTest>(hPLC, 0x7F00FA02u, view)};
        for (const auto& tool : tools) {
            framework::ModalScript script;
            script.runDialog(int(tool->GetDialogId()), [&](CDialog& dlg) {
                // The first Close ends the tool. What follows happens inside the same callback,
                // before DoModal has returned, which is where late events would arrive.
                Click(dlg, IDOK);
                // The close goes to the native window, as the close box would send it, and the key
                // goes to the dialog itself. Qt owns posted events and deletes them.
                // sendPostedEvents delivers both now, so they meet the tool that has already
                // ended.
                QCoreApplication::postEvent(dlg.windowHandle(), new QCloseEvent);
                QCoreApplication::postEvent(&dlg,
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                QCoreApplication::sendPostedEvents();
                Click(dlg, IDOK);
            });
            tool->DoModal();
            // The dialog's id is the message, since the same check runs for five tools.
            QVERIFY2(script.unexpected().empty(), std::to_string(tool->GetDialogId()).c_str());
            QVERIFY(!tool->isVisible());
        }
    }

    // The tools' wait for a reply keeps QF-Net whole: the main window's
    // close box meanwhile is refused, and the wait ends with its reply.
    void aCloseWhileAToolWaitsForAReplyIsRefused() {
        platform::ipc::Event reply;
        // create returns an error value, so the negation means success. The event starts unset and
        // resets itself when a wait has taken it.
        QVERIFY(!reply.create(platform::ipc::Event::Reset::Auto, false));
        // The close is posted before the call that sets the event. Both are handled inside the
        // wait in that order, so the close box is pressed while the wait is surely still going on.
        QCoreApplication::postEvent(frame->windowHandle(), new QCloseEvent);
        QMetaObject::invokeMethod(
            frame, [&] { reply.set(); }, Qt::QueuedConnection);
        framework::LoopWait wait;
        // The ten seconds are a bound for a failing test. The result must be Ready, which tells
        // that the reply and not the close or the time has ended the wait.
        QVERIFY(wait.wait(reply, std::chrono::seconds(10)) == framework::LoopWait::End::Ready);
        QVERIFY(frame->isVisible());
    }

    // One node of each kind: a PLC, a gateway (device code 40) and a node
    // that answers the test but never its identification.
    void broadcastListsEachNodeThatAnswers() {
        ConnectTo("Broadcast.rly",
                  "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:20;[VPLC]NODES:1-3;DEV2:Gatewise;MUTE:3;"
                  "[DRVR]PORT:VIRTUAL51;");
        framework::ModalScript script;
        script.runDialog(IDD_BROADCAST_TEST, [&](CDialog& d) {
            auto& dlg = static_cast<CBrdcastTest&>(d);
            // This network has the nodes 1 to 62; the larger range, up to 126, is offered on
            // Ethernet.
            QCOMPARE(dlg.GetNodeCount(), 62);
            QVERIFY(!Enabled(dlg, IDC_BCAST_RANGE_126));
            Click(dlg, IDC_BCAST_START);
            QVERIFY(WaitFor([&] { return Enabled(dlg, IDC_BCAST_START); }));
            QCOMPARE(dlg.GetStatus(), QString("Ready"));
            // One node to a group on this network, so 62 nodes make 62 groups. On Ethernet up to
            // ten share one.
            QCOMPARE(int(dlg.GetFirstPassGroups().size()), 62);
            const struct {
                const char* type;
                const char* node;
                const char* model;
                int image;
            } rows[] = {{"PLC", "1", "MX7H-H", CBrdcastTest::kImagePlc},
                        {"PKC", "2", "Gatewise", CBrdcastTest::kImageBoard},
                        {"PLC", "3", "", CBrdcastTest::kImageError}};
            CRLYListCtrl* list = dlg.GetList();
            QCOMPARE(list->topLevelItemCount(), 3);
            for (int i = 0; i < 3; ++i) {
                const QTreeWidgetItem* item = list->topLevelItem(i);
                QCOMPARE(item->text(0), QString(rows[i].type));
                QCOMPARE(item->text(1), QString(rows[i].node));
                QCOMPARE(item->text(2), QString(rows[i].model));
                QCOMPARE(item->text(3), QString("0"));
                // The image's number is kept in the first column under the user role, so it can be
                // compared without looking at the drawn icon.
                QCOMPARE(item->data(0, Qt::UserRole).toInt(), rows[i].image);
            }
            Click(dlg, IDOK);
        });
        QVERIFY(Run(ID_TOOL_BROADCAST_TEST));
        QVERIFY(script.unexpected().empty());
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));  // back at the view's node
        QCOMPARE(view->GetConnectedDevice(), 46);
    }

    // The middleware would answer each absent node only after the
    // connection's long time-out: each wait ends at its own bound on the
    // framework's clock, and the clear's too, and nothing is found.
    void broadcastWhereNoReplyComesEndsEachWaitAtItsBound() {
        // The one node of the virtual PLC, 63, lies outside the tested 1 to 62, so every tested
        // node is absent.
        ConnectTo("Silent.rly",
                  "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:TESSELLINK;TMO:400;[VPLC]NODES:63;"
                  "[DRVR]PORT:VIRTUAL52;");
        QTimer ticks;
        // Every tick moves the framework's clock on by 2401 milliseconds, so waits that would add
        // up to minutes pass in a short real time. The timer runs just for the length of the run,
        // so that connecting and closing keep their normal time.
        connect(&ticks, &QTimer::timeout, [] { framework::Clock::advance(std::chrono::milliseconds(2401)); });
        framework::ModalScript script;
        script.runDialog(IDD_BROADCAST_TEST, [&](CDialog& d) {
            auto& dlg = static_cast<CBrdcastTest&>(d);
            ticks.start(2);
            Click(dlg, IDC_BCAST_START);
            QVERIFY(WaitFor([&] { return Enabled(dlg, IDC_BCAST_START); }));
            ticks.stop();
            QCOMPARE(dlg.GetStatus(), QString("Ready"));
            // Every group was still tried: a wait that ends at its bound leads to the next group
            // and does not end the run.
            QCOMPARE(int(dlg.GetFirstPassGroups().size()), 62);
            QCOMPARE(dlg.GetList()->topLevelItemCount(), 0);
            Click(dlg, IDCANCEL);
        });
        QVERIFY(Run(ID_TOOL_BROADCAST_TEST));
        QVERIFY(script.unexpected().empty());
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));
        QTest::qWait(500);  // the late answers come, and go nowhere
    }

    void broadcastEndsWithinOneGroup_data() {
        QTest::addColumn<QString>("ending");
        // The row's name is also its value, so a failing row tells how the run was ended.
        for (const char* ending : {"Cancel", "Close", "close box", "Escape", "program's close"})
            QTest::newRow(ending) << QString(ending);
    }

    // Against a slow PLC, whose every reply takes a while: Cancel, Close,
    // the close box and Escape each end the run at once, in the first
    // group's wait, and so does the program's close meanwhile (whose last
    // step closes another of its windows, here), which ends the dialog
    // once the run's handler has gone on, and then follows.
    void broadcastEndsWithinOneGroup() {
        QFETCH(QString, ending);
        // Each row opens a project file of its own, named after the row without its blanks: "close
        // box" gives "Slowclosebox.rly".
        ConnectTo("Slow" + QString(QTest::currentDataTag()).remove(' ') + ".rly",
                  "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:20000;[VPLC]NODES:1-62;DELAY:200;"
                  "[DRVR]PORT:VIRTUAL54;");
        // Stands for another window of the program, which the closing of all modals shuts in its
        // last step.
        QWidget other;
        other.show();
        // Two rows use the mouse on a button, and two post the event that the close box or the key
        // would bring. The last hands over the closing of `other` as the step to take once the
        // modals are gone.
        const auto endRun = [&](CDialog& dlg) {
            if (ending == "Cancel" || ending == "Close")
                QTest::mouseClick(
                    qobject_cast<QPushButton*>(dlg.GetDlgItem(ending == "Cancel" ? IDCANCEL : IDOK)),
                    Qt::LeftButton);
            else if (ending == "close box")
                QCoreApplication::postEvent(dlg.windowHandle(), new QCloseEvent);
            else if (ending == "Escape")
                QCoreApplication::postEvent(&dlg,
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            else
                framework::ModalRun::CloseAll(&other, [&other] { other.close(); });
        };
        framework::ModalScript script;
        script.runDialog(IDD_BROADCAST_TEST, [&](CDialog& d) {
            auto& dlg = static_cast<CBrdcastTest&>(d);
            // Queued before Start is clicked, so it is run by the event loop of the first group's
            // wait, inside the click. The references it captures are valid there, because the
            // click has not returned yet.
            QMetaObject::invokeMethod(
                &dlg, [&] { endRun(dlg); }, Qt::QueuedConnection);
            Click(dlg, IDC_BCAST_START);
            // The click has returned, so the run is over: one group was tried out of 62.
            QCOMPARE(int(dlg.GetFirstPassGroups().size()), 1);
            // Cancel, Close, the close box and Escape have hidden the dialog by now. The program's
            // close waits for this handler to go on, so the dialog is still visible and `other`
            // has not been closed.
            QCOMPARE(dlg.isVisible(), ending == "program's close");
            QVERIFY(other.isVisible());
        });
        QVERIFY(Run(ID_TOOL_BROADCAST_TEST));
        QVERIFY(script.unexpected().empty());
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));
        // Run has returned, so the modals are gone and the last step of the program's close has
        // been taken. In the other rows nothing has touched this window.
        QCOMPARE(other.isVisible(), ending != "program's close");
    }

    // The program is asked to close while the run waits for its first
    // group's replies: the close ends the wait, the run stops there and
    // tests no further node, the dialog closes, and the program asks about
    // the changed project and ends.
    void aCloseDuringTheBroadcastRunStopsItInItsWait() {
        ConnectTo("SlowClosed.rly",
                  "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:20000;[VPLC]NODES:1-62;DELAY:200;"
                  "[DRVR]PORT:VIRTUAL55;");
        // Marks the project as changed, so that the close has a question to ask, which is checked
        // at the end.
        app->ProjectChanged();
        RealClose real(*frame);
        std::size_t groups = 0;
        // Two timers, one inside the other. The first fires in the program's main loop and opens
        // the dialog, which blocks there; the second, set just before, fires in the dialog's own
        // loop and finds the dialog as the active modal. The captured variables last, because
        // RunToItsEnd does not return earlier.
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                auto* dlg = dynamic_cast<CBrdcastTest*>(QApplication::activeModalWidget());
                QVERIFY(dlg);
                // The close is raised at the moment when a wait is in progress and is not merely
                // painting, so it falls into the first group's wait.
                real.RaiseWhen(
                    [] { return framework::ModalWait::Depth() > 0 && !framework::ModalWait::Painting(); });
                Click(*dlg, IDC_BCAST_START);
                // Read as soon as the click returns, while the dialog object still exists.
                groups = dlg->GetFirstPassGroups().size();
            });
            Run(ID_TOOL_BROADCAST_TEST);
        });
        QCOMPARE(RunToItsEnd(), 0);
        // Checked first: if a modal had been left waiting for its user, the later results would
        // say nothing.
        QVERIFY2(real.Guarded(), "a modal waited for its user");
        QCOMPARE(groups, std::size_t{1});
        QVERIFY2(real.Closing(), "the program ended without its close");
        // The close showed one modal of its own, the question about the changed project.
        QCOMPARE(real.Closing()->shown().size(), std::size_t{1});
        QCOMPARE(real.Closing()->shown()[0].text, NetString(IDS_SAVE_QUESTION));
    }

    void aCloseWhileProjectCloseAsksLeavesTheQuestionToTheClose_data() {
        QTest::addColumn<bool>("saving");
        QTest::newRow("in its question") << false;
        QTest::newRow("in the Save As dialog of its Yes") << true;
    }

    // Project > Close asks whether to save the changed project; the program
    // is asked to close meanwhile, while the question or the Save As dialog
    // of its Yes is up. Either ends as its Cancel would, but the project is
    // not closed unsaved by that: the close asks again, and ends.
    void aCloseWhileProjectCloseAsksLeavesTheQuestionToTheClose() {
        QFETCH(bool, saving);
        // The rows use different files, so what one row saves or leaves behind does not reach the
        // other.
        ConnectTo(saving ? "Saving.rly" : "Asked.rly",
                  "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:500;[DRVR]PORT:VIRTUAL56;");
        app->ProjectChanged();
        RealClose real(*frame);
        // The condition is asked again and again. In the first row it holds as soon as any modal
        // is up. In the second, the question is answered with Yes when it appears, and false is
        // returned; the next modal is the Save As dialog, which is no QMessageBox, and there the
        // condition holds.
        real.RaiseWhen([saving] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!saving || !box) return modal != nullptr;
            box->button(QMessageBox::Yes)->click();
            return false;
        });
        bool keptOpen = false;
        QTimer::singleShot(0, [&] {
            Run(ID_PROJECT_CLOSE);
            // Taken when the command has returned and before the program's own close goes on, so
            // it shows what the interrupted command has left: a project that is open and
            // connected.
            keptOpen = view->IsProjectOpen() && view->IsConnected();
        });
        QCOMPARE(RunToItsEnd(), 0);
        QVERIFY2(real.Guarded(), "a modal waited for its user");
        QVERIFY(keptOpen);
        QVERIFY2(real.Closing(), "the program ended without its close");
        QCOMPARE(real.Closing()->shown().size(), std::size_t{1});
        QCOMPARE(real.Closing()->shown()[0].text, NetString(IDS_SAVE_QUESTION));
    }

    // Ethernet, "0 to 126": ten nodes at a time over the temporary project's
    // connections. Its file has a name of its own in the user's private
    // folder, and goes at Close; one that a gone QF-Net left goes too.
    void broadcastOnEthernetProbesTenNodesAtATimeFromAPrivateFile() {
        ConnectTo("EthBroadcast.rly",
                  "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:ETHERNET;TMO:100;[ADDRESS]IPADDR:127.0.250.1;"
                  "[VPLC]NODES:1-2,125;[DRVR]PORT:VIRTUAL53;");
        const std::filesystem::path folder = CBroadcastTempFile::PrivateFolder();
        QVERIFY(!folder.empty());
        // The folder belongs to its user alone. The mask leaves out the special bits, so that the
        // read, write and execute rights are what is compared.
        QCOMPARE(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
                 std::filesystem::perms::owner_all);
        platform::process::Command exits;
        // A process that ends at once. After waitForExit its id belongs to a process that is gone,
        // and it can stand for a QF-Net that left its file behind.
        exits.program = "/bin/true";
        std::error_code ec;
        const pid_t gone = platform::process::start(exits, ec);
        QVERIFY(gone > 0 && platform::process::waitForExit(gone, std::chrono::seconds(10)));
        const auto self = platform::ipc::ProcessIdentity::current();
        // The tag joins process id and start time. The id alone would not do, as the system gives
        // ids out again.
        const std::string tag = std::to_string(self.pid) + "-" + std::to_string(self.startTime);
        const auto stale = folder / ("EthernetBroadcast.tmp." + std::to_string(gone) + "-1-abcdef");
        // This file carries the tag of the running test process. It must survive the clean-up that
        // removes the stale one, which shows that files in use are spared.
        const auto live = folder / ("EthernetBroadcast.tmp." + tag + "-abcdef");  // its process runs
        std::ofstream(stale).put('x');
        std::ofstream(live).put('x');

        std::filesystem::path made;
        {
            framework::ModalScript script;
            script.runDialog(IDD_BROADCAST_TEST, [&](CDialog& d) {
                auto& dlg = static_cast<CBrdcastTest&>(d);
                // The path is kept outside the callback, as the file's removal is checked after
                // the dialog has gone.
                made = dlg.GetTempProjectPath();
                QCOMPARE(made.parent_path(), folder);
                QVERIFY(made.filename().string().starts_with("EthernetBroadcast.tmp." + tag + "-"));
                // stem() cuts at the last dot, so everything after "EthernetBroadcast.tmp" falls
                // away. The unique part of the name must contain no dot, or the title would
                // change.
                QCOMPARE(made.stem().string(), std::string("EthernetBroadcast.tmp"));  // the project's title
                QVERIFY(std::filesystem::file_size(made) > 0);  // the middleware's project
                // The stale file is gone by the time the dialog is open, so the clean-up is part
                // of opening and not of closing.
                QVERIFY(!std::filesystem::exists(stale));
                QVERIFY(std::filesystem::exists(live));
                QVERIFY(Enabled(dlg, IDC_BCAST_RANGE_126));
                QVERIFY(WaitFor([&] { return Enabled(dlg, IDC_BCAST_START); }));  // the node table came
                Click(dlg, IDC_BCAST_START);
                QVERIFY(WaitFor([&] { return Enabled(dlg, IDC_BCAST_START); }));
                QCOMPARE(dlg.GetNodeCount(), 126);
                const auto& groups = dlg.GetFirstPassGroups();
                // 126 nodes in groups of ten make twelve full groups and one of 6: 12 * 10 + 6 =
                // 126.
                QCOMPARE(int(groups.size()), 13);
                for (int i = 0; i < 13; ++i) {
                    QCOMPARE(int(groups[i].size()), i < 12 ? 10 : 6);
                    // Group i starts at 10 * i + 1: the first at node 1, the last, i = 12, at node
                    // 121.
                    QCOMPARE(groups[i].front(), 10 * i + 1);
                }
                QCOMPARE(dlg.GetList()->topLevelItemCount(), 3);
                // The virtual PLC has the nodes 1, 2 and 125, so the third row is 125. It lies in
                // the last group and beyond the 62 nodes of the other networks.
                QCOMPARE(dlg.GetList()->topLevelItem(2)->text(1), QString("125"));
                Click(dlg, IDOK);
            });
            QVERIFY(Run(ID_TOOL_BROADCAST_TEST));
            QVERIFY(script.unexpected().empty());
        }
        QVERIFY(!made.empty() && !std::filesystem::exists(made));
        std::filesystem::remove(live);

        // No private folder: no temporary project, and the Ethernet pass says so.
        std::filesystem::remove_all(folder);
        // A plain file now has the folder's name, so the folder cannot be created again.
        std::ofstream(folder).put('x');
        // Built by hand from the view's own configuration and handles, so that the dialog can be
        // asked after Prepare, which succeeds even without the temporary project.
        CBrdcastTest dlg(view->GetWorkingConfig(), "ETHERNET", view->GetProjectHandle(), view->GetPLCHandle(),
                         view);
        QVERIFY(dlg.Prepare());
        framework::ModalScript refused;
        refused.runDialog(IDD_BROADCAST_TEST, [&](CDialog&) {
            QVERIFY(dlg.GetTempProjectPath().empty());
            QVERIFY(WaitFor([&] { return Enabled(dlg, IDC_BCAST_START); }));
            Click(dlg, IDC_BCAST_START);
            // Start gives its answer at once: the status tells that the pass was not run, and no
            // group was formed.
            QVERIFY(dlg.GetStatus().contains("not run"));
            QVERIFY(dlg.GetFirstPassGroups().empty());
            Click(dlg, IDOK);
        });
        dlg.DoModal();
        QVERIFY(refused.unexpected().empty());
        // The plain file is taken away, so that a later broadcast can create the folder.
        std::filesystem::remove(folder);
    }

    void unitStatusShowsTheUnitAndItsErrorLogClearsAndSaves() {
        ConnectTo("Unit.rly",
                  "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:TESSELLINK;TMO:500;[VPLC]NODES:1-3;"
                  "ERRLOG:021E.0000,0102.0001;ERRCAP:2;[DRVR]PORT:VIRTUAL36;");
        {
            // A network without a code table: the list's message column shows "0".
            CUnitStatus vexNet(view);
            vexNet.m_hPLC = view->GetPLCHandle();
            // The network's name is set by hand against a Tessel Link PLC: the log's records are
            // real ones, but no table of messages belongs to the name.
            vexNet.m_strNetwork = "VEXNET";
            framework::ModalScript script;
            script.runDialog(IDD_UNIT_STATUS, [&](CDialog&) {
                QVERIFY(WaitFor([&] { return vexNet.GetLogList()->topLevelItemCount() == 2; }));
                QCOMPARE(vexNet.GetLogList()->topLevelItem(0)->text(3), QString("0"));
                // The saved form of the log leaves the message empty where the list shows "0".
                QVERIFY(vexNet.m_strLog.starts_with("\"\",\"021e / 0000\""));
                vexNet.EndDialog(IDOK);
            });
            vexNet.DoModal();
            QVERIFY(script.unexpected().empty());
        }
        const auto csv = platform::places::homeDir() / "unit.csv";
        framework::ModalScript script;
        script.runDialog(IDD_UNIT_STATUS, [&](CDialog& d) {
            auto& dlg = static_cast<CUnitStatus&>(d);
            QVERIFY(WaitFor(
                [&] { return dlg.GetLogList()->topLevelItemCount() == 2 && !dlg.m_strStatus.empty(); }));
            // The status text grows as replies come in. Being no longer empty is not enough: the
            // checks below need its data link part.
            QVERIFY(WaitFor([&] { return dlg.m_strStatus.find("DATA LINK STATUS") != std::string::npos; }));
            QVERIFY(dlg.windowTitle().startsWith("PLC Unit Status [Tessel"));
            // The log counts as full because its 2 records reach the capacity that ERRCAP:2 sets.
            QCOMPARE(Text(dlg, IDC_UNIT_LOG_FULL), QString("Yes"));
            QCOMPARE(Text(dlg, IDC_UNIT_LOG_RECORDS), QString("2"));
            const QTreeWidgetItem* first = dlg.GetLogList()->topLevelItem(0);
            QCOMPARE(first->text(0), QString("15/06/26"));
            QCOMPARE(first->text(1), QString("10:00:30"));
            // The code 021E of the configuration appears in small letters, followed by its detail.
            QCOMPARE(first->text(2), QString("021e / 0000"));
            QCOMPARE(first->text(3), QString("Network disconnection occurred"));
            // Unlike on the network without a table, the message of an unknown code is empty here
            // and not "0".
            QCOMPARE(dlg.GetLogList()->topLevelItem(1)->text(3), QString());  // not in the Tessel Link table
            QVERIFY(dlg.m_strStatus.find("NODES IN NETWORK\r\n\t01,02,03\r\n") != std::string::npos);
            QVERIFY(dlg.m_strErrors.find("\tEEPROM Error: \tNo\r\n") != std::string::npos);

            QVERIFY(dlg.SaveTo(QString::fromStdString(csv.string())));
            // Read in binary, as the file's \r\n line ends are part of what is compared.
            std::ifstream in(csv, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            QCOMPARE(bytes, dlg.CsvBytes());
            QVERIFY(bytes.starts_with("\"Node\",\"0\"\r\n\"Network Type\",\"TLK\"\r\n\"Read Date\",\" "));
            QVERIFY(bytes.find("\"NODES IN NETWORK\",\"01,02,03\"\r\n") != std::string::npos);
            // The second record, whose code has no message, is saved with an empty first field, so
            // each line keeps the same three fields.
            QVERIFY(
                bytes.ends_with("\"[Error Log]\"\r\n\"Network disconnection occurred\",\"021e / 0000\",\" "
                                "15/06/26 10:00:30\"\r\n\"\",\"0102 / 0001\",\" 15/06/26 10:01:30\"\r\n"));

            script.answerMessageBox(IDOK);
            // unit.csv is a file and not a folder, so nothing can be created beneath it. SaveTo
            // reports this in a message and returns false.
            QVERIFY(!dlg.SaveTo(QString::fromStdString((csv / "no.csv").string())));
            QVERIFY(script.shown().back().text.startsWith("Cannot create file at"));

            Click(dlg, IDC_UNIT_CLEAR_LOG);
            // The list empties when the cleared log has been read back, which takes a reply. The
            // text for saving must be emptied with it, or an old log could still be saved.
            QVERIFY(WaitFor([&] { return dlg.GetLogList()->topLevelItemCount() == 0; }));
            QVERIFY(dlg.m_strLog.empty());
            Click(dlg, IDOK);
        });
        QVERIFY(Run(ID_TOOL_UNIT_STATUS));
        QVERIFY(script.unexpected().empty());
    }

    void disconnectionReadWatchesTheTesselLinkUnit() {
        ConnectTo("Cut.rly",
                  "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:TESSELLINK;TMO:500;[ADDRESS]SA1:5;"
                  "[DRVR]PORT:VIRTUAL37;");
        framework::ModalScript script;
        script
            .runDialog(IDD_UNIT_CHOOSER,
                       [&](CDialog& d) {
                           auto& chooser = static_cast<CRVLocDLK&>(d);
                           // The chooser lists 16 unit numbers, the empty ones too. Number 00 is
                           // the Tessel Link unit and 01 shows just a dash.
                           QVERIFY(WaitFor([&] { return chooser.GetUnits()->count() == 16; }));
                           QCOMPARE(chooser.GetUnits()->itemText(0), QString("00   Tessel Link"));
                           QCOMPARE(chooser.GetUnits()->itemText(1), QString("01    - "));
                           QVERIFY(Enabled(chooser, IDC_CHOOSER_OK));
                           Click(chooser, IDC_CHOOSER_OK);
                       })
            .runDialog(IDD_DISCONNECTION_INFO, [&](CDialog& d) {
                auto& dlg = static_cast<CNetDisconnectInfo&>(d);
                // The node is the SA1:5 of the configuration.
                QCOMPARE(Text(dlg, IDC_DISC_LOCAL_NODE), QString("Local Node 5"));
                QVERIFY(WaitFor([&] { return Text(dlg, IDC_DISC_FIRST_COUNTER) == "1"; }));
                // The counters have ids that follow one another, so the first id plus 9 is the
                // tenth counter, whose value is 10.
                QCOMPARE(Text(dlg, IDC_DISC_FIRST_COUNTER + 9), QString("10"));
                QCOMPARE(Text(dlg, IDC_DISC_START_TIME), QString("23:05:00"));
                QCOMPARE(Text(dlg, IDC_DISC_START_DATE), QString("15/06/26"));
                QCOMPARE(Text(dlg, IDC_DISC_NODE_A), QString());  // the network is not disconnected
                QVERIFY(!dlg.GetDlgItem(IDC_DISC_NETWORK_GROUP)->isEnabled());
                QCOMPARE(dlg.PictureOf(1684), 917);
                QVERIFY(dlg.IsTimerRunning());
                Click(dlg, IDC_DISC_CLEAR);
                // The dialog reads again on its timer. Moving the clock on by a second brings that
                // read about without waiting; the zero can show only after it, as the counters
                // come from the PLC.
                framework::Clock::advance(std::chrono::seconds(1));  // the next read
                QVERIFY(WaitFor([&] { return Text(dlg, IDC_DISC_FIRST_COUNTER) == "0"; }));

                script.answerMessageBox(IDOK);
                // One more than the highest rate, 60, which the message has to name.
                SetText(dlg, IDC_DISC_REFRESH_RATE, "61");
                Click(dlg, IDC_DISC_SET_RATE);
                QVERIFY(script.shown().back().text.contains("60"));

                // A read is started just before the cancel, so there surely is one in flight. The
                // dialog stays visible until its reply has come, and closes then.
                dlg.Read();
                dlg.OnCancel();  // waits for the read in flight
                QVERIFY(dlg.isVisible());
                QVERIFY(WaitFor([&] { return !dlg.isVisible(); }));
            });
        QVERIFY(Run(ID_TOOL_DISCONNECTION_READ));
        QVERIFY(script.unexpected().empty());
        // Still on line afterwards, and the program's exit closes the PLC.
        QVERIFY(view->IsConnected() && view->IsIdentified());
        QCOMPARE(frame->GetStatusText(), NetString(IDS_STATUS_ONLINE));
        uint32_t openPlcs = 0;
        // PrepareExit has to close the PLC that the view still holds. The middleware's own count
        // of open PLCs confirms it.
        QVERIFY(app->PrepareExit());
        QCOMPARE(RLYGetSystemConfig(4, &openPlcs), uint16_t(0x0500));
        QCOMPARE(openPlcs, 0u);
    }

    void disconnectionReadOfAWiredUnitIsRefused() {
        ConnectTo("Wired.rly",
                  "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:TESSELLINK;TMO:500;[VPLC]WIRED:1;"
                  "[DRVR]PORT:VIRTUAL38;");
        framework::ModalScript wired;
        // The chooser lets the wired unit through. The refusal comes after its OK, as a message
        // box, and no information dialog opens.
        wired.runDialog(IDD_UNIT_CHOOSER, [&](CDialog& d) {
            QVERIFY(WaitFor([&] { return Enabled(d, IDC_CHOOSER_OK); }));
            Click(d, IDC_CHOOSER_OK);
        });
        wired.answerMessageBox(IDOK);
        QVERIFY(Run(ID_TOOL_DISCONNECTION_READ));
        QVERIFY(wired.unexpected().empty());
        QVERIFY(wired.shown().back().text.startsWith(
            "Network Disconnection Information is only available for Optical"));
    }

    // The middleware's editors, each titled with the name the project gives
    // the PLC, stay open until the PLC tools close.
    void hostedEditorsOpenTitledWithThePlcsNameUntilTheToolsClose() {
        ConnectTo("IOTable.rly", "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:500;[DRVR]PORT:VIRTUAL35;");
        // Enabled once the controls have said that they serve the model.
        QVERIFY(WaitFor([&] {
            // The enabled states change when UpdateCmdUI runs, so it is part of the poll. Both
            // actions depend on what the controls have said about the model.
            frame->UpdateCmdUI();
            return frame->GetCommandAction(ID_TOOL_IO_TABLE)->isEnabled() &&
                   frame->GetCommandAction(ID_TOOL_PLC_SETUP)->isEnabled();
        }));
        // Collects the titles of the visible dialogs. Qt gives the top-level windows in no fixed
        // order, so they are sorted, and the expected list below is in the same order.
        const auto editors = [] {
            QStringList titles;
            for (QWidget* window : QApplication::topLevelWidgets())
                // The editors' windows; not the splash window, which has no title.
                if (window->isVisible() && qobject_cast<QDialog*>(window) && !window->windowTitle().isEmpty())
                    titles << window->windowTitle();
            titles.sort();
            return titles;
        };
        for (UINT command :
             {ID_TOOL_IO_TABLE, ID_TOOL_PLC_SETUP, ID_TOOL_ROUTING_SETUP, ID_TOOL_DATA_LINK_SETUP})
            QVERIFY(Run(command));
        QCOMPARE(editors(), (QStringList{"Data Link Table - Press", "I/O Table - Press", "PLC Setup - Press",
                                         "Routing Table - Press"}));
        QVERIFY(view->AnyToolOpen());
        framework::ModalScript script;
        script.runDialog(IDD_CLOSE_TOOLS, LetToolsClose());
        QVERIFY(Run(ID_PLC_OPEN));  // disconnecting closes them
        QVERIFY(script.unexpected().empty());
        // The windows may go after the command has returned, so this is a wait and not a plain
        // check.
        QVERIFY(WaitFor([&] { return editors().isEmpty(); }));
        QVERIFY(!view->AnyToolOpen());
    }

    // Closed, it is reaped by itself: no zombie stays under QF-Net.
    void gatewayServiceManagerStartsByItsAbsolutePathOnlyAndIsReapedWhenClosed() {
        QVERIFY(!app->m_strGatewayFolder.isEmpty());
        const QString manager = app->m_strGatewayFolder + "/BIN/nrxscm";
        const pid_t pid = RunProgram(manager, *view);
        QVERIFY(pid > 0);
        QVERIFY(platform::process::isRunning(pid));
        QVERIFY(platform::process::requestClose(pid));
        // A process that has ended but has not been reaped still has its entry in the process
        // table, so waiting for the entry to vanish tests the reaping and not just the end.
        QVERIFY(WaitFor([&] { return !platform::process::readProcStat(pid); }));
        // The exit code is still known after the process has been reaped.
        QVERIFY(platform::process::exitCode(pid).has_value());

        // Two ways to fail: an absolute path with no program behind it, and the right program's
        // bare name, which must not be searched for. Each gives one message and the process id 0.
        for (const QString& missing : {app->m_strGatewayFolder + "/BIN/none", QString("nrxscm")}) {
            framework::ModalScript script;
            script.answerMessageBox(IDOK);
            QCOMPARE(RunProgram(missing, *view), pid_t(0));
            QCOMPARE(int(script.shown().size()), 1);
            QVERIFY(script.shown()[0].text.startsWith("A QF-Server executable file has been moved"));
            QCOMPARE(script.shown()[0].caption, QString("Windows Error"));
        }
    }

    void listHighlightsTheRightClickedCellButNeverColumnZero() {
        CRLYListCtrl list;
        list.setColumnCount(2);
        list.SetLastColumn(1);
        list.SetCellHighlight(true);
        list.resize(300, 200);
        // The row belongs to the list, which deletes it.
        auto* row = new QTreeWidgetItem(&list, QStringList{"PLC", "12"});
        list.show();
        const QModelIndex first = list.indexFromItem(row, 0), second = list.indexFromItem(row, 1);
        // The clicks go to the viewport, because that is the widget in which an item view takes
        // the mouse, and visualRect is in its coordinates. The list must have been shown by then,
        // so that the cells have their places.
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, list.visualRect(first).center());
        QVERIFY(!list.IsCellHighlighted(first));
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, list.visualRect(second).center());
        QVERIFY(list.IsCellHighlighted(second));
        // A left click on the highlighted cell takes the highlight away again.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(second).center());
        QVERIFY(!list.IsCellHighlighted(second));
        list.grab();  // draws every row without fault
    }

    // The last test: the middleware's server is killed while a PLC is open.
    // The mode watch ends with it, and the connection is told lost and let
    // go then, before the user asks anything of it.
    void aConnectionThatWentWithTheServerIsLostWhenItsModeWatchEnds() {
        ConnectTo("Gone.rly", "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:500;[DRVR]PORT:VIRTUAL40;");
        framework::ModalScript script;
        // The answer is laid ready before the server is killed, as the message about the lost
        // connection may come up during the wait below.
        script.answerMessageBox(IDOK);
        // SIGKILL cannot be handled, so the server has no chance to say goodbye or to close the
        // PLC in order.
        for (const pid_t server : rlytest::serverPids()) QCOMPARE(::kill(server, SIGKILL), 0);
        // The test asks nothing of the PLC here. The view lets go of the connection by itself, on
        // the end of the mode watch.
        QVERIFY(WaitFor([&] { return !view->IsConnected(); }));
        CheckConnectionLostAndLetGo(script, *frame, *view);
    }
};

KIVO_QTEST_APP_MAIN(ToolDialogsTest)
#include "ToolDialogsTest.moc"
