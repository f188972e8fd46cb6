// The library against the middleware server process, through its exports:
// the server starts on first use and ends after its last client, projects
// are shared between threads and between client processes, a server that
// cannot start fails the call at once, and one that is slow (its disk) or
// stopped for a while costs no client anything.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "middleware/server/ProjectFile.h"
#include "middleware/server/Results.h"
#include "platform/com/Creation.h"
#include "platform/com/Registration.h"
#include "platform/com/remote/Activation.h"
#include "platform/com/remote/Connection.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "protocol/IRLYConfig.h"
#include "protocol/IRLYDbms.h"
#include "protocol/Remoting.h"
#include "protocol/ServerIds.h"
#include "rlyapi.h"
#include "rlyapi/tests/ChildProgram.h"
#include "rlyapi/tests/ServerProcess.h"
#include "testing/PumpUntil.h"
#include "testing/StoppedProcess.h"
#include "testing/TestRoot.h"

namespace com = platform::com;

namespace {

std::vector<std::string> keysAdded;

// A PLC of the virtual PLCs' device, every field given (written directly).
const std::string kLine =
    "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:2000;[ADDRESS]DA1:1;[DRVR]PORT:VIRTUAL1;";

}  // namespace

// What the sanitizers' allocator has handed out and not had back (none
// without a sanitizer).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

// The bytes of the heap in use now.
std::size_t heapInUse() {
    return __sanitizer_get_current_allocated_bytes ? __sanitizer_get_current_allocated_bytes()
                                                   : mallinfo2().uordblks;
}

void projectProc(const char* key, intptr_t) {
    keysAdded.push_back(key);
}

class ServerProcess : public ::testing::Test {
protected:
    void SetUp() override {
        rlytest::installServer();
        path = (platform::places::homeDir() / "Plant.rly").string();
    }
    void TearDown() override {
        while (RLYUninitialize() == 0) {
        }
        com::remote::disconnectSharedServers();
        EXPECT_TRUE(rlytest::waitForNoServer());
    }

    uint16_t open(uint16_t mode, RLYPROJECTPROC proc = nullptr) {
        std::string name = path;
        name.resize(1025);
        uint16_t h = 0;
        EXPECT_EQ(RLYOpenProjectEx(nullptr, name.data(), mode, &h, proc, 0), 0x0500);
        return h;
    }

    std::string path;
};

// The server's dialogs answered from a script file, and what a call of the
// project dialog needs: a project open, and the server's objects.
class ServerDialogs : public ServerProcess {
protected:
    void SetUp() override {
        ServerProcess::SetUp();
        setenv("KIVO_MIDDLEWARE_DIALOGS", script.c_str(), 1);
        ASSERT_EQ(RLYInitialize(), 0);
        const uint16_t h = open(0x5);
        ASSERT_EQ(com::createInstance(middleware::CLSID_RLYDbms, dbms), com::S_OK);
        ASSERT_EQ(com::createInstance(middleware::CLSID_RLYConfig, config), com::S_OK);
        ASSERT_TRUE(com::succeeded(dbms->GetProject(h, project.put())));
    }
    void TearDown() override {
        project.reset();
        config.reset();
        dbms.reset();
        ServerProcess::TearDown();
        unsetenv("KIVO_MIDDLEWARE_DIALOGS");
    }

    const std::filesystem::path script = platform::places::homeDir() / "dialogs.txt";
    com::ComPtr<middleware::IRLYDbms> dbms;
    com::ComPtr<middleware::IRLYConfig> config;
    com::ComPtr<middleware::IRLYProject> project;
};

