#include <QTest>

#include "Resource.h"
#include "framework/command/CommandIds.h"
#include "testing/ExitProbe.h"

// tracemon whose display goes (Qt then calls exit(1) under its run) ends
// with Qt's exit code, whatever it shows.
class ExitTest : public QObject {
    Q_OBJECT

private slots:
    void displayLossEndsTheProgramWithQtsCode_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("idle") << QString("idle");
        QTest::newRow("its settings") << kivo::testing::inModalOf(ID_OPTIONS_SETTINGS);
        QTest::newRow("the spool file's dialog") << kivo::testing::inModalOf(ID_OPTIONS_START_SPOOLING);
        QTest::newRow("its About box") << kivo::testing::inModalOf(ID_APP_ABOUT);
    }

    void displayLossEndsTheProgramWithQtsCode() {
        QFETCH(QString, when);
        QCOMPARE(kivo::testing::runExitProbe("tracemon_exit_probe", {}, when), QString("exit 1"));
    }
};

QTEST_MAIN(ExitTest)
#include "ExitTest.moc"
