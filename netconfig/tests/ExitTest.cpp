#include <QTest>

#include "framework/command/CommandIds.h"
#include "rlyapi/tests/ServerProcess.h"
#include "support/Resource.h"
#include "testing/ExitProbe.h"

// QF-Net whose display goes (Qt then calls exit(1) under its run) ends
// with Qt's exit code, whatever it shows. The cases without a middleware
// come first: the server is installed for the last.
class ExitTest : public QObject {
    Q_OBJECT

private slots:
    // At once, the splash still up.
    void displayLossEndsTheProgramWithQtsCode_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("idle") << QString("idle");
        QTest::newRow("its About box") << kivo::testing::inModalOf(ID_APP_ABOUT);
    }

    void displayLossEndsTheProgramWithQtsCode() {
        QFETCH(QString, when);
        QCOMPARE(kivo::testing::runExitProbe("qfnet_exit_probe", {}, when), QString("exit 1"));
    }

    // The middleware's dialog is another program's, which QF-Net waits for;
    // the server lets it go with QF-Net.
    void displayLossEndsTheProgramInAMiddlewareDialog() {
        rlytest::installServer();
        QCOMPARE(kivo::testing::runExitProbe("qfnet_exit_probe", {}, kivo::testing::inModalOf(ID_PROJECT_NEW)),
                 QString("exit 1"));
        QVERIFY(rlytest::waitForNoServer());
    }
};

QTEST_MAIN(ExitTest)
#include "ExitTest.moc"
