// The VEXTOR NET data-link table dialog as a user runs it, offscreen: Data
// Link Setup through the menu against the middleware server's virtual PLCs,
// its table files, and the data-link editor in a process of its own.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "QfNetSession.h"
#include "platform/message/MessageListener.h"
#include "platform/places/Places.h"
#include "platform/process/Process.h"
#include "support/NetworkMessage.h"
#include "support/Resource.h"
#include "tables/TableIds.h"
#include "tables/VNTTable.h"
#include "testing/AppTestMain.h"

namespace fs = std::filesystem;

namespace {

// The two configurations lead to the two table formats: the dialog shows "RV-only" for the first
// and "K-only" for the second. DA1 is the node that it displays and names in its question before a
// download.
const char* kRvPlc = "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:VEXNET;TMO:500;[ADDRESS]DA1:2;[DRVR]PORT:VIRTUAL61;";
const char* kKPlc = "[DEV]DEV:K200H;CPU:CPU11;[NET]NET:VEXNET;TMO:500;[ADDRESS]DA1:3;[DRVR]PORT:VIRTUAL62;";

// The control must be a QLabel. For another kind the cast gives null and the call crashes the test
// instead of failing it.
QString Text(const CDialog& dlg, int nID) {
    return qobject_cast<const QLabel*>(dlg.GetDlgItem(nID))->text();
}

void Click(CDialog& dlg, int nID) {
    // click() does nothing on a disabled button. A dialog or message box that the button opens
    // runs inside this call, so its scripted answer has to be queued beforehand.
    qobject_cast<QPushButton*>(dlg.GetDlgItem(nID))->click();
}

QStringList Lines(const CDialog& dlg) {
    QStringList lines;
    const auto* list = qobject_cast<const QListWidget*>(dlg.GetDlgItem(IDC_VNT_LIST));
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
}

// The buttons that are enabled, of those the editor's state decides.
QList<int> Enabled(const CDialog& dlg) {
    // The result keeps the order of the list below, so the expected lists in the tests must be
    // written in that same order.
    QList<int> enabled;
    for (int nID : {IDC_VNT_READ, IDC_VNT_WRITE, IDC_VNT_VERIFY, IDC_VNT_NEW, IDC_VNT_OPEN, IDC_VNT_INFO,
                    IDC_VNT_SAVE_AS, IDC_VNT_EDIT, IDC_VNT_UPDATE, IDOK})
        if (dlg.GetDlgItem(nID)->isEnabled()) enabled << nID;
    return enabled;
}

std::string Bytes(const fs::path& path) {
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A reply of the PLC: one sub-block.
std::vector<uint8_t> ReplyOf(uint16_t type, std::vector<uint8_t> data) {
    // The block starts with FF FF, then the length of the rest, the type and the data length, each
    // low byte first. The length of the rest includes the four bytes of type and data length: five
    // data bytes of type 316 give 09 00, 3C 01, 05 00.
    const auto length = static_cast<uint16_t>(data.size());
    std::vector<uint8_t> block = {0xFF,
                                  0xFF,
                                  static_cast<uint8_t>(length + 4),
                                  static_cast<uint8_t>((length + 4) >> 8),
                                  static_cast<uint8_t>(type),
                                  static_cast<uint8_t>(type >> 8),
                                  static_cast<uint8_t>(length),
                                  static_cast<uint8_t>(length >> 8)};
    block.insert(block.end(), data.begin(), data.end());
    return block;
}

// The data-link status the PLC reports: running, master.
void ReportStatus(CVNTTable& dlg, bool running, bool master) {
    auto block = ReplyOf(316, {static_cast<uint8_t>(running), 0, static_cast<uint8_t>(master), 0, 0});
    // Calls the dialog's callback directly, as if the reply had arrived, so the test need not
    // bring the virtual PLC into that state. The dialog has reacted by the time this returns.
    // `block` is gone after that, so its bytes are valid only during the call.
    CVNTTable::PLCCommandHelper(dlg.m_hPLC, 104, block.data(), 0, reinterpret_cast<intptr_t>(&dlg));
}

// A table of 32 RV-mode entries, each 10 words on from the last, in EM bank 1.
CVNTLink FullRvTable() {
    CVNTLink table;
    table.SetCount(32);
    table.SetFormat(CVNTLink::kFormatRV);
    for (uint8_t i = 0; i < 32; ++i) {
        table.SetNode(i, static_cast<uint8_t>(i + 1));
        // The ranges join without overlapping: first starts go from 100 to 410 in steps of 10,
        // second starts from 2000 to 2620 in steps of 20, and each step equals the size.
        table.SetFirstStart(i, static_cast<uint16_t>(100 + 10 * i));
        table.SetFirstSize(i, 10);
        table.SetSecondType(i, CVNTLink::kFirstEM + 1);
        table.SetSecondStart(i, static_cast<uint16_t>(2000 + 20 * i));
        table.SetSecondSize(i, 20);
    }
    table.SetTitle("Plant");
    return table;
}

// A text as a VN3 file holds it: its length byte, then its bytes.
std::string Text(const std::string& text) {
    return static_cast<char>(text.size()) + text;
}

// The VN3 file of FullRvTable with `texts` (length bytes and characters as
// they stand) in place of its own.
std::string WithTexts(const std::string& texts) {
    // Lets the table class write the file and keeps its first 288 bytes, up to and including the
    // format, so that the texts can be bytes of the test's choice. If the write fails the result
    // is empty.
    const fs::path path = platform::places::homeDir() / "Full.rv";
    std::error_code ec;
    if (!FullRvTable().WriteTableFile(path, ec)) return {};
    return Bytes(path).substr(0, 288) + texts;
}

}  // namespace

// Each test connects a project, queues in a ModalScript what is to happen in the dialogs, and only
// then runs the menu command, which returns when the dialog has closed. The lambdas run while
// their dialog is open, so they may use the test's locals by reference. A failed check inside a
// lambda leaves only that lambda, not the test.
class DataLinkTableTest : public QObject, protected QfNetSession {
    Q_OBJECT

private slots:
    void initTestCase() { Start(); }
    void cleanupTestCase() { Stop(); }
    // Runs after each test, failed ones too, so the next one does not start with the project of
    // the last.
    void cleanup() { CloseProject(); }

