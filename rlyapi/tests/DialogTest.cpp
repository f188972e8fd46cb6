// The library's own dialogs as a program shows them: through the
// framework's modal loop, here scripted, against the recording fake.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "framework/dialogs/ComponentAboutDialog.h"
#include "framework/dialogs/OpenPLCDialog.h"
#include "framework/dialogs/SetPLCModeDialog.h"
#include "framework/modal/ModalScript.h"
#include "middleware/server/Installation.h"
#include "middleware/server/Results.h"
#include "platform/com/ClassTable.h"
#include "platform/com/Registration.h"
#include "platform/places/Places.h"
#include "platform/queue/MessageQueue.h"
#include "protocol/ServerIds.h"
#include "rlyapi.h"
#include "rlyapi/tests/fake/RecordingServer.h"
#include "testing/TestRoot.h"

using framework::ModalScript;

namespace {

const char* kConfig = "[DEV]DEV:MX7G-H;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL1;";

// The strings are copies because the calls take pointers to writable text. The key that RLYAddPLC
// hands back is dropped, as the tests reach a PLC by its name.
void addPlc(uint16_t project, const char* name) {
    std::string n = name, c = kConfig, m = ".";
    // resize fills up with NULs, so the configuration stays terminated while the call gets a
    // buffer of 4097 characters.
    c.resize(4097);
    char key[8];
    RLYAddPLC(project, n.data(), c.data(), m.data(), key);
}

// Selects the row of `name` and presses OK.
void choose(CDialog& dialog, const QString& name) {
    // The cast is unchecked, so the caller must pass a COpenPLCDialog. The name must also be in
    // the list, as front() of an empty result is undefined.
    auto& list = static_cast<COpenPLCDialog&>(dialog).List();
    list.setCurrentItem(list.findItems(name, Qt::MatchExactly).front());
    // OnOK runs directly, without a click, so a message box it raises is answered before this
    // helper returns.
    dialog.OnOK();
}

// The rows of the information dialog's list, each "file\tversion".
QStringList rows(CComponentAboutDialog& dialog) {
    QStringList out;
    for (int i = 0; i < dialog.List().topLevelItemCount(); ++i)
        out << dialog.List().topLevelItem(i)->text(0) + "\t" + dialog.List().topLevelItem(i)->text(1);
    return out;
}

// canonical resolves links and throws when the file does not exist, so an expected row can name
// only a file that is really there.
QString inBin(const char* file) {
    return QString::fromStdString(std::filesystem::canonical(kivo::testing::binDir() / file).string());
}

}  // namespace