// A call of the server's project dialog on a thread of its own, which the
// test can give up (as a program's close does).
class ProjectDialogCall {
public:
    ProjectDialogCall(middleware::IRLYConfig* config, middleware::IRLYProject* project)
        : thread_([this, config, project] {
              const com::remote::CallCancel::Scope scope(cancel);
              result = config->ConfigureProject(project, 0, nullptr, nullptr);
              done = true;
          }) {}
    ~ProjectDialogCall() {
        cancel.cancel();
        thread_.join();
    }
    ProjectDialogCall(const ProjectDialogCall&) = delete;
    ProjectDialogCall& operator=(const ProjectDialogCall&) = delete;

    bool comesBack() const {
        return kivo::testing::pumpUntil([this] { return done.load(); });
    }

    com::remote::CallCancel cancel;
    std::atomic<bool> done{false};
    std::atomic<com::HRESULT> result{com::E_FAIL};

private:
    std::thread thread_;
};

// The server's dialogs' script is a FIFO until a dialog opens (the server
// reads it as it opens the dialog); then it is handed `script`, and
// `following` holds the script for the dialogs that follow: a FIFO again,
// or the file.
enum class Following { Fifo, File };

bool scriptOnceADialogOpens(const std::filesystem::path& file, const std::string& script,
                            Following following) {
    int fd = -1;
    for (int i = 0; i < 1000 && fd < 0; ++i) {
        fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd < 0) return false;
    const bool written = ::write(fd, script.data(), script.size()) == static_cast<ssize_t>(script.size());
    ::close(fd);
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (following == Following::Fifo) return written && ::mkfifo(file.c_str(), 0600) == 0;
    return written && platform::files::writeFileAtomic(file, script, ec);
}

}  // namespace

TEST_F(ServerProcess, StartsOnFirstUseAndEndsAfterItsLastClient) {
    EXPECT_TRUE(rlytest::serverPids().empty());
    ASSERT_EQ(RLYInitialize(), 0);
    EXPECT_EQ(rlytest::serverPids().size(), 1u);
    uint32_t clients = 0;
    EXPECT_EQ(RLYGetSystemConfig(5, &clients), 0x0500);
    EXPECT_EQ(clients, 1u);
    char folder[260];
    EXPECT_EQ(RLYGetSystemPath(folder, sizeof folder), 0x0500);
    EXPECT_EQ(std::string(folder), (kivo::testing::binDir() / "").string()) << "the suite's programs";
    EXPECT_EQ(RLYUninitialize(), 0);
    com::remote::disconnectSharedServers();
    EXPECT_TRUE(rlytest::waitForNoServer());
}

TEST_F(ServerProcess, ProjectIsMadeSavedNamedAndClosed) {
    ASSERT_EQ(RLYInitialize(), 0);
    std::string name = path;
    name.resize(1025);
    uint16_t h = 0;
    ASSERT_EQ(RLYOpenProject(0, nullptr, name.data(), 1, &h), 0x850C) << "missing, and not to be made";
    EXPECT_EQ(h, 0);
    ASSERT_EQ(RLYOpenProject(0, nullptr, name.data(), 5, &h), 0x0500);
    EXPECT_STREQ(name.c_str(), path.c_str());
    EXPECT_TRUE(platform::files::isFileInUse(path));
    char title[256];
    EXPECT_EQ(RLYGetProjectName(h, title), 0x0500);
    EXPECT_STREQ(title, "Plant.rly");

    std::string copy = (platform::places::homeDir() / "Copy.rly").string();
    copy.resize(1025);
    EXPECT_EQ(RLYSaveProjectAs(h, nullptr, copy.data()), 0x0500);
    EXPECT_TRUE(platform::files::fileExists(copy.c_str()));
    EXPECT_EQ(RLYGetProjectName(h, title), 0x0500);
    EXPECT_STREQ(title, "Copy.rly");

    EXPECT_EQ(RLYCloseProject(h), 0x0500);
    EXPECT_EQ(RLYCloseProject(h), 0x800F);
    EXPECT_TRUE(kivo::testing::pumpUntil([&] { return !platform::files::isFileInUse(copy.c_str()); }));
}

