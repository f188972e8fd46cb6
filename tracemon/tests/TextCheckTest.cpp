// The text check of tracemon's windows, in English and in German: the main
// window with trace lines in it, the trace settings as they open with
// tracing on and off, and the about box.

#include <QTest>
#include <memory>

#include "Resource.h"
#include "TraceMonFixture.h"
#include "framework/command/CommandIds.h"
#include "framework/modal/ModalScript.h"
#include "testing/PumpUntil.h"
#include "testing/TextCheckRun.h"

using framework::ModalScript;
using kivo::textcheck::checkAndCancel;
using kivo::textcheck::finishScript;
using kivo::textcheck::session;
using tracemon::testing::Running;

// Runs the text check over tracemon's windows with one tracemon shared by all test functions. Each
// function therefore has to leave it usable for the next, with its dialogs closed and tracing
// switched back on.
class TraceMonTextCheck : public QObject {
    Q_OBJECT

private:
    // A pointer, because tracemon may start only after initTestCase has prepared the registry, and
    // is ended in cleanupTestCase.
    std::unique_ptr<Running> tm;

private slots:
    void initTestCase() {
        tracemon::testing::ClearSettings();
        tracemon::testing::SetSwitches(true, "EFP");
        tm = std::make_unique<Running>();
        QVERIFY(tm->Started());
    }
    void cleanupTestCase() {
        session().requireTemplates({KIVO_TRACEMON_SOURCE "/Resource.h"});
        tm.reset();
    }

    void mainWindow() {
        // The category's letter E is among the enabled ones, so the line gets through; 0x0500 is
        // printed as 1280.
        tm->Write("e", "RLYOpenPLC: the PLC \"Press\" answers with code %d\n", 0x0500);
        // The line reaches the view through the event loop, so the window is checked only once it
        // has text.
        QVERIFY(kivo::testing::pumpUntil([this] {
            QCoreApplication::processEvents();
            return !tm->Text().isEmpty();
        }));
        session().check(&tm->frame, QStringLiteral("lines"));
    }

    void settings() {
        ModalScript script;
        script.runDialog(IDD_TRACE_SETTINGS, checkAndCancel(QStringLiteral("enabled")));
        QVERIFY(tm->frame.OnCommand(ID_OPTIONS_SETTINGS));
        // The command toggles the tracing switch: here it goes off for the second caption, and
        // below it goes on again.
        QVERIFY(tm->frame.OnCommand(ID_OPTIONS_STOP_OUTPUT));
        script.runDialog(IDD_TRACE_SETTINGS, checkAndCancel(QStringLiteral("disabled")));
        QVERIFY(tm->frame.OnCommand(ID_OPTIONS_SETTINGS));
        QVERIFY(tm->frame.OnCommand(ID_OPTIONS_STOP_OUTPUT));
        finishScript(script);
    }

    void aboutAndFiles() {
        ModalScript script;
        script.runDialog(IDD_ABOUTBOX, checkAndCancel());
        QVERIFY(tm->frame.OnCommand(ID_APP_ABOUT));
        // Cancelling the file dialogs leaves no saved file and no spooling behind.
        script.cancelFileDialog();
        QVERIFY(tm->frame.OnCommand(ID_FILE_SAVE_AS));
        script.cancelFileDialog();
        QVERIFY(tm->frame.OnCommand(ID_OPTIONS_START_SPOOLING));
        finishScript(script);
    }
};

KIVO_TEXT_CHECK_MAIN(TraceMonTextCheck, "tracemon")

#include "TextCheckTest.moc"