// Qt Test runs init before and cleanup after each test slot, in the order of declaration. Every
// test thus gets a new fake server and a new project, while class registrations made outside the
// fake stay until a test removes them.
class DialogTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // The fake has to be in place before RLYInitialize, which makes the client instance that
        // talks to it.
        fake.emplace();
        QCOMPARE(RLYInitialize(), 0);
        QCOMPARE(RLYOpenProjectEx(nullptr, nullptr, 0x101, &project, nullptr, 0), 0x0500);
        // Beta goes in before Alpha, so that a list in the order of adding can be told from the
        // one the dialog shows.
        addPlc(project, "Beta");
        addPlc(project, "Alpha");
    }
    void cleanup() {
        // Repeats until the library answers something other than 0, so a test that initialized
        // more than once is undone as well.
        while (RLYUninitialize() == 0) {
        }
        // Messages still queued are handled while the fake exists; after reset they would find
        // their server gone.
        platform::queue::MessageQueue::current().pumpPending();
        fake.reset();
    }

    void openPlcDialogOpensTheChosenPlcAndTellsWhyNot() {
        ModalScript script;
        // This answer serves the first Comms.OpenPLC and no other: the second attempt succeeds,
        // which makes the same choice fail once and then work.
        fake->script("Comms.OpenPLC", middleware::answer(0x8812));
        // The steps are only stored here. They run inside RLYOpenPLC further down, when it shows
        // the dialog, so the checks in them happen during that call.
        script.runDialog(COpenPLCDialog::IDD, [](CDialog& dialog) {
            auto& list = static_cast<COpenPLCDialog&>(dialog).List();
            QCOMPARE(dialog.windowTitle(), QString("Open PLC [Read/Write]"));
            QCOMPARE(list.topLevelItem(0)->text(0), QString("Alpha"));
            // The second column is the DEV entry of kConfig.
            QCOMPARE(list.topLevelItem(0)->text(1), QString("MX7G-H"));
            choose(dialog, "Beta");  // locked: a message, and the dialog stays
            choose(dialog, "Beta");
        });
        // Queued after the dialog but used in the middle of it: the first choose() raises the
        // message while the dialog is still open.
        script.answerMessageBox(IDOK);
        // An empty name makes RLYOpenPLC ask with the dialog; the buffer then receives the name
        // chosen.
        char name[1024] = "";
        uint16_t h = 0;
        QCOMPARE(RLYOpenPLC(project, name, 1, &h), 0x0100);
        QCOMPARE(QString(name), QString("Beta"));
        QVERIFY(h != 0);
        QVERIFY(script.unexpected().empty());
        // One dialog and one message box: the dialog counts once although OK was pressed twice,
        // since the refusal did not close it. Entry 1 is therefore the message.
        QCOMPARE(script.shown().size(), std::size_t(2));
        QVERIFY(script.shown()[1].text.contains("exclusive mode"));
    }

    void openPlcDialogCancelled() {
        ModalScript script;
        script.answerDialog(COpenPLCDialog::IDD, IDCANCEL);
        char name[1024] = "";
        uint16_t h = 0;
        // Cancelling has a result of its own, 0x0601, and leaves the name empty.
        QCOMPARE(RLYOpenPLC(project, name, 1, &h), 0x0601);
        QCOMPARE(QString(name), QString());
    }

    void setPlcModeDialogPreselectsTheCurrentMode() {
        char name[] = "Alpha";
        uint16_t h = 0;
        QCOMPARE(RLYOpenPLC(project, name, 1, &h), 0x0800);
        // Sets the mode that the dialog must later show as "Program", so the preselection is read
        // from the PLC and not from a default of the list.
        QCOMPARE(RLYSetPLCMode(h, 0), 0x0800);
        ModalScript script;
        script.runDialog(CSetPLCModeDialog::IDD, [](CDialog& dialog) {
            auto& list = static_cast<CSetPLCModeDialog&>(dialog).List();
            QCOMPARE(list.count(), 4);
            QCOMPARE(list.currentItem()->text(), QString("Program"));
            // Rows are not mode values: row 1 comes back as mode 2 below.
            list.setCurrentRow(1);
            dialog.OnOK();
        });
        // 0xFFFF is no mode but the request to ask for one with the dialog.
        QCOMPARE(RLYSetPLCMode(h, 0xFFFF), 0x0800);
        // Starts at a value no step here sets, so the comparison holds only if the call writes the
        // mode.
        uint32_t mode = 9;
        QCOMPARE(RLYGetPLCMode(h, &mode, nullptr, 0), 0x0800);
        QCOMPARE(mode, 2u);  // monitor
        QVERIFY(script.unexpected().empty());
    }

    // Declared first: the registry has no middleware yet.
    void infoDialogWithoutCategoryManagerSaysSoAndListsTheRest() {
        // S_OK shows that the class object was registered until now. Without it the dialog cannot
        // create the category manager, while the fake's other classes stay.
        QCOMPARE(platform::com::revokeClassObject(middleware::CLSID_RLYCategoryManager), platform::com::S_OK);
        ModalScript script;
        // The message comes as the dialog starts, before it is shown.
        script.answerMessageBox(IDOK).runDialog(CComponentAboutDialog::IDD, [](CDialog& d) {
            auto& dialog = static_cast<CComponentAboutDialog&>(d);
            // The six system rows do not depend on the category manager; the driver list below
            // does, and stays empty.
            QCOMPARE(rows(dialog).size(), 6);
            QVERIFY(rows(dialog)[0].startsWith(inBin("librlyapi32.so") + "\t"));
            dialog.OnSelectChoice(2);
            QCOMPARE(dialog.List().headerItem()->text(0), QString("QFServer Device Driver Files"));
            QCOMPARE(dialog.List().topLevelItemCount(), 0);
            dialog.OnOK();
        });
        QCOMPARE(RLYShowInfo(0), 0);
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.shown().size(), std::size_t(2));
        QCOMPARE(script.shown()[0].text,
                 QString("ERROR! - Unable to create an instance of the Extended Category Manager."));
    }

    void infoDialogListsTheMiddlewaresFilesByChoiceAndCopiesThem() {
        middleware::install(kivo::testing::binDir() / "kivo-middleware");
        // The network tool's automation object, as a local server here.
        platform::com::ClassRegistration tool;
        tool.classId = platform::com::Guid::literal("{6E0B1D2A-77C4-4F1B-9A53-2B8F0C1D4E65}");
        tool.progId = "Vantrel.Network.Configuration.Tool.Component";
        tool.name = "network tool";
        tool.server = kivo::testing::binDir() / "kivo-middleware-config";
        tool.kind = platform::com::ServerKind::LocalServer;
        QCOMPARE(platform::com::registerClass(tool), platform::com::S_OK);
        // The last system row is this data file. The stream does not create folders, so Middleware
        // must exist by now; being a temporary, it has closed the file before the dialog reads it.
        const std::filesystem::path dataFile = platform::places::homeDir() / "Middleware" / "PLCData.dat";
        std::ofstream(dataFile) << "data";

        ModalScript script;
        script.runDialog(CComponentAboutDialog::IDD, [&](CDialog& d) {
            auto& dialog = static_cast<CComponentAboutDialog&>(d);
            QCOMPARE(dialog.windowTitle(), QString("About Vantrel QF-Server"));
            QCOMPARE(static_cast<QLabel*>(dialog.GetDlgItem(CComponentAboutDialog::IDC_VERSION))->text(),
                     QString("2.3"));
            QCOMPARE(dialog.Choice().count(), 4);
            QCOMPARE(dialog.Choice().itemText(0), QString("System Files"));
            QCOMPARE(dialog.Choice().itemText(3), QString("All Files"));
            QCOMPARE(dialog.List().headerItem()->text(0), QString("QFServer System Files"));
            QCOMPARE(dialog.List().headerItem()->text(1), QString("Version"));
            const QStringList system = rows(dialog);
            QCOMPARE(system.size(), 6);
            QCOMPARE(system[0], inBin("librlyapi32.so") + "\t2.3.0.0");
            QCOMPARE(system[1], inBin("kivo-middleware") + "\t2.3.0.0");
            QCOMPARE(system[2], inBin("kivo-middleware-stats") + "\t2.3.0.0");
            const QString data = QString::fromStdString(std::filesystem::canonical(dataFile).string());
            // The version text is left open here; what counts is that the file was found.
            QVERIFY2(system[5].startsWith(data + "\t") && system[5] != data + "\tNot Found",
                     qPrintable(system[5]));

            dialog.OnSelectChoice(1);
            QCOMPARE(dialog.List().headerItem()->text(0), QString("QFServer PLC Tools Files"));
            const QStringList tools = rows(dialog);
            QCOMPARE(tools, QStringList{inBin("kivo-middleware-config") + "\t2.3.0.0"});

            // Every device configuration is served by the server's file: listed once.
            dialog.OnSelectChoice(2);
            const QStringList drivers = rows(dialog);
            QCOMPARE(drivers, QStringList{inBin("kivo-middleware") + "\t2.3.0.0"});

            dialog.OnSelectChoice(3);
            QCOMPARE(dialog.List().headerItem()->text(0), QString("QFServer Files"));
            // Choice 3 joins the three lists in order without removing repeats: 6 + 1 + 1 rows,
            // with kivo-middleware in both the system and the driver part.
            QCOMPARE(rows(dialog), system + tools + drivers);
            dialog.OnCopyList();
            // The copy has a tab between file and version and CR LF between rows, with none after
            // the last.
            QCOMPARE(QGuiApplication::clipboard()->text(), (system + tools + drivers).join("\r\n"));
            dialog.OnCancel();
        });
        // Leaving by OnCancel gives 0x0001, where OnOK gave 0 in the test above.
        QCOMPARE(RLYShowInfo(0), 0x0001);
        QVERIFY(script.unexpected().empty());
        QCOMPARE(fake->callsOf("CategoryManager.EnumChildren").front(),
                 std::string("CategoryManager.EnumChildren(COMPONENTS)"));
        // Takes back both registrations, which would otherwise outlast this test's fake.
        middleware::uninstall();
        platform::com::unregisterClass(tool.classId, tool.progId);
    }

private:
    // Optional, so that init and cleanup decide when the server lives, and not the test object,
    // which is shared by the tests.
    std::optional<rlyfake::RecordingServer> fake;
    uint16_t project = 0;
};

QTEST_MAIN(DialogTest)
#include "DialogTest.moc"
