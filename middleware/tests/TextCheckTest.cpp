// The text check of the middleware's own windows, in English and in
// German: the configuration dialogs in each of their kinds, filled as the
// server asks for them (the longest comment it keeps among them), the
// statistics window and the data-link editor.
// (The controls' windows are checked where the network tool hosts them.)

#include <QTest>
#include <filesystem>
#include <fstream>

#include "framework/clock/Clock.h"
#include "framework/modal/ModalScript.h"
#include "middleware/dialogs/ConfigDialogs.h"
#include "middleware/dialogs/ItemDlg.h"
#include "middleware/dialogs/ProjectConfigDlg.h"
#include "middleware/dlkedit/DlkEditDlg.h"
#include "middleware/stats/StatisticsFrame.h"
#include "platform/places/Places.h"
#include "protocol/RlyItem.h"
#include "testing/LongestTexts.h"
#include "testing/TextCheckRun.h"

using framework::ModalScript;
using kivo::textcheck::checkAndCancel;
using kivo::textcheck::finishScript;
using kivo::textcheck::session;
using middleware::DialogRequest;

namespace {

// A project's PLCs as a plant names them: long names, the longest device
// names, and comments up to the longest the middleware keeps.
std::vector<middleware::ProjectItem> Plcs() {
    // Tests pick from this list by index: [0] has the CompoWay/F device and [1] the longest
    // comment. The third has no comment at all, and its name is the one itemDialogs() enters as a
    // duplicate.
    return {
        {middleware::kItemDevice, "!00001", "Press line 1",
         "[DEV]DEV:COMPOWAYFDEVICE;[NET]NET:CompowayF;[DRVR]PORT:COM1;", "Hydraulic press, hall 2"},
        {middleware::kItemDevice, "!00002", "Paint shop conveyor",
         "[DEV]DEV:MX7G;[NET]NET:ETNTCPFINS;[DRVR]PORT:VIRTUAL1;", kivo::testing::longestComment()},
        {middleware::kItemDevice, "!00003", "Oven", "[DEV]DEV:K20HX-Z;[NET]NET:VEXLINK;[DRVR]PORT:VIRTUAL2;",
         ""},
    };
}

DialogRequest Request(const char* dialog, uint32_t mode = 0,
                      uint32_t fields = middleware::kItemFieldsChanged) {
    // Each request starts with the three PLCs as its items, so a dialog that lists items or
    // compares names has some to work on. The tests for points put their own items in place of
    // them.
    DialogRequest r;
    r.dialog = dialog;
    r.mode = mode;
    r.fields = fields;
    r.items = Plcs();
    return r;
}

// Shows the request's dialog and checks it as it opens.
void CheckDialog(const DialogRequest& request, int dialogId, const QString& state) {
    // The script has to be set before the dialog is shown, because showConfigDialog() returns
    // after the dialog has ended. checkAndCancel() cancels the dialog, hence the expected result
    // that is not ok.
    ModalScript script;
    script.runDialog(dialogId, checkAndCancel(state));
    QVERIFY(!middleware::showConfigDialog(request).ok);
    finishScript(script);
}

}  // namespace

