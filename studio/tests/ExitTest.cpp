#include <QFile>
#include <QTest>

#include "framework/command/CommandIds.h"
#include "rlyapi/tests/ServerProcess.h"
#include "studio/Resource.h"
#include "studio/support/SettingsFile.h"
#include "testing/ExitProbe.h"
#include "testing/FileBytes.h"
#include "testing/TestRoot.h"

// KivoStudio whose display goes (Qt then calls exit(1) under its run) ends
// with Qt's exit code, whatever it shows, and leaves its project's file as
// it was. The cases on KivoStudio's own serial link come first: the
// middleware's link is chosen for the last.
class ExitTest : public QObject {
    Q_OBJECT

    static constexpr const char* kProject = KIVO_FIXTURES "/project-326.KDR";

    // A fresh copy of the project fixture in the test's folder; empty when
    // it cannot be made.
    static QString ProjectCopy() {
        const QString path = QString::fromStdString((kivo::testing::testRoot() / "axis.KDR").string());
        QFile::remove(path);
        return QFile::copy(kProject, path) ? path : QString();
    }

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
        const QString path = ProjectCopy();
        QVERIFY(!path.isEmpty());
        QCOMPARE(kivo::testing::runExitProbe("kivostudio_exit_probe",
                                             project ? QStringList{path} : QStringList{}, when),
                 QString("exit 1"));
        QCOMPARE(kivo::testing::fileBytes(path), kivo::testing::fileBytes(kProject));
    }

    // On the middleware's link (CompoWay/F), whose projects the middleware
    // client library holds open: the chart shown, as above. The server lets
    // them go with KivoStudio.
    void displayLossEndsTheProgramOnTheMiddlewaresLink() {
        rlytest::installServer();
        CSettingsFile::Program().WriteAll({{settings::CompoWayF, "1"}});
        const QString path = ProjectCopy();
        QVERIFY(!path.isEmpty());
        QCOMPARE(kivo::testing::runExitProbe("kivostudio_exit_probe", {path},
                                             QString::number(ID_VIEW_CHART) + ",idle"),
                 QString("exit 1"));
        QVERIFY(rlytest::waitForNoServer());
        QCOMPARE(kivo::testing::fileBytes(path), kivo::testing::fileBytes(kProject));
    }
};

QTEST_MAIN(ExitTest)
#include "ExitTest.moc"
