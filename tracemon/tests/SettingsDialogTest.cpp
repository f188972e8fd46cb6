/*
 * Drives the trace settings dialog by clicking its controls by id and compares the letters that
 * come out. Most cases go through chooseLetters, which starts tracemon with given switches, opens
 * the dialog by the frame's command, and checks that the document and the registry agree
 * afterwards. The script is set up before the dialog opens, because the call that opens it returns
 * only when it has ended.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QTest>
#include <functional>

#include "Resource.h"
#include "TraceMonFixture.h"
#include "TraceSettingsDlg.h"
#include "framework/modal/ModalScript.h"
#include "platform/registry/Registry.h"

using framework::ModalScript;
using platform::registry::Hive;
using tracemon::testing::Running;

namespace {

QCheckBox* box(CDialog& dlg, int nID) {
    return qobject_cast<QCheckBox*>(dlg.GetDlgItem(nID));
}

void click(CDialog& dlg, int nID) {
    // Goes through the button's own click, so the dialog's handlers run as for a user; a disabled
    // button ignores it.
    qobject_cast<QAbstractButton*>(dlg.GetDlgItem(nID))->click();
}

// Runs the dialog from the frame's command with `letters` in the channel,
// lets `use` work on it and ends it with OK; the letters the channel has then.
QString chooseLetters(const char* letters, bool enabled, const std::function<void(CDialog&)>& use) {
    // The switches are set before tracemon starts, because it takes them from the registry then.
    tracemon::testing::SetSwitches(enabled, letters);
    Running tm;
    ModalScript script;
    script.runDialog(IDD_TRACE_SETTINGS, [&](CDialog& dlg) {
        use(dlg);
        // A QVERIFY that fails inside `use` leaves just that function, so OK is still clicked and
        // the dialog ends.
        click(dlg, IDOK);
    });
    tm.frame.OnCommand(ID_OPTIONS_SETTINGS);
    // Failures come back as text, so the caller's QCOMPARE shows them in place of the letters.
    if (!script.unexpected().empty()) return "unexpected modal";
    const auto stored =
        platform::registry::getString(Hive::LocalMachine, tracemon::testing::kDebugKey, "TraceFlags");
    if (QString::fromStdString(stored.value_or("")) != tm.doc.GetLetters()) return "registry differs";
    return tm.doc.GetLetters();
}

}  // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init() { tracemon::testing::ClearSettings(); }

    void showsLettersAndGreysSwitchedOffGroups() {
        CTraceSettingsDlg dlg("EFP", false);
        ModalScript script;
        script.runDialog(IDD_TRACE_SETTINGS, [](CDialog& d) {
            QVERIFY(d.windowTitle().endsWith("Trace Disabled"));
            for (int nID : {IDC_ERRORS, IDC_API_CALLS, IDC_API_PARAMETERS}) QVERIFY(box(d, nID)->isChecked());
            // O is not among the letters, so the class boxes are grey, while the switch itself
            // stays usable to turn them on.
            for (int nID : {IDC_SYSTEM_CLASSES, IDC_REPLY_CLASSES, IDC_V2_NETWORK_CLASSES, IDC_POINT_CLASSES})
                QVERIFY(!box(d, nID)->isEnabled());
            for (int nID : {IDC_REPLY_DATA, IDC_TRANSMIT_DATA, IDC_SCRIPT_DATA})
                QVERIFY(!box(d, nID)->isEnabled());
            QVERIFY(box(d, IDC_LIFECYCLE_TRACE)->isEnabled());
            d.EndDialog(IDCANCEL);
        });
        QCOMPARE(dlg.DoModal(), INT_PTR(IDCANCEL));
        QCOMPARE(dlg.GetLetters(), QString("EFP"));
        // init removed the key and no tracemon runs here, so a key found now would have been
        // written by the cancelled dialog.
        QVERIFY(!platform::registry::keyExists(Hive::LocalMachine, tracemon::testing::kDebugKey));
    }

    void dataBoxesWithLifecycleOff() {
        const auto dataOnly = [](int dataBox) {
            return [dataBox](CDialog& d) {
                // D has to go on first: until then the data boxes are disabled and ignore clicks.
                click(d, IDC_DATA_TRACE);
                click(d, dataBox);
                QVERIFY(box(d, dataBox)->isChecked());
            };
        };
        // O stays off, so just the data box is ticked, and that alone brings in the letter. In the
        // last case C comes before D because of the table order.
        QCOMPARE(chooseLetters("", true, dataOnly(IDC_TRANSMIT_DATA)), QString("DZ"));
        QCOMPARE(chooseLetters("", true, dataOnly(IDC_REPLY_DATA)), QString("DY"));
        QCOMPARE(chooseLetters("", true, dataOnly(IDC_CONNECTION_DATA)), QString("CD"));
    }

    void pairedBoxesFollowTheOneClicked() {
        const QString letters = chooseLetters("DO", true, [](CDialog& d) {
            click(d, IDC_PLC_CLASSES);
            QVERIFY(box(d, IDC_PLC_DATA)->isChecked());
            click(d, IDC_PLC_DATA);
            QVERIFY(!box(d, IDC_PLC_CLASSES)->isChecked());
            click(d, IDC_SCRIPT_DATA);
            // The script class box is still ticked, so its data box stays ticked. X was switched
            // on and off again and D is now off, which leaves "OR".
            click(d, IDC_DATA_TRACE);  // data off: the data boxes take the class boxes' state
            QVERIFY(box(d, IDC_SCRIPT_DATA)->isChecked());
        });
        QCOMPARE(letters, QString("OR"));
    }

    void recommendationSelectAllAndDeselectAll() {
        QCOMPARE(chooseLetters("ABC", true, [](CDialog& d) { click(d, IDC_RECOMMENDATION); }),
                 QString("DEFNOPRZ"));
        // V has no box, so it is missing from the full set.
        QCOMPARE(chooseLetters("", true, [](CDialog& d) { click(d, IDC_SELECT_ALL); }),
                 QString("ABCDEFGHIJKLMNOPQRSTUWXYZ@$"));
        QCOMPARE(chooseLetters("EFP", true, [](CDialog& d) { click(d, IDC_DESELECT_ALL); }), QString());
    }

    void captionShowsTheSwitchAsItWas() {
        tracemon::testing::SetSwitches(true, "F");
        Running tm;
        ModalScript script;
        QString caption;
        script.runDialog(IDD_TRACE_SETTINGS, [&](CDialog& d) {
            caption = d.windowTitle();
            // Cancelling must leave the switch and the letters as they were, as the checks below
            // show.
            d.EndDialog(IDCANCEL);
        });
        tm.frame.OnCommand(ID_OPTIONS_SETTINGS);
        QCOMPARE(caption, QString("QF-Server Trace Options - Trace Enabled"));
        QVERIFY(tm.doc.IsEnabled());
        QCOMPARE(tm.doc.GetLetters(), QString("F"));
    }
};

QTEST_MAIN(SettingsDialogTest)
#include "SettingsDialogTest.moc"
