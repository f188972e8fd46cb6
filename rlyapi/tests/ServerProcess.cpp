#include "rlyapi/tests/ServerProcess.h"

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "middleware/server/Installation.h"
#include "platform/com/Creation.h"
#include "platform/com/remote/Endpoint.h"
#include "platform/com/remote/Proxy.h"
#include "platform/com/remote/ServerLock.h"
#include "platform/process/Process.h"
#include "protocol/IRLYDbms.h"
#include "protocol/ServerIds.h"
#include "testing/TestRoot.h"

namespace rlytest {

void installServer() {
    setenv("KIVO_COM_LINGER_MS", "200", 1);
    // Room for a loaded machine, where a server (the last test's, still
    // ending, included) takes a while to start, and its first calls a while
    // to answer. (A test of either time sets its own.)
    setenv("KIVO_COM_START_MS", "60000", 1);
    setenv("KIVO_COM_SILENCE_MS", "60000", 1);
    middleware::install(kivo::testing::binDir() / "kivo-middleware");
}

std::vector<pid_t> serverPids() {
    return kivo::testing::processesOf(kivo::testing::binDir() / "kivo-middleware");
}

namespace {

// Waits at most a minute for `done`: a server ends within moments, or
// takes a while on a loaded machine.
template <typename Done>
bool waitUntil(const Done& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace

pid_t startServer(const std::vector<std::pair<std::string, std::string>>& environment) {
    const std::filesystem::path program = kivo::testing::binDir() / "kivo-middleware";
    const auto endpoint = platform::com::remote::sharedEndpoint(program);
    std::error_code ec;
    const pid_t server =
        endpoint ? platform::process::start({program, {"-Embedding"}, {}, environment}, ec) : 0;
    const auto placed = [&] {
        return platform::com::remote::ServerLock::isHeld(platform::com::remote::serverLockOf(*endpoint)) ||
               !platform::process::isRunning(server);
    };
    return server > 0 && waitUntil(placed) && platform::process::isRunning(server) ? server : 0;
}

bool waitForNoServer() {
    return waitUntil([] { return serverPids().empty(); });
}

bool endServer(int signal) {
    const std::vector<pid_t> servers = serverPids();
    // An object of the server, on the one link of this process to it.
    platform::com::ComPtr<middleware::IRLYDbms> onTheLink;
    return servers.size() == 1 &&
           platform::com::createInstance(middleware::CLSID_RLYDbms, onTheLink) == platform::com::S_OK &&
           ::kill(servers[0], signal) == 0 &&
           platform::process::waitForExit(servers[0], std::chrono::seconds(10)) &&
           waitUntil([&] { return !platform::com::remote::linkIsOpen(onTheLink.get()); });
}

}  // namespace rlytest
