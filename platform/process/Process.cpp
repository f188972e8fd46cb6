#include "platform/process/Process.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/process/Descriptors.h"
#include "platform/process/ProcStat.h"
#include "platform/process/Spawn.h"

extern char** environ;

namespace platform::process {
namespace fs = std::filesystem;
namespace {

using Clock = std::chrono::steady_clock;

// Exit codes of the children we have reaped, kept until their pid is given to
// a new child of ours. Once reaped, a child is gone: a process that has its
// number since is another program's, and is seen and signalled as such.
// Beside them, the children a Child holds that are not reaped yet, each with
// the mark its holder knows it by.
struct Reaped {
    std::mutex mutex;  // guards everything below and makes a reap and its record one step
    std::unordered_map<pid_t, int> codes;
    std::unordered_map<pid_t, uint64_t> held;
    uint64_t lastMark = 0;
};

Reaped& reaped() {
    // Never destroyed: children may still be asked about during exit. A fork
    // waits until no thread holds the lock, so that the new process can
    // take it (a thread that held it is not copied, and would never let go).
    static Reaped* r = [] {
        auto* made = new Reaped;
        ::pthread_atfork([] { reaped().mutex.lock(); }, [] { reaped().mutex.unlock(); },
                         [] { reaped().mutex.unlock(); });
        return made;
    }();
    return *r;
}

enum class Reap { Running, Ended, NotOurs };

// reaped().mutex held.
Reap reapLocked(pid_t pid) {
    int status = 0;
    pid_t r;
    do r = ::waitpid(pid, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == 0) return Reap::Running;
    if (r != pid) return Reap::NotOurs;
    reaped().codes[pid] = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    reaped().held.erase(pid);
    return Reap::Ended;
}

Reap reap(pid_t pid) {
    std::lock_guard lock(reaped().mutex);
    return reapLocked(pid);
}

// reaped().mutex held: whether `pid` is still the held child of that mark,
// not reaped yet.
bool stillHeld(pid_t pid, uint64_t mark) {
    const auto it = reaped().held.find(pid);
    return it != reaped().held.end() && it->second == mark;
}

class Reaper;
Reaper& reaper();

// Reaps our children as they end, so that none stays a zombie until someone
// asks about it: a thread waits on their process descriptors (readable once
// the process has ended). It starts with the first child and is joined as
// the process ends. Without process descriptors (older kernels, strict
// sandboxes) a child is reaped when it is asked about, as any other.
class Reaper {
public:
    Reaper() {
        // A forked process has neither the thread nor the children: it
        // closes their descriptors and starts a thread of its own with its
        // first child. The fork waits for the lock, as for the codes'.
        ::pthread_atfork([] { reaper().mutex_.lock(); }, [] { reaper().mutex_.unlock(); },
                         [] { reaper().forgetAfterFork(); });
    }

    // Joins the thread; children started later are reaped when they are
    // asked about, as without process descriptors.
    void stop() {
        std::unique_lock lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        if (!thread_.joinable()) return;
        wake();
        lock.unlock();
        thread_.join();
        for (const auto& [fd, pid] : children_) ::close(fd);
        children_.clear();
        ::close(wake_);
    }

    void watch(pid_t pid) {
        const int fd = detail::openDescriptor(pid);
        if (fd < 0) return;
        std::lock_guard lock(mutex_);
        if (stopping_ || (!thread_.joinable() && !startThread())) {
            ::close(fd);
            return;
        }
        children_.emplace(fd, pid);
        wake();
    }

private:
    // mutex_ held.
    bool startThread() {
        wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake_ < 0) return false;
        thread_ = std::thread(&Reaper::run, this);
        return true;
    }

    // In a forked process, with mutex_ held since before the fork.
    void forgetAfterFork() {
        for (const auto& [fd, pid] : children_) ::close(fd);
        children_.clear();
        if (thread_.joinable()) {
            ::close(wake_);
            thread_.detach();  // the parent's thread, which does not run here
        }
        wake_ = -1;
        mutex_.unlock();
    }

    void wake() const {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    }

    void run() {
        std::vector<pollfd> waits;
        for (;;) {
            waits.assign(1, pollfd{wake_, POLLIN, 0});
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
                for (const auto& [fd, pid] : children_) waits.push_back(pollfd{fd, POLLIN, 0});
            }
            // Until a child ends, another is started, or the process ends.
            if (::poll(waits.data(), waits.size(), -1) < 0) continue;  // interrupted
            uint64_t count = 0;
            if (waits[0].revents) {
                [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
            }
            for (std::size_t i = 1; i < waits.size(); ++i) {
                if (!waits[i].revents) continue;
                pid_t pid = 0;
                {
                    std::lock_guard lock(mutex_);
                    pid = children_.extract(waits[i].fd).mapped();
                }
                reap(pid);  // a caller that asked first has reaped it already: nothing is lost
                ::close(waits[i].fd);
            }
        }
    }

