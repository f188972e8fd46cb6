// The network unit dialogs as a user runs them, offscreen: Communications
// Unit Setup and Data Link Setup through the menus, the unit and level
// choosers, the software switches with the board's network.dat, the
// VEXTOR NET system area, and PLCs dropped on the project tree, against the
// middleware server's virtual PLCs.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "QfNetSession.h"
#include "app/NetworkApp.h"
#include "framework/modal/ModalScript.h"
#include "network/DLKExe.h"
#include "network/NetworkIds.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "rlyapi.h"
#include "support/Resource.h"
#include "tables/TableIds.h"
#include "tables/VNTTable.h"
#include "testing/AppTestMain.h"
#include "units/DLKUnitSetup.h"
#include "units/ETNsw.h"
#include "units/TlkSWSetup.h"
#include "units/UnitIds.h"
#include "units/UnitSwitchDlg.h"
#include "units/VNTSystem.h"
#include "units/VNTsw.h"
#include "views/DragDropDlg.h"
#include "views/NetView.h"

namespace clip = platform::clipboard;

namespace {

// qobject_cast gives null for a null pointer too, so an absent control and one of another kind
// both end in the marker text. A comparison then fails with the control's number in its message
// instead of crashing.
QString Text(const CDialog& dlg, int nID) {
    QWidget* item = dlg.GetDlgItem(nID);
    if (auto* label = qobject_cast<QLabel*>(item)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(item)) return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(item)) return combo->currentText();
    return QString("<no text %1>").arg(nID);
}

// setText cuts the text to the field's maxLength, which the name field's length check relies on.
// The control must be a line edit, as the cast is not tested.
void SetText(CDialog& dlg, int nID, const QString& text) {
    qobject_cast<QLineEdit*>(dlg.GetDlgItem(nID))->setText(text);
}

// QAbstractButton::click does nothing on a disabled button, so tests check Enabled on its own
// where it matters. It returns after the handlers have run, including a modal dialog they open, so
// scripted answers must be queued before the call.
void Click(CDialog& dlg, int nID) {
    qobject_cast<QAbstractButton*>(dlg.GetDlgItem(nID))->click();
}

bool Enabled(const CDialog& dlg, int nID) {
    return dlg.GetDlgItem(nID)->isEnabled();
}

bool Checked(const CDialog& dlg, int nID) {
    return qobject_cast<QAbstractButton*>(dlg.GetDlgItem(nID))->isChecked();
}

// The radio of a group by its place in the group (0 the first).
QAbstractButton* Radio(const CDialog& dlg, int firstId, int index) {
    // The lookup is by the id that the button has in its group, which is taken to be its place. An
    // id the group does not have gives null.
    return qobject_cast<QAbstractButton*>(dlg.GetDlgItem(firstId))->group()->button(index);
}

// Gives -1 when no radio of the group is checked.
int CheckedRadio(const CDialog& dlg, int firstId) {
    return qobject_cast<QAbstractButton*>(dlg.GetDlgItem(firstId))->group()->checkedId();
}

// Returns the entries as they are now. Lists that fill once the PLC has answered are therefore
// read inside WaitFor first.
QStringList Items(const CDialog& dlg, int nID) {
    auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItem(nID));
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// Setting the index from code emits no activated signal, which Qt keeps for the user's own choice.
// It is emitted by hand so that handlers tied to it run.
void Choose(CDialog& dlg, int nID, int index) {
    auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItem(nID));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// No text on the clipboard gives nullopt and an empty text gives "", and the drop tests tell these
// apart. The text is copied before the block is unlocked and freed, so nothing points into it
// afterwards.
std::optional<std::string> ClipboardText() {
    clip::HGLOBAL block = clip::getClipboardData(clip::CF_TEXT);
    if (!block) return std::nullopt;
    std::string text = static_cast<const char*>(clip::globalLock(block));
    clip::globalUnlock(block);
    clip::globalFree(block);
    return text;
}

// The addresses differ from one another (7, 3 and 2), so a dialog field showing the wrong one is
// noticed. This PLC names no gate.
const std::string kDroppedPlc =
    "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:500;[ADDRESS]DA1:7;DA2:3;DNA:2;[DRVR]PORT:VIRTUAL91;";
// The same PLC with a GATE entry. Its value Old must be replaced by the name that the user gives
// the gate.
const std::string kThroughGate =
    "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;GATE:Old;TMO:500;[ADDRESS]DA1:7;DA2:3;DNA:2;[DRVR]PORT:"
    "VIRTUAL91;";
const std::string kGatePlc = "[DEV]DEV:RV100;CPU:CPU21;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL92;";

}  // namespace

// The definition calls this program makes, recorded on their way to
// rlyapi32: its own definitions of them come first, and pass each call on.
// One line per call, texts quoted, as the calls' own values came in.
namespace definitioncalls {

// The list grows until a test clears it. A test that compares it clears it just before its drop,
// so calls made while the project was set up do not count.
std::vector<std::string> lines;

// The unnamed parameter only serves to deduce the function type. RTLD_NEXT looks past this program
// for the next definition of the name. Calling the function by its name would end in the wrapper
// again and never return.
template <typename Function>
Function Next(Function, const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// A null pointer becomes null without quotes, so it cannot be mistaken for an empty text, which
// becomes a pair of quotes.
std::string Quoted(const char* text) {
    return text ? '"' + std::string(text) + '"' : std::string("null");
}

}  // namespace definitioncalls

extern "C" RLYRESULT RLYAddPLC(uint16_t hProject, char* lpszPLCName, char* lpszConfig, char* lpszComment,
                               char* lpszKey) {
    // The static is set at the first call only, so the symbol is looked up once.
    static const auto next = definitioncalls::Next(&RLYAddPLC, "RLYAddPLC");
    // The arguments are put into text before the call, in case the buffers are changed by it. The
    // key is left out here, as it is a result.
    std::string line = "RLYAddPLC(" + definitioncalls::Quoted(lpszPLCName) + ", " +
                       definitioncalls::Quoted(lpszConfig) + ", " + definitioncalls::Quoted(lpszComment) +
                       ")";
    const RLYRESULT result = next(hProject, lpszPLCName, lpszConfig, lpszComment, lpszKey);
    // The key is filled in by the call, so the line can only be finished afterwards, for example
    // with = "!00002". It is recorded whatever the result, so a failed add counts as a call too.
    definitioncalls::lines.push_back(line + " = " + definitioncalls::Quoted(lpszKey));
    return result;
}

extern "C" RLYRESULT RLYChangePLC(uint16_t hProject, const char* lpszKey, char* lpszNewName,
                                  char* lpszNewConfig, char* lpszComment) {
    static const auto next = definitioncalls::Next(&RLYChangePLC, "RLYChangePLC");
    // There is no result to show here, so the line is recorded before the call is passed on. A
    // null name or comment appears as null, which is how the test sees that only the configuration
    // was changed.
    definitioncalls::lines.push_back(
        "RLYChangePLC(" + definitioncalls::Quoted(lpszKey) + ", " + definitioncalls::Quoted(lpszNewName) +
        ", " + definitioncalls::Quoted(lpszNewConfig) + ", " + definitioncalls::Quoted(lpszComment) + ")");
    return next(hProject, lpszKey, lpszNewName, lpszNewConfig, lpszComment);
}

extern "C" RLYRESULT RLYSetConfigEntry(char* lpszConfig, const char* lpszSection, const char* lpszKey,
                                       const char* lpszValue) {
    static const auto next = definitioncalls::Next(&RLYSetConfigEntry, "RLYSetConfigEntry");
    // The call edits lpszConfig in place, so it must be recorded first. In a series of calls each
    // line then shows the configuration as the call before it left it.
    definitioncalls::lines.push_back("RLYSetConfigEntry(" + definitioncalls::Quoted(lpszConfig) + ", " +
                                     definitioncalls::Quoted(lpszSection) + ", " +
                                     definitioncalls::Quoted(lpszKey) + ", " +
                                     definitioncalls::Quoted(lpszValue) + ")");
    return next(lpszConfig, lpszSection, lpszKey, lpszValue);
}

// Tests open a project, queue the answers to its dialogs in a ModalScript and then start the
// command that shows them. The tests that connect use a project file and a VIRTUAL port of their
// own, so no virtual PLC state passes from one to the next. The [VPLC] section of a configuration
// sets up that PLC. Checks inside a dialog's handler leave only the handler when they fail.
class UnitDialogsTest : public QObject, protected QfNetSession {
    Q_OBJECT

