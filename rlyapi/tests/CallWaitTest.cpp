// A program of the suite (Qt, the framework's queue pump) whose library
// call waits for a server that has stopped for a moment: the call waits
// with the windows painting, and what the program queued meanwhile (a call
// that closes the same PLC, a posted message and a timer that call the
// library) runs only once the call has returned. What Qt queued runs inside
// the wait: an end of the library asked there leaves the instance to the
// call that uses it.

#include <signal.h>

#include <QTest>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/queue/ModalWait.h"
#include "framework/queue/QueuePump.h"
#include "framework/window/Wnd.h"
#include "platform/com/remote/Activation.h"
#include "platform/places/Places.h"
#include "rlyapi.h"
#include "rlyapi/tests/ServerProcess.h"

namespace {

using namespace std::chrono_literals;

const std::string kLine =
    "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:2000;[ADDRESS]DA1:1;[DRVR]PORT:VIRTUAL1;";

// A window of the program that is never shown: a part of the program that
// hears its posted messages and its timers there.
class Listener : public QWidget, public CWnd {
public:
    Listener(std::function<void()> onMessage, std::function<void()> onTimer)
        : CWnd(this), m_onTimer(std::move(onTimer)) {
        MapMessage(WM_APP, [onMessage = std::move(onMessage)](WPARAM, LPARAM) {
            onMessage();
            return LRESULT(0);
        });
    }
    void OnTimer(UINT_PTR nIDEvent) override {
        KillTimer(nIDEvent);
        m_onTimer();
    }

private:
    std::function<void()> m_onTimer;
};

}  // namespace

class CallWaitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        framework::QueuePump::install();
        rlytest::installServer();
    }

    void init() {
        QCOMPARE(RLYInitialize(), 0);
        std::string name = projectPath().string();
        name.resize(1025);
        QCOMPARE(RLYOpenProject(0, nullptr, name.data(), 5, &project), 0x0500);
        std::string plc = "Line1", config = kLine, comment = "press";
        config.resize(4097);
        char key[8] = {};
        QCOMPARE(RLYAddPLC(project, plc.data(), config.data(), comment.data(), key), 0x0500);
        QCOMPARE(RLYOpenPLC(project, plc.data(), 1, &hPLC), RLYRESULT(0x0800));
    }

    void cleanup() {
        while (RLYUninitialize() == 0) {
        }
        platform::com::remote::disconnectSharedServers();
        QVERIFY(rlytest::waitForNoServer());
        std::filesystem::remove(projectPath());
    }

    void whatTheProgramQueuedRunsOnceTheCallHasReturned() {
        bool returned = false;
        std::vector<std::string> ran;
        const auto note = [&](const char* what) {
            ran.push_back(returned ? what : std::string("inside: ") + what);
        };
        RLYRESULT nestedClose = 0;
        framework::postCall(this, [&] {
            nestedClose = RLYClosePLC(hPLC);
            note("close");
        });
        uint32_t value = 0;
        Listener listener(
            [&] {
                RLYGetPLCMode(hPLC, &value, nullptr, 0);
                note("message");
            },
            [&] {
                RLYGetProjectConfig(project, 0, &value);
                note("timer");
            });
        listener.PostMessage(WM_APP);
        listener.SetTimer(1, 1);

        const std::vector<pid_t> servers = rlytest::serverPids();
        QCOMPARE(servers.size(), std::size_t(1));
        QCOMPARE(::kill(servers.front(), SIGSTOP), 0);
        std::thread resume([server = servers.front()] {
            std::this_thread::sleep_for(400ms);
            ::kill(server, SIGCONT);
        });
        const RLYRESULT closed = RLYClosePLC(hPLC);
        returned = true;
        resume.join();

        QCOMPARE(closed, RLYRESULT(0x0800));
        QVERIFY2(ran.empty(), ran.empty() ? "" : ran.front().c_str());
        QTRY_COMPARE(ran.size(), std::size_t(3));
        // The posted ones in the order they came; the timer when it is due.
        ran.erase(std::remove(ran.begin(), ran.end(), "timer"), ran.end());
        QCOMPARE(ran, (std::vector<std::string>{"close", "message"}));
        // The queued close found the PLC closed.
        QVERIFY(RLY_CODE(nestedClose) != 0);
    }

    void aQueuedEndOfTheLibraryWaitsForAnOpeningPlc() {
        QCOMPARE(RLYClosePLC(hPLC), RLYRESULT(0x0800));
        char name[] = "Line1";
        endLibraryInside([&] { return RLYOpenPLC(project, name, 1, &hPLC); }, 0x0800);
    }

    void aQueuedEndOfTheLibraryWaitsForTheServersDialog() {
        endLibraryInside([&] { return RLYConfigProject(project, 0); }, 0);
    }

    void aQueuedEndOfTheLibraryWaitsForACommandsReply() {
        RLYPARAMETERBLOCK* reply = nullptr;
        endLibraryInside([&] { return RLYPLCCommandEx(hPLC, 212, nullptr, &reply); }, 0x0A00);
        RLYDeleteParameterBlock(reply);
    }

private:
    static std::filesystem::path projectPath() { return platform::places::homeDir() / "Network.rly"; }

    // Runs `outer` with the server stopped, so that it waits. A call Qt
    // queued before (which the program's postCall would have held) runs
    // inside that wait: it lets the server go on and asks to end the
    // library on this thread, which `outer` still uses. That answers 0x8007
    // and ends nothing; `outer` answers `expected` as it would have; the
    // library ends once it has returned.
    void endLibraryInside(const std::function<RLYRESULT()>& outer, RLYRESULT expected) {
        const std::vector<pid_t> servers = rlytest::serverPids();
        QCOMPARE(servers.size(), std::size_t(1));
        struct Seen {
            bool returned = false;
            std::optional<RLYRESULT> ended;
        };
        const auto seen = std::make_shared<Seen>();
        QMetaObject::invokeMethod(
            this,
            [seen, server = servers.front()] {
                ::kill(server, SIGCONT);
                if (!seen->returned) seen->ended = RLYUninitialize();
            },
            Qt::QueuedConnection);
        QCOMPARE(::kill(servers.front(), SIGSTOP), 0);
        const RLYRESULT result = outer();
        seen->returned = true;
        ::kill(servers.front(), SIGCONT);
        QVERIFY2(seen->ended, "the queued call ran inside the waiting one");
        QCOMPARE(result, expected);
        QCOMPARE(*seen->ended, RLYRESULT(0x8007));
        QCOMPARE(RLYUninitialize(), RLYRESULT(0));
        uint32_t open = 0;
        QCOMPARE(RLYGetSystemConfig(3, &open), RLYRESULT(0x8107));
    }

    uint16_t project = 0;
    uint16_t hPLC = 0;
};

QTEST_MAIN(CallWaitTest)
#include "CallWaitTest.moc"
