// The drive link through the middleware against the simulated drive, with
// the middleware server as a process of its own: the direct link (the
// middleware's own serial line) and the remote link (a virtual gateway PLC
// passing the frames on through its serial unit). Going on line, a
// parameter download, a drive's command error and a refused register write,
// a silent line, a middleware that stops answering or is killed.

#include <signal.h>

#include <QSignalSpy>
#include <QTest>

#include "framework/clock/Clock.h"
#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "studio/Resource.h"
#include "studio/app/InfoDlg.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/documents/ParameterValue.h"
#include "studio/link/DriveRequests.h"
#include "studio/tests/DriveLinkFixture.h"
#include "studio/tests/StudioTestApp.h"

using framework::Clock;
using framework::ModalScript;
using namespace std::chrono_literals;
using namespace linktest;
using studiotest::CloseInfoBoxes;

namespace {

// The CompoWay/F frames of the identification on the direct link (node 01):
// the read of 02C6 and the name query.
const std::string kRead02C6 = "\x02" "0100034030000000102C60002" "\x03\x42";
const std::string kNameQuery = "\x02" "0100030050006006A" "\x03\x45";

}  // namespace

class MiddlewareLinkTest : public QObject {
    Q_OBJECT

private:
    DriveLinkFixture f;
    CMainFrame* frame = nullptr;

    CTerminalDlg& Link() { return f.Link(); }
    CQFServer& Middleware() { return frame->m_qfServer; }

    void UseLink(bool remote) {
        frame->m_bRemote = remote;
        Middleware().m_bDirect = !remote;
    }

private slots:
    void initTestCase() {
        QVERIFY(f.StartWithMiddleware());
        frame = f.frame;
    }

    void cleanup() {
        frame->GoOffline();
        CloseInfoBoxes(*frame);
        UseLink(false);
    }

    void cleanupTestCase() { f.Finish(); }

    void goesOnLineOnBothLinks_data() {
        QTest::addColumn<bool>("remote");
        QTest::newRow("direct") << false;
        QTest::newRow("remote") << true;
    }

    void goesOnLineOnBothLinks() {
        QFETCH(bool, remote);
        UseLink(remote);
        auto drive = f.StartDrive();
        QVERIFY(drive);
        QVERIFY(f.GoOnline(*drive));
        QVERIFY(Middleware().IsPLCOpen());
        QCOMPARE(frame->m_strDriveName, QString("KivoDrive SIM"));
        QCOMPARE(frame->m_strDriveVersion, QString("326"));
        QCOMPARE(frame->m_nControlMode, 13);
        const auto received = drive->log().received();
        QVERIFY(received.size() >= kIdentification.size());
        QCOMPARE(received[0], kRead02C6);
        QCOMPARE(received[1], kNameQuery);
        QVERIFY(f.Poll());
        QCOMPARE(frame->m_strStatusWord, QString("0002"));
        frame->UpdateCmdUI();
        QCOMPARE(f.PaneText(ID_INDICATOR_ONLINE), QString("On-line"));
        QCOMPARE(f.PaneText(ID_INDICATOR_AXIS), remote ? QString("Node-1 (Remote)") : QString("Node-1"));
    }
};

QTEST_MAIN(MiddlewareLinkTest)
#include "MiddlewareLinkTest.moc"
