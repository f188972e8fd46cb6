#include <QFile>
#include <QTest>

#include "framework/tests/ExitProgram.h"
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
};

QTEST_MAIN(ExitTest)
#include "ExitTest.moc"