    std::filesystem::path dialogs;

    // What the middleware's own dialogs answer next.
    void AnswerMiddleware(const std::string& lines) { std::ofstream(dialogs, std::ios::trunc) << lines; }

    // A project of its own opened through the menu, nothing connected.
    void OpenProject(const QString& file) {
        // The project holds one PLC, listed in the tree as Press. The drop tests count on it: it
        // is the device already there when names are compared.
        const std::string path =
            MakeProject(file, "[DEV]DEV:RV100;CPU:CPU21;[NET]NET:VEXNET;[DRVR]PORT:VIRTUAL90;");
        QVERIFY(!path.empty());
        // The file dialog is modal and runs inside Run, so its answer has to be queued first.
        framework::ModalScript script;
        script.answerFileDialog(QString::fromStdString(path));
        QVERIFY(Run(ID_PROJECT_OPEN));
        QVERIFY(view->IsProjectOpen());
    }
    std::string ConfigOf(const std::string& name) {
        // Keys look like !00002, six characters, and fit the zeroed array with their terminator.
        char key[8] = {};
        std::string plc = name;
        // The translate call gets a writable buffer of 1025 bytes, the name followed by zeros, and
        // not the string of the caller.
        plc.resize(1025);
        if (RLY_FAILED(RLYKeyTranslate(view->GetProjectHandle(), key, plc.data(), 7, 0))) return "<no PLC>";
        std::vector<char> config(RLY_CONFIG_BUFFER, '\0');
        // Failures come back as marker texts, so a comparison shows which step failed and a search
        // for an entry simply finds nothing.
        if (RLY_CODE(RLYGetPLCInfo(view->GetProjectHandle(), key, nullptr, config.data(), nullptr)) != 0)
            return "<no config>";
        return config.data();
    }
    static std::string Entry(const std::string& config, const char* section, const char* key) {
        // The buffer starts as zeros, so an entry that is absent reads as an empty text. The drop
        // test uses this to show that a PLC names no gate. Values must fit 256 bytes with the
        // terminator.
        char value[256] = {};
        RLYGetConfigEntry(config.c_str(), section, key, value, sizeof value);
        return value;
    }
    QStringList PlcNames() const {
        QStringList names;
        // An empty tree has no top item, and the loop condition then yields an empty list. Only
        // the direct children of the first item are taken, in the order the tree shows them.
        const QTreeWidgetItem* root = view->GetTree()->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i) names << root->child(i)->text(0);
        return names;
    }
    // Waits until the switch or system dialog shows `status`.
    bool StatusIs(const CDialog& dlg, const QString& status) {
        // The cast is unchecked, so only dialogs derived from CUnitCommandDlg may be passed, not
        // the unit choosers. Commands run asynchronously, which makes this wait the point after
        // which their results can be compared.
        return WaitFor([&] { return static_cast<const CUnitCommandDlg&>(dlg).GetStatus() == status; });
    }

private slots:
    // The answer file and the variable that names it are set before Start, so that they are in
    // place for what Start brings up.
    void initTestCase() {
        dialogs = platform::places::homeDir() / "dialogs.txt";
        AnswerMiddleware("");
        qputenv("KIVO_MIDDLEWARE_DIALOGS", QByteArray::fromStdString(dialogs.string()));
        Start();
    }
    // QtTest calls this after each test function and each data row, also after a failed one. A
    // test may therefore begin with no project open, which the drop without a project requires.
    void cleanup() { CloseProject(); }
    void cleanupTestCase() { Stop(); }