    void readsWritesAndVerifiesATableOfTheVirtualPlc() {
        ConnectTo("VexNet.rly", kRvPlc);
        const fs::path file = platform::places::homeDir() / "Plant.vn3";
        std::error_code ec;
        QVERIFY(FullRvTable().WriteTableFile(file, ec));
        framework::ModalScript script;
        script.runDialog(IDD_VNT_TABLE, [&](CDialog& d) {
            auto& dlg = static_cast<CVNTTable&>(d);
            QCOMPARE(dlg.windowTitle(), QString("Data Link Setup (VEXTOR NET Online)"));
            QCOMPARE(Text(dlg, IDC_VNT_FORMAT), QString("RV-only"));
            QCOMPARE(Text(dlg, IDC_VNT_NODE), QString("2"));
            // Before anything is read the dialog shows a new table: two entries, nodes 1 and 2,
            // with starts and sizes 0.
            QCOMPARE(Lines(dlg), QStringList({" 001: CIO: 0000 (000) - DM : 0000 (000)",
                                              " 002: CIO: 0000 (000) - DM : 0000 (000)"}));
            // The dialog writes its working file as soon as it opens, in the VN3 layout. The
            // editor and the dialog exchange the table through this file.
            CVNTLink working;
            QCOMPARE(working.ReadTableFile(dlg.WorkingFile(), "VN3"), CVNTLink::ReadResult::Read);
            QCOMPARE(working.GetNode(1), uint8_t(2));

            Click(dlg, IDC_VNT_READ);
            // The click only starts the transfer; the reply is handled later, while WaitFor lets
            // events run.
            QCOMPARE(dlg.GetStatus(), QString("Uploading...."));
            QVERIFY(WaitFor([&] { return dlg.GetStatus() == "Upload complete"; }));
            // The PLC sends no sizes in RV-mode. The first (010) is the distance between the
            // starts 0 and 10, and the second is what remains up to the end of the span.
            QCOMPARE(Lines(dlg), QStringList({" 001: CIO: 0000 (010) - DM : 0000 (010)",
                                              " 002: CIO: 0010 (010) - DM : 0010 (010)"}));
            // The editor has changed the working file since: the same table
            // read again brings it back to what the PLC holds.
            const auto read = Bytes(dlg.WorkingFile());
            // Puts 32 entries into the working file while the dialog still shows two. Reading an
            // unchanged table from the PLC must nevertheless write the file again.
            QVERIFY(FullRvTable().WriteTableFile(dlg.WorkingFile(), ec, true));
            Click(dlg, IDC_VNT_READ);
            QVERIFY(WaitFor([&] { return dlg.GetStatus() == "Upload complete"; }));
            QCOMPARE(Bytes(dlg.WorkingFile()), read);
            QCOMPARE(Lines(dlg).size(), 2);

            script.answerFileDialog(QString::fromStdString(file.string()));
            Click(dlg, IDC_VNT_OPEN);
            QCOMPARE(Lines(dlg).size(), 32);
            // The last entry starts at 100 + 31 * 10 = 410 and at 2000 + 31 * 20 = 2620. Its type
            // is the first EM value plus 1, shown as EM1.
            QCOMPARE(Lines(dlg).back(), QString(" 032: CIO: 0410 (010) - EM1 : 2620 (020)"));
            QCOMPARE(Bytes(dlg.WorkingFile()), Bytes(file));

            // The download asks first, and the answer must be waiting when the click opens the
            // question.
            script.answerMessageBox(IDYES);
            Click(dlg, IDC_VNT_WRITE);
            QVERIFY(script.shown().back().text == "Download the current table to the PLC at node 2?");
            QVERIFY(WaitFor([&] { return dlg.GetStatus() == "Download complete"; }));
            Click(dlg, IDC_VNT_VERIFY);
            QVERIFY(WaitFor([&] { return dlg.GetStatus() == "Verification complete: Passed"; }));
            // A table the PLC does not hold fails the verification.
            script.answerMessageBox(IDYES);
            // New asks as well, which uses up the answer queued above. Its new table replaces the
            // downloaded one in the dialog, while the PLC still holds the 32 entries.
            Click(dlg, IDC_VNT_NEW);
            Click(dlg, IDC_VNT_VERIFY);
            QVERIFY(WaitFor([&] { return dlg.GetStatus() == "Verification complete: Failed"; }));
            // Closes the dialog; Run below would not return otherwise.
            Click(dlg, IDOK);
        });
        QVERIFY(Run(ID_TOOL_DATA_LINK_SETUP));
        // Also fails if a box or dialog appeared for which the script had nothing queued.
        QVERIFY(script.unexpected().empty());
    }