TEST_F(ServerProcess, ItemAddedByAnotherClientReachesTheProjectProcedureOnTheOpeningThread) {
    ASSERT_EQ(RLYInitialize(), 0);
    keysAdded.clear();
    open(0x5, &projectProc);

    // Another client of the server changes the project.
    middleware::registerRemoteInterfaces();
    com::ComPtr<middleware::IRLYDbms> other;
    ASSERT_EQ(com::createInstance(middleware::CLSID_RLYDbms, other), com::S_OK);
    com::ComPtr<middleware::IRLYProject> project;
    ASSERT_EQ(com::codeOf(other->OpenFile(platform::text::toUtf16(path).c_str(), 1, project.put())), 0x0500);
    RLYITEM plc{};
    plc.dwType = 1;
    middleware::setField(plc.szName, u"PLC1");
    ASSERT_EQ(com::codeOf(project->AddItem(&plc)), 0x0500);

    EXPECT_TRUE(keysAdded.empty()) << "only when this thread pumps";
    ASSERT_TRUE(kivo::testing::pumpUntil([] { return !keysAdded.empty(); }));
    EXPECT_EQ(keysAdded, std::vector<std::string>{"!00001"});
}

TEST_F(ServerProcess, ThreadsHaveInstancesOfTheirOwnAndShareTheProjectHandles) {
    ASSERT_EQ(RLYInitialize(), 0);
    const uint16_t h = open(0x5);
    std::thread other([&] {
        char title[256];
        EXPECT_EQ(RLYGetProjectName(h, title), 0x8107) << "no instance on this thread yet";
        ASSERT_EQ(RLYInitialize(), 0);
        EXPECT_EQ(RLYGetProjectName(h, title), 0x0500) << "the other thread's handle";
        EXPECT_STREQ(title, "Plant.rly");
        uint32_t clients = 0;
        RLYGetSystemConfig(5, &clients);
        EXPECT_EQ(clients, 2u);
        EXPECT_EQ(RLYUninitialize(), 0);
    });
    other.join();
    char title[256];
    EXPECT_EQ(RLYGetProjectName(h, title), 0x0500);
}

TEST_F(ServerProcess, TwoClientProcessesShareOneProject) {
    ASSERT_EQ(RLYInitialize(), 0);
    const uint16_t h = open(0x5);
    std::error_code ec;
    const pid_t client = platform::process::start({"rlyapi_project_client", {path}, {}, {}}, ec);
    ASSERT_GT(client, 0);
    ASSERT_TRUE(platform::process::waitForExit(client, std::chrono::seconds(30)));
    EXPECT_EQ(platform::process::exitCode(client), 0) << "it saw this process's open and added an item";
    uint32_t devices = 0;
    EXPECT_EQ(RLYGetProjectConfig(h, 1, &devices), 0x0500);
    EXPECT_EQ(devices, 1u);
}

TEST_F(ServerProcess, ServerThatCannotStartFailsInitialiseAtOnce) {
    // Long enough that a wait for the start time could not pass for at once
    // on a loaded machine.
    setenv("KIVO_COM_START_MS", "120000", 1);
    for (const com::Guid& id : {middleware::CLSID_RLYDbms, middleware::CLSID_RLYConfig,
                                middleware::CLSID_RLYComms, middleware::CLSID_RLYData}) {
        com::ClassRegistration r;
        r.classId = id;
        r.server = "/nonexistent/kivo-middleware";
        r.kind = com::ServerKind::LocalServer;
        com::registerClass(r);
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RLYInitialize(), 0x8007);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    unsetenv("KIVO_COM_START_MS");
    uint32_t value = 0;
    EXPECT_EQ(RLYGetSystemConfig(3, &value), 0x8107) << "nothing was kept";
}

