#include <signal.h>

#include <QFile>
#include <QTest>
#include <chrono>

#include "framework/tests/ExitProgram.h"
#include "platform/com/tests/RemoteTestInterfaces.h"
#include "platform/process/Process.h"
#include "testing/ExitProbe.h"
#include "testing/FileBytes.h"
#include "testing/TestRoot.h"

// A program on the framework whose display goes (Qt then calls exit(1)
// under its run) ends with Qt's exit code, whatever is open, and leaves its
// changed document's file as it was.
class ExitTest : public QObject {
    Q_OBJECT

private slots:
    void exitUnderTheRunEndsTheProgramWithItsCode_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<UINT>("command");  // 0: idle
        const std::pair<const char*, UINT> open[] = {{"idle", 0},
                                                     {"a dialog", ID_EXIT_DIALOG},
                                                     {"a message box", ID_EXIT_MESSAGE},
                                                     {"the file dialog", ID_EXIT_FILE},
                                                     {"another program's dialog", ID_EXIT_WAIT}};
        for (const char* layout : {"sdi", "mdi"})
            for (const auto& [what, command] : open)
                QTest::addRow("%s, %s", layout, what) << QString(layout) << command;
    }

    void exitUnderTheRunEndsTheProgramWithItsCode() {
        QFETCH(QString, layout);
        QFETCH(UINT, command);
        const QString path = QString::fromStdString((kivo::testing::testRoot() / "notes.txt").string());
        const QByteArray kept = "kept\r\n";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(kept) == kept.size());
        file.close();
        QCOMPARE(kivo::testing::runExitProbe("framework_exit_program", {layout, path},
                                             command ? kivo::testing::inModalOf(command) : "idle"),
                 QString("exit 1"));
        QCOMPARE(kivo::testing::fileBytes(path), kept);
    }

    // Inside a remote call that waits for a stopped server, with the
    // windows painting: the program's end breaks the call's link, whose
    // reader thread it joins, while the call's frames lie below it.
    void exitInsideARemoteCallsWaitEndsTheProgram() {
        const QString path = QString::fromStdString((kivo::testing::testRoot() / "remote.txt").string());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        qputenv("KIVO_COM_LINGER_MS", "200");
        const QString end = kivo::testing::runExitProbe("framework_exit_program", {"sdi", path},
                                                        kivo::testing::inModalOf(ID_EXIT_REMOTE));
        // The server goes on, and ends without its client.
        const auto servers = kivo::testing::processesOf(kivo::testing::binDir() / comtest::kRemoteServer);
        for (const pid_t server : servers) ::kill(server, SIGCONT);
        for (const pid_t server : servers)
            QVERIFY(platform::process::waitForExit(server, std::chrono::seconds(30)));
        QCOMPARE(servers.size(), std::size_t(1));
        QCOMPARE(end, QString("exit 1"));
    }
};

QTEST_MAIN(ExitTest)
#include "ExitTest.moc"
