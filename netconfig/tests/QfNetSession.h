#pragma once

// QF-Net started inside a test process against the test's own middleware
// server and virtual PLCs, and what its tests do as a user: commands
// through the frame, waits for replies, a project of one PLC opened through
// the menu and the PLC connected. A test class derives from it beside
// QObject and calls Start and Stop from its initTestCase and
// cleanupTestCase.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "app/MainFrame.h"
#include "app/NetworkApp.h"
#include "framework/clock/Clock.h"
#include "framework/modal/ModalScript.h"
#include "framework/queue/QueuePump.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/com/remote/Activation.h"
#include "platform/places/Places.h"
#include "plc/ReplyBlock.h"
#include "rlyapi.h"
#include "rlyapi/tests/ServerProcess.h"
#include "support/Resource.h"
#include "testing/PumpUntil.h"
#include "tools/CloseTools.h"
#include "views/NetView.h"

class QfNetSession {
protected:
    CNetworkApp* app = nullptr;
    CMainFrame* frame = nullptr;
    CNetView* view = nullptr;
    bool ended = false;  // by its run

    void Start() {
        rlytest::installServer();
        framework::QueuePump::install();  // as the program's loop serves the middleware's replies
        framework::Clock::setManual(true);
        app = new CNetworkApp;
        QVERIFY(app->InitInstance());
        frame = app->GetMainFrame();
        view = app->GetNetView();
        QVERIFY(frame && view);
    }
    void Stop() {
        app->ExitInstance();
        delete app;
        platform::com::remote::disconnectSharedServers();
        QVERIFY(rlytest::waitForNoServer());
    }
    // QF-Net run as the program runs (CWinApp::Run), until it ends.
    int RunToItsEnd() {
        ended = true;
        return app->Run();
    }
    // QF-Net once more when its run has ended it.
    void StartAgainIfEnded() {
        if (!std::exchange(ended, false)) return;
        delete app;
        platform::com::remote::disconnectSharedServers();
        QVERIFY(rlytest::waitForNoServer());
        Start();
    }

