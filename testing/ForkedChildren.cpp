/*
 * Runs numbered jobs in forked children, up to atOnce at a time, and reports each exit code
 * through a callback. Children start in index order and the oldest is waited for first; once the
 * callback returns false no more start, but those alive are still reaped and reported.
 */
#include "testing/ForkedChildren.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <thread>

namespace {

// Set only in a child's own copy of the memory, so the parent's leak check stays on.
bool forkedChild = false;

}  // namespace

// Asked by the leak check at the process's end.
extern "C" int __lsan_is_turned_off() {
    return forkedChild ? 1 : 0;
}

namespace kivo::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The child's exit code once it has ended within `until`; kChildHung, with
// the child killed, once `until` has passed.
int waitFor(pid_t pid, Clock::time_point until) {
    for (;;) {
        int status = 0;
        const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
        // A child ended by signal 11 gives 128 + 11 = 139.
        if (reaped == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (reaped < 0) return kChildNotForked;
        // Checked after waitpid, so a child that ended while older ones were waited for still
        // gives its own code, even past its time.
        if (Clock::now() >= until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return kChildHung;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

void runForkedChildren(int count, int atOnce, std::chrono::milliseconds bound,
                       const std::function<int(int)>& run, const std::function<bool(int, int)>& ended) {
    struct Child {
        int index;
        pid_t pid;
        Clock::time_point until;
    };
    std::deque<Child> alive;
    bool more = true;
    for (int i = 0; i < count || !alive.empty();) {
        if (more && i < count && static_cast<int>(alive.size()) < atOnce) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                forkedChild = true;
                // Exits here so that the child never goes on with the parent's loop.
                std::exit(run(i));
            }
            if (pid < 0)
                more = ended(i, kChildNotForked);
            else
                alive.push_back({i, pid, Clock::now() + bound});
            ++i;
            continue;
        }
        // Reached with i still below count once ended has returned false.
        if (alive.empty()) break;
        const Child oldest = alive.front();
        alive.pop_front();
        // ended stands first so that it runs even when more is already false.
        more = ended(oldest.index, waitFor(oldest.pid, oldest.until)) && more;
    }
}

}  // namespace kivo::testing
