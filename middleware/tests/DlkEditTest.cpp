// The data-link editor's window, offscreen: the table file it is given,
// edited in its cells and saved whole, a cell out of range refused with
// nothing saved, a new table saved where the user says (a save that did
// not happen saving nothing), a value left in a cell's open editor taken
// as a change when the window closes, and the cells filling the window as
// it grows.

#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "framework/modal/ModalScript.h"
#include "middleware/dlkedit/DlkEditDlg.h"
#include "platform/places/Places.h"

namespace dl = rly::datalink;
namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

QTableWidget* Cells(CDlkEditDlg& dlg) {
    return dlg.findChild<QTableWidget*>();
}

}  // namespace

class DlkEditTest : public QObject {
    Q_OBJECT

private slots:
    void editsAndSavesTheTableFileItIsGiven() {
        dl::VnTable table;
        table.count = 3;
        table.format = dl::kFormatK;
        table.entries[2] = {9, 40, 2, 100, 4, 8};
        table.title = "Hall";
        const fs::path file = platform::places::homeDir() / "deft_vn3.dat";
        std::ofstream(file, std::ios::binary) << dl::vnTableFileBytes(table);

        framework::ModalScript script;
        CDlkEditDlg dlg;
        dlg.m_strPath = QString::fromStdString(file.string());
        QVERIFY(dlg.Create());
        QCOMPARE(Cells(dlg)->item(2, 0)->text(), QString("9"));
        QCOMPARE(dlg.findChild<QSpinBox*>()->value(), 3);

        Cells(dlg)->item(2, 2)->setText("5");
        Cells(dlg)->item(0, 4)->setText("70000");  // past a word
        script.answerMessageBox(IDOK);
        QVERIFY(!dlg.Save());
        QCOMPARE(script.shown().back().text,
                 QString("Entry 1, Second area start: enter a number from 0 to 65535."));
        QCOMPARE(Bytes(file), dl::vnTableFileBytes(table));

        Cells(dlg)->item(0, 4)->setText("700");
        QVERIFY(dlg.Save());
        table.entries[2].firstSize = 5;
        table.entries[0].secondStart = 700;
        QCOMPARE(Bytes(file), dl::vnTableFileBytes(table));
        QVERIFY(script.unexpected().empty());
    }

    void aNewTableIsSavedWhereTheUserSaysAndClosingAsksFirst() {
        const fs::path file = platform::places::homeDir() / "New.vn3";
        framework::ModalScript script;
        CDlkEditDlg dlg;
        QVERIFY(dlg.Create());
        dlg.findChild<QSpinBox*>()->setValue(1);
        Cells(dlg)->item(0, 0)->setText("4");
        // Closing with a change asks; Yes saves through the file dialog.
        script.answerMessageBox(IDYES).answerFileDialog(QString::fromStdString(file.string()));
        dlg.OnCancel();
        QVERIFY(!dlg.isVisible());
        dl::VnTable saved;
        QVERIFY(dl::parseVnTableFile(Bytes(file), "vn3", saved));
        QCOMPARE(saved.count, uint8_t(1));
        QCOMPARE(saved.entries[0].node, uint8_t(4));
        QVERIFY(script.unexpected().empty());
    }

    void aSaveThatDidNotHappenLeavesItsChange_data() {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("its Save As dialog cancelled") << true;
        QTest::newRow("its file not written") << false;
    }

    // A new table's save that the user cancelled in its Save As dialog (as
    // the program's close does), or whose file could not be written, saved
    // nothing: closing still asks about the change.
    void aSaveThatDidNotHappenLeavesItsChange() {
        QFETCH(bool, cancelled);
        framework::ModalScript script;
        CDlkEditDlg dlg;
        QVERIFY(dlg.Create());
        Cells(dlg)->item(0, 0)->setText("4");
        if (cancelled)
            script.cancelFileDialog();
        else
            script
                .answerFileDialog(
                    QString::fromStdString((platform::places::homeDir() / "gone" / "New.vn3").string()))
                .answerMessageBox(IDOK);
        QVERIFY(!dlg.Save());
        script.answerMessageBox(IDCANCEL);
        dlg.OnCancel();
        QCOMPARE(script.shown().back().text, QString("Save the changes to the Data Link table?"));
        QVERIFY(dlg.isVisible());
        QVERIFY(script.unexpected().empty());
    }

    void aCellStillBeingEditedIsAChange_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("the program's close") << false;
        QTest::newRow("the close box") << true;
    }

    // A value typed into a cell whose editor is still open (no Enter) is a
    // change: closing asks about it, and keeps it in the cell.
    void aCellStillBeingEditedIsAChange() {
        QFETCH(bool, closeBox);
        framework::ModalScript script;
        CDlkEditDlg dlg;
        QVERIFY(dlg.Create());
        QVERIFY(dlg.isVisible());
        QTableWidget* cells = Cells(dlg);
        cells->setCurrentCell(0, 0);
        cells->editItem(cells->item(0, 0));
        auto* editor = qobject_cast<QLineEdit*>(cells->indexWidget(cells->currentIndex()));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "7");
        script.answerMessageBox(IDCANCEL);
        if (closeBox) {
            QCoreApplication::postEvent(dlg.windowHandle(), new QCloseEvent);
            QCoreApplication::sendPostedEvents();
        } else {
            dlg.close();
        }
        QCOMPARE(script.shown().size(), std::size_t{1});
        QCOMPARE(script.shown()[0].text, QString("Save the changes to the Data Link table?"));
        QVERIFY2(dlg.isVisible(), "Cancel keeps the window");
        QCOMPARE(cells->item(0, 0)->text(), QString("7"));
        QVERIFY(script.unexpected().empty());
    }

    void theCellsTakeTheRoomOfAWindowMadeLarger() {
        CDlkEditDlg dlg;
        QVERIFY(dlg.Create());
        dlg.resize(dlg.width() + 300, dlg.height());
        QCoreApplication::processEvents();
        QHeaderView* header = Cells(dlg)->horizontalHeader();
        QCOMPARE(header->length(), Cells(dlg)->viewport()->width());
        dlg.EndDialog(IDCANCEL);
    }
};

QTEST_MAIN(DlkEditTest)
#include "DlkEditTest.moc"