    void aKModePlcRefusesRvTablesAndSavesOnlyVn3() {
        ConnectTo("KNet.rly", kKPlc);
        const fs::path rv = platform::places::homeDir() / "Rv.vn3";
        std::error_code ec;
        QVERIFY(FullRvTable().WriteTableFile(rv, ec));
        const fs::path wrongName = platform::places::homeDir() / "Table.vnt";
        framework::ModalScript script;
        script.runDialog(IDD_VNT_TABLE, [&](CDialog& d) {
            auto& dlg = static_cast<CVNTTable&>(d);
            QCOMPARE(Text(dlg, IDC_VNT_FORMAT), QString("K-only"));
            Click(dlg, IDC_VNT_READ);
            QVERIFY(WaitFor([&] { return dlg.GetStatus() == "Upload complete"; }));
            // In K-mode the first area is shown as LR, where an RV-mode table shows CIO.
            QCOMPARE(Lines(dlg), QStringList({" 001: LR : 0000 (010) - DM : 0000 (010)",
                                              " 002: LR : 0010 (010) - DM : 0010 (010)"}));
            const std::string before = Bytes(dlg.WorkingFile());
            // The answers are used in the order in which the windows appear: first the file
            // dialog, then the box that refuses the table.
            script.answerFileDialog(QString::fromStdString(rv.string())).answerMessageBox(IDOK);
            Click(dlg, IDC_VNT_OPEN);
            QCOMPARE(script.shown().back().text, QString("Table is not valid ( This is for RV-VEXTOR NET)"));
            QCOMPARE(script.shown().back().caption, QString("Error"));
            QCOMPARE(Lines(dlg).size(), 2);
            // The format is checked before the working file is touched, so a refused table changes
            // neither the list nor the file.
            QCOMPARE(Bytes(dlg.WorkingFile()), before);

            // Only the title can be changed; it goes into the working file.
            script.runDialog(IDD_TABLE_INFO, [](CDialog& info) {
                QVERIFY(qobject_cast<QLineEdit*>(info.GetDlgItem(IDC_TABLE_INFO_AUTHOR))->isReadOnly());
                auto* title = qobject_cast<QLineEdit*>(info.GetDlgItem(IDC_TABLE_INFO_TITLE));
                title->clear();
                // Typed key by key, since the edit field applies its limit to input: of 40
                // characters it takes 32.
                QTest::keyClicks(title, QString(40, 'x'));
                QCOMPARE(title->text(), QString(32, 'x'));
                title->setText("Hall 3");
                info.OnOK();
            });
            Click(dlg, IDC_VNT_INFO);
            CVNTLink working;
            QCOMPARE(working.ReadTableFile(dlg.WorkingFile(), "VN3"), CVNTLink::ReadResult::Read);
            QCOMPARE(working.GetTitle(), std::string("Hall 3"));

            script.answerFileDialog(QString::fromStdString(wrongName.string())).answerMessageBox(IDOK);
            Click(dlg, IDC_VNT_SAVE_AS);
            QVERIFY(script.shown().back().text.startsWith("Wrong extension."));
            // The extension is checked before anything is written, so no file with the wrong name
            // is left behind.
            QVERIFY(!fs::exists(wrongName));
            Click(dlg, IDOK);
        });
        QVERIFY(Run(ID_TOOL_DATA_LINK_SETUP));
        QVERIFY(script.unexpected().empty());
    }

