#include <QFile>
#include <QTest>
#include <filesystem>

#include "framework/command/CommandIds.h"
#include "platform/files/Files.h"
#include "rlyapi/tests/ServerProcess.h"
#include "support/Resource.h"
#include "testing/ExitProbe.h"
#include "testing/FileBytes.h"
#include "testing/TestRoot.h"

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

    // Project > Edit... is the middleware's dialog, another program's, which
    // QF-Net waits for: its user leaves it open (the server's script of
    // answers says so) until the server lets it go with QF-Net, and the
    // project's file stays as it was.
    void displayLossEndsTheProgramInTheMiddlewaresDialog() {
        rlytest::installServer();
        const std::filesystem::path dialogs = kivo::testing::testRoot() / "dialogs.txt";
        std::error_code ec;
        QVERIFY(platform::files::writeFileAtomic(dialogs, "project open\n", ec));
        qputenv("KIVO_MIDDLEWARE_DIALOGS", QByteArray::fromStdString(dialogs.string()));
        const QString path = QString::fromStdString((kivo::testing::testRoot() / "line.rly").string());
        QVERIFY(QFile::copy(KIVO_MIDDLEWARE_PROJECT, path));
        QCOMPARE(kivo::testing::runExitProbe("qfnet_exit_probe", {path},
                                             kivo::testing::inModalOf(ID_PROJECT_EDIT)),
                 QString("exit 1"));
        QVERIFY(rlytest::waitForNoServer());
        QCOMPARE(kivo::testing::fileBytes(path), kivo::testing::fileBytes(KIVO_MIDDLEWARE_PROJECT));
    }
};

QTEST_MAIN(ExitTest)
#include "ExitTest.moc"
