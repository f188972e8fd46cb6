/*
 * Exercises a serial port control against a pseudo-terminal, whose far side the tests read, write
 * and hang up as a device on the line would. QTest runs init() before each test function and data
 * row and cleanup() after it, so m_pty is new each time, while the controls are locals that die
 * before it does. Most tests open a control through OpenOnPty, then look at its return values, its
 * error code and the OnComm signal. Arrivals and events are awaited in the Qt event loop, so the
 * waits must keep it running. The last test talks to a drive simulator on its own port instead.
 */
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <memory>
#include <string>

#include "framework/comm/SerialCommCtrl.h"
#include "framework/resource/Translation.h"
#include "framework/window/Wnd.h"
#include "platform/serial/PortMap.h"
#include "platform/serial/PseudoTerminal.h"
#include "simulators/drive/DriveServer.h"

using platform::serial::PseudoTerminal;
using platform::serial::Status;
using namespace std::chrono_literals;

namespace {

// Only guards against a hang: every wait ends as soon as its event comes.
constexpr int kGuardMs = 10000;

// A name without a number becomes 0, which SetCommPort refuses, so a bad name ends as a failed
// open and not as a wrong port.
short PortNumber(const std::string& portName) {
    return static_cast<short>(platform::serial::portNumber(portName).value_or(0));
}

// QWidget comes first among the bases, so it is already constructed when CWnd's constructor is
// handed this.
class Host : public QWidget, public CWnd {
public:
    Host() : CWnd(this) {}
};

}  // namespace

class SerialCommCtrlTest : public QObject {
    Q_OBJECT

private:
    // Reads on the far side until `count` bytes have come.
    std::string ReadFarSide(std::size_t count) {
        // Collects chunks of up to 256 bytes, so the result can be longer than count when more was
        // waiting. The guard time applies to each read, not to the whole call. A failed or
        // timed-out read ends the loop, and the caller's comparison then shows the short text.
        std::string got;
        char buffer[256];
        while (got.size() < count) {
            const auto r = m_pty->read(buffer, std::chrono::milliseconds(kGuardMs));
            if (!r.ok()) break;
            got.append(buffer, r.count);
        }
        return got;
    }

    void WriteFarSide(std::string_view bytes) {
        // On failure QCOMPARE records it and returns from this helper only; the calling test goes
        // on to its next check.
        QCOMPARE(m_pty->write(bytes, std::chrono::milliseconds(kGuardMs)).status, Status::Ok);
    }

    // Opens `comm` on the pseudo-terminal's port.
    bool OpenOnPty(CSerialCommCtrl& comm) {
        // The number has to be set before opening, since an open control refuses a new one. If it
        // is refused, no open is tried and the error code stays that of SetCommPort.
        return comm.SetCommPort(PortNumber(m_pty->portName())) && comm.SetPortOpen(true);
    }

    std::unique_ptr<PseudoTerminal> m_pty;

private slots:
    void init() {
        m_pty = std::make_unique<PseudoTerminal>();
        // When this check fails QTest skips the test function, so the tests can use m_pty without
        // checking it again.
        QVERIFY2(m_pty->isOpen() && !m_pty->portName().empty(), m_pty->error().c_str());
    }
    void cleanup() { m_pty.reset(); }

    void isHostedByControlIdAndNeverShown() {
        Host dialog;
        auto* comm = new CSerialCommCtrl(&dialog);
        CWnd::SetDlgCtrlID(comm, 1017);
        dialog.show();
        // The cast gives null for a widget of another class, so this checks the type found under
        // the ID as well as the pointer.
        QCOMPARE(qobject_cast<CSerialCommCtrl*>(dialog.GetDlgItem(1017)), comm);
        // This has to come after show(): showing a parent normally shows its children too, and
        // before it no child would be visible anyway.
        QVERIFY(!comm->isVisible());
        QCOMPARE(comm->GetSettings(), QStringLiteral("9600,n,8,1"));
        QCOMPARE(comm->GetCommPort(), short(1));
        QVERIFY(!comm->GetPortOpen());
    }