    // Texts keep their bytes from the file through the dialog to the
    // working file, shown as stored texts are read; a title is limited to
    // the bytes the file has room for. A damaged file is refused, at Open
    // and at Update alike, and the table stays.
    void tableTextsKeepTheirBytesAndDamagedFilesAreRefused() {
        ConnectTo("Texts.rly", kRvPlc);
        const std::string latin1 =
            WithTexts(Text("Jos\xE9") + Text("Plant") + Text(std::string(255, '\xE4')));
        // 288 bytes, 256 for the author, 1 for the empty title and 51 for the comment make 596,
        // which leaves 13 of the 609 bytes for a title.
        const std::string full =
            WithTexts(Text(std::string(255, 'a')) + Text("") + Text(std::string(50, 'c')));
        // Byte 287 is the format; 2 is neither RV-mode nor K-mode, so the file is refused although
        // its size is right.
        const std::string damaged = WithTexts(Text("") + Text("") + Text("")).replace(287, 1, 1, '\x02');
        const auto file = [](const char* name, const std::string& bytes) {
            const fs::path path = platform::places::homeDir() / name;
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
            return QString::fromStdString(path.string());
        };
        const QString refused =
            "Cannot read the Data Link table. \nThis file is not a \".VNT\", \".VN2\" or \".VN3\" format.";
        framework::ModalScript script;
        // Types `typed` into a title made empty, and keeps what the edit took.
        const auto retitle = [&](const QString& typed, const QString& taken) {
            // Captures by value, because the lambda runs only when the information dialog opens,
            // and by then the parameters of `retitle` are gone.
            script.runDialog(IDD_TABLE_INFO, [=](CDialog& info) {
                auto* title = qobject_cast<QLineEdit*>(info.GetDlgItem(IDC_TABLE_INFO_TITLE));
                title->clear();
                for (QChar c : typed) title->insert(c);  // as typed: each character checked
                QCOMPARE(title->text(), taken);
                info.OnOK();
            });
        };
        script.runDialog(IDD_VNT_TABLE, [&](CDialog& d) {
            auto& dlg = static_cast<CVNTTable&>(d);
            script.answerFileDialog(file("Latin1.vn3", latin1));
            Click(dlg, IDC_VNT_OPEN);
            QCOMPARE(Lines(dlg).size(), 32);
            QCOMPARE(Bytes(dlg.WorkingFile()), latin1);
            script.runDialog(IDD_TABLE_INFO, [](CDialog& info) {
                QCOMPARE(qobject_cast<QLineEdit*>(info.GetDlgItem(IDC_TABLE_INFO_AUTHOR))->text(),
                         QString("José"));
                QCOMPARE(qobject_cast<QLineEdit*>(info.GetDlgItem(IDC_TABLE_INFO_TITLE))->text(),
                         QString("Plant"));
                QVERIFY(qobject_cast<QLineEdit*>(info.GetDlgItem(IDC_TABLE_INFO_COMMENT))
                            ->text()
                            .startsWith("ää"));
                info.OnOK();
            });
            Click(dlg, IDC_VNT_INFO);
            // OK without a change must not write the texts back as they were displayed: "José" in
            // UTF-8 would be one byte longer than in the file.
            QCOMPARE(Bytes(dlg.WorkingFile()), latin1);

            // 32 bytes of UTF-8; beside a long author and comment, only the room left.
            retitle(QString(40, QChar(0xE4)), QString(16, QChar(0xE4)));
            // Each of these characters takes two bytes in UTF-8, so 16 of them fill the 32 bytes a
            // title may have. The file itself would have room for 59 here.
            Click(dlg, IDC_VNT_INFO);
            CVNTLink working;
            QCOMPARE(working.ReadTableFile(dlg.WorkingFile(), "VN3"), CVNTLink::ReadResult::Read);
            QCOMPARE(working.GetTitle(), QString(16, QChar(0xE4)).toStdString());
            // Only the title is stored anew; the author keeps its single byte 0xE9.
            QCOMPARE(working.GetAuthor(), std::string("Jos\xE9"));
            script.answerFileDialog(file("Full.vn3", full));
            Click(dlg, IDC_VNT_OPEN);
            retitle(QString(20, 'x'), QString(13, 'x'));
            Click(dlg, IDC_VNT_INFO);
            // 596 bytes and the 13 characters taken fill the file exactly, so one more would make
            // a table that cannot be written.
            QCOMPARE(Bytes(dlg.WorkingFile()).size(), std::size_t(609));

            script.answerFileDialog(file("Damaged.vn3", damaged)).answerMessageBox(IDOK);
            Click(dlg, IDC_VNT_OPEN);
            QCOMPARE(script.shown().back().text, refused);
            QCOMPARE(working.ReadTableFile(dlg.WorkingFile(), "VN3"), CVNTLink::ReadResult::Read);
            // The working file still holds the table from Full.vn3, opened before the damaged one.
            QCOMPARE(working.GetAuthor(), std::string(255, 'a'));
            // As the editor might leave the working file.
            std::ofstream(dlg.WorkingFile(), std::ios::binary | std::ios::trunc) << damaged;
            script.answerMessageBox(IDOK);
            // The refusal at Open had the same text, so the text alone would prove nothing. The
            // number of boxes shows that Update brought up a new one.
            const std::size_t shown = script.shown().size();
            // Called directly because the Update button is enabled only after the editor has run,
            // and a click on a disabled button has no effect.
            dlg.OnUpdate();
            QCOMPARE(script.shown().size(), shown + 1);
            QCOMPARE(script.shown().back().text, refused);
            QCOMPARE(Lines(dlg).size(), 32);
            // The dialog leaves the damaged file as it is and does not write its own table over
            // it.
            QCOMPARE(Bytes(dlg.WorkingFile()), damaged);
            Click(dlg, IDOK);
        });
        QVERIFY(Run(ID_TOOL_DATA_LINK_SETUP));
        QVERIFY(script.unexpected().empty());
    }

