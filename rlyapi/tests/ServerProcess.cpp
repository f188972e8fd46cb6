#include "rlyapi/tests/ServerProcess.h"

#include <signal.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "middleware/server/Installation.h"
#include "platform/process/Process.h"
#include "testing/TestRoot.h"

namespace rlytest {
namespace fs = std::filesystem;

void installServer() {
    setenv("KIVO_COM_LINGER_MS", "200", 1);
    middleware::install(kivo::testing::binDir() / "kivo-middleware");
}

std::vector<pid_t> serverPids() {
    const fs::path program = fs::weakly_canonical(kivo::testing::binDir() / "kivo-middleware");
    const std::string root = "KIVO_ROOT=" + kivo::testing::testRoot().string();
    std::vector<pid_t> pids;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code lost;
        if (fs::read_symlink(entry.path() / "exe", lost) != program) continue;
        std::ifstream in(entry.path() / "environ", std::ios::binary);
        const std::string environ((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (environ.find(root + '\0') != std::string::npos && platform::process::isRunning(pid))
            pids.push_back(pid);
    }
    return pids;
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
