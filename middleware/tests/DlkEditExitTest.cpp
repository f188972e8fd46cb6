#include <QTest>

#include "middleware/dlkedit/DlkEditDlg.h"
#include "testing/ExitProbe.h"

// The data-link editor whose display goes (Qt then calls exit(1) under its
// run) ends with Qt's exit code, whatever it shows.
class DlkEditExitTest : public QObject {
    Q_OBJECT

private slots:
    void displayLossEndsTheEditorWithQtsCode_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("idle") << QString("idle");
        // A new table's Save asks for its file.
        QTest::newRow("the file dialog") << kivo::testing::inModalOf(CDlkEditDlg::IDC_SAVE);
    }

    void displayLossEndsTheEditorWithQtsCode() {
        QFETCH(QString, when);
        QCOMPARE(kivo::testing::runExitProbe("dlkedit_exit_probe", {}, when), QString("exit 1"));
    }
};

QTEST_MAIN(DlkEditExitTest)
#include "DlkEditExitTest.moc"