// Each slot opens windows in a chosen state and hands them to one shared text-check session:
// dialogs run by showConfigDialog() through a ModalScript, the other windows directly. The state
// string tells apart checks of the same dialog, as IDD_PLC_CONFIG is checked in three states.
class MiddlewareTextCheck : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { framework::Clock::setManual(true); }
    void cleanupTestCase() {
        // Runs after the last test slot, when the session has seen the dialogs they opened;
        // required any earlier, templates not yet checked would count as missing.
        session().requireTemplates({KIVO_MIDDLEWARE_SOURCE "/dialogs/DialogResources.h",
                                    KIVO_MIDDLEWARE_SOURCE "/dlkedit/DlkEditDlg.cpp"});
    }

    void definitionDialogs() {
        CheckDialog(Request("plc", middleware::kDialogAddMode), IDD_PLC_CONFIG, QStringLiteral("add"));
        // A change carries the present name, configuration and comment, here those of the PLC with
        // the longest comment, so the fullest text is in the dialog when it is checked.
        DialogRequest change = Request("plc", middleware::kDialogChangeMode, middleware::kItemCommentChanged);
        change.name = "Paint shop conveyor";
        change.config = Plcs()[1].config;
        change.comment = Plcs()[1].comment;
        CheckDialog(change, IDD_PLC_CONFIG, QStringLiteral("change"));
        DialogRequest device = Request("device", middleware::kDialogAddMode);
        device.config = Plcs()[0].config;
        CheckDialog(device, IDD_PLC_CONFIG, QStringLiteral("device"));
    }

    void projectDialogs() {
        CheckDialog(Request("project"), IDD_PROJECT_CONFIG, QStringLiteral("PLCs"));
        CheckDialog(Request("device-project"), IDD_PROJECT_CONFIG, QStringLiteral("devices"));
        // Deleting asks first.
        ModalScript script;
        // The handler runs while the dialog is open. The answer has to be set before OnDelete(),
        // which asks its question inside the call, and IDNO keeps the item in the list.
        script.runDialog(IDD_PROJECT_CONFIG, [&script](CDialog& dialog) {
            script.answerMessageBox(IDNO);
            static_cast<CProjectConfigDlg&>(dialog).OnDelete();
            dialog.EndDialog(IDCANCEL);
        });
        middleware::showConfigDialog(Request("project"));
        finishScript(script);
    }

    void itemDialogs() {
        DialogRequest point = Request("point", middleware::kDialogAddMode);
        point.items = {{middleware::kItemPoint, "!00004", "Motor temperature", "D100", "Winding, in 0.1 °C"}};
        point.name = "Motor temperature";
        point.config = "D100";
        CheckDialog(point, IDD_ITEM, QStringLiteral("point"));
        CheckDialog(Request("group", middleware::kDialogAddMode), IDD_ITEM, QStringLiteral("group"));
        DialogRequest rename = Request("rename");
        rename.name = "Press line 1";
        CheckDialog(rename, IDD_ITEM, QStringLiteral("rename"));
        DialogRequest points = Request("points");
        // The second point has no comment, so the list is checked with a filled and an empty one.
        points.items = {point.items[0], {middleware::kItemPoint, "!00005", "Line speed", "D102", ""}};
        CheckDialog(points, IDD_POINTS, QString());
        // A name the project has, and none, are refused with a message.
        ModalScript script;
        // "Oven" is the third PLC that Request() puts in the items. Each refused OnOK() uses up
        // one scripted answer and leaves the dialog open, so each needs its own answer set
        // beforehand, and EndDialog() is what closes it.
        script.runDialog(IDD_ITEM, [&script](CDialog& dialog) {
            static_cast<CItemDlg&>(dialog).Field(CItemDlg::IDC_NAME)->setText("Oven");
            script.answerMessageBox(IDOK);
            dialog.OnOK();
            static_cast<CItemDlg&>(dialog).Field(CItemDlg::IDC_NAME)->clear();
            script.answerMessageBox(IDOK);
            dialog.OnOK();
            dialog.EndDialog(IDCANCEL);
        });
        middleware::showConfigDialog(Request("group", middleware::kDialogAddMode));
        finishScript(script);
    }

    void statistics() {
        std::optional<middleware::ServerCounters> counters = middleware::ServerCounters{};
        counters->clients = 3;
        counters->commands = 123456;
        counters->blocksInUse = 1200;
        counters->blocks = 40000;
        // The lambda holds the counters by reference, so the reset() below makes the next read
        // come back empty.
        CStatisticsFrame frame([&counters] { return counters; });
        QVERIFY(frame.LoadFrame());
        session().check(&frame, QStringLiteral("running"));
        counters.reset();
        // The clock is manual and not advanced here, so the refresh is called by hand.
        frame.OnRefresh();
        session().check(&frame, QStringLiteral("ended"));
        frame.close();
    }

    void dataLinkEditor() {
        rly::datalink::VnTable table;
        table.count = 2;
        table.entries[0] = {1, 100, 2, 2000, 10, 20};
        table.entries[1] = {2, 110, 2, 2020, 10, 20};
        const auto file = platform::places::homeDir() / "Hall.vn3";
        // The stream is a temporary: it is destroyed at the end of this statement, which flushes
        // and closes the file before the editor opens it.
        std::ofstream(file, std::ios::binary) << rly::datalink::vnTableFileBytes(table);
        CDlkEditDlg editor;
        editor.m_strPath = QString::fromStdString(file.string());
        QVERIFY(editor.Create());
        session().check(&editor, QStringLiteral("table"));
        editor.EndDialog(IDCANCEL);
        ModalScript script;
        // The message comes up inside Create(), when the missing file is read, so its answer is
        // set first. The editor still opens and is checked in that state.
        script.answerMessageBox(IDOK);  // not a table
        CDlkEditDlg broken;
        broken.m_strPath = QString::fromStdString((platform::places::homeDir() / "missing.vn3").string());
        QVERIFY(broken.Create());
        session().check(&broken, QStringLiteral("new"));
        broken.EndDialog(IDCANCEL);
        finishScript(script);
    }
};

KIVO_TEXT_CHECK_MAIN(MiddlewareTextCheck, "middleware")

#include "TextCheckTest.moc"