    void opensAndClosesByNumber() {
        CSerialCommCtrl comm;
        QVERIFY2(OpenOnPty(comm), qPrintable(comm.GetErrorText()));
        QVERIFY(comm.GetPortOpen());
        QCOMPARE(comm.GetError(), 0);

        // The port number is fixed while open, and opening twice is refused.
        QVERIFY(!comm.SetCommPort(7));
        // Two refusals with two codes: comPortOpen for changing the number of an open port,
        // comPortAlreadyOpen for opening it again. Neither disturbs the open port or its number.
        QCOMPARE(comm.GetError(), CSerialCommCtrl::comPortOpen);
        QCOMPARE(comm.GetCommPort(), PortNumber(m_pty->portName()));
        QVERIFY(!comm.SetPortOpen(true));
        QCOMPARE(comm.GetError(), CSerialCommCtrl::comPortAlreadyOpen);
        QVERIFY(comm.GetPortOpen());

        // A port held by another control cannot be opened.
        CSerialCommCtrl other;
        // Here the number is accepted, as this control is closed; it is the open that fails.
        QVERIFY(!OpenOnPty(other));
        QCOMPARE(other.GetError(), CSerialCommCtrl::comPortAlreadyOpen);
        // Only the start is compared, because the text goes on with the cause in parentheses,
        // which names the port.
        QVERIFY(other.GetErrorText().startsWith(QStringLiteral("Port already open")));
        QVERIFY(!other.GetPortOpen());

        QVERIFY(comm.SetPortOpen(false));
        QVERIFY(!comm.GetPortOpen());
        QVERIFY(comm.SetPortOpen(false));  // closing a closed port is harmless
        // The same control that was turned away above now gets the port, which shows that closing
        // released it.
        QVERIFY2(OpenOnPty(other), qPrintable(other.GetErrorText()));
    }

    void refusesInvalidPortNumbers() {
        CSerialCommCtrl comm;
        // 0 is refused at once and the default number 1 stays. 250 below is accepted here and
        // fails only on opening, with the same error code.
        QVERIFY(!comm.SetCommPort(0));
        QCOMPARE(comm.GetError(), CSerialCommCtrl::comPortInvalid);
        QCOMPARE(comm.GetErrorText(), QStringLiteral("Invalid port number"));
        QCOMPARE(comm.GetCommPort(), short(1));

        // A number no device is listed under is found out when the port opens.
        QVERIFY(!platform::serial::PortMap().devicePath("COM250"));
        QVERIFY(comm.SetCommPort(250));
        QVERIFY(!comm.SetPortOpen(true));
        QCOMPARE(comm.GetError(), CSerialCommCtrl::comPortInvalid);
        QVERIFY(!comm.GetPortOpen());
        QVERIFY(!comm.SetOutput(QStringLiteral("x")));
        QCOMPARE(comm.GetError(), CSerialCommCtrl::comPortNotOpen);
        // A closed port gives an empty string, just as an empty buffer does; the error code tells
        // the two apart, being 0 for the empty buffer.
        QCOMPARE(comm.GetInput(), QString());
        QCOMPARE(comm.GetError(), CSerialCommCtrl::comPortNotOpen);
    }

    // Each part of an error text, the port's cause too, is in the program's
    // language: here the translation marks what passed through it.
    void errorTextsInTheProgramsLanguage() {
        // The translator stays in force until it is replaced. The texts are therefore collected
        // first and compared after it is removed, so that a failed comparison cannot leave the
        // marks in later tests.
        AfxSetTranslator([](const QString& text) { return "<" + text + ">"; });
        CSerialCommCtrl comm;
        CSerialCommCtrl other;
        const QString port = QString::fromStdString(m_pty->portName());
        QVERIFY(comm.SetCommPort(250) && !comm.SetPortOpen(true));
        const QString missing = comm.GetErrorText();
        QVERIFY(OpenOnPty(comm) && !OpenOnPty(other));
        const QString inUse = other.GetErrorText();
        // 0 is also an invalid number, but the text expected below is the one about the open port:
        // that check takes precedence over the range check.
        QVERIFY(!comm.SetCommPort(0));
        const QString opened = comm.GetErrorText();
        AfxSetTranslator({});
        // The main text and the cause each carry their own marks, while the parentheses stand
        // outside them: the two are translated separately and joined afterwards.
        QCOMPARE(missing, QString("<Invalid port number> (<there is no port COM250>)"));
        QCOMPARE(inUse, QString("<Port already open> (<%1 is in use>)").arg(port));
        QCOMPARE(opened, QString("<Operation not valid while the port is opened>"));
    }