// A client that never pumps its queue (a console program, a service) and
// opens and closes projects for days, from one thread or from several that
// share its link, holds no more than after its first few: nothing of an
// open or a close waits in a queue or a table (what the server lets go of
// a thread's project goes whichever thread reads it). Each thread has its
// own instance and its own project file; the heap is measured while every
// thread still has its instance, once the releases still on their way from
// the server have run (however slowly a loaded machine runs them), so that
// only what is kept for good is left to grow. What is kept for good grows
// in each of four equal rounds of opens; a buffer of the link that reaches
// a new high mark (frames piling up while threads run at once, the more so
// on a loaded machine) grows in some of them only.
class LongRun : public ServerProcess, public ::testing::WithParamInterface<int> {};

TEST_P(LongRun, OpeningAndClosingProjectsForLongLeavesTheClientsHeapAsItWas) {
    const int threads = GetParam();
    constexpr int kRounds = 4;
    const int opens = 500 / threads;  // by each thread in each round
    std::barrier<> step(threads + 1);
    std::atomic<int> failed{0};
    std::atomic<RLYRESULT> failure{0};  // the last
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            const bool initialized = RLYInitialize() == 0;
            std::string name =
                (platform::places::homeDir() / ("Plant" + std::to_string(t) + ".rly")).string();
            name.resize(1025);
            const auto openAndClose = [&](int times) {
                for (int i = 0; initialized && i < times; ++i) {
                    uint16_t h = 0;
                    RLYRESULT result = RLYOpenProjectEx(nullptr, name.data(), 5, &h, nullptr, 0);
                    if (result == 0x0500) result = RLYCloseProject(h);
                    if (result == 0x0500) continue;
                    failed.fetch_add(1);
                    failure = result;
                }
            };
            if (!initialized) failed.fetch_add(1);
            step.arrive_and_wait();  // what the server holds of the instances alone
            openAndClose(50);        // what the first opens keep for the next ones
            for (int round = 0; round <= kRounds; ++round) {
                step.arrive_and_wait();
                step.arrive_and_wait();  // measured
                if (round < kRounds) openAndClose(opens);
            }
            if (initialized) RLYUninitialize();
        });
    step.arrive_and_wait();
    const std::size_t held = com::remote::heldForPeers();
    std::vector<long long> heap;
    for (int round = 0; round <= kRounds; ++round) {
        step.arrive_and_wait();
        EXPECT_TRUE(kivo::testing::pumpUntil([&] { return com::remote::heldForPeers() <= held; },
                                             std::chrono::seconds(60)))
            << "the releases on their way ran: " << com::remote::heldForPeers() << " held, " << held
            << " before";
        heap.push_back(static_cast<long long>(heapInUse()));
        step.arrive_and_wait();
    }
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(failed.load(), 0) << std::hex << "the last: " << failure.load();
    long long grown = heap[1] - heap[0];
    for (int round = 1; round < kRounds; ++round) grown = std::min(grown, heap[round + 1] - heap[round]);
    const int all = opens * threads;
    EXPECT_LT(grown, all * 8) << "bytes kept for good by each open: " << grown / all;
}

INSTANTIATE_TEST_SUITE_P(Threads, LongRun, ::testing::Values(1, 2, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "From" + std::to_string(info.param) + "Threads";
                         });

