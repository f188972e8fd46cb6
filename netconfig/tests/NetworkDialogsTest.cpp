// The link networks' dialogs as a user runs them, offscreen: Network Setup,
// Network Status and the data link's status through the menus against the
// middleware server's virtual networks, and what they show, send and write.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "QfNetSession.h"
#include "common/config/ConfigString.h"
#include "network/DLKExe.h"
#include "network/NetworkIds.h"
#include "network/TLKNetParm.h"
#include "network/VLKNetStatus.h"
#include "network/VLKParam.h"
#include "platform/places/Places.h"
#include "support/Resource.h"
#include "testing/AppTestMain.h"

namespace {

// nID must name a QLabel of this dialog, because the cast's result is dereferenced at once. Edit,
// SetEdit and Click below hold the same rule for their own widget classes.
QString Text(const CDialog& dlg, int nID) {
    return qobject_cast<const QLabel*>(dlg.GetDlgItem(nID))->text();
}

QString Edit(const CDialog& dlg, int nID) {
    return qobject_cast<const QLineEdit*>(dlg.GetDlgItem(nID))->text();
}

void SetEdit(CDialog& dlg, int nID, const QString& text) {
    qobject_cast<QLineEdit*>(dlg.GetDlgItem(nID))->setText(text);
}

void Click(CDialog& dlg, int nID) {
    qobject_cast<QPushButton*>(dlg.GetDlgItem(nID))->click();
}

QStringList Lines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
}

// A reply block of one sub-block, as the middleware hands it to a reply procedure.
std::vector<uint8_t> ReplyOf(uint16_t type, const std::vector<uint8_t>& data) {
    // All numbers are low byte first. The outer length counts what follows the first four bytes,
    // that is the sub-block's type, size and data. Type 319 with data {0, 0, 7} gives FF FF 07 00
    // 3F 01 03 00 00 00 07: eleven bytes, so a length of 7, and a data size of 3.
    std::vector<uint8_t> block = {
        0xFF, 0xFF, 0, 0, uint8_t(type), uint8_t(type >> 8), uint8_t(data.size()), uint8_t(data.size() >> 8)};
    block.insert(block.end(), data.begin(), data.end());
    const std::size_t length = block.size() - 4;
    block[2] = uint8_t(length);
    block[3] = uint8_t(length >> 8);
    return block;
}

// The configuration calls of a re-targeting: the real ones, with the
// configurations applied kept, or a lock (or another failure) at one step
// (0 the read on the way to node 0, 1 its apply, 2 and 3 the way back).
struct RetargetRecorder {
    // Steps count up from 0, so the default -1 matches no call and the whole re-targeting goes
    // through.
    int failAt = -1;
    RLYRESULT failure = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_LOCKED);
    std::vector<std::string> applied;
    int step = 0;

    RLYRESULT operator()(uint16_t hPLC, const char* newConfig, char* oldConfig) {
        // The step is counted before the comparison, so a failed call uses up its number too. A
        // failing call returns before anything is recorded, is not passed on to the middleware and
        // leaves oldConfig unwritten.
        if (step++ == failAt) return failure;
        // A null newConfig marks a call that only reads the present configuration. Only the
        // applying steps add to the list, so a full trip to node 0 and back leaves two entries,
        // from steps 1 and 3.
        if (newConfig) applied.emplace_back(newConfig);
        return RLYChangePLCOnline(hPLC, newConfig, oldConfig, 0, nullptr);
    }
};

std::string Entry(const std::string& config, const char* section, const char* key) {
    return rly::GetConfigEntryString(config.c_str(), section, key);
}

}  // namespace

// One session serves all the tests. Those that connect use a project file and a virtual port of
// their own, 71 to 75, so the network one test has written to is not the one another reads.
class NetworkDialogsTest : public QObject, protected QfNetSession {
    Q_OBJECT

    // Chooses the command's menu item as the user would.
    void TriggerMenu(UINT nID, const QString& text) {
        // The item is checked by its state and text after this update, so both belong to the
        // present connection. A QVERIFY or QCOMPARE failing in here returns from this helper only;
        // the calling test runs on and is reported as failed.
        frame->UpdateCmdUI();
        QAction* action = frame->GetCommandAction(nID);
        QVERIFY(action && action->isEnabled());
        QCOMPARE(action->text(), text);
        action->trigger();
    }

