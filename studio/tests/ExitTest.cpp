#include <QFile>
#include <QTest>

#include "framework/command/CommandIds.h"
#include "studio/Resource.h"
#include "testing/ExitProbe.h"
#include "testing/FileBytes.h"
#include "testing/TestRoot.h"

// KivoStudio whose display goes (Qt then calls exit(1) under its run) ends
// with Qt's exit code, whatever it shows, and leaves its project's file as
// it was.
class ExitTest : public QObject {
    Q_OBJECT

private slots:
    void displayLossEndsTheProgramWithQtsCode_data() {
        using kivo::testing::inModalOf;
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("project");  // a project named on the command line is open
        QTest::newRow("idle") << QString("idle") << false;
        QTest::newRow("the start's drive version choice") << QString("modal") << false;
        QTest::newRow("Communication Settings") << inModalOf(ID_COMM_SETTING) << true;
        QTest::newRow("New Project's wizard") << inModalOf(ID_FILE_NEW) << false;
        QTest::newRow("Open Project's file dialog") << inModalOf(ID_FILE_OPEN) << true;
        QTest::newRow("a project's chart") << QString::number(ID_VIEW_CHART) + ",idle" << true;
    }

    void displayLossEndsTheProgramWithQtsCode() {
        QFETCH(QString, when);
        QFETCH(bool, project);
        const QString path = QString::fromStdString((kivo::testing::testRoot() / "axis.KDR").string());
        const QByteArray saved = kivo::testing::fileBytes(KIVO_FIXTURES "/project-326.KDR");
        QFile::remove(path);
        QVERIFY(QFile::copy(KIVO_FIXTURES "/project-326.KDR", path));
        QCOMPARE(kivo::testing::runExitProbe("kivostudio_exit_probe",
                                             project ? QStringList{path} : QStringList{}, when),
                 QString("exit 1"));
        QCOMPARE(kivo::testing::fileBytes(path), saved);
    }
};

QTEST_MAIN(ExitTest)
#include "ExitTest.moc"
