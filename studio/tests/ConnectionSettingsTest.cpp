// The middleware link's connection settings as a user reaches them: the
// Setting command of the Communication menu, the network selection, the
// direct and the remote settings sheets with their pages, the network
// configuration tool; and two programs' claims on the middleware projects.

#include <signal.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <optional>

#include "framework/dialogs/PropertySheet.h"
#include "framework/modal/ModalScript.h"
#include "platform/files/Files.h"
#include "platform/ipc/Event.h"
#include "platform/process/MainWindow.h"
#include "platform/process/Process.h"
#include "platform/registry/Registry.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/connection/ConnectionResource.h"
#include "studio/connection/DirectConnectionSheet.h"
#include "studio/connection/NetworkSelectionDlg.h"
#include "studio/connection/RemoteConnectionSheet.h"
#include "studio/support/SettingsFile.h"
#include "studio/tests/DriveLinkFixture.h"
#include "studio/tests/StudioTestApp.h"
#include "testing/AppTestMain.h"
#include "testing/MiddlewareDialogs.h"
#include "testing/PumpUntil.h"
#include "testing/StoppedProcess.h"
#include "testing/TestRoot.h"

namespace fs = std::filesystem;
using framework::ModalScript;
using linktest::DriveLinkFixture;

namespace {

QAction* MenuItem(CMainFrame& frame, const QString& popup, const QString& item) {
    for (QAction* top : frame.menuBar()->actions()) {
        if (top->text() != popup || !top->menu()) continue;
        for (QAction* action : top->menu()->actions())
            if (action->text() == item) return action;
    }
    return nullptr;
}

template <class T>
T* Control(CWnd& window, int nID) {
    return qobject_cast<T*>(window.GetDlgItem(nID));
}

void Click(CWnd& window, int nID) {
    Control<QAbstractButton>(window, nID)->click();
}

void Type(CWnd& window, int nID, const QString& text) {
    auto* edit = Control<QLineEdit>(window, nID);
    edit->setText(text);
    emit edit->textEdited(text);
}

QString Shown(CWnd& window, int nID) {
    return Control<QLineEdit>(window, nID)->text();
}

QString Choice(CWnd& window, int nID) {
    return Control<QComboBox>(window, nID)->currentText();
}

// Where the middleware keeps its system folder.
constexpr const char* kMiddlewareKey = "SOFTWARE\\Vantrel\\RLY20\\SYSTEM";

void SetSystemPath(const std::string& path) {
    platform::registry::setValue(platform::registry::Hive::LocalMachine, kMiddlewareKey, "PATH", path);
}

QString FileText(const fs::path& file) {
    return QString::fromUtf8(studiotest::FileBytes(file));
}

}  // namespace

class ConnectionSettingsTest : public QObject {
    Q_OBJECT

private:
    DriveLinkFixture f;
    CMainFrame* frame = nullptr;
    fs::path m_dialogs;

    CQFServer& Server() { return frame->m_qfServer; }
    QString AppDir() { return GetPVLApp()->m_szAppDir; }