    // The fields are baud rate, parity, data bits and stop bits, with the parity letter taken in
    // either case. The last two rows use values that are valid singly but not together: 1.5 stop
    // bits pass with 5 data bits above, and 2 pass with 6 or 8.
    void settings_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("default") << "9600,n,8,1" << true;
        QTest::newRow("drive line") << "19200,E,7,1" << true;
        QTest::newRow("odd, two stop bits") << "115200,o,8,2" << true;
        QTest::newRow("mark, 1.5 stop bits") << "300,M,5,1.5" << true;
        QTest::newRow("space") << "56000,s,6,2" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("three fields") << "9600,n,8" << false;
        QTest::newRow("five fields") << "9600,n,8,1,1" << false;
        QTest::newRow("empty field") << "9600,,8,1" << false;
        QTest::newRow("baud 0") << "0,n,8,1" << false;
        QTest::newRow("baud not a number") << "fast,n,8,1" << false;
        QTest::newRow("negative baud") << "-9600,n,8,1" << false;
        QTest::newRow("baud too large") << "99999999999,n,8,1" << false;
        // Blanks after the commas are not trimmed, so this fails although the values match the
        // default.
        QTest::newRow("spaces") << "9600, n, 8, 1" << false;
        QTest::newRow("parity word") << "9600,EVEN,8,1" << false;
        QTest::newRow("unknown parity") << "9600,x,8,1" << false;
        QTest::newRow("4 data bits") << "9600,n,4,1" << false;
        QTest::newRow("9 data bits") << "9600,n,9,1" << false;
        QTest::newRow("3 stop bits") << "9600,n,8,3" << false;
        QTest::newRow("1.5 stop bits with 8 data bits") << "9600,n,8,1.5" << false;
        QTest::newRow("2 stop bits with 5 data bits") << "9600,n,5,2" << false;
    }

    void settings() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        CSerialCommCtrl comm;
        QVERIFY2(OpenOnPty(comm), qPrintable(comm.GetErrorText()));
        // Settings are changed while the port is open, so a valid row must be accepted by the port
        // as well as by the parser.
        QCOMPARE(comm.SetSettings(text), valid);
        if (valid) {
            // The text comes back as it was given, so "19200,E,7,1" keeps its capital E.
            QCOMPARE(comm.GetSettings(), text);
            QCOMPARE(comm.GetError(), 0);
        } else {
            // A refused text leaves the earlier settings whole; as the control is new for each
            // row, that is the default.
            QCOMPARE(comm.GetSettings(), QStringLiteral("9600,n,8,1"));
            QCOMPARE(comm.GetError(), CSerialCommCtrl::comInvalidPropertyValue);
        }
        // The port takes the settings the control keeps when it opens again.
        QVERIFY(comm.SetPortOpen(false));
        QVERIFY(comm.SetPortOpen(true));
    }

    void handshaking() {
        CSerialCommCtrl comm;
        QVERIFY2(OpenOnPty(comm), qPrintable(comm.GetErrorText()));
        // 0 comes last on purpose: it is the value the refused calls in the next loop must leave
        // in place.
        for (int n : {1, 2, 3, 0}) {
            QVERIFY2(comm.SetHandshaking(n), qPrintable(comm.GetErrorText()));
            QCOMPARE(comm.GetHandshaking(), n);
        }
        for (int n : {-1, 4}) {
            QVERIFY(!comm.SetHandshaking(n));
            QCOMPARE(comm.GetError(), CSerialCommCtrl::comInvalidPropertyValue);
            QCOMPARE(comm.GetHandshaking(), 0);
        }
        QVERIFY(!comm.SetRThreshold(-1));
        QVERIFY(!comm.SetInputLen(-1));
        QCOMPARE(comm.GetRThreshold(), short(0));
        QCOMPARE(comm.GetInputLen(), short(0));
    }

    void outputReachesTheFarSide() {
        CSerialCommCtrl comm;
        QVERIFY2(OpenOnPty(comm), qPrintable(comm.GetErrorText()));
        QVERIFY(comm.SetOutput(QStringLiteral("W1002C6000028\r")));
        // 14 is the 13 visible characters plus the closing carriage return.
        QCOMPARE(ReadFarSide(14), std::string("W1002C6000028\r"));
        QCOMPARE(comm.GetOutBufferCount(), short(0));
        QCOMPARE(comm.GetError(), 0);
    }

    void outputGivesUpWhenTheLineTakesNoMore() {
        CSerialCommCtrl comm;
        QVERIFY2(OpenOnPty(comm), qPrintable(comm.GetErrorText()));
        // The far side reads nothing, so the line's buffers fill up.
        QVERIFY(!comm.SetOutput(QString(1 << 20, QLatin1Char('x'))));
        // The 1048576 characters are more than the line takes, so SetOutput has to give up by
        // itself and not block for good. A full line is no lost device, hence the port stays open.
        QCOMPARE(comm.GetError(), CSerialCommCtrl::comTxFull);
        QVERIFY(comm.GetPortOpen());
    }

    void receiveEventHonoursTheThreshold() {
        CSerialCommCtrl comm;
        QVERIFY2(OpenOnPty(comm), qPrintable(comm.GetErrorText()));
        QStringList seen;
        // The handler empties the buffer on each event, so counting towards the threshold starts
        // afresh. A failed comparison leaves only the lambda, and that event is then missing from
        // seen.
        connect(&comm, &CSerialCommCtrl::OnComm, this, [&] {
            QCOMPARE(comm.GetCommEvent(), CSerialCommCtrl::comEvReceive);
            seen << comm.GetInput();
        });

        // Threshold 0: no events; the characters wait for Input.
        WriteFarSide("xyz");
        QTRY_COMPARE_WITH_TIMEOUT(comm.GetInBufferCount(), short(3), kGuardMs);
        // Gives an event that was queued with the characters its chance to be delivered, so that
        // the empty list means something.
        QCoreApplication::processEvents();
        QVERIFY(seen.isEmpty());
        // With InputLen 0 one call takes all that is there. That also clears the buffer, so the
        // next part counts its five characters from zero.
        QCOMPARE(comm.GetInput(), QStringLiteral("xyz"));

        // Threshold 5: nothing for three characters, one event at the fifth.
        QVERIFY(comm.SetRThreshold(5));
        WriteFarSide("abc");
        QTRY_COMPARE_WITH_TIMEOUT(comm.GetInBufferCount(), short(3), kGuardMs);
        QCoreApplication::processEvents();
        QVERIFY(seen.isEmpty());
        WriteFarSide("de");
        // 3 + 2 characters reach the threshold of 5, and the single entry shows they came in one
        // event with nothing lost.
        QTRY_COMPARE_WITH_TIMEOUT(seen, QStringList{QStringLiteral("abcde")}, kGuardMs);

        // Threshold 1: every arrival is reported.
        QVERIFY(comm.SetRThreshold(1));
        WriteFarSide("N");
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 2, kGuardMs);
        QCOMPARE(seen.last(), QStringLiteral("N"));
    }

    void inputHonoursInputLen() {
        CSerialCommCtrl comm;
        QVERIFY2(OpenOnPty(comm), qPrintable(comm.GetErrorText()));
        // Of 7 characters, the first call takes 4 and leaves 3, the second takes those 3 although
        // fewer than 4 remain, and the third finds nothing, which is no error.
        QVERIFY(comm.SetInputLen(4));
        WriteFarSide("W1002C6");
        QTRY_COMPARE_WITH_TIMEOUT(comm.GetInBufferCount(), short(7), kGuardMs);
        QCOMPARE(comm.GetInput(), QStringLiteral("W100"));
        QCOMPARE(comm.GetInBufferCount(), short(3));
        QCOMPARE(comm.GetInput(), QStringLiteral("2C6"));
        QCOMPARE(comm.GetInput(), QString());
        QCOMPARE(comm.GetError(), 0);
    }

    void inputLongerThanTheReceiveBufferArrivesWhole() {
        CSerialCommCtrl comm;
        QVERIFY2(OpenOnPty(comm), qPrintable(comm.GetErrorText()));
        std::string sent(10000, ' ');
        // The running alphabet makes most lost, repeated or swapped pieces show up in the final
        // comparison, which a single repeated letter would not.
        for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>('a' + i % 26);
        WriteFarSide(sent);
        QString got;
        // The macro evaluates this expression again on each poll, and each time it appends what
        // has arrived since. The >= lets surplus characters through to the exact comparison below.
        QTRY_VERIFY_WITH_TIMEOUT((got += comm.GetInput()).size() >= qsizetype(sent.size()), kGuardMs);
        QCOMPARE(got.toStdString(), sent);
    }

    void hangUpRaisesTheDisconnectEvent() {
        CSerialCommCtrl comm;
        QVERIFY2(OpenOnPty(comm), qPrintable(comm.GetErrorText()));
        QVERIFY(comm.SetRThreshold(1));
        // The spy is in place before the hang-up so that the event cannot be missed.
        QSignalSpy events(&comm, &CSerialCommCtrl::OnComm);
        m_pty->hangUp();
        QVERIFY(events.wait(kGuardMs));
        QCOMPARE(comm.GetCommEvent(), CSerialCommCtrl::comEventDisconnect);
        // The control closes the port itself when the device goes, so later calls report
        // comPortNotOpen.
        QVERIFY(!comm.GetPortOpen());
        QCOMPARE(comm.GetInBufferCount(), short(0));
        QVERIFY(!comm.SetOutput(QStringLiteral("x")));
        QCOMPARE(comm.GetError(), CSerialCommCtrl::comPortNotOpen);
        // The port is watched no more: no further events.
        QCoreApplication::processEvents();
        QCOMPARE(events.size(), 1);
    }

    void callMeetingAGoneDeviceReportsItFromTheLoop() {
        CSerialCommCtrl comm;
        QVERIFY2(OpenOnPty(comm), qPrintable(comm.GetErrorText()));
        QSignalSpy events(&comm, &CSerialCommCtrl::OnComm);
        m_pty->hangUp();
        // No event loop has run since the hang-up, so SetOutput is the first to meet the loss. It
        // reports comDeviceGone and closes the port.
        QVERIFY(!comm.SetOutput(QStringLiteral("W1002C6000028\r")));
        QCOMPARE(comm.GetError(), CSerialCommCtrl::comDeviceGone);
        QVERIFY(!comm.GetPortOpen());
        QCOMPARE(events.size(), 0);  // never from inside the call
        // The event follows from the loop, so a handler never runs in the middle of the caller's
        // SetOutput. It comes with the threshold still at 0, which therefore holds back only
        // receive events.
        QVERIFY(events.wait(kGuardMs));
        QCOMPARE(comm.GetCommEvent(), CSerialCommCtrl::comEventDisconnect);
        QCoreApplication::processEvents();
        // Finding the loss in a call and reporting it from the loop must still give one event, not
        // two.
        QCOMPARE(events.size(), 1);
    }

    void talksToTheDriveSimulator() {
        drivesim::DriveServer drive{drivesim::DriveOptions{}};
        QVERIFY2(drive.isOpen(), drive.error().c_str());
        CSerialCommCtrl comm;
        QVERIFY(comm.SetCommPort(PortNumber(drive.portName())));
        // Unlike in the settings test, the line settings are given before opening, so the port
        // starts with them.
        QVERIFY(comm.SetSettings(QStringLiteral("19200,E,7,1")));
        QVERIFY(comm.SetRThreshold(1));
        QVERIFY2(comm.SetPortOpen(true), qPrintable(comm.GetErrorText()));
        QString reply;
        // A reply may arrive in several pieces, each with its own event at threshold 1, so they
        // are joined until the carriage return ends the reply.
        connect(&comm, &CSerialCommCtrl::OnComm, this, [&] { reply += comm.GetInput(); });

        // Read the register that tells whether replies carry checksums.
        QVERIFY(comm.SetOutput(QStringLiteral("W0002C6000038\r")));
        QTRY_VERIFY_WITH_TIMEOUT(reply.endsWith(QLatin1Char('\r')), kGuardMs);
        QCOMPARE(reply, QStringLiteral("W0002C6000137\r"));
    }
};

// Supplies main() with the application object that widgets such as Host need, and runs the private
// slots as tests.
QTEST_MAIN(SerialCommCtrlTest)
#include "SerialCommCtrlTest.moc"
