#pragma once

// A process stopped (SIGSTOP) while this object lives, as a debugger or the
// system may stop a server: it goes on (SIGCONT) at the end of the scope,
// also when a check in the scope fails and leaves the test function.

#include <signal.h>
#include <sys/types.h>

namespace kivo::testing {

class StoppedProcess {
public:
    explicit StoppedProcess(pid_t pid) : m_pid(pid), m_bStopped(::kill(pid, SIGSTOP) == 0) {}
    ~StoppedProcess() {
        if (m_bStopped) ::kill(m_pid, SIGCONT);
    }
    StoppedProcess(const StoppedProcess&) = delete;
    StoppedProcess& operator=(const StoppedProcess&) = delete;

    bool IsStopped() const { return m_bStopped; }

private:
    pid_t m_pid;
    bool m_bStopped;
};

}  // namespace kivo::testing
