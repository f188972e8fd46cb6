#pragma once

// A forked copy of the test that runs a body and exits with its result; the
// two sides hand readiness over pipes instead of sleeping.

#include <sys/types.h>

#include <functional>
#include <optional>

namespace kivo::testing {

class ChildProcess {
public:
    using Body = std::function<int(ChildProcess&)>;

    explicit ChildProcess(const Body& body);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();  // kills the child if it still runs

    // In the child.
    void signalReady();
    void awaitRelease();  // until the parent calls release() or goes away

    // In the parent.
    bool awaitReady();  // false when the child ended first (or a long guard passed)
    void release();
    void kill();
    int exitCode();   // waits for the end; -1 when a signal ended the child
    bool hasEnded();  // without waiting
    // Waits for whichever of two children ends first.
    static ChildProcess& firstToEnd(ChildProcess& a, ChildProcess& b);

private:
    void reaped(int status);

    pid_t pid_ = -1;
    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    std::optional<int> status_;
};

}  // namespace kivo::testing
