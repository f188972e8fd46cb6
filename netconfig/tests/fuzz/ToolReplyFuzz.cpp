// Any bytes as the replies PLC commands bring to QF-Net's main view, its
// Echo Test and its Broadcast Test, the view connected to a virtual PLC of
// the test's own middleware server. The first byte picks the window and its
// state: the view identified; the Echo Test open, or running its echoes;
// the Broadcast Test open, or in the first wait of its run. The rest are
// replies, each its command (2 bytes), result (2 bytes), the lParam its
// command went out with (1 byte: the node, for the Broadcast Test) and its
// parameter block (2 bytes of length, then the bytes), handed on only as
// the middleware would hand it. Each reaches the window through its reply
// procedure; in a broadcast run, while the run waits. Messages are
// answered like a cancel, and each tool is closed after its replies.
//
// Whatever the replies say, the view can be connected to its PLC again.

#include <QCoreApplication>
#include <QPushButton>
#include <QTreeWidget>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "HandedBlock.h"
#include "app/MainFrame.h"
#include "app/NetworkApp.h"
#include "framework/clock/Clock.h"
#include "framework/modal/ModalScript.h"
#include "framework/queue/QueuePump.h"
#include "platform/places/Places.h"
#include "rlyapi.h"
#include "rlyapi/tests/ServerProcess.h"
#include "support/Resource.h"
#include "testing/Fuzz.h"
#include "testing/FuzzApplication.h"
#include "testing/PumpUntil.h"
#include "tools/BrdcastTest.h"
#include "tools/EchoTest.h"
#include "tools/ToolIds.h"
#include "views/NetView.h"

using kivo::testing::fuzzCheck;

namespace {

// A VEXTOR LINK network of three virtual PLCs whose replies come soon.
const char* const kConfig =
    "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:20;[VPLC]NODES:1-3;DEV2:Gatewise;[DRVR]PORT:VIRTUAL61;";

enum Window { kView, kEcho, kEchoRunning, kBroadcast, kBroadcastRun, kWindows };
// The longest a path of the project may be.
constexpr std::size_t kPathBuffer = 1025;

struct Reply {
    uint16_t command = 0;
    uint16_t result = 0;
    intptr_t lParam = 0;
    std::vector<uint8_t> block;
    void* Results() { return HandedBlock(block); }
};

std::vector<Reply> RepliesOf(std::string_view bytes) {
    const auto word = [&bytes](std::size_t at) {
        return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1])
                                                                           << 8);
    };
    std::vector<Reply> replies;
    while (bytes.size() >= 7) {
        Reply reply{word(0), word(2), static_cast<uint8_t>(bytes[4]), {}};
        const std::size_t size = std::min<std::size_t>(word(5), bytes.size() - 7);
        reply.block.assign(bytes.begin() + 7, bytes.begin() + 7 + static_cast<std::ptrdiff_t>(size));
        replies.push_back(std::move(reply));
        bytes.remove_prefix(7 + size);
    }
    return replies;
}

// QF-Net with a project of one PLC, "Press", opened through its menu.
struct QfNet {
    CNetworkApp* app = nullptr;
    CMainFrame* frame = nullptr;
    CNetView* view = nullptr;

    void Start() {
        kivo::testing::fuzzApplication();
        rlytest::installServer();
        framework::QueuePump::install();
        framework::Clock::setManual(true);
        app = new CNetworkApp;
        fuzzCheck(app->InitInstance(), "QF-Net did not start");
        frame = app->GetMainFrame();
        view = app->GetNetView();
        const std::string path = MakeProject();
        framework::ModalScript script;
        script.answerFileDialog(QString::fromStdString(path));
        fuzzCheck(Run(ID_PROJECT_OPEN) && view->GetTree()->topLevelItem(0), "the project did not open");
        view->GetTree()->setCurrentItem(view->GetTree()->topLevelItem(0)->child(0));
    }

    void Stop() {
        app->ExitInstance();
        delete app;
        framework::Clock::setManual(false);
    }

    bool Run(UINT nID) {
        frame->UpdateCmdUI();
        return frame->OnCommand(nID);
    }