    // The dialog learns from the unit whether its data link runs: a link
    // started behind its back refuses the table in the PLC, and a dialog
    // opened on a running link does not send it.
    void theUnitsDataLinkStatusDecidesTheWrite() {
        ConnectTo("Running.rly",
                  "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:VEXNET;TMO:500;[ADDRESS]DA1:2;"
                  "[VPLC]DLKDELAY:0;[DRVR]PORT:VIRTUAL65;");
        framework::ModalScript script;
        // Counts the dialogs whose script reached its end, so the test cannot pass with one of
        // them never opened.
        int runs = 0;
        script.runDialog(IDD_VNT_TABLE, [&](CDialog& d) {
            auto& dlg = static_cast<CVNTTable&>(d);
            // Waits for the unit's first status. Before it arrives, an inactive link would only be
            // the dialog's starting value.
            QVERIFY(WaitFor([&] { return Text(dlg, IDC_VNT_MASTER) == "Master"; }));
            QVERIFY(!dlg.IsDataLinkActive());
            QVERIFY(Bare(dlg.m_hPLC, 106, {{1, {17, 0}}}).has_value());  // as another program starts it
            // The dialog has not heard of the start, so it still asks and sends; the refusal comes
            // from the PLC.
            script.answerMessageBox(IDYES);
            Click(dlg, IDC_VNT_WRITE);
            QVERIFY(WaitFor([&] { return dlg.GetStatus() == "Failed to download"; }));
            Click(dlg, IDOK);
            ++runs;
        });
        QVERIFY(Run(ID_TOOL_DATA_LINK_SETUP));
        script.runDialog(IDD_VNT_TABLE, [&](CDialog& d) {
            auto& dlg = static_cast<CVNTTable&>(d);
            // This dialog has done nothing yet: it learns that the link runs from the status it
            // asks for on opening.
            QVERIFY(WaitFor([&] { return dlg.IsDataLinkActive(); }));
            const std::size_t asked = script.shown().size();
            Click(dlg, IDC_VNT_WRITE);
            QCOMPARE(dlg.GetStatus(), QString("Failure. (DataLink is active). "));
            // No further box, so the write stopped before the question.
            QCOMPARE(script.shown().size(), asked);
            Click(dlg, IDOK);
            ++runs;
        });
        QVERIFY(Run(ID_TOOL_DATA_LINK_SETUP));
        QVERIFY(script.unexpected().empty());
        QCOMPARE(runs, 2);
    }