// A thread that never pumps its queue (a console program's) and adds and
// deletes PLC definitions in a project it opened without a project
// procedure keeps nothing of the project's events: they change the
// project's tables as they come, and nothing waits in the thread's queue.
TEST_F(ServerProcess, AThreadThatNeverPumpsKeepsNothingOfItsProjectsEvents) {
    constexpr int kRounds = 2;
    constexpr int kAdds = 100;  // in each round
    std::atomic<int> failed{0};
    std::vector<long long> heap;
    std::thread client([&] {
        if (RLYInitialize() != 0) {
            failed.fetch_add(1);
            return;
        }
        const uint16_t h = open(0x5);
        const auto addAndDelete = [&](int times) {
            for (int i = 0; i < times; ++i) {
                std::string name = "Line1", config = kLine, comment = "press";
                config.resize(4097);
                char key[8] = {};
                if (RLYAddPLC(h, name.data(), config.data(), comment.data(), key) != 0x0500 ||
                    RLYDeletePLC(h, "Line1") != 0x0500)
                    failed.fetch_add(1);
            }
        };
        addAndDelete(10);  // what the first ones keep for the next ones
        for (int round = 0; round <= kRounds; ++round) {
            heap.push_back(static_cast<long long>(heapInUse()));
            if (round < kRounds) addAndDelete(kAdds);
        }
        RLYUninitialize();
    });
    client.join();
    ASSERT_EQ(failed.load(), 0);
    const long long grown = std::min(heap[1] - heap[0], heap[2] - heap[1]);
    // Its events, were they kept, would take some 10 KB for each; a buffer of
    // the link that reaches a new high mark takes some 10 KB at a time.
    EXPECT_LT(grown, kAdds * 1024) << "bytes kept by each added PLC: " << grown / kAdds;
}

TEST_F(ServerProcess, ServerKilledWhileInUseIsReplacedByTheNextCall) {
    ASSERT_EQ(RLYInitialize(), 0);
    const auto first = rlytest::serverPids();
    ASSERT_TRUE(rlytest::endServer(SIGKILL));
    uint32_t value = 0;
    EXPECT_EQ(RLYGetSystemConfig(3, &value), 0x0500);
    EXPECT_NE(rlytest::serverPids(), first);
}

// The server flushes each change of a file project to the disk while it
// serves on. A flush that takes 15 s (a slow or busy disk; longer than the
// clients' 10 s of silence) holds up no other client, whose call is
// answered at once meanwhile, and costs the changing client nothing: its
// change is answered, and its project answers after it. The change is in
// the file before its answer: the server killed before the flush is done
// leaves the file whole, with the change, and nothing beside it.
TEST_F(ServerProcess, AChangesSlowFlushHoldsUpNoClientAndItsServersKillLosesNothing) {
    const std::filesystem::path folder = platform::places::homeDir() / "SlowDisk";
    std::filesystem::create_directories(folder);
    path = (folder / "Plant.rly").string();
    std::error_code ec;
    ASSERT_TRUE(platform::files::writeFileAtomic(path, middleware::formatProjectFile({}), ec, 0600));
    setenv("KIVO_COM_SILENCE_MS", "10000", 1);  // the clients' own, as they have it
    ASSERT_GT(rlytest::startServer({{"KIVO_SYNC_DELAY_MS", "15000"}, {"KIVO_COM_LINGER_MS", "5000"}}), 0);
    ASSERT_EQ(RLYInitialize(), 0);
    const uint16_t h = open(0x1);

    // Another client, with an instance of its own: it calls a moment after
    // the change was asked for, while the change is flushed.
    std::promise<bool> ready;
    RLYRESULT otherAnswer = 0;
    auto otherTook = std::chrono::steady_clock::duration::max();
    std::thread other([&] {
        const bool initialized = RLYInitialize() == 0;
        ready.set_value(initialized);
        if (!initialized) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto start = std::chrono::steady_clock::now();
        uint32_t value = 0;
        otherAnswer = RLYGetSystemConfig(3, &value);
        otherTook = std::chrono::steady_clock::now() - start;
        RLYUninitialize();
    });
    const bool otherReady = ready.get_future().get();
    char name[] = "Line1";
    char config[4097] = {};
    kLine.copy(config, sizeof config - 1);
    char comment[] = "On a slow disk";
    char key[8] = {};
    const RLYRESULT added = otherReady ? RLYAddPLC(h, name, config, comment, key) : 0;
    other.join();
    ASSERT_TRUE(otherReady);
    EXPECT_EQ(added, 0x0500);
    EXPECT_EQ(otherAnswer, 0x0500);
    EXPECT_LT(otherTook, std::chrono::seconds(5)) << "another client waited for the flush";
    uint32_t devices = 0;
    EXPECT_EQ(RLYGetProjectConfig(h, 1, &devices), 0x0500) << "the changing client's project";
    EXPECT_EQ(devices, 1u);

    ASSERT_TRUE(rlytest::endServer(SIGKILL));
    const std::optional<middleware::ProjectContent> saved = middleware::readProjectFile(path);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->items.size(), 1u);
    EXPECT_EQ(saved->items[0].name, "Line1");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Plant.rly"});
}