    static std::string MakeProject() {
        std::string name = (platform::places::homeDir() / "Fuzz.rly").string();
        const std::string path = name;
        name.resize(kPathBuffer);
        uint16_t h = 0;
        fuzzCheck(RLY_CODE(RLYOpenProject(0, nullptr, name.data(), 5, &h)) == 0, "no project could be made");
        std::string plc = "Press", config = kConfig, comment = "Line 1";
        config.resize(RLY_CONFIG_BUFFER);
        char key[8] = {};
        fuzzCheck(RLY_CODE(RLYAddPLC(h, plc.data(), config.data(), comment.data(), key)) == 0,
                  "the PLC could not be added");
        RLYCloseProject(h);
        return path;
    }

    // Handles what came meanwhile: the PLC's own replies, posted messages.
    static void Pump() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }

    // The view connected to its PLC and identified, as the user connects
    // it when the view has not come back to it after a tool.
    void Connect() {
        const auto identified = [this] {
            Pump();
            return view->IsIdentified();
        };
        if (view->IsConnected() && kivo::testing::pumpUntil(identified, std::chrono::seconds(2))) return;
        const framework::ModalScript quiet;
        if (view->IsConnected()) Run(ID_PLC_OPEN);
        fuzzCheck(!view->IsConnected(), "the view could not be disconnected");
        Run(ID_PLC_OPEN);
        fuzzCheck(kivo::testing::pumpUntil(identified), "the view could not be connected to its PLC again");
    }
};

QfNet& qfnet() {
    static QfNet* made = [] {
        auto* q = new QfNet;
        q->Start();
        kivo::testing::atFuzzEnd([q] {
            q->Stop();
            delete q;
        });
        return q;
    }();
    return *made;
}

void ToView(QfNet& q, std::vector<Reply>& replies) {
    for (Reply& r : replies) {
        CNetView::PLCCommandHelper(q.view->GetPLCHandle(), r.command, r.Results(), r.result,
                                   reinterpret_cast<intptr_t>(q.view));
        QfNet::Pump();
    }
}

void ToEchoTest(QfNet& q, framework::ModalScript& modals, std::vector<Reply>& replies, bool running) {
    modals.runDialog(IDD_ECHO_TEST, [&replies, running](CDialog& dialog) {
        auto& echo = static_cast<CEchoTest&>(dialog);
        if (running) qobject_cast<QPushButton*>(echo.GetDlgItem(IDC_TOOL_START))->click();
        for (Reply& r : replies) {
            CEchoTest::PLCCommandHelper(echo.m_hPLC, r.command, r.Results(), r.result,
                                        reinterpret_cast<intptr_t>(&echo));
            QfNet::Pump();
        }
        echo.OnCancel();
    });
    q.Run(ID_TOOL_ECHO_TEST);
}

// In a run, the replies come while its first wait handles messages, and
// the dialog is closed from there.
void ToBroadcastTest(QfNet& q, framework::ModalScript& modals, std::vector<Reply>& replies, bool run) {
    modals.runDialog(IDD_BROADCAST_TEST, [&replies, run](CDialog& dialog) {
        auto& test = static_cast<CBrdcastTest&>(dialog);
        const auto answer = [&replies, &test] {
            for (Reply& r : replies) {
                CBrdcastTest::PLCCommandHelper(0, r.command, r.Results(), r.result, r.lParam);
                QfNet::Pump();
            }
            test.OnCancel();
        };
        if (!run) return answer();
        QMetaObject::invokeMethod(&test, answer, Qt::QueuedConnection);
        qobject_cast<QPushButton*>(test.GetDlgItem(IDC_BCAST_START))->click();
    });
    q.Run(ID_TOOL_BROADCAST_TEST);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qfnet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    QfNet& q = qfnet();
    q.Connect();
    std::vector<Reply> replies =
        RepliesOf(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    framework::ModalScript modals;
    const int window = data[0] % kWindows;
    if (window == kView)
        ToView(q, replies);
    else if (window == kEcho || window == kEchoRunning)
        ToEchoTest(q, modals, replies, window == kEchoRunning);
    else
        ToBroadcastTest(q, modals, replies, window == kBroadcastRun);
    return 0;
}