    bool Run(UINT nID) {
        frame->UpdateCmdUI();
        return frame->OnCommand(nID);
    }
    bool WaitFor(const std::function<bool()>& done) {
        return kivo::testing::pumpUntil([&] {
            QCoreApplication::processEvents();
            return done();
        });
    }
    // A project file of its own with one PLC "Press"; its path.
    std::string MakeProject(const QString& file, const std::string& config,
                            const std::string& plcComment = "Line 1") {
        std::string name = (platform::places::homeDir() / file.toStdString()).string();
        const std::string path = name;
        name.resize(1025);
        uint16_t h = 0;
        if (RLYOpenProject(0, nullptr, name.data(), 5, &h) != 0x0500) return std::string();
        std::string plc = "Press", c = config, comment = plcComment;
        c.resize(4097);
        char key[8] = {};
        const bool added = RLYAddPLC(h, plc.data(), c.data(), comment.data(), key) == 0x0500;
        RLYCloseProject(h);
        return added ? path : std::string();
    }
    // That project opened through the menu and the PLC connected and
    // identified.
    void ConnectTo(const QString& file, const std::string& config, const std::string& comment = "Line 1") {
        const std::string path = MakeProject(file, config, comment);
        QVERIFY(!path.empty());
        framework::ModalScript script;
        script.answerFileDialog(QString::fromStdString(path));
        QVERIFY(Run(ID_PROJECT_OPEN));
        QTreeWidgetItem* root = view->GetTree()->topLevelItem(0);
        QVERIFY(root && root->childCount() == 1);
        view->GetTree()->setCurrentItem(root->child(0));
        QVERIFY(Run(ID_PLC_OPEN));
        QVERIFY(WaitFor([&] { return view->IsIdentified(); }));
        QVERIFY(script.unexpected().empty());
        const std::string port = config.substr(config.find("[DRVR]"));
        QVERIFY2(view->GetWorkingConfig().find(port) != std::string::npos, view->GetWorkingConfig().c_str());
    }
    // Answers the PLC tools' closing dialog as it runs: its work starts when
    // its loop goes idle, and ends it; `lastName` gets the last tool named.
    static auto LetToolsClose(QString* lastName = nullptr) {
        return [lastName](CDialog& dlg) {
            QVERIFY(kivo::testing::pumpUntil([&] {
                QCoreApplication::processEvents();
                return !dlg.isVisible();
            }));
            if (lastName) *lastName = static_cast<CCloseTools&>(dlg).GetComponentName();
        };
    }
    // The process of that name that this one started; 0 when none runs.
    static pid_t ChildNamed(const std::string& name) {
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::ifstream in(entry.path() / "stat");
            std::string pid, command, state;
            pid_t parent = 0;
            if (in >> pid >> command >> state >> parent && command == "(" + name + ")" && parent == getpid())
                return std::stoi(pid);
        }
        return 0;
    }
    // A command made bare through rlyapi32, as another program would, with
    // the request's sub-blocks {type, data}; the data of the reply's
    // sub-blocks, or none when it was refused or failed.
    using SubBlocks = std::vector<std::pair<uint16_t, std::vector<uint8_t>>>;
    static std::optional<std::vector<std::vector<uint8_t>>> Bare(uint16_t hPLC, uint16_t command,
                                                                 const SubBlocks& request) {
        void* block = nullptr;
        void* data = nullptr;
        bool built = true;
        for (const auto& [type, bytes] : request) {
            const auto size = static_cast<uint16_t>(bytes.size());
            built = built && (block ? RLYExtendParameterBlock(type, size, 0, &block, &data)
                                    : RLYCreateParameterBlock(type, size, &block, &data)) == 0;
            if (built) std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(data));
        }
        struct Answer {
            bool came = false;
            std::optional<std::vector<std::vector<uint8_t>>> subs;
        } answer;
        const auto proc = [](uint16_t, uint16_t, void* pResults, uint16_t wResult,
                             intptr_t lParam) -> int32_t {
            auto& a = *reinterpret_cast<Answer*>(lParam);
            a.came = true;
            if (RLY_FAILED(wResult)) return 1;
            a.subs.emplace();
            const auto reply = CReplyBlock::Read(pResults);
            for (std::size_t i = 0; reply && reply->Sub(i); ++i)
                a.subs->emplace_back(reply->Sub(i)->data.begin(), reply->Sub(i)->data.end());
            return 1;
        };
        const bool sent =
            built && RLY_CODE(RLYPLCCommand(hPLC, command, static_cast<RLYPARAMETERBLOCK*>(block), 0, proc,
                                            reinterpret_cast<intptr_t>(&answer))) == 0;
        if (block) RLYDeleteParameterBlock(block);
        if (!sent || !kivo::testing::pumpUntil([&] {
                QCoreApplication::processEvents();
                return answer.came;
            }))
            return std::nullopt;
        return answer.subs;
    }
    // The test's drag source: the PLC programming tool's description on the
    // clipboard, then a drag that enters the tree and drops on it; whether
    // the tree took the drop.
    bool DropOnTree(const std::string& description) {
        namespace clip = platform::clipboard;
        clip::HGLOBAL block = clip::globalAlloc(clip::GMEM_MOVEABLE, description.size() + 1);
        std::copy(description.begin(), description.end(), static_cast<char*>(clip::globalLock(block)));
        clip::globalUnlock(block);
        if (!clip::setClipboardData(clip::CF_TEXT, block)) return false;
        QWidget* target = view->GetTree()->viewport();
        QMimeData data;
        data.setText(QString::fromStdString(description));
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
    void CloseProject() {
        framework::ModalScript script;
        script.answerMessageBox(IDNO);
        if (view->IsConnected()) Run(ID_PLC_OPEN);
        if (view->IsProjectOpen()) Run(ID_PROJECT_CLOSE);
        QVERIFY(!view->IsProjectOpen());
    }
};
