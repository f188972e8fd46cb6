// The library's own dialogs as a program shows them: through the
// framework's modal loop, here scripted, against the recording fake.

#include <QApplication>
#include <QTest>

#include "framework/dialogs/OpenPLCDialog.h"
#include "framework/dialogs/SetPLCModeDialog.h"
#include "framework/modal/ModalScript.h"
#include "middleware/server/Results.h"
#include "platform/queue/MessageQueue.h"
#include "rlyapi.h"
#include "rlyapi/tests/fake/RecordingServer.h"

using framework::ModalScript;

namespace {

const char* kConfig = "[DEV]DEV:MX7G-H;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL1;";

void addPlc(uint16_t project, const char* name) {
    std::string n = name, c = kConfig, m = ".";
    c.resize(4097);
    char key[8];
    RLYAddPLC(project, n.data(), c.data(), m.data(), key);
}

// Selects the row of `name` and presses OK.
void choose(CDialog& dialog, const QString& name) {
    auto& list = static_cast<COpenPLCDialog&>(dialog).List();
    list.setCurrentItem(list.findItems(name, Qt::MatchExactly).front());
    dialog.OnOK();
}

}  // namespace

class DialogTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        fake.emplace();
        QCOMPARE(RLYInitialize(), 0);
        QCOMPARE(RLYOpenProjectEx(nullptr, nullptr, 0x101, &project, nullptr, 0), 0x0500);
        addPlc(project, "Beta");
        addPlc(project, "Alpha");
    }
    void cleanup() {
        while (RLYUninitialize() == 0) {
        }
        platform::queue::MessageQueue::current().pumpPending();
        fake.reset();
    }

    void openPlcDialogOpensTheChosenPlcAndTellsWhyNot() {
        ModalScript script;
        fake->script("Comms.OpenPLC", middleware::answer(0x8812));
        script.runDialog(COpenPLCDialog::IDD, [](CDialog& dialog) {
            auto& list = static_cast<COpenPLCDialog&>(dialog).List();
            QCOMPARE(dialog.windowTitle(), QString("Open PLC [Read/Write]"));
            QCOMPARE(list.topLevelItem(0)->text(0), QString("Alpha"));
            QCOMPARE(list.topLevelItem(0)->text(1), QString("MX7G-H"));
            choose(dialog, "Beta");  // locked: a message, and the dialog stays
            choose(dialog, "Beta");
        });
        script.answerMessageBox(IDOK);
        char name[1024] = "";
        uint16_t h = 0;
        QCOMPARE(RLYOpenPLC(project, name, 1, &h), 0x0100);
        QCOMPARE(QString(name), QString("Beta"));
        QVERIFY(h != 0);
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.shown().size(), std::size_t(2));
        QVERIFY(script.shown()[1].text.contains("exclusive mode"));
    }

    void openPlcDialogCancelled() {
        ModalScript script;
        script.answerDialog(COpenPLCDialog::IDD, IDCANCEL);
        char name[1024] = "";
        uint16_t h = 0;
        QCOMPARE(RLYOpenPLC(project, name, 1, &h), 0x0601);
        QCOMPARE(QString(name), QString());
    }

    void setPlcModeDialogPreselectsTheCurrentMode() {
        char name[] = "Alpha";
        uint16_t h = 0;
        QCOMPARE(RLYOpenPLC(project, name, 1, &h), 0x0800);
        QCOMPARE(RLYSetPLCMode(h, 0), 0x0800);
        ModalScript script;
        script.runDialog(CSetPLCModeDialog::IDD, [](CDialog& dialog) {
            auto& list = static_cast<CSetPLCModeDialog&>(dialog).List();
            QCOMPARE(list.count(), 4);
            QCOMPARE(list.currentItem()->text(), QString("Program"));
            list.setCurrentRow(1);
            dialog.OnOK();
        });
        QCOMPARE(RLYSetPLCMode(h, 0xFFFF), 0x0800);
        uint32_t mode = 9;
        QCOMPARE(RLYGetPLCMode(h, &mode, nullptr, 0), 0x0800);
        QCOMPARE(mode, 2u);  // monitor
        QVERIFY(script.unexpected().empty());
    }

private:
    std::optional<rlyfake::RecordingServer> fake;
    uint16_t project = 0;
};

QTEST_MAIN(DialogTest)
#include "DialogTest.moc"