    void communicationsUnitSetupOpensTheSwitchesOfTheChosenUnit() {
        // UNITS holds pairs of unit number and type: here 0 is a Tessel Link, 1 a VEXTOR LINK, 3
        // an Ethernet unit and 5 a motion controller. The numbers left out are empty slots.
        ConnectTo("Units.rly",
                  "[DEV]DEV:RV100;CPU:CPU21;[NET]NET:VEXLINK;TMO:500;[VPLC]UNITS:0:8,1:1,3:4,5:9;"
                  "[DRVR]PORT:VIRTUAL71;");
        const std::filesystem::path file = CNetworkFile::Path();
        // The file is removed so that its later existence and its whole content come from this
        // test alone.
        std::filesystem::remove(file);
        framework::ModalScript script;
        // Makes a handler for the Tessel Link switches that expects the given state and then
        // writes polling off and path 0. The two values are captured by copy, because they are
        // parameters that are gone when the handler runs.
        const auto tesselSwitches = [&](bool polling, int path) {
            return [&, polling, path](CDialog& dlg) {
                QVERIFY(StatusIs(dlg, "Upload complete"));
                QVERIFY2(!Enabled(dlg, IDC_TLK_ROUTING), "opened from the unit chooser");
                QVERIFY(Enabled(dlg, IDC_TLK_RING) && Enabled(dlg, IDC_TLK_BUS));  // an optical unit
                QCOMPARE(Checked(dlg, IDC_TLK_POLLING), polling);
                QCOMPARE(CheckedRadio(dlg, IDC_TLK_RING), path);
                // setChecked is used and not a click, since the second pass finds the box already
                // off and a click would turn it on again.
                qobject_cast<QCheckBox*>(dlg.GetDlgItem(IDC_TLK_POLLING))->setChecked(false);
                Radio(dlg, IDC_TLK_RING, 0)->click();
                // Writing asks for confirmation, so the answer must be waiting before the click.
                script.answerMessageBox(IDYES);
                Click(dlg, IDC_TLK_WRITE);
                QVERIFY(StatusIs(dlg, "Download complete"));
                dlg.EndDialog(IDCANCEL);
            };
        };
        script.runDialog(IDD_INPUT_UNIT, [&](CDialog& dlg) {
            // The list holds a line for each unit number from 0 to 15 and is filled when the PLC
            // has answered. Empty slots keep their line, so the index in the list is the unit
            // number.
            QVERIFY(WaitFor([&] { return Items(dlg, IDC_UNIT_LIST).size() == 16; }));
            const QStringList lines = Items(dlg, IDC_UNIT_LIST);
            QCOMPARE(lines.mid(0, 6), (QStringList{"00   Tessel Link", "01   VEXTOR LINK", "02    - ",
                                                   "03   Ethernet", "04    - ", "05   Motion Controller"}));
            QCOMPARE(Text(dlg, IDC_UNIT_TYPE_NAME), QString("Tessel Link"));
            QCOMPARE(Text(dlg, IDC_UNIT_NUMBER), QString("0"));
            QVERIFY(!Enabled(dlg, IDC_SYSTEM_AREA_SETUP));
            QVERIFY(Enabled(dlg, IDC_SOFTWARE_SWITCHES));
            Click(dlg, IDC_SOFTWARE_SWITCHES);  // as the unit reports: polling, token bus
            // Queued between the two clicks. The first click used the handler queued after this
            // one, at the end of the test, which expects polling on and path 1. The second must
            // find what that one wrote: polling off and path 0.
            script.runDialog(IDD_TLK_SWITCHES, tesselSwitches(false, 0));
            Click(dlg, IDC_SOFTWARE_SWITCHES);  // what was written comes back

            // The list can name a motion controller, yet it has no switches dialog, so the type
            // reads Unknown and the button is off. The empty slot ends the same way with another
            // text.
            Choose(dlg, IDC_UNIT_LIST, 5);
            QCOMPARE(Text(dlg, IDC_UNIT_TYPE_NAME), QString("Unknown"));
            QVERIFY(!Enabled(dlg, IDC_SOFTWARE_SWITCHES));
            Choose(dlg, IDC_UNIT_LIST, 2);
            QCOMPARE(Text(dlg, IDC_UNIT_TYPE_NAME), QString("No Unit"));
            QVERIFY(!Enabled(dlg, IDC_SOFTWARE_SWITCHES));

            Choose(dlg, IDC_UNIT_LIST, 1);
            script.runDialog(IDD_VLK_SWITCHES, [&](CDialog& sw) {
                QVERIFY(StatusIs(sw, "Upload complete"));
                QCOMPARE(Text(sw, IDC_SW_UNIT), QString("1"));
                QCOMPARE(Text(sw, IDC_SW_C), QString("1"));
                QCOMPARE(Text(sw, IDC_SW_D), QString("2"));
                QCOMPARE(CheckedRadio(sw, IDC_SW_G_RADIO), 0);
                QCOMPARE(Text(sw, IDC_SW_G), QString("255"));
                QCOMPARE(CheckedRadio(sw, IDC_SW_H_RADIO), 2);
                // The field goes on showing 20 while it is off, but the stored byte is 0, as the
                // last byte of the expected area shows.
                Radio(sw, IDC_SW_H_RADIO, 0)->click();  // H off
                QCOMPARE(Text(sw, IDC_SW_H), QString("20"));
                SetText(sw, IDC_SW_C, "63");
                // Storing 63 raises a message box, and the file must not be made. The value 62,
                // the upper limit, is then accepted, which tests both sides of the range.
                script.answerMessageBox(IDOK);
                Click(sw, IDC_SW_STORE);
                QVERIFY2(script.shown().back().text.contains("C"), "C runs to 62 on a VEXTOR LINK unit");
                QVERIFY(!std::filesystem::exists(file));
                SetText(sw, IDC_SW_C, "62");
                Click(sw, IDC_SW_STORE);
                // Store writes network.dat only. Sending to the unit is this separate button, with
                // a confirmation of its own.
                script.answerMessageBox(IDYES);
                Click(sw, 1084);
                QVERIFY(StatusIs(sw, "Download complete"));
                sw.EndDialog(IDCANCEL);
            });
            Click(dlg, IDC_SOFTWARE_SWITCHES);
            dlg.EndDialog(IDCANCEL);
        });
        // Queued after the chooser's handler but before the command runs, so it serves the first
        // Tessel Link dialog, opened from inside the chooser.
        script.runDialog(IDD_TLK_SWITCHES, tesselSwitches(true, 1));
        QVERIFY(Run(ID_TOOL_UNIT_SETUP));
        // A dialog or message box that nobody queued an answer for would be listed here.
        QVERIFY(script.unexpected().empty());
        QVERIFY2(WaitFor([&] { return view->IsIdentified(); }), "identified again afterwards");

        // network.dat made anew: the VEXTOR LINK area, zeros elsewhere.
        const auto bytes = platform::files::readFile(file);
        QVERIFY(bytes && bytes->size() == 372);
        std::string expected(372, '\0');
        // The eight bytes land at offset 302: 62 for C, 2 for D, 0xFF for G and a 0 because H is
        // off. All the others must be zero, so a value written at a wrong offset is found.
        const char area[] = {0, 2, 0, 0, 62, 2, '\xFF', 0};
        std::copy(std::begin(area), std::end(area), expected.begin() + 302);
        QCOMPARE(*bytes, expected);
        QVERIFY2(file.parent_path().string() == CNetworkApp::MiddlewareFolder("DATAPATH").toStdString(),
                 file.string().c_str());
    }

    // The dialogs are built and run directly here, without a menu command, so the test fills in
    // the members a command would set.
    void familyDialogsStartFromNetworkDatAndStoreOnlyTheirArea() {
        ConnectTo("VexNet.rly",
                  "[DEV]DEV:RV100;CPU:CPU21;[NET]NET:VEXNET;TMO:500;[VPLC]UNITS:0:2;[DRVR]PORT:VIRTUAL72;");
        const std::string file = CNetworkFile::Path();
        // A filler of 0xAA makes any byte changed outside the dialog's own area visible in the
        // comparison at the end.
        std::string old(372, '\xAA');
        old[311] = 1;  // A on, B off
        old[313] = 9;
        old[315] = 3;
        std::error_code ec;
        QVERIFY(platform::files::writeFileAtomic(file, old, ec));
        {
            CVNTsw dlg(view);
            dlg.m_hPLC = view->GetPLCHandle();
            framework::ModalScript script;
            script.runDialog(IDD_VNT_SWITCHES, [&](CDialog&) {
                // Two sources follow one another: byte 313 of the file gives the 9 at once, then
                // the unit's answer replaces it with 2. The 0xAA in the byte before does not
                // count.
                QCOMPARE(Text(dlg, IDC_SW_D), QString("9"));  // from the file, until the unit answers
                QCOMPARE(CheckedRadio(dlg, IDC_SW_A_RADIO), 1);
                QVERIFY(StatusIs(dlg, "Upload complete"));
                QCOMPARE(Text(dlg, IDC_SW_D), QString("2"));
                // Only C is changed by hand. The rest of what is stored comes from the unit and no
                // longer from the file.
                SetText(dlg, IDC_SW_C, "126");
                Click(dlg, IDC_SW_STORE);
                dlg.EndDialog(IDCANCEL);
            });
            dlg.DoModal();
            QVERIFY(script.unexpected().empty());
        }
        const auto bytes = platform::files::readFile(file);
        QVERIFY(bytes);
        std::string expected = old;
        // Six bytes at offset 310: the 2 at 313 is D from the unit and the 126 at 315 is the C
        // just typed. The filler before and after must still be there.
        const char area[] = {0, 2, 0, 2, 0, 126};
        std::copy(std::begin(area), std::end(area), expected.begin() + 310);
        QCOMPARE(*bytes, expected);

        // Without the file an Ethernet dialog starts as New sets it and asks the unit nothing.
        CETNsw ethernet(view);
        ethernet.m_hPLC = view->GetPLCHandle();
        // The folder none is not created, so loading finds no file and storing has nowhere to put
        // one.
        ethernet.m_strFile = (platform::places::homeDir() / "none" / "network.dat").string();
        framework::ModalScript script;
        script.runDialog(IDD_ETN_SWITCHES, [&](CDialog&) {
            QCOMPARE(Text(ethernet, IDC_SW_G), QString("512"));
            QCOMPARE(Text(ethernet, IDC_SW_H), QString("20"));
            QCOMPARE(Text(ethernet, IDC_SW_C), QString("1"));
            // An empty status shows that no request was started, although a PLC handle is set.
            QCOMPARE(ethernet.GetStatus(), QString());
            script.answerMessageBox(IDOK);
            // OnStore is called directly to get its result, which a click would not give. Its
            // error box is answered from the queue filled just before.
            QVERIFY(!ethernet.OnStore());  // its folder does not exist
            QVERIFY(script.shown().back().text.startsWith("Cannot create file at"));
            ethernet.EndDialog(IDCANCEL);
        });
        ethernet.DoModal();
        QVERIFY(script.unexpected().empty());
    }

