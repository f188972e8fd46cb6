/*
 * Starts the helper program for tests and waits until it reports that it is ready, so that a test
 * can signal it without racing its start-up. startReady() makes a FIFO, passes its path to the
 * helper, reads the report from it, and returns an owner that kills a helper left running.
 */
#include "platform/process/tests/HelperProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/places/Places.h"
#include "platform/process/Process.h"

namespace platform::process::testing {

StartedHelper::~StartedHelper() {
    // Not reaped yet, so the pid is still our child's and cannot name another process.
    if (pid > 0 && !exitCode(pid)) {
        terminate(pid);
        waitForExit(pid, std::chrono::seconds(30));
    }
}

ReadySignal::ReadySignal() {
    static std::atomic<int> serial{0};
    path_ = (places::tempDir() / ("ready-" + std::to_string(serial++))).string();
    made_ = ::mkfifo(path_.c_str(), 0600) == 0;
}

ReadySignal::~ReadySignal() {
    if (made_) ::unlink(path_.c_str());
}

bool ReadySignal::heard() const {
    // A blocking open would wait for a writer without limit; this one returns at once and leaves
    // the waiting to poll().
    const int reader = made_ ? ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    pollfd ready{reader, POLLIN, 0};
    char said[7] = {};
    // The deadline only guards against a helper that never gets there.
    const bool ok = reader >= 0 && ::poll(&ready, 1, 30000) == 1 && ::read(reader, said, 6) == 6 &&
                    std::strcmp(said, "ready\n") == 0;
    if (reader >= 0) ::close(reader);
    return ok;
}

StartedHelper startReady(const std::string& mode, const std::vector<std::string>& extra) {
    const ReadySignal ready;
    Command command{kHelper, {mode, ready.path()}, {}, {}};
    command.arguments.insert(command.arguments.end(), extra.begin(), extra.end());
    std::error_code ec;
    StartedHelper helper(start(command, ec));
    // A helper that started but stayed silent is killed here by the destructor of `helper`.
    if (helper.pid <= 0 || !ready.heard()) return StartedHelper(0);
    return helper;
}

}  // namespace platform::process::testing