    // The network selection's tool button, then OK.
    static void PressTool(CNetworkSelectionDlg& dlg) {
        Click(dlg, IDC_NETWORK_TOOL);
        dlg.OnOK();
    }
    // Communication > Setting with the network selection worked by `steps`.
    void Setting(const std::function<void(CNetworkSelectionDlg&)>& steps, ModalScript& script) {
        QAction* setting = MenuItem(*frame, "&Communication", "&Setting ...");
        QVERIFY(setting);
        frame->UpdateCmdUI();
        script.runDialog(IDD_NETWORK_SELECTION,
                         [&](CDialog& dialog) { steps(dynamic_cast<CNetworkSelectionDlg&>(dialog)); });
        setting->trigger();
        QVERIFY(script.pendingAnswers() == 0);
    }
    // The link chosen as the user does.
    static void Choose(CNetworkSelectionDlg& dlg, int index) {
        dlg.m_cbType->setCurrentIndex(index);
        emit dlg.m_cbType->activated(index);
    }
    // Settings of the dialog with the sheet worked by `steps`.
    template <class Sheet>
    static void RunSheet(CNetworkSelectionDlg& dlg, ModalScript& script,
                         const std::function<void(Sheet&)>& steps) {
        script.runDialog(0, [&](CDialog& sheet) { steps(dynamic_cast<Sheet&>(sheet)); });
        Click(dlg, IDC_NETWORK_SETTINGS);
    }
    // The remote sheet opened from the menu, worked by `steps`, Close.
    void RemoteSheet(const std::function<void(CRemoteConnectionSheet&)>& steps, ModalScript& script) {
        Setting(
            [&](CNetworkSelectionDlg& dlg) {
                Choose(dlg, 1);
                RunSheet<CRemoteConnectionSheet>(dlg, script, steps);
                dlg.OnOK();
            },
            script);
    }
    void DirectSheet(const std::function<void(CDirectConnectionSheet&)>& steps, ModalScript& script) {
        Setting(
            [&](CNetworkSelectionDlg& dlg) {
                Choose(dlg, 0);
                RunSheet<CDirectConnectionSheet>(dlg, script, steps);
                dlg.OnOK();
            },
            script);
    }
    static std::vector<pid_t> MiddlewareServers() {
        return kivo::testing::processesOf(kivo::testing::binDir() / "kivo-middleware");
    }
    QString StoredDirect(const QString& section, const QString& key, const QString& plc = QString()) {
        return Server().GetPLCConfigEntry(section, key, 0, true, plc);
    }

private slots:
    void initTestCase() {
        // The middleware's dialogs answer from a script, empty (cancelled)
        // unless a test holds one open.
        m_dialogs = kivo::testing::testRoot() / "dialogs.txt";
        std::error_code ec;
        QVERIFY(platform::files::writeFileAtomic(m_dialogs, "", ec));
        qputenv("KIVO_MIDDLEWARE_DIALOGS", QByteArray::fromStdString(m_dialogs.string()));
        QVERIFY(f.StartWithMiddleware());
        frame = f.frame;
    }

    void cleanupTestCase() { f.Finish(); }

    // The default middleware projects are the program's own copies, and
    // the program works on a copy of the remote one.
    void projectsAreSeeded() {
        for (const char* project : {"KDDIRECT.rly", "KDREMOTE.rly"})
            QVERIFY(fs::exists(fs::path(AppDir().toStdString()) / project));
        QCOMPARE(Server().m_strRemoteProject, QString("KDREMOTE0.rly"));
        QCOMPARE(Server().m_direct.name, QString("DIRECT"));
        QVERIFY(Server().RemotePLCExists("Default"));
    }

    // Setting on the serial link is the serial settings; on the middleware
    // link the network selection, whose choice holds at once and reaches
    // the settings file only through Close.
    void settingChoosesTheLink() {
        ModalScript script;
        frame->m_bCompoWayF = false;
        script.answerDialog(IDD_COMM_SETTINGS, IDCANCEL);
        MenuItem(*frame, "&Communication", "&Setting ...")->trigger();
        frame->m_bCompoWayF = true;
        QCOMPARE(script.shown().back().dialogId, int(IDD_COMM_SETTINGS));

        Setting(
            [&](CNetworkSelectionDlg& dlg) {
                QCOMPARE(dlg.m_cbType->count(), 2);
                QCOMPARE(dlg.m_cbType->itemText(1), QString("Remote(VIA PLC)"));
                QCOMPARE(dlg.m_cbType->currentIndex(), 0);
                Choose(dlg, 1);
                QCOMPARE(f.PaneText(ID_INDICATOR_AXIS), QString("Node-1 (Remote)"));
                dlg.OnCancel();
            },
            script);
        QVERIFY(frame->m_bRemote);
        QVERIFY(!Server().m_bDirect);
        QCOMPARE(studiotest::SettingsValue("NETWORK", "REMOTE"), QString("0"));

        Setting(
            [&](CNetworkSelectionDlg& dlg) {
                QCOMPARE(dlg.m_cbType->currentIndex(), 1);
                dlg.OnOK();
            },
            script);
        QCOMPARE(studiotest::SettingsValue("NETWORK", "REMOTE"), QString("1"));
        Setting(
            [&](CNetworkSelectionDlg& dlg) {
                Choose(dlg, 0);
                dlg.OnOK();
            },
            script);
        QCOMPARE(studiotest::SettingsValue("NETWORK", "REMOTE"), QString("0"));
        QVERIFY(Server().m_bDirect);
        QVERIFY(script.unexpected().empty());
    }