// A server stopped by a signal (a debugger, a shell's Ctrl+Z) for longer
// than its clients' silence time lives on: the calls made meanwhile answer
// their time-out (0x8107) within a few seconds, and once it goes on, the
// client's project is where it was, in the same server.
TEST_F(ServerProcess, AServerStoppedPastTheSilenceTimeCostsItsClientsNothing) {
    setenv("KIVO_COM_SILENCE_MS", "10000", 1);  // the clients' own, as they have it
    ASSERT_EQ(RLYInitialize(), 0);
    const uint16_t h = open(0x5);
    char name[] = "Line1";
    char config[4097] = {};
    kLine.copy(config, sizeof config - 1);
    char comment[] = "Stopped";
    char key[8] = {};
    ASSERT_EQ(RLYAddPLC(h, name, config, comment, key), 0x0500);
    const std::vector<pid_t> servers = rlytest::serverPids();
    ASSERT_EQ(servers.size(), 1u);
    uint32_t devices = 0;
    {
        const kivo::testing::StoppedProcess stopped(servers.front());
        ASSERT_TRUE(stopped.IsStopped());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(RLYGetProjectConfig(h, 1, &devices), 0x8107) << "its time-out";
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        std::this_thread::sleep_until(start + std::chrono::seconds(11));
        EXPECT_EQ(RLYGetProjectConfig(h, 1, &devices), 0x8107);
    }
    EXPECT_EQ(RLYGetProjectConfig(h, 1, &devices), 0x0500);
    EXPECT_EQ(devices, 1u);
    EXPECT_EQ(rlytest::serverPids(), servers);
}

// A program that calls exit() while its other threads are inside calls ends
// cleanly (no crash, no sanitizer's report): those calls answer as for a
// lost server and start nothing. The server lets such clients go, several
// at once, and serves on, the next ones too.
TEST_F(ServerProcess, ExitWithThreadsInsideCallsEndsTheProgramCleanly) {
    ASSERT_EQ(RLYInitialize(), 0);
    const auto server = rlytest::serverPids();
    const std::string program = (kivo::testing::binDir() / "rlyapi_exiting_client").string();
    constexpr int kAtOnce = 4;
    for (int round = 0; round < 5 && !HasFailure(); ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<rlytest::ChildProgram>> clients;
        for (int i = 0; i < kAtOnce; ++i) {
            const std::string projects =
                (platform::places::homeDir() / ("Exiting" + std::to_string(i))).string();
            clients.push_back(std::make_unique<rlytest::ChildProgram>(program, std::vector{projects}));
        }
        for (auto& client : clients) {
            EXPECT_EQ(client->readLine(std::chrono::seconds(30)), "exiting");
            EXPECT_EQ(client->readLine(std::chrono::seconds(30)), "ended");
            while (const auto line = client->readLine()) ADD_FAILURE() << *line;
            EXPECT_EQ(client->wait(std::chrono::seconds(30)), 0);
        }
        EXPECT_EQ(rlytest::serverPids(), server);
        EXPECT_TRUE(kivo::testing::pumpUntil([] {
            uint32_t clients = 0;
            return RLYGetSystemConfig(5, &clients) == 0x0500 && clients == 1;
        })) << "the server let the clients go";
    }
}

