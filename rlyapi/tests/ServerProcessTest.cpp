// The library against the middleware server process, through its exports:
// the server starts on first use and ends after its last client, projects
// are shared between threads and between client processes, and a server
// that cannot start fails the call at once.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/com/Creation.h"
#include "platform/com/Registration.h"
#include "platform/com/remote/Activation.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "protocol/IRLYDbms.h"
#include "protocol/Remoting.h"
#include "protocol/ServerIds.h"
#include "rlyapi.h"
#include "rlyapi/tests/ServerProcess.h"
#include "testing/PumpUntil.h"
#include "testing/TestRoot.h"

namespace com = platform::com;

namespace {

std::vector<std::string> keysAdded;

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
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    uint32_t value = 0;
    EXPECT_EQ(RLYGetSystemConfig(3, &value), 0x8107) << "nothing was kept";
}

TEST_F(ServerProcess, ServerKilledWhileInUseIsReplacedByTheNextCall) {
    ASSERT_EQ(RLYInitialize(), 0);
    const auto first = rlytest::serverPids();
    ASSERT_TRUE(rlytest::endServer(SIGKILL));
    uint32_t value = 0;
    EXPECT_EQ(RLYGetSystemConfig(3, &value), 0x0500);
    EXPECT_NE(rlytest::serverPids(), first);
}