    // A network.dat of another size than the board's is named when the
    // dialog loads it, and a store keeps every byte that is not its own.
    void aNetworkFileOfAnotherSizeIsNamedAndKeptWhole() {
        const std::string file = (platform::places::homeDir() / "short" / "network.dat").string();
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        // At 100 bytes the file ends well before offset 316, where this dialog's area begins.
        const std::string old(100, '\x5A');
        std::ofstream(file, std::ios::binary) << old;
        CETNsw dlg(view);
        dlg.m_strFile = file;
        framework::ModalScript script;
        // The box about the size comes while the dialog loads, so it has to be queued apart from
        // the dialog's handler.
        script.answerMessageBox(IDOK);
        script.runDialog(IDD_ETN_SWITCHES, [&](CDialog&) {
            QCOMPARE(Text(dlg, IDC_SW_G), QString("512"));  // the file holds no settings: as New sets them
            SetText(dlg, IDC_SW_C, "7");
            QVERIFY(dlg.OnStore());
            dlg.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
        QVERIFY(script.unexpected().empty());
        // One box and one dialog: the store itself therefore showed nothing.
        QCOMPARE(script.shown().size(), std::size_t(2));
        QCOMPARE(
            script.shown().front().text,
            QString("The network file %1 holds only 100 of its 372 bytes. Store keeps them and fills the "
                    "rest with zeros.")
                .arg(QString::fromStdString(file)));
        std::string expected = old;
        // The 100 old bytes stay in front and zeros fill up to 372, as the message announced. The
        // area then goes on top at 316.
        expected.resize(372, '\0');
        // The 7 is the C typed in, 0x02 0x00 is the 512 of G with its high byte first, and the
        // last byte is the 20 of H.
        const char area[] = {0, 0, 7, 0, 0x02, 0x00, 0x00, 20};
        std::copy(std::begin(area), std::end(area), expected.begin() + 316);
        QCOMPARE(platform::files::readFile(file), std::optional<std::string>(expected));
    }

    // These PLCs are asked by operating level, 0 or 1, and not by unit number, so the chooser has
    // a list for each level. UNITS:1:2 puts a VEXTOR NET unit at level 1 and leaves level 0 empty.
    void unitOperatingLevelsOfKSeriesPlcs() {
        ConnectTo("Level1.rly",
                  "[DEV]DEV:K20H;CPU:CPU11;[NET]NET:VEXLINK;TMO:500;[VPLC]UNITS:1:2;[DRVR]PORT:VIRTUAL73;");
        {
            framework::ModalScript script;
            script.runDialog(IDD_UNIT_OP_LEVEL, [&](CDialog& dlg) {
                QCOMPARE(dlg.windowTitle(), QString("PLC Communications Unit Setup"));
                // Three entries are the two possible types and the prompt. The prompt stands last,
                // so the indexes of the types hold both before and after a choice removes it.
                QVERIFY(WaitFor([&] { return Items(dlg, IDC_LEVEL1_UNITS).size() == 3; }));
                QCOMPARE(Items(dlg, IDC_LEVEL0_UNITS), QStringList{"No Unit"});
                QVERIFY(!Enabled(dlg, IDC_LEVEL0_UNITS) && !Enabled(dlg, IDC_LEVEL0_LABEL));
                QCOMPARE(Items(dlg, IDC_LEVEL1_UNITS),
                         (QStringList{"VEXTOR LINK", "VEXTOR NET", "Please Select"}));
                QCOMPARE(Text(dlg, IDC_LEVEL1_UNITS), QString("Please Select"));
                Choose(dlg, IDC_LEVEL1_UNITS, 1);
                QCOMPARE(Items(dlg, IDC_LEVEL1_UNITS), (QStringList{"VEXTOR LINK", "VEXTOR NET"}));
                QVERIFY2(!Enabled(dlg, IDC_LEVEL1_SETUP), "VEXTOR NET is set up here for data links only");
                dlg.EndDialog(IDCANCEL);
            });
            QVERIFY(Run(ID_TOOL_UNIT_SETUP));
            QVERIFY(script.unexpected().empty());
        }
        // The second connection needs the first project closed, and cleanup runs only at the end
        // of the whole test function.
        CloseProject();

        ConnectTo("Alpha.rly",
                  "[DEV]DEV:K20HX;CPU:CPU42;[NET]NET:VEXLINK;TMO:500;[VPLC]UNITS:0:8;[DRVR]PORT:VIRTUAL74;");
        framework::ModalScript alpha;
        alpha.runDialog(IDD_UNIT_OP_LEVEL, [&](CDialog& dlg) {
            // This model also offers Tessel Link, which makes four entries. Setup stays off until
            // a type has been picked.
            QVERIFY(WaitFor([&] { return Items(dlg, IDC_LEVEL0_UNITS).size() == 4; }));
            QCOMPARE(Items(dlg, IDC_LEVEL0_UNITS),
                     (QStringList{"Tessel Link", "VEXTOR LINK", "VEXTOR NET", "Please Select"}));
            QVERIFY(!Enabled(dlg, IDC_LEVEL0_SETUP));
            Choose(dlg, IDC_LEVEL0_UNITS, 0);
            QVERIFY(Enabled(dlg, IDC_LEVEL0_SETUP));
            // Opens the switches dialog and returns when it has ended. Its handler is queued
            // below, before the command is run.
            Click(dlg, IDC_LEVEL0_SETUP);
            dlg.EndDialog(IDCANCEL);
        });
        alpha.runDialog(IDD_TLK_SWITCHES, [&](CDialog& dlg) {
            QVERIFY(StatusIs(dlg, "Upload complete"));
            // The routing box can be used when the dialog is opened by level. Opened from the unit
            // chooser, as in the first test, it is off.
            QVERIFY(Enabled(dlg, IDC_TLK_ROUTING));
            dlg.EndDialog(IDCANCEL);
        });
        QVERIFY(Run(ID_TOOL_UNIT_SETUP));
        QVERIFY(alpha.unexpected().empty());
    }

    // Over a serial line the level's VEXTOR NET unit is reached by its level:
    // its table is read, and its data link started, through the unit.
    void dataLinkCommandsOfASerialConnectionChooseTheLevel() {
        ConnectTo("Serial.rly",
                  "[DEV]DEV:K20HX;CPU:CPU42;[NET]NET:SPMA;TMO:500;[VPLC]UNITS:0:2,1:1;DLKDELAY:0;"
                  "[DRVR]PORT:VIRTUAL75;");
        framework::ModalScript script;
        // A failed check leaves a handler early without stopping the test function. The flags are
        // set at the very end of the handlers, so they show that the handlers ran through.
        bool read = false, started = false;
        // Builds the level chooser's handler for a caption, which is captured by copy because the
        // parameter is gone when the dialog opens. It first picks a type that cannot be set up
        // here, to see that the button stays off, and then the right unit at the other level.
        const auto chooseVexNet = [&](const QString& caption) {
            return [&, caption](CDialog& dlg) {
                QCOMPARE(dlg.windowTitle(), caption);
                QVERIFY(WaitFor([&] { return Items(dlg, IDC_LEVEL1_UNITS).size() == 4; }));
                Choose(dlg, IDC_LEVEL1_UNITS, 0);  // Tessel Link
                QVERIFY(!Enabled(dlg, IDC_LEVEL1_SETUP));
                Choose(dlg, IDC_LEVEL0_UNITS, 2);  // VEXTOR NET, at node 0
                QVERIFY(Enabled(dlg, IDC_LEVEL0_SETUP));
                Click(dlg, IDC_LEVEL0_SETUP);
            };
        };
        script.runDialog(IDD_UNIT_OP_LEVEL, chooseVexNet("Data Link Setup (Local)"));
        script.runDialog(IDD_VNT_TABLE, [&](CDialog& d) {
            auto& dlg = static_cast<CVNTTable&>(d);
            QCOMPARE(dlg.m_nLevel, uint8_t(0));
            // The table is not loaded on its own: the read button fetches it from the unit, and
            // only after the final status can its count be compared.
            Click(dlg, IDC_VNT_READ);
            QVERIFY(WaitFor([&] { return dlg.GetStatus() == "Upload complete"; }));
            QCOMPARE(dlg.GetTable().GetCount(), uint8_t(2));
            QCOMPARE(Text(dlg, IDC_VNT_MASTER), QString("-"));  // a K-series PLC's own unit
            Click(dlg, IDOK);
            read = true;
        });
        QVERIFY(Run(ID_TOOL_DATA_LINK_SETUP));
        QVERIFY(script.unexpected().empty());
        QVERIFY(read);
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));  // identified again afterwards

        // Both handlers are queued before the menu attempt below. That attempt must fail without
        // using them up, as the command map needs them next.
        script.runDialog(IDD_UNIT_OP_LEVEL, chooseVexNet("Data Link Status (Local)"));
        script.runDialog(IDD_DATA_LINK_STATUS, [&](CDialog& d) {
            auto& dlg = static_cast<CDLKExe&>(d);
            QVERIFY(WaitFor([&] { return dlg.GetText(IDC_NET_STATUS) == "Data Link Stopped"; }));
            qobject_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_DLK_RUN))->setChecked(true);
            script.answerMessageBox(IDYES);
            Click(dlg, IDC_DLK_SET);
            // The start must have been answered before the clock moves. Advancing the clock by
            // 1500 ms then brings the next status round without a real wait.
            QVERIFY(WaitFor([&] { return !dlg.m_bStartPending; }));
            framework::Clock::advance(framework::Clock::Ms(1500));
            QVERIFY(WaitFor([&] { return dlg.GetList()->count() == 2; }));
            QCOMPARE(dlg.GetText(IDC_NET_STATUS), QString("Data Link Running"));
            QCOMPARE(dlg.GetList()->item(1)->text(),
                     QString(" Node:002:   No error  ( Run / Monitor mode )"));
            Click(dlg, IDOK);
            started = true;
        });
        // The menu offers the status on VEXTOR NET connections only; the
        // command's serial branch is run through the view's command map.
        QVERIFY(!Run(ID_TOOL_DATA_LINK_STATUS));
        QVERIFY(view->OnCmdMsg(ID_TOOL_DATA_LINK_STATUS, CCmdTarget::CmdCode::Run, nullptr));
        QVERIFY(script.unexpected().empty());
        QVERIFY(started);
    }

    // The configuration lists no units, and the dialog looks for the level itself. It finds only
    // level 0, so the choice is fixed to it and the list is off.
    void kq7hChoosesItsLevelAndWritesTheRoutingPermissionFirst() {
        ConnectTo("KQ7H.rly", "[DEV]DEV:KQ7H;CPU:CPU21;[NET]NET:VEXNET;TMO:500;[DRVR]PORT:VIRTUAL76;");
        framework::ModalScript script;
        script.runDialog(IDD_AUTO_UNIT_LEVEL, [&](CDialog& dlg) {
            // isVisibleTo tells whether the label would show within its dialog, whatever the state
            // of the dialog's own window.
            QVERIFY(WaitFor([&] { return dlg.GetDlgItem(IDC_AUTO_COMPLETE)->isVisibleTo(&dlg); }));
            QVERIFY(dlg.GetDlgItem(IDC_AUTO_FOUND0)->isVisibleTo(&dlg));
            QVERIFY(!dlg.GetDlgItem(IDC_AUTO_FOUND1)->isVisibleTo(&dlg));
            QVERIFY(!Enabled(dlg, IDC_AUTO_LEVEL));
            QCOMPARE(Text(dlg, IDC_AUTO_LEVEL), QString("0"));
            Click(dlg, IDOK);
        });
        script.runDialog(IDD_TLK_SWITCHES, [&](CDialog& dlg) {
            QVERIFY(StatusIs(dlg, "Upload complete"));
            // The box is off in the first upload, so its being on after the write can only stem
            // from the write.
            QVERIFY(!Checked(dlg, IDC_TLK_ROUTING));
            qobject_cast<QCheckBox*>(dlg.GetDlgItem(IDC_TLK_ROUTING))->setChecked(true);
            script.answerMessageBox(IDYES);
            Click(dlg, IDC_TLK_WRITE);
            QVERIFY(StatusIs(dlg, "Download complete"));
            QVERIFY2(Checked(dlg, IDC_TLK_ROUTING), "the unit reports the permission written");
            dlg.EndDialog(IDCANCEL);
        });
        QVERIFY(Run(ID_TOOL_UNIT_SETUP));
        QVERIFY(script.unexpected().empty());
    }

    // The WIRED entry makes the virtual unit report itself as not optical. Ring and bus then show
    // the state but cannot be changed, unlike in the first test, where both are enabled.
    void aWiredTesselLinkUnitKeepsItsTransmissionPath() {
        ConnectTo("Wired.rly",
                  "[DEV]DEV:K20HX;CPU:CPU42;[NET]NET:VEXLINK;TMO:500;[VPLC]UNITS:0:8;WIRED:1;[DRVR]PORT:"
                  "VIRTUAL81;");
        CTlkSWSetup dlg(view);
        dlg.m_hPLC = view->GetPLCHandle();
        // Set by hand from the connected device, because the dialog is not opened by the command
        // here.
        dlg.m_nDevice = view->GetConnectedDevice();
        framework::ModalScript script;
        script.runDialog(IDD_TLK_SWITCHES, [&](CDialog&) {
            QVERIFY(StatusIs(dlg, "Upload complete"));
            QVERIFY(!Enabled(dlg, IDC_TLK_RING) && !Enabled(dlg, IDC_TLK_BUS));  // 32 nodes: not optical
            QVERIFY(Checked(dlg, IDC_TLK_BUS));
            dlg.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
        QVERIFY(script.unexpected().empty());
    }

    void systemAreaOfAVexNetUnit() {
        ConnectTo("System.rly",
                  "[DEV]DEV:RV100;CPU:CPU21;[NET]NET:VEXNET;TMO:500;[VPLC]UNITS:0:2,1:8;SYSAREA:2.0.7.0.1.0;"
                  "[DRVR]PORT:VIRTUAL77;");
        framework::ModalScript script;
        // Writes the current settings and reads them back, then compares the size. The read in
        // between makes the compared value that of the unit and not what was left in the control.
        const auto checkWritten = [&](CDialog& dlg, const QString& size) {
            script.answerMessageBox(IDYES);
            Click(dlg, IDC_SYS_WRITE);
            QVERIFY(StatusIs(dlg, "Download complete"));
            Click(dlg, IDC_SYS_READ);
            QVERIFY(StatusIs(dlg, "Upload complete"));
            QCOMPARE(Text(dlg, IDC_SYS_SIZE), size);
        };
        script.runDialog(IDD_DLK_UNIT_SETUP, [&](CDialog& chooser) {
            QVERIFY(WaitFor([&] { return Items(chooser, IDC_UNIT_LIST).size() == 16; }));
            QCOMPARE(Text(chooser, IDC_UNIT_TYPE_NAME), QString("VEXTOR NET"));
            QVERIFY(Enabled(chooser, IDC_UNIT_SETUP_BUTTON));
            // Unit 1 is a Tessel Link, which has no system area to set up, so the button goes off.
            // Going back to unit 0 must turn it on, or the click after it would do nothing.
            Choose(chooser, IDC_UNIT_LIST, 1);
            QVERIFY(!Enabled(chooser, IDC_UNIT_SETUP_BUTTON));
            Choose(chooser, IDC_UNIT_LIST, 0);
            Click(chooser, IDC_UNIT_SETUP_BUTTON);
            chooser.EndDialog(IDCANCEL);
        });
        script.runDialog(IDD_VNT_SYSTEM, [&](CDialog& dlg) {
            QCOMPARE(dlg.windowTitle(), QString("System Area Setup (RV VEXTOR NET)"));
            QVERIFY(StatusIs(dlg, "Upload complete"));
            QCOMPARE(CheckedRadio(dlg, IDC_SYS_MODE), 0);
            QVERIFY2(!Enabled(dlg, IDC_SYS_SIZE), "manual allocation has no size");
            QCOMPARE(Text(dlg, IDC_SYS_SIZE), QString("CIO 04CH, DM 08CH"));  // code 7
            QCOMPARE(CheckedRadio(dlg, IDC_SYS_P), 2);
            QCOMPARE(CheckedRadio(dlg, IDC_SYS_MASTER), 1);
            QCOMPARE(CheckedRadio(dlg, IDC_SYS_Q), 1);
            QCOMPARE(CheckedRadio(dlg, IDC_SYS_R), 0);
            checkWritten(dlg, "CIO 04CH, DM 08CH");
            // What the unit got: its size code 7 went back as the 1 it reads as.
            const auto area =
                Bare(view->GetPLCHandle(), 84, {{206, {0, 1, 0, 0, 0, 0, 0, 0, 0}}, {3, {0, 0}}});
            // The sizes are checked before the bytes below are indexed.
            QVERIFY(area && area->size() == 2 && area->at(1).size() == 13);
            // The code is two bytes, low byte first. The shift binds tighter than the or, so no
            // brackets are needed.
            QCOMPARE(area->at(1)[5] | area->at(1)[6] << 8, 1);
            // Mode 3 enables the size list, where mode 0 has it off. Entry 0 is another size than
            // before, so the read back cannot pass on the old value.
            Radio(dlg, IDC_SYS_MODE, 3)->click();
            QVERIFY(Enabled(dlg, IDC_SYS_SIZE));
            Choose(dlg, IDC_SYS_SIZE, 0);
            checkWritten(dlg, "CIO 02CH, DM 04CH");
            QCOMPARE(CheckedRadio(dlg, IDC_SYS_MODE), 3);
            Radio(dlg, IDC_SYS_MODE, 0)->click();
            QVERIFY(!Enabled(dlg, IDC_SYS_SIZE));
            dlg.EndDialog(IDCANCEL);
        });
        QVERIFY(Run(ID_TOOL_VEXNET_OPTIONS));
        QVERIFY(script.unexpected().empty());
        QVERIFY2(WaitFor([&] { return view->IsIdentified(); }), "identified again afterwards");
    }

    void systemAreaWriteRefusedByAProtectedSystem() {
        ConnectTo("Protected.rly", "[DEV]DEV:RV100;CPU:CPU21;[NET]NET:VEXNET;TMO:500;[DRVR]PORT:VIRTUAL78;");
        // The same configuration with a REFUSE entry. It is applied after connecting, so the
        // connection is made to a PLC that does not refuse yet.
        const std::string config =
            "[DEV]DEV:RV100;CPU:CPU21;[NET]NET:VEXNET;TMO:500;[VPLC]REFUSE:8A16;[DRVR]PORT:VIRTUAL78;";
        std::vector<char> buffer(config.begin(), config.end());
        // The call takes a writable buffer, so the text is copied and filled with zeros to the
        // full configuration size.
        buffer.resize(RLY_CONFIG_BUFFER);
        QCOMPARE(RLY_CODE(RLYChangePLCOnline(view->GetPLCHandle(), buffer.data(), nullptr, 0, nullptr)), 0u);
        CVNTSystem dlg(view);
        dlg.m_hPLC = view->GetPLCHandle();
        framework::ModalScript script;
        script.runDialog(IDD_VNT_SYSTEM, [&](CDialog&) {
            // The upload is still running when the radio is clicked and Write is pressed. The
            // write's own result must be the status that remains in the end.
            QCOMPARE(dlg.GetStatus(), QString("Uploading...."));
            Radio(dlg, IDC_SYS_MASTER, 0)->click();
            script.answerMessageBox(IDYES);
            Click(dlg, IDC_SYS_WRITE);
            QVERIFY(StatusIs(dlg, "Download Failed: System Protected"));
            dlg.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
        QVERIFY(script.unexpected().empty());
    }

    // The configuration has neither a CPU nor a list of units. The name of unit 0 comes from the
    // NET entry, TESSELLINK, and the other fifteen lines are empty slots.
    void theBoardNamesItsOneUnitByItsNetwork() {
        ConnectTo("Board.rly", "[DEV]DEV:PKC;[NET]NET:TESSELLINK;TMO:500;[DRVR]PORT:VIRTUAL79;");
        CDLKUnitSetup chooser(view);
        chooser.m_hPLC = view->GetPLCHandle();
        framework::ModalScript script;
        script.runDialog(IDD_DLK_UNIT_SETUP, [&](CDialog&) {
            QVERIFY(WaitFor([&] { return Items(chooser, IDC_UNIT_LIST).size() == 16; }));
            const QStringList lines = Items(chooser, IDC_UNIT_LIST);
            QCOMPARE(lines[0], QString("00   Tessel Link"));
            for (int unit = 1; unit < 16; ++unit)
                QVERIFY2(lines[unit].endsWith(" - "), qPrintable(lines[unit]));
            // Tessel Link units are not set up through this chooser, so finding one does not
            // enable the button.
            QVERIFY(!Enabled(chooser, IDC_UNIT_SETUP_BUTTON));
            chooser.EndDialog(IDCANCEL);
        });
        chooser.DoModal();
        QVERIFY(script.unexpected().empty());
    }

    void droppedPlcsAreAddedWithTheirGate_data() {
        QTest::addColumn<std::string>("plc");
        QTest::addColumn<std::string>("gate");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("calls");
        // These two build the expected lines in just the form the recording wrappers write. The
        // texts are filled in by one arg call, so a percent sign in a configuration would not be
        // taken for a place marker.
        const auto add = [](const char* name, const std::string& config, const char* key) {
            return QString("RLYAddPLC(\"%1\", \"%2\", null) = \"%3\"")
                .arg(name, QString::fromStdString(config), key);
        };
        const auto set = [](const std::string& config, const char* section, const char* key,
                            const char* value) {
            return QString("RLYSetConfigEntry(\"%1\", \"%2\", \"%3\", \"%4\")")
                .arg(QString::fromStdString(config), section, key, value);
        };
        // kThroughGate after its GATE entry was changed from Old to Bridge.
        const std::string gated =
            "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;GATE:Bridge;TMO:500;[ADDRESS]DA1:7;DA2:3;DNA:2;[DRVR]"
            "PORT:"
            "VIRTUAL91;";
        // The gate's configuration after the first change, which adds the model of the dropped
        // PLC. The text below it is the state after the second change, which adds GATE. Each
        // recorded call starts from the text the one before it produced, so an altered order would
        // fail the comparison.
        const std::string withModel =
            "[DEV]DEV:RV100;CPU:CPU21;GDEV:MX7G-H;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL92;";
        const std::string pointing =
            "[DEV]DEV:RV100;CPU:CPU21;GDEV:MX7G-H;[NET]NET:SPMA;GATE:Dropped;[DRVR]PORT:VIRTUAL92;";
        // The dropped PLC names its gate: the gate is added, then the PLC pointing at it.
        QTest::newRow("through a gate")
            << kThroughGate << kGatePlc << QStringList{"Bridge", "Dropped"}
            << QStringList{add("Bridge", kGatePlc, "!00002"), set(kThroughGate, "NET", "GATE", "Bridge"),
                           add("Dropped", gated, "!00003")};
        // No gate named: the PLC, then the gate PLC pointing back at it at the node given.
        QTest::newRow("with its gate")
            << kDroppedPlc << kGatePlc << QStringList{"Bridge", "Dropped"}
            << QStringList{add("Dropped", kDroppedPlc, "!00002"),
                           add("Bridge", kGatePlc, "!00003"),
                           set(kGatePlc, "DEV", "GDEV", "MX7G-H"),
                           set(withModel, "NET", "GATE", "Dropped"),
                           set(pointing, "ADDRESS", "DA1", "12"),
                           QString("RLYChangePLC(\"!00003\", null, \"%1[ADDRESS]DA1:12;\", null)")
                               .arg(QString::fromStdString(pointing))};
        // Without a gate there is a single add and no configuration change. The key is !00002, as
        // the project already has a PLC.
        QTest::newRow("alone") << kDroppedPlc << std::string() << QStringList{"NodeDevice"}
                               << QStringList{add("NodeDevice", kDroppedPlc, "!00002")};
    }
    void droppedPlcsAreAddedWithTheirGate() {
        QFETCH(std::string, plc);
        QFETCH(std::string, gate);
        QFETCH(QStringList, names);
        QFETCH(QStringList, calls);
        // The row's name goes into the file name with its blanks removed, so each row works on a
        // project of its own.
        OpenProject(QString("Drop%1.rly").arg(QTest::currentDataTag()).remove(' '));
        framework::ModalScript script;
        script.runDialog(IDD_ADD_PROJECT_DEVICE, [&](CDialog& dlg) {
            // The fields must repeat what the dropped configuration holds: 7 from DA1, 2 from DNA,
            // and the model, CPU, network and port as they stand in it.
            QCOMPARE(Text(dlg, 1548), QString("7"));
            QCOMPARE(Text(dlg, 1463), QString("MX7G-H"));
            QCOMPARE(Text(dlg, 1527), QString("CPU67"));
            QCOMPARE(Text(dlg, 1462), QString("2"));
            QCOMPARE(Text(dlg, 1470), QString("VEXLINK"));
            QCOMPARE(Text(dlg, 1471), QString("VIRTUAL91"));
            QCOMPARE(Text(dlg, 1542), QString("7"));
            // A lone PLC has one name to enter, in field 1543. Field 1541 is hidden, and the node
            // in 1542 cannot be changed.
            if (gate.empty()) {
                QCOMPARE(Text(dlg, 1549), QString("CPU UNIT"));
                QVERIFY(!dlg.GetDlgItem(1541)->isVisibleTo(&dlg));
                QCOMPARE(Text(dlg, 1562), QString("Node Device"));
                QCOMPARE(Text(dlg, 1543), QString("NodeDevice"));
                QVERIFY(!Enabled(dlg, 1542));
            } else {
                QCOMPARE(Text(dlg, 1549), QString("3"));
                QCOMPARE(Text(dlg, 1541), QString("DropDevice"));
                QCOMPARE(Text(dlg, 1543), QString("GateDevice"));
                SetText(dlg, 1541, "Dropped");
                SetText(dlg, 1543, "Bridge");
                // Differs from the 7 offered, so the DA1:12 in the expected change can only come
                // from this entry. In the row through a gate the number appears in no call.
                SetText(dlg, 1542, "12");
            }
            QCOMPARE(qobject_cast<QLineEdit*>(dlg.GetDlgItem(1543))->maxLength(), 33);
            Click(dlg, 1545);
        });
        // Cleared after the project is open and right before the drop, so only the calls that the
        // drop causes are compared.
        definitioncalls::lines.clear();
        QVERIFY(DropOnTree("Vantrel QF-Net PLC Vantrel QF-Server PLC " + plc +
                           (gate.empty() ? "" : "Vantrel QF-Server Gate PLC " + gate)));
        // The dialog opens after DropOnTree has returned. Both conditions are needed, since the
        // flag by itself could still be false before the drop is taken up.
        QVERIFY(WaitFor([&] { return !script.shown().empty() && !view->IsDragDropInProgress(); }));
        QVERIFY(script.unexpected().empty());
        QStringList made;
        for (const std::string& line : definitioncalls::lines) made << QString::fromStdString(line);
        QCOMPARE(made, calls);
        // A drop that was carried out leaves an empty text on the clipboard, which is not the same
        // as no text.
        QCOMPARE(ClipboardText(), std::optional<std::string>(""));
        QStringList expected = names;
        expected << "Press";
        // The tree lists the devices by name and not in the order they were added, so the expected
        // names are sorted.
        expected.sort();
        QCOMPARE(PlcNames(), expected);
        if (gate.empty()) {
            QCOMPARE(ConfigOf("NodeDevice").find("[DRVR]PORT:VIRTUAL91") != std::string::npos, true);
            return;
        }
        const std::string dropped = ConfigOf("Dropped");
        const std::string bridge = ConfigOf("Bridge");
        // Made a QString so that the characters are compared. Two plain character pointers would
        // be compared by address.
        if (QTest::currentDataTag() == QString("through a gate")) {
            QVERIFY2(Entry(dropped, "NET", "GATE") == "Bridge", dropped.c_str());
            QCOMPARE(Entry(bridge, "NET", "NET"), std::string("SPMA"));
        } else {
            // The link runs one way: the gate points at the dropped PLC, and that PLC names no
            // gate.
            QCOMPARE(Entry(dropped, "NET", "GATE"), std::string());
            QCOMPARE(Entry(bridge, "NET", "GATE"), std::string("Dropped"));
            QCOMPARE(Entry(bridge, "DEV", "GDEV"), std::string("MX7G-H"));
            QCOMPARE(Entry(bridge, "ADDRESS", "DA1"), std::string("12"));
        }
    }

    void aFailedAddKeepsTheDialogOpen() {
        OpenProject("Twice.rly");
        framework::ModalScript script;
        script.runDialog(IDD_ADD_PROJECT_DEVICE, [&](CDialog& dlg) {
            SetText(dlg, 1543, "Press");  // a name the project has
            // Two boxes are answered for the failed add, and the last one shown carries the text
            // checked below.
            script.answerMessageBox(IDOK).answerMessageBox(IDOK);
            Click(dlg, 1545);
            QCOMPARE(
                script.shown().back().text,
                QString("Failed to add PLC, check that device names are unique and that the project file is "
                        "not write protected."));
            QVERIFY(dlg.isVisible());
            // One character over the limit of 33 checks that the field cuts the text itself.
            SetText(dlg, 1543, QString(34, 'x'));
            QCOMPARE(Text(dlg, 1543).size(), 33);  // no longer name at entry
            dlg.EndDialog(IDCANCEL);
        });
        QVERIFY(DropOnTree("Vantrel QF-Server PLC " + kDroppedPlc));
        QVERIFY(WaitFor([&] { return !script.shown().empty() && !view->IsDragDropInProgress(); }));
        QVERIFY(script.unexpected().empty());
        QCOMPARE(PlcNames(), QStringList{"Press"});
    }

    // The gate PLC that the dropped PLC is to name could not be added: the
    // dropped PLC is not added naming it.
    void aGateThatCannotBeAddedFailsTheAdd() {
        OpenProject("NoGate.rly");
        framework::ModalScript script;
        script.runDialog(IDD_ADD_PROJECT_DEVICE, [&](CDialog& dlg) {
            SetText(dlg, 1541, "Dropped");
            SetText(dlg, 1543, "Bridge");
            script.answerMessageBox(IDOK).answerMessageBox(IDOK);
            Click(dlg, 1545);
            // The dialog counts as the first, followed by two boxes: one for the gate that failed
            // and one for the add as a whole.
            QCOMPARE(script.shown().size(), std::size_t(3));
            QVERIFY2(script.shown()[1].text.startsWith("Failed to edit project"),
                     qPrintable(script.shown()[1].text));
            QCOMPARE(
                script.shown().back().text,
                QString("Failed to add PLC, check that device names are unique and that the project file is "
                        "not write protected."));
            QVERIFY(dlg.isVisible());
            dlg.EndDialog(IDCANCEL);
        });
        definitioncalls::lines.clear();
        // The model in the gate's configuration does not exist, which makes the first add fail.
        QVERIFY(DropOnTree("Vantrel QF-Server PLC " + kThroughGate + "Vantrel QF-Server Gate PLC " +
                           "[DEV]DEV:NoSuchPLC;[DRVR]PORT:VIRTUAL92;"));
        QVERIFY(WaitFor([&] { return !script.shown().empty() && !view->IsDragDropInProgress(); }));
        QVERIFY(script.unexpected().empty());
        // Failed adds are recorded as well, so one line means that neither a configuration change
        // nor a second add followed.
        QCOMPARE(definitioncalls::lines.size(), std::size_t(1));  // the gate's add, and no other
        QCOMPARE(PlcNames(), QStringList{"Press"});
    }

    void aDropWithoutAProjectCreatesOneFirst() {
        // Holds because cleanup closed the project of the test before.
        QVERIFY(!view->IsProjectOpen());
        const QString path = QString::fromStdString((platform::places::homeDir() / "Dropped.rly").string());
        framework::ModalScript script;
        // The answers follow the order of the steps: the question about a new project, its file
        // name, the middleware's own dialog, and then the add dialog. The middleware's answer goes
        // through its file and not through the script.
        script.runDialog(IDD_DRAGDROP, [](CDialog& dlg) { Click(dlg, IDOK); });
        script.answerFileDialog(path);
        AnswerMiddleware("project ok\n");
        script.runDialog(IDD_ADD_PROJECT_DEVICE, [](CDialog& dlg) { Click(dlg, 1545); });
        QVERIFY(DropOnTree("Vantrel QF-Net PLC Vantrel QF-Server PLC " + kDroppedPlc));
        // Waits for the three dialogs scripted here, as the first of them alone would not yet mean
        // that the drop is done.
        QVERIFY(WaitFor([&] { return script.shown().size() >= 3 && !view->IsDragDropInProgress(); }));
        QVERIFY(script.unexpected().empty());
        QVERIFY(view->IsProjectOpen());
        // The project is new and has no Press, so the dropped PLC with its default name is the
        // only one.
        QCOMPARE(PlcNames(), QStringList{"NodeDevice"});
    }

    void aDropWhileConnectedIsRefused() {
        ConnectTo("Busy.rly", "[DEV]DEV:RV100;CPU:CPU21;[NET]NET:VEXLINK;TMO:500;[DRVR]PORT:VIRTUAL80;");
        framework::ModalScript script;
        QVERIFY(!DropOnTree("Vantrel QF-Server PLC " + kDroppedPlc));
        // Work that the drop might have posted gets its chance to run, so the empty list means
        // that nothing opened and not that it was too early.
        QCoreApplication::processEvents();
        QVERIFY(script.shown().empty());
        // A refused drop leaves its text on the clipboard, while a completed one empties it.
        QCOMPARE(ClipboardText(), std::optional<std::string>("Vantrel QF-Server PLC " + kDroppedPlc));
        QCOMPARE(PlcNames(), QStringList{"Press"});
    }
};

// The class with Q_OBJECT is defined in a source file, so its moc output is included after it. The
// test functions run in the order they are declared.
KIVO_QTEST_APP_MAIN(UnitDialogsTest)
#include "UnitDialogsTest.moc"