    // After Network Setup the view points the connection back at its node
    // and identifies the PLC there again.
    void WaitIdentifiedAgain() {
        // The setup command becoming available again is the sign that the identification is done.
        // The menu state is refreshed on every poll, so that the wait sees the change as soon as
        // it is there.
        QVERIFY(WaitFor([&] {
            frame->UpdateCmdUI();
            return frame->GetCommandAction(ID_TOOL_NETWORK_SETUP)->isEnabled();
        }));
    }

private slots:
    // The session starts once, but QtTest runs cleanup after each test function, also after one
    // that failed, so an open project does not carry over into the next test.
    void initTestCase() { Start(); }
    void cleanup() { CloseProject(); }
    void cleanupTestCase() { Stop(); }

    void tesselLinkSetupReadsValidatesAndWritesThroughNodeZero() {
        ConnectTo("Tessel.rly",
                  "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:TESSELLINK;TMO:500;[ADDRESS]DA1:1;[VPLC]NODES:1-3;"
                  "WIRED:1;[DRVR]PORT:VIRTUAL71;");
        {
            framework::ModalScript script;
            // The recorder is shared between this test and the callback stored in the dialog. Both
            // must see the same step counter and list; a copy inside the callback would leave the
            // list checked below empty.
            auto recorder = std::make_shared<RetargetRecorder>();
            script.runDialog(IDD_TESSEL_NETWORK_SETUP, [&](CDialog& d) {
                auto& dlg = static_cast<CTLKNetParm&>(d);
                dlg.m_retarget.m_changeOnline = [recorder](uint16_t h, const char* n, char* o) {
                    return (*recorder)(h, n, o);
                };
                // The fields are compared only when the upload has finished, since until then they
                // need not hold the unit's values.
                QVERIFY(WaitFor([&] { return dlg.GetDlgItem(IDC_NET_WRITE)->isEnabled(); }));
                QVERIFY(WaitFor([&] { return dlg.GetStatus() == "Upload complete"; }));
                QCOMPARE(Text(dlg, IDC_TLK_MAX_NODE_LABEL), QString("Max Node &Address (02..32):"));
                QCOMPARE(Text(dlg, IDC_TLK_POLLED_LABEL),
                         QString("Number of &Polled Nodes Per Cycle (01..31):"));
                QCOMPARE(Text(dlg, IDC_NET_POLLING_ROLE), QString("(Polling)"));
                QCOMPARE(Text(dlg, IDC_NET_POLLING_NODE), QString("01"));
                QCOMPARE(Edit(dlg, IDC_TLK_EVENT_FRAMES), QString("35"));

                // 32 is one above the range of 1 to 31 that the label gives. The write must stop
                // at the message box, before the first re-targeting call, hence the empty list.
                SetEdit(dlg, IDC_TLK_POLLED_NODES, "32");
                // Each answer is queued before the click that needs it: the box is modal and opens
                // inside click(), which returns only once the box has been answered.
                script.answerMessageBox(IDOK);
                Click(dlg, IDC_NET_WRITE);
                QVERIFY(script.shown().back().kind == framework::ModalKind::MessageBox);
                QVERIFY(recorder->applied.empty());

                SetEdit(dlg, IDC_TLK_POLLED_NODES, "5");
                SetEdit(dlg, IDC_TLK_MAX_NODE, "20");
                script.answerMessageBox(IDYES);
                Click(dlg, IDC_NET_WRITE);
                QCOMPARE(script.shown().back().text,
                         QString("Are you sure that you want to change the Network parameter ?"));
                QCOMPARE(script.shown().back().helpId, UINT(IDD_TESSEL_NETWORK_SETUP));
                QVERIFY(WaitFor([&] { return dlg.GetStatus() == "Download complete"; }));
                // The first configuration differs from the connection's own in its destination
                // node, 0 in place of 1, and keeps the device entry. The second puts node 1 back,
                // so the connection ends where it began.
                QCOMPARE(int(recorder->applied.size()), 2);
                QCOMPARE(Entry(recorder->applied[0], "ADDRESS", "DA1"), std::string("0"));
                QCOMPARE(Entry(recorder->applied[0], "DEV", "DEV"), std::string("MX7H-H"));
                QCOMPARE(Entry(recorder->applied[1], "ADDRESS", "DA1"), std::string("1"));

                // New only fills the fields with 32 and 4 and clears the status. The dialog is
                // then closed without a write, so the network must still hold 20 and 5, which the
                // second dialog below checks.
                Click(dlg, IDC_NET_NEW);
                QCOMPARE(Edit(dlg, IDC_TLK_MAX_NODE), QString("32"));
                QCOMPARE(Edit(dlg, IDC_TLK_POLLED_NODES), QString("4"));
                QCOMPARE(dlg.GetStatus(), QString());
                Click(dlg, IDOK);
            });
            QVERIFY(Run(ID_TOOL_NETWORK_SETUP));
            QVERIFY(script.unexpected().empty());
        }

        // The network keeps what was written: a dialog opened anew reads it.
        WaitIdentifiedAgain();
        framework::ModalScript again;
        again.runDialog(IDD_TESSEL_NETWORK_SETUP, [&](CDialog& dlg) {
            QVERIFY(WaitFor([&] { return Edit(dlg, IDC_TLK_MAX_NODE) == "20"; }));
            QCOMPARE(Edit(dlg, IDC_TLK_POLLED_NODES), QString("5"));
            Click(dlg, IDOK);
        });
        QVERIFY(Run(ID_TOOL_NETWORK_SETUP));
        WaitIdentifiedAgain();
    }