    std::mutex mutex_;               // guards everything below
    std::map<int, pid_t> children_;  // by process descriptor
    int wake_ = -1;                  // an eventfd: the children changed, or the process ends
    std::thread thread_;
    bool stopping_ = false;
};

// Never destroyed: a thread may start a child while the process ends. Its
// thread is joined as the process ends.
Reaper& reaper() {
    static Reaper* instance = new Reaper;
    static const struct Stop {
        ~Stop() { instance->stop(); }
    } stop;
    return *instance;
}

std::vector<std::string> environmentFor(const Command& command) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
    const auto remove = [&](const std::string& name) {
        std::erase_if(env, [&](const std::string& entry) { return entry.starts_with(name + '='); });
    };
    for (const std::string& name : command.removed) remove(name);
    for (const auto& [name, value] : command.environment) {
        remove(name);
        env.push_back(name + '=' + value);
    }
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

struct SpawnAttributes {
    posix_spawnattr_t attributes;
    SpawnAttributes() { posix_spawnattr_init(&attributes); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
};

bool pollUntilEnded(pid_t pid, std::optional<Clock::time_point> deadline) {
    const int fd = detail::openDescriptor(pid);
    if (fd >= 0) {
        pollfd ended{fd, POLLIN, 0};
        while (::poll(&ended, 1, detail::millisecondsLeft(deadline)) < 0 && errno == EINTR) {
        }
        ::close(fd);
        return !isRunning(pid);
    }
    // Without process descriptors (older kernels, strict sandboxes) look again now and then.
    while (isRunning(pid)) {
        if (detail::millisecondsLeft(deadline) == 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool sendSignal(pid_t pid, int signal) {
    // 0 and negative ids name process groups: never ours to close.
    if (pid <= 0) return false;
    // A child of ours is not reaped meanwhile, so its number still names it
    // (or what is left of it), never a process that took the number after it.
    std::lock_guard lock(reaped().mutex);
    return ::kill(pid, signal) == 0;
}

}  // namespace

int detail::millisecondsLeft(std::optional<std::chrono::steady_clock::time_point> deadline) {
    if (!deadline) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

pid_t detail::spawn(const Command& command, std::error_code& ec, Hold* hold) {
    const fs::path program =
        command.program.is_absolute() ? command.program : places::installDir() / command.program;
    std::vector<std::string> args{program.string()};
    args.insert(args.end(), command.arguments.begin(), command.arguments.end());
    std::vector<std::string> env = environmentFor(command);

    FileActions files;
    if (!command.workingDir.empty())
        posix_spawn_file_actions_addchdir_np(&files.actions, command.workingDir.c_str());
    posix_spawn_file_actions_addclosefrom_np(&files.actions, STDERR_FILENO + 1);

    // A caller's thread may block SIGTERM to take it synchronously; the child
    // must not inherit that, or it could never be asked to close. Nor does it
    // inherit our programs' ignored SIGPIPE (ignoreBrokenPipes).
    SpawnAttributes attributes;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes.attributes, &none);
    posix_spawnattr_setsigdefault(&attributes.attributes, &defaults);
    posix_spawnattr_setflags(&attributes.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    {
        // The new child's pid may be that of one reaped before: its record
        // goes before anyone can reap the new one.
        std::lock_guard lock(reaped().mutex);
        const int rc = ::posix_spawn(&pid, program.c_str(), &files.actions, &attributes.attributes,
                                     pointers(args).data(), pointers(env).data());
        if (rc != 0) {
            ec.assign(rc, std::generic_category());
            return 0;
        }
        reaped().codes.erase(pid);
        // Reaping takes the lock: the number still names our child here.
        if (hold) {
            hold->descriptor = detail::openDescriptor(pid);
            hold->mark = ++reaped().lastMark;
            reaped().held[pid] = hold->mark;
        }
    }
    reaper().watch(pid);
    ec.clear();
    return pid;
}

bool detail::hasEnded(pid_t pid, uint64_t mark) {
    std::lock_guard lock(reaped().mutex);
    return !stillHeld(pid, mark) || reapLocked(pid) != Reap::Running;
}

bool detail::signalHeld(pid_t pid, uint64_t mark, int signal) {
    std::lock_guard lock(reaped().mutex);
    return stillHeld(pid, mark) && reapLocked(pid) == Reap::Running && ::kill(pid, signal) == 0;
}

void detail::letGo(pid_t pid, uint64_t mark) {
    std::lock_guard lock(reaped().mutex);
    if (!stillHeld(pid, mark)) return;
    reaped().held.erase(pid);
    reapLocked(pid);
}

pid_t start(const Command& command, std::error_code& ec) {
    return detail::spawn(command, ec, nullptr);
}

std::optional<std::vector<std::string>> startEnvironment(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    const auto text = files::readFile("/proc/" + std::to_string(pid) + "/environ");
    if (!text) return std::nullopt;
    std::vector<std::string> entries;
    for (std::size_t from = 0; from < text->size();) {
        std::size_t end = text->find('\0', from);
        if (end == std::string::npos) end = text->size();
        entries.emplace_back(*text, from, end - from);
        from = end + 1;
    }
    return entries;
}

bool isRunning(pid_t pid) {
    if (pid <= 0) return false;
    switch (reap(pid)) {
        case Reap::Running:
            return true;
        case Reap::Ended:
            return false;
        case Reap::NotOurs:
            break;
    }
    if (::kill(pid, 0) != 0 && errno != EPERM) return false;
    const std::optional<ProcStat> stat = readProcStat(pid);
    return !stat || (stat->state != 'Z' && stat->state != 'X');
}

bool isStopped(pid_t pid) {
    const std::optional<ProcStat> stat = readProcStat(pid);
    return stat && stat->state == 'T';
}

bool waitForExit(pid_t pid, std::optional<std::chrono::milliseconds> timeout) {
    std::optional<Clock::time_point> deadline;
    if (timeout) deadline = Clock::now() + *timeout;
    return !isRunning(pid) || pollUntilEnded(pid, deadline);
}

bool requestClose(pid_t pid) {
    return sendSignal(pid, SIGTERM);
}

bool terminate(pid_t pid) {
    return sendSignal(pid, SIGKILL);
}

std::optional<int> exitCode(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    reap(pid);
    std::lock_guard lock(reaped().mutex);
    const auto it = reaped().codes.find(pid);
    if (it == reaped().codes.end()) return std::nullopt;
    return it->second;
}

}  // namespace platform::process