    // The line of the middleware: shown as configured, written back whole;
    // a PORT value short of fields gets the default line's.
    void directLineIsWrittenBackWhole_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("baud");
        QTest::addColumn<QString>("written");
        QTest::newRow("whole") << "COM1,9600,Even,7,1"
                               << "9600"
                               << "COM1,9600,Even,7,1";
        QTest::newRow("short") << "COM3,19200"
                               << "19200"
                               << "COM3,19200,Even,7,1";
        QTest::newRow("no baud rate in the list") << "COM2,115200,None,8,2"
                                                  << ""
                                                  << "COM2,115200,None,8,2";
    }

    void directLineIsWrittenBackWhole() {
        QFETCH(QString, port);
        QFETCH(QString, baud);
        QFETCH(QString, written);
        const QString kept = Server().m_direct.config;
        CQFServer::SetConfigEntry(Server().m_direct.config, "DRVR", "PORT", port);
        ModalScript script;
        DirectSheet(
            [&](CDirectConnectionSheet& sheet) {
                CDirectCommPage& page = sheet.m_commPage;
                QCOMPARE(Choice(page, IDC_DIRECT_BAUD_RATE), baud);
                QCOMPARE(Choice(page, IDC_DIRECT_PARITY), written.section(',', 2, 2));
                QCOMPARE(Choice(page, IDC_DIRECT_DATA_BITS), written.section(',', 3, 3));
                QCOMPARE(Choice(page, IDC_DIRECT_STOP_BITS), written.section(',', 4, 4));
                QVERIFY(!page.GetDlgItem(IDC_DIRECT_PARITY)->isEnabled());
                QCOMPARE(Control<QComboBox>(page, IDC_DIRECT_BAUD_RATE)->itemText(0), QString("1200"));
                QCOMPARE(Control<QComboBox>(page, IDC_DIRECT_BAUD_RATE)->itemText(6), QString("57600"));
                sheet.PressButton(PSBTN_OK);
            },
            script);
        QVERIFY(script.unexpected().empty());
        QCOMPARE(StoredDirect("DRVR", "PORT"), written);
        Server().m_direct.config = kept;
        Server().ChangeDirectPLCConfig(Server().m_direct.name, kept);
    }

    // The node, time-out and retries: checked when the sheet's OK is
    // pressed, then the link's and its PLC's; Make default writes the
    // default PLC at once, and Cancel does not take that back.
    void directNetworkPage() {
        const QFPLCRecord kept = Server().m_direct;
        ModalScript script;
        DirectSheet(
            [&](CDirectConnectionSheet& sheet) {
                QVERIFY(sheet.SetActivePage(1));
                CDirectNetworkPage& page = sheet.m_networkPage;
                QCOMPARE(Shown(page, IDC_DIRECT_NODE), QString("1"));
                QCOMPARE(Shown(page, IDC_DIRECT_TIMEOUT), QString("1000"));
                QCOMPARE(Shown(page, IDC_DIRECT_RETRIES), QString("0"));
                Type(page, IDC_DIRECT_NODE, "100");
                script.answerMessageBox(IDOK);
                sheet.PressButton(PSBTN_OK);
                QVERIFY(sheet.isVisible());
                Type(page, IDC_DIRECT_NODE, "5");
                Type(page, IDC_DIRECT_TIMEOUT, "1500");
                sheet.PressButton(PSBTN_OK);
            },
            script);
        QVERIFY(script.shown()[2].text.endsWith("Please enter an integer between 0 and 99."));
        QCOMPARE(Server().m_direct.node, QString("5"));
        QCOMPARE(Server().m_direct.timeout, QString("1500"));
        QCOMPARE(StoredDirect("CompoWayF", "NodeNumber"), QString("5"));
        QCOMPARE(StoredDirect("NET", "TMO"), QString("1500"));

        DirectSheet(
            [&](CDirectConnectionSheet& sheet) {
                QVERIFY(sheet.SetActivePage(1));
                Type(sheet.m_networkPage, IDC_DIRECT_NODE, "1");
                Type(sheet.m_networkPage, IDC_DIRECT_RETRIES, "3");
                Click(sheet.m_networkPage, IDC_MAKE_DEFAULT);
                sheet.PressButton(PSBTN_CANCEL);
            },
            script);
        QCOMPARE(StoredDirect("CompoWayF", "NumberOfRetries", "DIRECT"), QString("3"));
        QCOMPARE(Server().m_direct.retries, QString("0"));
        QCOMPARE(Server().m_direct.node, QString("5"));
        QVERIFY(script.unexpected().empty());
        Server().m_direct = kept;
        Server().ChangeDirectPLCConfig(kept.name, kept.config);
    }

    // The gateway's serial port as unit and port, with the inner board
    // only for MX-Series gateways.
    void remoteNetworkPage() {
        ModalScript script;
        // A gateway PLC of another series.
        const QString kept = Server().m_strRemoteDefaultConfig;
        Server().m_strRemoteDefaultConfig = "[DEV]DEV:RVM7;[DRVR]PORT:VIRTUAL1;[NET]NET:SPMA;";
        QVERIFY(Server().AddRemotePLC("Plain"));
        Server().m_strRemoteDefaultConfig = kept;
        Server().SaveWorkingCopy();
        Server().m_remote.name = "Plain";
        Server().m_remote.unitAddress = "128";
        RemoteSheet(
            [&](CRemoteConnectionSheet& sheet) {
                CRemoteNetworkPage& page = sheet.m_networkPage;
                QCOMPARE(Shown(page, IDC_REMOTE_UNIT), QString("0"));
                QVERIFY(Control<QAbstractButton>(page, IDC_REMOTE_PORT1)->isChecked());
                QVERIFY(!page.GetDlgItem(IDC_REMOTE_INNER_BOARD)->isEnabled());
                Click(page, IDC_REMOTE_PORT1 + 2);
                Type(page, IDC_REMOTE_UNIT, "2");
                Type(page, IDC_REMOTE_NODE, "120");  // out of range: the text before it comes back
                QCOMPARE(Shown(page, IDC_REMOTE_NODE), QString("1"));
                sheet.PressButton(PSBTN_OK);
            },
            script);
        QCOMPARE(Server().m_remote.unitAddress, QString("138"));

        Server().m_remote.name = "Default";
        RemoteSheet(
            [&](CRemoteConnectionSheet& sheet) {
                CRemoteNetworkPage& page = sheet.m_networkPage;
                QVERIFY(page.GetDlgItem(IDC_REMOTE_INNER_BOARD)->isEnabled());
                Click(page, IDC_REMOTE_INNER_BOARD);
                QCOMPARE(Shown(page, IDC_REMOTE_UNIT), QString("2"));
                Type(page, IDC_REMOTE_UNIT, "4");  // the inner board has units 1 to 3
                QCOMPARE(Shown(page, IDC_REMOTE_UNIT), QString("2"));
                Type(page, IDC_REMOTE_UNIT, "3");
                Click(page, IDC_REMOTE_PORT1 + 3);
                sheet.PressButton(PSBTN_OK);
            },
            script);
        QCOMPARE(Server().m_remote.unitAddress, QString("239"));
        RemoteSheet(
            [&](CRemoteConnectionSheet& sheet) {
                CRemoteNetworkPage& page = sheet.m_networkPage;
                QCOMPARE(Shown(page, IDC_REMOTE_UNIT), QString("3"));
                QVERIFY(Control<QAbstractButton>(page, IDC_REMOTE_PORT1 + 3)->isChecked());
                QVERIFY(Control<QAbstractButton>(page, IDC_REMOTE_INNER_BOARD)->isChecked());
                // Make default stores what is shown, and the running link keeps its own.
                Server().m_remote.unitAddress = "50";
                Click(page, IDC_MAKE_DEFAULT);
                QCOMPARE(Server().m_remote.unitAddress, QString("50"));
                sheet.PressButton(PSBTN_CANCEL);
            },
            script);
        QCOMPARE(studiotest::SettingsValue("NETWORK", "REMOTE_DA2"), QString("239"));
        QCOMPARE(studiotest::SettingsValue("NETWORK", "REMOTE_COMPOWAYF_NODE"), QString("1"));
        RemoteSheet(
            [&](CRemoteConnectionSheet& sheet) {
                QCOMPARE(Shown(sheet.m_networkPage, IDC_REMOTE_UNIT), QString("0"));
                QVERIFY(Control<QAbstractButton>(sheet.m_networkPage, IDC_REMOTE_PORT1)->isChecked());
                sheet.PressButton(PSBTN_CANCEL);
            },
            script);
        QVERIFY(script.unexpected().empty());
        Server().m_remote.unitAddress = "128";
    }

    // The gateway PLCs: names checked as typed and when added; Add and
    // Remove act on the working copy at once, Cancel puts it back, OK
    // keeps it in the stored project.
    void gatewayPlcs() {
        ModalScript script;
        const fs::path stored = fs::path(AppDir().toStdString()) / "KDREMOTE.rly";
        RemoteSheet(
            [&](CRemoteConnectionSheet& sheet) {
                QVERIFY(sheet.SetActivePage(1));
                CRemoteDeviceGWPLCPage& page = sheet.m_gatewayPage;
                QComboBox* list = page.m_cbDevices;
                QCOMPARE(list->itemText(0), QString("Default"));
                auto* edit = list->lineEdit();
                edit->setText("Line");
                emit edit->textEdited("Line");
                QVERIFY(page.m_btnAdd->isEnabled());
                QVERIFY(!page.m_btnRemove->isEnabled());
                edit->setText("Line 2");
                emit edit->textEdited("Line 2");
                QCOMPARE(list->currentText(), QString("Line"));
                edit->setText("default");
                emit edit->textEdited("default");
                QVERIFY(!page.m_btnAdd->isEnabled());
                QVERIFY(!page.m_btnRemove->isEnabled());
                list->setEditText("Default");
                script.answerMessageBox(IDOK);
                page.OnAdd();
                list->setEditText(QString(34, 'x'));
                script.answerMessageBox(IDOK);
                page.OnAdd();
                list->setEditText("Line2");
                page.OnAdd();
                QVERIFY(Server().RemotePLCExists("Line2"));
                QCOMPARE(list->currentText(), QString("Line2"));
                QVERIFY(page.m_btnRemove->isEnabled());
                sheet.PressButton(PSBTN_CANCEL);
            },
            script);
        QCOMPARE(script.shown()[2].text, QString("A PLC named Default exists already."));
        QCOMPARE(script.shown()[3].text, QString("Type a name of 1 to 33 characters for the gateway PLC."));
        QVERIFY(!Server().RemotePLCExists("Line2"));
        QVERIFY(Server().RemotePLCExists("Plain"));

        RemoteSheet(
            [&](CRemoteConnectionSheet& sheet) {
                QVERIFY(sheet.SetActivePage(1));
                CRemoteDeviceGWPLCPage& page = sheet.m_gatewayPage;
                page.m_cbDevices->setEditText("Aline");
                page.OnAdd();
                QCOMPARE(page.m_cbDevices->itemText(0), QString("Aline"));
                page.m_cbDevices->setCurrentIndex(0);
                page.OnRemove();
                QCOMPARE(page.m_cbDevices->currentIndex(), 0);
                QCOMPARE(page.m_cbDevices->currentText(), QString("Default"));
                page.m_cbDevices->setCurrentIndex(page.m_cbDevices->findText("Plain"));
                page.OnRemove();
                page.m_cbDevices->setEditText("Line3");
                page.OnAdd();
                sheet.PressButton(PSBTN_OK);
            },
            script);
        QVERIFY(script.unexpected().empty());
        QVERIFY(FileText(stored).contains("Name=Line3"));
        QVERIFY(!FileText(stored).contains("Name=Plain"));
        QCOMPARE(Server().m_remote.name, QString("Line3"));
        Server().m_remote.name = "Default";
    }

    // While the middleware's PLC window is open (the gateway PLC's
    // Properties), the window system closes every window of the program:
    // the settings sheet, the network selection and the main window. Each
    // close is refused, as under a dialog of the program's own, and the
    // sheet goes on once the middleware's window has ended.
    void closesWhileAMiddlewareWindowIsOpenAreRefused() {
        ModalScript script;
        bool closed = false;
        RemoteSheet(
            [&](CRemoteConnectionSheet& sheet) {
                QVERIFY(sheet.SetActivePage(1));
                std::vector<QWindow*> closeBoxes;
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (window->isVisible() && window->windowHandle())
                        closeBoxes.push_back(window->windowHandle());
                QVERIFY(closeBoxes.size() >= 3);
                {
                    kivo::testing::MiddlewareDialogPipe pipe(m_dialogs, "plc cancel\n");
                    QVERIFY(pipe.Made());
                    kivo::testing::ClosingUser user(pipe, closeBoxes);
                    sheet.m_gatewayPage.OnProperties();
                    closed = user.Finish();
                }
                QVERIFY(sheet.isVisible());
                sheet.PressButton(PSBTN_CANCEL);
            },
            script);
        QVERIFY(closed);
        QVERIFY(frame->isVisible());
        QVERIFY(script.unexpected().empty());
    }

    // The network tool: started from the middleware's folder with a copy of
    // the remote project, not again while its window shows, and said to be
    // missing when it is not installed.
    void networkTool() {
        ModalScript script;
        // QF-Net is built beside the program: a middleware folder and a
        // shipped folder without it stand for an installation that lacks it.
        const QString shipped = GetPVLApp()->m_strShippedDir;
        const fs::path empty = kivo::testing::testRoot() / "no tools";
        fs::create_directories(empty);
        GetPVLApp()->m_strShippedDir = QString::fromStdString(empty.string());
        const auto path =
            platform::registry::getString(platform::registry::Hive::LocalMachine, kMiddlewareKey, "PATH");
        SetSystemPath(empty.string());
        Setting(
            [&](CNetworkSelectionDlg& dlg) {
                script.answerMessageBox(IDOK);
                PressTool(dlg);
            },
            script);
        QCOMPARE(script.shown().back().text,
                 QString("The network configuration tool QF-Net is not installed."));
        QCOMPARE(frame->m_dwNetToolPid, 0);
        GetPVLApp()->m_strShippedDir = shipped;
        SetSystemPath(path.value_or(""));

        const fs::path tools = kivo::testing::testRoot() / "middleware tools";
        fs::create_directories(tools);
        fs::create_symlink(kivo::testing::binDir() / "studio_fake_network_tool", tools / "qfnet");
        const auto kept =
            platform::registry::getString(platform::registry::Hive::LocalMachine, kMiddlewareKey, "PATH");
        SetSystemPath(tools.string());
        platform::ipc::Event ready;
        QVERIFY(!ready.create("studio-network-tool-ready", platform::ipc::Event::Reset::Manual, false));
        Setting(PressTool, script);
        const pid_t pid = frame->m_dwNetToolPid;
        QVERIFY(pid > 0);
        QCOMPARE(ready.wait(std::chrono::seconds(60)), platform::ipc::WaitResult::Signalled);
        const fs::path copy = fs::path(AppDir().toStdString()) / "KDQFNET.rly";
        QCOMPARE(FileText(fs::path(AppDir().toStdString()) / "arguments.txt"),
                 QString::fromStdString(copy.string() + "\n"));
        QVERIFY(FileText(copy).contains("Name=Default"));
        Setting(PressTool, script);
        QCOMPARE(frame->m_dwNetToolPid, pid);
        frame->CloseNetworkTool(&frame->m_dwNetToolPid);
        QVERIFY(platform::process::waitForExit(pid, std::chrono::seconds(60)));
        SetSystemPath(kept.value_or(""));
        QVERIFY(script.unexpected().empty());
    }

    // The network tool itself, from the middleware's folder: it shows the
    // copy of the remote project, its window is found by its title, and it
    // closes when asked as its close box would close it.
    void realNetworkToolShowsTheProjectAndCloses() {
        ModalScript script;
        const auto kept =
            platform::registry::getString(platform::registry::Hive::LocalMachine, kMiddlewareKey, "PATH");
        SetSystemPath(kivo::testing::binDir().string());
        Setting(PressTool, script);
        const pid_t pid = frame->m_dwNetToolPid;
        QVERIFY(pid > 0);
        QVERIFY(kivo::testing::pumpUntil(
            [&] { return platform::process::findMainWindow(pid, "KDQFNET.rly - QF-NET") == pid; },
            std::chrono::seconds(60)));
        pid_t found = pid;
        QVERIFY(frame->FindNetworkToolWindow(&found));
        Setting(PressTool, script);
        QCOMPARE(frame->m_dwNetToolPid, pid);
        frame->CloseNetworkTool(&frame->m_dwNetToolPid);
        QVERIFY(platform::process::waitForExit(pid, std::chrono::seconds(60)));
        QCOMPARE(platform::process::exitCode(pid), std::optional<int>(0));
        SetSystemPath(kept.value_or(""));
        QVERIFY(script.unexpected().empty());
    }

    // A second program beside this one takes a working copy and a direct
    // PLC of its own, and its end takes neither of this one's.
    void twoProgramsKeepTheirOwnCopies() {
        CQFServer other(*frame);
        QVERIFY(other.Create(frame, false));
        // A copy left behind by a program that ended is taken again.
        const fs::path dir(AppDir().toStdString());
        studiotest::WriteFileBytes(dir / "KDREMOTE1.rly", "left behind");
        QCOMPARE(other.Initialise(AppDir(), QString(), QString()), uint8_t(CQFServer::kInitialised));
        QCOMPARE(other.m_strRemoteProject, QString("KDREMOTE1.rly"));
        QVERIFY(other.m_direct.name.startsWith("DIRECT"));
        QVERIFY(other.RemotePLCExists("Default"));
        other.Shutdown();
        QVERIFY(fs::exists(dir / "KDREMOTE0.rly"));
        QVERIFY(!fs::exists(dir / "KDREMOTE1.rly"));
        QVERIFY(Server().RemotePLCExists("Default"));
        QCOMPARE(StoredDirect("NET", "TMO", Server().m_direct.name), QString("1000"));
        other.DestroyWindow();
    }

    // The middleware server is stopped while the gateway PLCs are shown:
    // Properties says in words that the middleware does not answer. Once the
    // server goes on, Properties reaches it again (its window is cancelled)
    // without a word.
    void gatewayPlcsSayThatAStoppedMiddlewareDoesNotAnswer() {
        ModalScript script;
        RemoteSheet(
            [&](CRemoteConnectionSheet& sheet) {
                QVERIFY(sheet.SetActivePage(1));
                CRemoteDeviceGWPLCPage& page = sheet.m_gatewayPage;
                const std::vector<pid_t> servers = MiddlewareServers();
                QCOMPARE(int(servers.size()), 1);
                {
                    const kivo::testing::StoppedProcess stopped(servers.front());
                    QVERIFY(stopped.IsStopped());
                    script.answerMessageBox(IDOK);
                    page.OnProperties();
                }
                page.OnProperties();
                sheet.PressButton(PSBTN_CANCEL);
            },
            script);
        QVERIFY(script.unexpected().empty());
        QCOMPARE(int(script.shown().size()), 3);  // the selection, the sheet and the message
        QCOMPARE(script.shown()[2].text, QString("The middleware does not answer."));
    }

    // On-Line on the remote link while the middleware server is stopped
    // says that it does not answer. Once the server goes on (or, without
    // clients, has ended meanwhile), the gateway PLCs show as before and
    // Properties reaches the server, without another On-Line first.
    void gatewayPlcsComeBackOnceAStoppedMiddlewareGoesOn() {
        ModalScript script;
        frame->m_bRemote = true;
        Server().m_bDirect = false;
        const std::vector<pid_t> servers = MiddlewareServers();
        QCOMPARE(int(servers.size()), 1);
        {
            const kivo::testing::StoppedProcess stopped(servers.front());
            QVERIFY(stopped.IsStopped());
            script.answerMessageBox(IDOK);
            frame->OnCommand(ID_ONLINE);
        }
        QVERIFY(!frame->m_bOnline);
        QCOMPARE(script.shown().back().text, QString("The middleware does not answer."));
        RemoteSheet(
            [&](CRemoteConnectionSheet& sheet) {
                QVERIFY(sheet.SetActivePage(1));
                CRemoteDeviceGWPLCPage& page = sheet.m_gatewayPage;
                QVERIFY(page.m_cbDevices->findText("Default") >= 0);
                QCOMPARE(page.m_cbDevices->currentText(), QString("Default"));
                page.OnProperties();
                sheet.PressButton(PSBTN_CANCEL);
            },
            script);
        QVERIFY(script.unexpected().empty());
        frame->m_bRemote = false;
        Server().m_bDirect = true;
    }

    void settingsOpenedWhileTheMiddlewareIsStoppedLeaveTheLinkWhole_data() {
        QTest::addColumn<bool>("killed");
        QTest::newRow("the server goes on") << false;
        QTest::newRow("the stopped server is killed") << true;
    }

    // The remote settings opened while the middleware server is stopped:
    // they say that it does not answer, and so does Properties beside the
    // empty list. Closed, and the server gone on (or killed, and replaced
    // by the next call), the first On-Line goes on line.
    void settingsOpenedWhileTheMiddlewareIsStoppedLeaveTheLinkWhole() {
        QFETCH(bool, killed);
        ModalScript script;
        frame->m_bRemote = true;
        Server().m_bDirect = false;
        auto drive = f.StartDrive();
        QVERIFY(drive);
        // The gateway of the drive kept as the settings' OK keeps it.
        Server().ExchangeRemoteDevice(true);
        Server().ExchangeRemoteAddress(true);
        QVERIFY(Server().SaveWorkingCopy());
        const std::vector<pid_t> servers = MiddlewareServers();
        QCOMPARE(int(servers.size()), 1);
        {
            const kivo::testing::StoppedProcess stopped(servers.front());
            QVERIFY(stopped.IsStopped());
            Setting(
                [&](CNetworkSelectionDlg& dlg) {
                    Choose(dlg, 1);
                    script.answerMessageBox(IDOK);
                    RunSheet<CRemoteConnectionSheet>(dlg, script, [&](CRemoteConnectionSheet& sheet) {
                        QVERIFY(sheet.SetActivePage(1));
                        CRemoteDeviceGWPLCPage& page = sheet.m_gatewayPage;
                        QCOMPARE(page.m_cbDevices->count(), 0);
                        script.answerMessageBox(IDOK);
                        page.OnProperties();
                        sheet.PressButton(PSBTN_CANCEL);
                    });
                    dlg.OnOK();
                },
                script);
            if (killed) {
                QCOMPARE(::kill(servers.front(), SIGKILL), 0);
                QVERIFY(platform::process::waitForExit(servers.front(), std::chrono::seconds(10)));
            }
        }
        QVERIFY(script.unexpected().empty());
        QCOMPARE(int(script.shown().size()), 4);  // the selection, the message, the sheet, the message
        QCOMPARE(script.shown()[1].text, QString("The middleware does not answer."));
        QCOMPARE(script.shown()[3].text, QString("The middleware does not answer."));
        QVERIFY(f.GoOnline(*drive));
        QVERIFY(script.unexpected().empty());
        QVERIFY(f.Poll());
        frame->GoOffline();
        frame->m_bRemote = false;
        Server().m_bDirect = true;
        Server().m_remote.name = "Default";
    }

    // The middleware server ends while the gateway PLCs are shown (the last
    // test: the server that replaces it counts the dialog answers anew).
    // The sheet goes on with the new server: Properties opens the PLC's
    // window there, and Cancel puts back what the sheet changed before and
    // after, without a word.
    void gatewayPlcsGoOnWithTheServerThatReplacesAGoneOne() {
        ModalScript script;
        const fs::path copy = fs::path(AppDir().toStdString()) / Server().m_strRemoteProject.toStdString();
        RemoteSheet(
            [&](CRemoteConnectionSheet& sheet) {
                QVERIFY(sheet.SetActivePage(1));
                CRemoteDeviceGWPLCPage& page = sheet.m_gatewayPage;
                page.m_cbDevices->setEditText("Spare");
                page.OnAdd();
                const std::vector<pid_t> servers = MiddlewareServers();
                QCOMPARE(int(servers.size()), 1);
                QCOMPARE(::kill(servers.front(), SIGKILL), 0);
                QVERIFY(platform::process::waitForExit(servers.front(), std::chrono::seconds(10)));
                std::error_code ec;
                QVERIFY(
                    platform::files::writeFileAtomic(m_dialogs, "plc ok comment=After the restart\n", ec));
                page.m_cbDevices->setCurrentIndex(page.m_cbDevices->findText("Default"));
                page.OnProperties();
                QVERIFY(FileText(copy).contains("Comment=After the restart"));
                QVERIFY(Server().RemotePLCExists("Spare"));
                sheet.PressButton(PSBTN_CANCEL);
            },
            script);
        QVERIFY(script.unexpected().empty());  // no message: none is answered
        QVERIFY(!Server().RemotePLCExists("Spare"));
        QVERIFY(!FileText(copy).contains("After the restart"));
        std::error_code ec;
        QVERIFY(platform::files::writeFileAtomic(m_dialogs, "", ec));
    }

    // The program is asked to close (SIGTERM) while the gateway PLC's window
    // of the middleware stays open: the window ends as its Cancel would and
    // the program ends within moments, as it does when closed, instead of
    // when the window's user answers. The last test: the program ends. The
    // script leaves the window open at whichever line the server has come to.
    void aCloseAskedForWhileAMiddlewareWindowIsOpenEndsIt() {
        QPointer<CMainFrame> closing = frame;
        std::optional<kivo::testing::CloseAskingUser::Clock::time_point> asked;
        ModalScript script;
        QTimer::singleShot(0, [&] {
            RemoteSheet(
                [&](CRemoteConnectionSheet& sheet) {
                    QVERIFY(sheet.SetActivePage(1));
                    kivo::testing::MiddlewareDialogPipe pipe(m_dialogs, "plc open\nplc open\nplc open\n");
                    QVERIFY(pipe.Made());
                    kivo::testing::CloseAskingUser user(
                        pipe, [] { ::kill(::getpid(), SIGTERM); },
                        [] {
                            for (const pid_t server : MiddlewareServers()) ::kill(server, SIGKILL);
                        });
                    sheet.m_gatewayPage.OnProperties();
                    asked = user.Returned();
                },
                script);
        });
        QCOMPARE(GetPVLApp()->Run(), 0);
        f.frame = frame = nullptr;
        QVERIFY(asked);
        const auto took = kivo::testing::CloseAskingUser::Clock::now() - *asked;
        QVERIFY2(took < std::chrono::seconds(5), "the close waited for the window's user");
        QVERIFY(!closing);
    }
};

KIVO_QTEST_APP_MAIN(ConnectionSettingsTest)
#include "ConnectionSettingsTest.moc"
