// The middleware's configuration dialogs as a user fills them in (scripted
// through the modal loop).

#include <signal.h>
#include <QApplication>
#include <QTest>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "common/config/ConfigString.h"
#include "framework/modal/ModalScript.h"
#include "middleware/dialogs/ConfigDialogs.h"
#include "middleware/dialogs/PlcConfigDlg.h"
#include "middleware/dialogs/ProjectConfigDlg.h"
#include "platform/files/Files.h"
#include "platform/process/Process.h"
#include "protocol/RlyItem.h"
#include "testing/TestRoot.h"

using framework::ModalScript;
namespace process = platform::process;
using middleware::DialogRequest;

namespace {

constexpr uint32_t kAll =
    middleware::kItemNameChanged | middleware::kItemConfigChanged | middleware::kItemCommentChanged;

DialogRequest plcRequest(uint32_t mode, uint32_t fields) {
    DialogRequest r;
    r.dialog = "plc";
    r.mode = mode;
    r.fields = fields;
    // The project's one item, so that a new PLC named Press has something to clash with.
    r.items.push_back({1, "!00001", "Press", "[DEV]DEV:RV50;", ""});
    return r;
}

void fillIn(CDialog& dialog, const QString& name, const QString& device, int node) {
    auto& d = static_cast<CPlcConfigDlg&>(dialog);
    d.Control<QLineEdit>(CPlcConfigDlg::IDC_NAME)->setText(name);
    auto* devices = d.Control<QComboBox>(CPlcConfigDlg::IDC_DEVICE);
    // The entry is found by its data, not by its label. For a device that is not in the list
    // findData gives -1, which leaves the box without a choice.
    devices->setCurrentIndex(devices->findData(device));
    auto* networks = d.Control<QComboBox>(CPlcConfigDlg::IDC_NETWORK);
    networks->setCurrentIndex(networks->findData("VEXLINK"));
    d.Control<QComboBox>(CPlcConfigDlg::IDC_PORT)->setCurrentText("VIRTUAL2");
    d.Control<QSpinBox>(CPlcConfigDlg::IDC_NODE)->setValue(node);
}

// The one child of `parent`, once it has one.
std::optional<pid_t> childOf(pid_t parent) {
    // On Linux the id of a process's main thread equals the process id, so this file lists the
    // children that thread started. stoi takes the first number and stops at the space behind it.
    const std::string children =
        "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
    // The child may not have been forked yet; 1000 rounds of 10 ms give up after about 10 seconds.
    for (int i = 0; i < 1000; ++i) {
        if (const auto text = platform::files::readFile(children); text && !text->empty())
            return std::stoi(*text);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

}  // namespace

class ConfigDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void plcDialogMakesTheConfigurationString() {
        ModalScript script;
        // The script has to be laid out before showConfigDialog, which returns only once the
        // dialog has closed. The refused OnOK leaves the dialog open, so the same lambda can fill
        // it in a second time.
        script.runDialog(CPlcConfigDlg::IDD, [](CDialog& dialog) {
            fillIn(dialog, "Press", "K20HX", 3);
            dialog.OnOK();  // a name the project has: refused
            fillIn(dialog, "Line 2", "K20HX", 3);
            dialog.OnOK();
        });
        script.answerMessageBox(IDOK);
        const auto answer = middleware::showConfigDialog(plcRequest(1, kAll));
        QVERIFY(answer.ok);
        QCOMPARE(answer.fields.at("name"), std::string("Line 2"));
        const std::string& config = answer.fields.at("config");
        QCOMPARE(rly::GetConfigEntryString(config.c_str(), "DEV", "DEV"), std::string("K20HX"));
        // Nobody filled in a CPU: the dialog supplies CPU42 with the K20HX. The node, 3, turns up
        // as DA1 under ADDRESS.
        QCOMPARE(rly::GetConfigEntryString(config.c_str(), "DEV", "CPU"), std::string("CPU42"));
        QCOMPARE(rly::GetConfigEntryString(config.c_str(), "NET", "NET"), std::string("VEXLINK"));
        QCOMPARE(rly::GetConfigEntryString(config.c_str(), "DRVR", "PORT"), std::string("VIRTUAL2"));
        QCOMPARE(rly::GetConfigEntryString(config.c_str(), "ADDRESS", "DA1"), std::string("3"));
        // Entry 0 is the dialog itself, entry 1 the message box about the name.
        QVERIFY(script.shown()[1].text.contains("already"));
        QVERIFY(script.unexpected().empty());
    }

    void onlyTheAskedFieldsCanBeChangedAndRegisteredTypesAreOffered() {
        DialogRequest r = plcRequest(2, middleware::kItemCommentChanged);
        r.name = "Press";
        r.config = "[DEV]DEV:RV50;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL1;";
        // The two types offered below come from this list. The name Press is taken in the project,
        // yet with mode 2 it passes.
        r.deviceTypes = "RV50,K50";
        ModalScript script;
        script.runDialog(CPlcConfigDlg::IDD, [](CDialog& dialog) {
            auto& d = static_cast<CPlcConfigDlg&>(dialog);
            QVERIFY(d.Control<QLineEdit>(CPlcConfigDlg::IDC_NAME)->isReadOnly());
            QVERIFY(!d.Control<QComboBox>(CPlcConfigDlg::IDC_DEVICE)->isEnabled());
            QCOMPARE(d.Control<QComboBox>(CPlcConfigDlg::IDC_DEVICE)->count(), 2);
            d.Control<QLineEdit>(CPlcConfigDlg::IDC_COMMENT)->setText("moved");
            dialog.OnOK();
        });
        const auto answer = middleware::showConfigDialog(r);
        QVERIFY(answer.ok);
        // A field that was not asked for has to come back letter for letter, here without the CPU
        // entry that the dialog adds for a new PLC.
        QCOMPARE(answer.fields.at("config"), r.config);
        QCOMPARE(answer.fields.at("comment"), std::string("moved"));
    }

    void projectDialogCollectsTheUsersChangesInOrder() {
        DialogRequest r;
        r.dialog = "project";
        r.items.push_back({1, "!00001", "Press", "[DEV]DEV:RV50;", ""});
        ModalScript script;
        script.runDialog(CProjectConfigDlg::IDD, [](CDialog& dialog) {
            auto& d = static_cast<CProjectConfigDlg&>(dialog);
            // OnAdd opens the PLC dialog and returns only when the second script entry has closed
            // it; OnDelete waits for the IDYES in the same way. Item 0 is still Press after the
            // add, as the key !00001 in the second change shows.
            d.OnAdd();
            d.List().setCurrentItem(d.List().topLevelItem(0));
            d.OnDelete();
            dialog.OnOK();
        });
        script.runDialog(CPlcConfigDlg::IDD, [](CDialog& dialog) {
            fillIn(dialog, "Oven", "MX7G-H", 0);
            dialog.OnOK();
        });
        script.answerMessageBox(IDYES);
        const auto answer = middleware::showConfigDialog(r);
        QVERIFY(answer.ok);
        QCOMPARE(answer.changes.size(), std::size_t(2));
        QCOMPARE(answer.changes[0].action, std::string("add"));
        QCOMPARE(answer.changes[0].item.name, std::string("Oven"));
        QCOMPARE(answer.changes[1].action, std::string("delete"));
        QCOMPARE(answer.changes[1].item.key, std::string("!00001"));
        QVERIFY(script.unexpected().empty());
    }

    // A dialog open for a server that has gone (killed, or ended with its
    // last client) answers nobody: the dialog program goes with it, also when
    // the server went before the program had started.
    void dialogProgramEndsWithItsServer_data() {
        QTest::addColumn<bool>("shown");
        QTest::newRow("while the dialog is open") << true;
        QTest::newRow("as the program starts") << false;
    }

    void dialogProgramEndsWithItsServer() {
        QFETCH(bool, shown);
        const std::filesystem::path request = kivo::testing::testRoot() / "orphan.request";
        // The temporary stream closes at the end of this statement, so the request is complete
        // before the program starts.
        std::ofstream(request) << middleware::formatRequest(plcRequest(1, kAll));
        // The server: a shell that starts the dialog program, naming itself
        // as the server does, and waits for it. The dialog waits for a user,
        // as on a screen.
        const std::string script =
            std::string(middleware::kDialogServerVariable) + "=$$ \"$0\" \"$1\" \"$2\"; exit 0";
        // With -c the first argument after the script is $0, so $0 is the program, $1 the request
        // and $2 the answer, while $$ is the shell's own process id. The `exit 0` behind the
        // command keeps a shell from replacing itself with the program, which would leave no child
        // to find.
        process::Command server{"/bin/sh",
                                {"-c", script, (kivo::testing::binDir() / "kivo-middleware-config").string(),
                                 request.string(), (kivo::testing::testRoot() / "orphan.answer").string()},
                                {},
                                {},
                                {"KIVO_NO_REAL_MODALS"}};
        std::error_code ec;
        const pid_t shell = process::start(server, ec);
        QVERIFY(shell > 0);
        const std::optional<pid_t> dialog = childOf(shell);
        QVERIFY(dialog);
        // Half a second alive shows that the program does not end by itself, so its end later is
        // due to the server's. In the other row the shell goes as soon as it has a child, perhaps
        // before the program runs.
        if (shown) QVERIFY(!process::waitForExit(*dialog, std::chrono::milliseconds(500)));
        QVERIFY(process::terminate(shell));
        QVERIFY(process::waitForExit(shell, std::chrono::seconds(10)));
        const bool ended = process::waitForExit(*dialog, std::chrono::seconds(20));
        // QVERIFY returns from the test on failure, so the kill comes first; otherwise a failed
        // run would leave the program behind.
        if (!ended) ::kill(*dialog, SIGKILL);
        QVERIFY(ended);
    }
};

QTEST_MAIN(ConfigDialogsTest)
#include "ConfigDialogsTest.moc"