    void aRunningDataLinkRefusesTheWriteAndASlaveNodeClosesTheDialog() {
        ConnectTo("Status.rly", kRvPlc);
        framework::ModalScript script;
        script.runDialog(IDD_VNT_TABLE, [&](CDialog& d) {
            auto& dlg = static_cast<CVNTTable&>(d);
            ReportStatus(dlg, true, true);
            QCOMPARE(Text(dlg, IDC_VNT_MASTER), QString("Master"));
            Click(dlg, IDC_VNT_WRITE);  // no question: nothing is sent
            QCOMPARE(dlg.GetStatus(), QString("Failure. (DataLink is active). "));
            // Queued before the status is reported, because the message box opens during that
            // call. There is no click on OK afterwards: the dialog closes by itself for a node
            // that is not master.
            script.answerMessageBox(IDOK);
            ReportStatus(dlg, false, false);
        });
        QVERIFY(Run(ID_TOOL_DATA_LINK_SETUP));
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.shown().back().text,
                 QString("Specified node must be \"datalink master\" for this operation."));
        QCOMPARE(script.shown().back().helpId, IDD_VNT_TABLE);
    }

    // The editor runs as a program of its own and reports through the
    // network message; the dialog follows it, and says it closed.
    void theEditorsMessagesReachTheDialogAndUpdateReadsItsTable() {
        ConnectTo("Editor.rly", kRvPlc);
        // Declared before the listener and therefore destroyed after it, so the listener cannot
        // write into a vector that no longer exists.
        std::vector<uintptr_t> heard;
        platform::message::MessageListener ear;
        // listen returns something that tests true on failure, hence the negation.
        QVERIFY(!ear.listen([&](uint32_t message, uintptr_t wParam, intptr_t) {
            if (message == NetworkMessage()) heard.push_back(wParam);
        }));
        framework::ModalScript script;
        script.runDialog(IDD_VNT_TABLE, [&](CDialog& d) {
            auto& dlg = static_cast<CVNTTable&>(d);
            const QList<int> idle = {IDC_VNT_READ, IDC_VNT_WRITE,   IDC_VNT_VERIFY, IDC_VNT_NEW, IDC_VNT_OPEN,
                                     IDC_VNT_INFO, IDC_VNT_SAVE_AS, IDC_VNT_EDIT,   IDOK};
            QCOMPARE(Enabled(dlg), idle);
            Click(dlg, IDC_VNT_EDIT);
            // While the editor runs only OK is left, so the dialog cannot change the working file
            // under it.
            QCOMPARE(Enabled(dlg), QList<int>({IDOK}));
            // 3 is the first message and comes once the editor has started; only then is its
            // process looked up.
            QVERIFY(WaitFor([&] { return heard == std::vector<uintptr_t>{3}; }));
            const pid_t editor = ChildNamed("dlkedit");
            QVERIFY(editor > 0);
            std::error_code ec;
            QVERIFY(FullRvTable().WriteTableFile(dlg.WorkingFile(), ec));  // as the editor saves
            ::kill(editor, SIGTERM);
            QVERIFY(platform::process::waitForExit(editor, std::chrono::seconds(30)));
            QVERIFY(WaitFor([&] { return heard.size() == 2; }));
            QCOMPARE(heard.back(), uintptr_t(2));
            // After the editor has ended, Update is the only way on besides OK. Read, New and
            // Open, which would replace the edited table, stay disabled until it has been taken
            // over.
            QCOMPARE(Enabled(dlg), QList<int>({IDC_VNT_UPDATE, IDOK}));
            Click(dlg, IDC_VNT_UPDATE);
            QCOMPARE(Lines(dlg).size(), 32);
            QCOMPARE(Enabled(dlg), idle);
            Click(dlg, IDOK);
        });
        QVERIFY(Run(ID_TOOL_DATA_LINK_SETUP));
        QVERIFY(script.unexpected().empty());
        // The third message, 1, comes from closing the dialog and may arrive after Run has
        // returned, so the test waits for it.
        QVERIFY(WaitFor([&] { return heard.size() == 3; }));
        QCOMPARE(heard.back(), uintptr_t(1));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included here;
// without it the private slots would not be found as tests.
KIVO_QTEST_APP_MAIN(DataLinkTableTest)
#include "DataLinkTableTest.moc"