    // A lock on the way to node 0 sends no write; on the way back it closes
    // the dialog after the write; a read failing otherwise applies nothing.
    void tesselLinkWriteMeetsALockOrAFailedRead() {
        ConnectTo("TesselLock.rly",
                  "[DEV]DEV:MX7H-H;CPU:CPU67;EM:E2;[NET]NET:TESSELLINK;TMO:500;[VPLC]NODES:1-3;[DRVR]PORT:"
                  "VIRTUAL72;");
        // failAt follows the recorder's step numbers. The first four rows put a lock at each step
        // in turn, the fifth has another error at the first read, and the last two let everything
        // through to look at the configuration made for other model names.
        const struct {
            int failAt;
            RLYRESULT failure;
            const char* model;
            bool closes;
            QString status;
        } cases[] = {
            {0, RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_LOCKED), "MX7H-H", true, "Uploading...."},
            {1, RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_LOCKED), "MX7H-H", true, "Uploading...."},
            {2, RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_LOCKED), "MX7H-H", true, "Downloading..."},
            {3, RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_LOCKED), "MX7H-H", true, "Downloading..."},
            {0, RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_INVALID_PLC), "MX7H-H", false, "Failed to download"},
            {-1, 0, "MX7G/MJ7G", false, "Download complete"},
            {-1, 0, "KQ7H", false, "Download complete"},
        };
        for (const auto& c : cases) {
            RetargetRecorder recorder;
            recorder.failAt = c.failAt;
            recorder.failure = c.failure;
            // The dialog is built directly and not by the menu command, so the handle and model
            // that it works with are set here. That lets a row name a model other than that of the
            // connected PLC.
            CTLKNetParm dlg(view);
            dlg.m_hPLC = view->GetPLCHandle();
            dlg.m_strModel = c.model;
            // std::ref keeps the dialog on this very recorder, whose list is read after the dialog
            // has run. The recorder is declared before the dialog and so outlives it.
            dlg.m_retarget.m_changeOnline = std::ref(recorder);
            framework::ModalScript script;
            bool closed = false;
            script.runDialog(IDD_TESSEL_NETWORK_SETUP, [&](CDialog&) {
                QVERIFY(WaitFor([&] { return dlg.GetStatus() == "Upload complete"; }));
                script.answerMessageBox(IDYES);
                if (c.closes) script.answerMessageBox(IDOK);
                Click(dlg, IDC_NET_WRITE);
                // The wait ends when the dialog has closed itself or shows a final status.
                // "Downloading..." matches neither test, so a write still under way keeps it
                // waiting, while "Failed to download" ends it.
                QVERIFY(WaitFor([&] {
                    return !dlg.isVisible() || dlg.GetStatus().endsWith("download") ||
                           dlg.GetStatus() == "Download complete";
                }));
                // Taken before the click on OK, which would hide the dialog in any case and make
                // each row look as if it had closed itself.
                closed = !dlg.isVisible();
                if (!closed) Click(dlg, IDOK);
            });
            dlg.DoModal();
            QCOMPARE(closed, c.closes);
            if (c.closes) {
                QCOMPARE(script.shown().back().text.left(30), QString("The Requested PLC device  is c"));
                // A dialog closed by a lock keeps the status it had reached. At steps 0 and 1 the
                // write has not been sent, so the upload's text stands; at steps 2 and 3 it has
                // been, and the text is that of a download in progress.
                QCOMPARE(dlg.GetStatus(),
                         c.failAt < 2 ? QString("Upload complete") : QString("Downloading..."));
            } else {
                QCOMPARE(dlg.GetStatus(), c.status);
            }
            // Step 0 is the read that precedes the first apply. When it fails, by a lock or
            // otherwise, the connection is never pointed at node 0.
            if (c.failAt == 0) QVERIFY(recorder.applied.empty());
            // Of a model name with two parts only the one before the slash goes into the
            // configuration: "MX7G/MJ7G" is applied as "MX7G".
            if (std::string(c.model) == "MX7G/MJ7G")
                QCOMPARE(Entry(recorder.applied.at(0), "DEV", "DEV"), std::string("MX7G"));
            // The expansion memory goes for a KQ7H only.
            if (c.failAt < 0)
                QCOMPARE(Entry(recorder.applied.at(0), "DEV", "EM").empty(), std::string(c.model) == "KQ7H");
            QVERIFY(script.unexpected().empty());
        }
    }

    // Refused reads leave the node limit unknown: New then gives a maximum
    // node of 0, which Write refuses.
    void tesselLinkNewBeforeTheUnitsLimitIsRefusedOnWrite() {
        CTLKNetParm dlg(view);
        dlg.m_hPLC = 0x7FFF;  // no such PLC
        dlg.m_nNode = 7;
        framework::ModalScript script;
        script.runDialog(IDD_TESSEL_NETWORK_SETUP, [&](CDialog&) {
            QCOMPARE(dlg.GetStatus(), QString("Cannot execute command"));
            QCOMPARE(Text(dlg, IDC_TLK_MAX_NODE_LABEL), QString("Cannot execute command"));
            QVERIFY(!dlg.GetDlgItem(IDC_NET_NEW)->isEnabled());
            // The reply is handed straight to the dialog's static procedure, which finds the
            // dialog through the last argument. Its third data byte names the polling node; 7
            // equals m_nNode, so the dialog shows its own node as the polling one.
            std::vector<uint8_t> status = ReplyOf(319, {0, 0, 7});
            CTLKNetParm::PLCCommandHelper(0, 105, status.data(), 0, reinterpret_cast<intptr_t>(&dlg));
            QCOMPARE(Text(dlg, IDC_NET_POLLING_ROLE), QString("(Polling)"));
            QCOMPARE(Text(dlg, IDC_NET_POLLING_NODE), QString("07"));
            // click() does nothing on a disabled button, so the 0 expected next also shows that
            // the reply has enabled New.
            Click(dlg, IDC_NET_NEW);
            QCOMPARE(Edit(dlg, IDC_TLK_MAX_NODE), QString("0"));
            script.answerMessageBox(IDOK);
            Click(dlg, IDC_NET_WRITE);
            QVERIFY(script.shown().back().text.endsWith("Please enter an integer between 2 and 62."));
            Click(dlg, IDOK);
        });
        dlg.DoModal();
        QVERIFY(script.unexpected().empty());
        // The dialog itself counts as shown, so two means the dialog and the one refusal.
        QCOMPARE(int(script.shown().size()), 2);
    }

    void vexLinkSetupAsksForTheHighestNodeAndSavesTheBoardFile() {
        ConnectTo(
            "VexLink.rly",
            "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:500;[VPLC]NODES:1-4,40;[DRVR]PORT:VIRTUAL73;");
        {
            framework::ModalScript script;
            script.runDialog(IDD_VEXLINK_NETWORK_SETUP, [&](CDialog& d) {
                auto& dlg = static_cast<CVLKParam&>(d);
                // Both conditions are needed: the question about the highest node, tested below,
                // can only name 40 once that node has been found, whatever the status line says.
                QVERIFY(WaitFor(
                    [&] { return dlg.GetStatus() == "Upload complete" && dlg.m_nHighestNode == 40; }));
                QCOMPARE(Edit(dlg, IDC_VLK_MAX_NODE), QString("62"));
                SetEdit(dlg, IDC_VLK_MAX_NODE, "30");
                script.answerMessageBox(IDYES).answerMessageBox(IDYES);
                Click(dlg, IDC_NET_WRITE);
                const QString question = script.shown().back().text;
                QVERIFY2(question.startsWith(
                             "The maximum node parameter 30,is less than  the maximum node value on "
                             "the network which is 40."),
                         qPrintable(question));
                QVERIFY(WaitFor([&] { return dlg.GetStatus() == "Download complete"; }));
                // Yes to the question raises the maximum to the highest node present, so 40 is
                // written and not the 30 entered. Otherwise node 40 would lie above the network's
                // maximum.
                QCOMPARE(dlg.m_nMaxNode, 40);
                QCOMPARE(int(script.shown().size()), 3);  // no question about the board's file

                SetEdit(dlg, IDC_VLK_MAX_NODE, "99");
                Click(dlg, IDOK);
            });
            QVERIFY(Run(ID_TOOL_NETWORK_SETUP));
            QVERIFY(script.unexpected().empty());
            QCOMPARE(int(script.shown().size()), 3);  // Close asks nothing of the edits
        }
        WaitIdentifiedAgain();

        // The network service board: after the write its file is saved.
        const auto file =
            std::filesystem::path(CNetworkApp::MiddlewareFolder("DATAPATH").toStdString()) / "netpara.dat";
        CVLKParam board(view);
        // The handle is read only after the PLC has been identified again. The model "PKC" is what
        // brings the question about the file, which the MX7H-H above did not get, and the node
        // number 3 is looked for in the saved file.
        board.m_hPLC = view->GetPLCHandle();
        board.m_strModel = "PKC";
        board.m_nNode = 3;
        framework::ModalScript boardScript;
        boardScript.runDialog(IDD_VEXLINK_NETWORK_SETUP, [&](CDialog&) {
            QVERIFY(WaitFor(
                [&] { return board.GetStatus() == "Upload complete" && board.m_nHighestNode == 40; }));
            SetEdit(board, IDC_VLK_POLLING_NODES, "6");
            // The first answer is for the change itself, the second for saving the file. The
            // maximum is 40 by now, equal to the highest node, so the question of the first dialog
            // does not come up.
            boardScript.answerMessageBox(IDYES).answerMessageBox(IDYES);
            Click(board, IDC_NET_WRITE);
            QVERIFY(WaitFor([&] { return board.GetStatus() == "Download complete"; }));
            QCOMPARE(boardScript.shown().back().text,
                     QString("Save as a VEXTOR LINK PKC initial file \"netpara.dat\" ?"));
            QVERIFY(std::filesystem::exists(file));

            boardScript.answerMessageBox(IDOK);
            // The path uses the saved file as if it were a folder, so creating it fails whatever
            // the user's rights are. This needs the file to exist, which the check above has
            // established.
            QVERIFY(!board.SaveParameterFile(QString::fromStdString((file / "no").string())));
            QVERIFY(boardScript.shown().back().text.startsWith("Cannot create file at"));
            Click(board, IDOK);
        });
        board.DoModal();
        QVERIFY(boardScript.unexpected().empty());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        QCOMPARE(int(bytes.size()), 142);
        QCOMPARE(int(uint8_t(bytes[1])), 40);
        // The file holds the 6 entered, while the image still has the 4 that was read. Byte 140
        // carries the board's own node, 3.
        QCOMPARE(int(uint8_t(bytes[2])), 6);
        QCOMPARE(int(uint8_t(bytes[3])), 10);
        QCOMPARE(int(uint8_t(bytes[140])), 3);
        QCOMPARE(int(board.m_image.Bytes()[2]), 4);  // the image keeps what was read
    }

    void networkStatusListsTheNodesTakingPart() {
        ConnectTo("Status.rly",
                  "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:TESSELLINK;TMO:500;[VPLC]NODES:2-3;CYCLE:25;POLLING:2;"
                  "[DRVR]PORT:VIRTUAL74;");
        framework::ModalScript script;
        script.runDialog(IDD_NETWORK_STATUS, [&](CDialog& d) {
            auto& dlg = static_cast<CVLKNetStatus&>(d);
            QCOMPARE(dlg.windowTitle(), QString("Tessel Link Network Status"));
            QVERIFY(WaitFor([&] { return dlg.GetList()->count() == 2; }));
            QCOMPARE(Text(dlg, IDC_NET_CYCLE_TIME), QString("2.5"));
            QCOMPARE(Lines(dlg.GetList()), (QStringList{" Node:02: Polling (server)", " Node:03: Polled"}));

            // A Tessel Link reply holds 32 nodes, whatever its length says.
            std::vector<uint8_t> data(7 + 9 * 62, 0);
            // Each node has a 9-byte record after a 7-byte head, and a first byte of 1 puts it on
            // the list. Node 5 gets 2 and is left out, so of the 32 nodes considered 31 are
            // listed, and row 30 is node 32. The records for nodes 33 to 62 must be ignored.
            for (std::size_t n = 0; n < 62; ++n) data[7 + 9 * n] = n == 4 ? 2 : 1;
            std::vector<uint8_t> reply = ReplyOf(319, data);
            CVLKNetStatus::PLCCommandHelper(0, 105, reply.data(), 0, reinterpret_cast<intptr_t>(&dlg));
            QCOMPARE(dlg.GetList()->count(), 31);
            QCOMPARE(dlg.GetList()->item(30)->text(), QString(" Node:32: Polled"));
            QVERIFY(!Lines(dlg.GetList()).contains(" Node:05: Polled"));
            Click(dlg, IDOK);
        });
        TriggerMenu(ID_TOOL_NETWORK_STATUS, "&Network Status");
        QVERIFY(script.unexpected().empty());
    }

    void dataLinkStatusStartsAndStopsTheLink() {
        ConnectTo(
            "DataLink.rly",
            "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:VEXNET;TMO:500;[VPLC]DLKDELAY:100;[DRVR]PORT:VIRTUAL75;");
        framework::ModalScript script;
        script.runDialog(IDD_DATA_LINK_STATUS, [&](CDialog& d) {
            auto& dlg = static_cast<CDLKExe&>(d);
            const auto radio = [&](int nID) { return qobject_cast<QRadioButton*>(dlg.GetDlgItem(nID)); };
            QVERIFY(WaitFor([&] { return radio(IDC_DLK_STOP)->isChecked(); }));
            QVERIFY(WaitFor([&] { return dlg.GetText(IDC_NET_STATUS) == "Data Link Stopped"; }));
            QCOMPARE(Lines(dlg.GetList()), QStringList{"Node is inactive. Can't read the status."});
            QCOMPARE(dlg.GetText(IDC_NET_CYCLE_TIME), QString(" -"));
            QCOMPARE(dlg.GetText(IDC_DLK_REFRESH), QString("-"));

            const std::size_t asked = script.shown().size();
            dlg.reject();  // Escape runs Set: the radio did not change, nothing is asked
            QCOMPARE(script.shown().size(), asked);
            radio(IDC_DLK_RUN)->setChecked(true);
            // After No the radio must go back to the link's real state, Stop. The dialog stays
            // open through each reject(), so the test can go on with it.
            script.answerMessageBox(IDNO);
            dlg.reject();
            QCOMPARE(script.shown().back().text,
                     QString("Are you sure that you want to change the Datalink state?"));
            QVERIFY(radio(IDC_DLK_STOP)->isChecked());

            // The start: the first status only arms the timer; the link shows
            // as running once the unit reports it, on a later tick.
            radio(IDC_DLK_RUN)->setChecked(true);
            script.answerMessageBox(IDYES);
            Click(dlg, IDC_DLK_SET);
            // The flag is up as soon as Set returns and falls with the first status reply, which
            // leaves the radio on Run although the unit has not yet reported the link as running.
            QVERIFY(dlg.m_bStartPending);
            QVERIFY(WaitFor([&] { return !dlg.m_bStartPending; }));
            // The 150 ms outlast the DLKDELAY of 100 in the configuration. Advancing the
            // framework's clock afterwards brings on the dialog's next tick without a real wait,
            // but it does not move the unit's delay, so both are needed.
            QTest::qWait(150);  // the unit's own start delay, in real time
            QVERIFY(radio(IDC_DLK_RUN)->isChecked());
            framework::Clock::advance(framework::Clock::Ms(1500));
            QVERIFY(WaitFor([&] { return dlg.GetText(IDC_NET_STATUS) == "Data Link Running"; }));
            QVERIFY(radio(IDC_DLK_RUN)->isChecked());

            radio(IDC_DLK_STOP)->setChecked(true);
            script.answerMessageBox(IDYES);
            Click(dlg, IDC_DLK_SET);
            QVERIFY(WaitFor([&] { return dlg.GetText(IDC_NET_STATUS) == "Data Link Stopped"; }));
            QVERIFY(WaitFor([&] { return dlg.GetList()->count() == 1; }));
            Click(dlg, IDOK);
        });
        TriggerMenu(ID_TOOL_DATA_LINK_STATUS, "VEXTOR Net S&tatus");
        QVERIFY(script.unexpected().empty());
    }

    void dataLinkStatusListsFromTheUnitsRecords() {
        // This dialog is never shown and has no PLC: the records are fed to its reply procedure by
        // hand, and m_strNetwork, set before them, decides how they are read.
        CDLKExe dlg(view);
        const auto reply = [&](uint16_t command, uint16_t type, const std::vector<uint8_t>& data) {
            std::vector<uint8_t> block = ReplyOf(type, data);
            CDLKExe::PLCCommandHelper(0, command, block.data(), 0, reinterpret_cast<intptr_t>(&dlg));
        };
        dlg.m_strNetwork = "TESSELLINK";
        // The cycle time is in tenths, so 123 shows as 12.3. Offsets 7 and 16 are the first bytes
        // of the records of nodes 1 and 2, the only ones marked as taking part, and so the only
        // ones listed later.
        std::vector<uint8_t> status(7 + 9 * 32, 0);
        status[0] = 123;
        status[7] = status[7 + 9] = 1;
        reply(105, 319, status);
        QCOMPARE(dlg.GetText(IDC_NET_CYCLE_TIME), QString("12.3"));
        // Here a node's record is 16 bytes long after a head of 14, so node n starts at 14 + 16 *
        // (n - 1): node 1 at 14 and node 2 at 30.
        std::vector<uint8_t> link(14 + 16 * 32, 0);
        link[6] = 1;
        link[14 + 4] = 1;       // node 1: a communication error
        link[14 + 16 + 6] = 1;  // node 2: its data link active,
        link[14 + 16 + 0] = 1;  // in run mode
        reply(104, 321, link);
        QCOMPARE(Lines(dlg.GetList()),
                 (QStringList{" Node:01:   Communication error",
                              " Node:02:   No error, Data Link Active  ( Run / Monitor mode )"}));

        dlg.m_strNetwork = "VEXLINK";
        reply(104, 306, std::vector<uint8_t>(12 + 8 * 62, 0));
        // In this table 0 marks a node that takes part, the reverse of the records above, so it is
        // filled with 0xFF to begin with no node. The first reply must therefore also clear the
        // two lines left from the Tessel Link part.
        std::vector<uint8_t> table(19 + 2 * 62, 0xFF);
        reply(102, 311, table);
        QCOMPARE(dlg.GetList()->count(), 0);
        // Two bytes per node follow a head of 19, so offset 27 belongs to node 5. Its text comes
        // from the all-zero records sent before, which hold no error.
        table[19 + 2 * 4] = 0;  // node 5 takes part
        reply(102, 311, table);
        QCOMPARE(Lines(dlg.GetList()), QStringList{" Node:05:   No error"});
    }
};

// A class with Q_OBJECT declared in a .cpp file needs moc's code included after it in the same
// file; without that include its meta-object would be undefined at link time.
KIVO_QTEST_APP_MAIN(NetworkDialogsTest)
#include "NetworkDialogsTest.moc"
