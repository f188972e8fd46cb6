/*
 * Forks the test process and joins both sides by two pipes: a byte on ready_ tells the parent how
 * far the child has got, and closing the write end of release_ lets the child go on. The exit
 * status is reaped once and kept in status_, which later calls answer from.
 */
#include "ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace kivo::testing {
namespace {

constexpr int kGuardMs = 30000;

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

ChildProcess::ChildProcess(const Body& body) {
    if (::pipe(ready_) != 0 || ::pipe(release_) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
        closeFd(ready_[0]);
        closeFd(release_[1]);
        // _exit: the parent's objects inherited by the fork are not ours to close.
        ::_exit(body(*this));
    }
    // With this write end left open here, a child that ended early would give no end of file, and
    // awaitReady() would sit out its whole guard time.
    closeFd(ready_[1]);
    closeFd(release_[0]);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !status_) kill();
    for (int* fd : {&ready_[0], &ready_[1], &release_[0], &release_[1]}) closeFd(*fd);
}

void ChildProcess::signalReady() {
    const char c = 'r';
    if (::write(ready_[1], &c, 1) != 1) ::_exit(90);
}

void ChildProcess::awaitRelease() {
    char c;
    // Nothing is ever written to this pipe: read() gives 0 at end of file, which ends the loop,
    // and a negative result, as after a signal, tries again.
    while (::read(release_[0], &c, 1) < 0) {
    }
}

bool ChildProcess::awaitReady() {
    pollfd p{ready_[0], POLLIN, 0};
    char c;
    // A child that ended unready also makes poll() return 1, but read() then gives 0, so the
    // answer is false.
    return ::poll(&p, 1, kGuardMs) == 1 && ::read(ready_[0], &c, 1) == 1;
}

void ChildProcess::release() {
    closeFd(release_[1]);
}

void ChildProcess::kill() {
    // Once the child is reaped its id may belong to another process, so no signal is sent.
    if (status_) return;
    ::kill(pid_, SIGKILL);
    (void)exitCode();
}

void ChildProcess::reaped(int status) {
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ChildProcess::exitCode() {
    int status = 0;
    while (!status_ && ::waitpid(pid_, &status, 0) == pid_) reaped(status);
    return status_.value_or(-1);
}

bool ChildProcess::hasEnded() {
    int status = 0;
    if (!status_ && ::waitpid(pid_, &status, WNOHANG) == pid_) reaped(status);
    return status_.has_value();
}

ChildProcess& ChildProcess::firstToEnd(ChildProcess& a, ChildProcess& b) {
    for (;;) {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        for (ChildProcess* c : {&a, &b}) {
            if (pid == c->pid_) {
                c->reaped(status);
                return *c;
            }
        }
        if (pid < 0) throw std::runtime_error("no child to wait for");
    }
}

}  // namespace kivo::testing
