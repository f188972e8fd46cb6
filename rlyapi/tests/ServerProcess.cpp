#include "rlyapi/tests/ServerProcess.h"

#include <signal.h>
#include <stdlib.h>

#include <thread>

#include "middleware/server/Installation.h"
#include "testing/TestRoot.h"

namespace rlytest {

void installServer() {
    setenv("KIVO_COM_LINGER_MS", "200", 1);
    middleware::install(kivo::testing::binDir() / "kivo-middleware");
}

std::vector<pid_t> serverPids() {
    return kivo::testing::processesOf(kivo::testing::binDir() / "kivo-middleware");
}

bool waitForNoServer() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!serverPids().empty()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace rlytest