// Once a program's end has begun, nothing starts where the library would
// start it: no link (nor its reader thread), no thread for a server's dialog.
TEST(LibraryEnd, OnceTheProcessEndsNothingStarts) {
    rlytest::ChildProgram ending((kivo::testing::binDir() / "rlyapi_ending_client").string(), {});
    EXPECT_EQ(ending.readLine(std::chrono::seconds(60)), "nothing started");
    while (const auto line = ending.readLine()) ADD_FAILURE() << *line;
    EXPECT_EQ(ending.wait(std::chrono::seconds(30)), 0);
}

// A program may free the library once its threads have ended their
// instances, whatever the server has still to let go of (its releases run
// the library's code on a thread of the library's; the program holds the
// server stopped until it has freed the library, so that they come after):
// in a program of its own each round, as a freed library is a process's
// for good (this one keeps the server running meanwhile).
TEST_F(ServerProcess, AProgramFreesTheLibraryOnceItsThreadsHaveEndedTheirInstances) {
    ASSERT_EQ(RLYInitialize(), 0);
    const std::vector<pid_t> server = rlytest::serverPids();
    ASSERT_EQ(server.size(), 1u);
    const std::string program = (kivo::testing::binDir() / "rlyapi_unloading_client").string();
    const std::string library = (kivo::testing::binDir() / "librlyapi32.so").string();
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        rlytest::ChildProgram client(
            program, {library, platform::places::homeDir().string(), std::to_string(server[0])});
        const std::optional<std::string> said = client.readLine(std::chrono::seconds(60));
        const std::optional<int> code = client.wait(std::chrono::seconds(30));
        ::kill(server[0], SIGCONT);  // whatever became of the program
        EXPECT_TRUE(said == "unloaded" && code == 0)
            << "round " << round << ": " << said.value_or("nothing said") << ", exit " << code.value_or(-1);
    }
}

// Two dialogs open at once, the second opened while the first was: the
// first call comes back as soon as its own dialog ends, answered by its
// user or given up by its caller, while the second stays open.
TEST_F(ServerDialogs, ADialogsCallComesBackWhenItEndsWhileAnotherStaysOpen) {
    std::string answers;  // the whole script: the server counts the lines it has used
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "given up");
        answers += answered ? "project ok after=800\nproject open\n" : "project open\nproject open\n";
        std::filesystem::remove(script);
        ASSERT_EQ(::mkfifo(script.c_str(), 0600), 0);
        ProjectDialogCall first(config.get(), project.get());
        ASSERT_TRUE(scriptOnceADialogOpens(script, answers, Following::Fifo));
        ProjectDialogCall second(config.get(), project.get());
        ASSERT_TRUE(scriptOnceADialogOpens(script, answers, Following::File));
        if (!answered) first.cancel.cancel();
        EXPECT_TRUE(first.comesBack());
        EXPECT_FALSE(second.done) << "still open";
        EXPECT_EQ(first.result, answered ? middleware::answer(middleware::kDialogDone)
                                         : middleware::answer(middleware::kDialogCancelled));
        second.cancel.cancel();
        EXPECT_TRUE(second.comesBack());
        EXPECT_EQ(second.result, middleware::answer(middleware::kDialogCancelled));
    }
}

// A dialog still open as the server ends is closed, and its call answered,
// as its Cancel would: callers may rely on it.
TEST_F(ServerDialogs, ADialogOpenAsTheServerEndsIsAnsweredAsItsCancelWould) {
    std::filesystem::remove(script);
    ASSERT_EQ(::mkfifo(script.c_str(), 0600), 0);
    ProjectDialogCall call(config.get(), project.get());
    ASSERT_TRUE(scriptOnceADialogOpens(script, "project open\n", Following::File));
    ASSERT_TRUE(rlytest::endServer(SIGTERM));
    EXPECT_TRUE(call.comesBack());
    EXPECT_EQ(call.result, middleware::answer(middleware::kDialogCancelled));
}
