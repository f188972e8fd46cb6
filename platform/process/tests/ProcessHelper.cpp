// A small program for the process tests to start.
//   exit <code>                  exits with <code>
//   report <file> [args...]      writes its folder, $KIVO_PROBE, $KIVO_ROOT and its arguments, one a line
//   fd <n>                       exits 0 when descriptor <n> is closed, 1 when open
//   close <fifo>                 says "ready" into <fifo>, then runs until SIGTERM and exits 0
//   window <fifo> <title>        as close, with its main window announced while it runs
//   reuse <title>                in a pid namespace of its own: a child of its own ends, and a
//                                program that is none of its children is given that child's
//                                pid, with a window of <title>; exits 0 when that program is
//                                seen, found and closed as itself, 77 when the system gives it
//                                no such namespace, and says on stderr what else failed

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/places/Places.h"
#include "platform/process/MainWindow.h"
#include "platform/process/Process.h"

namespace {

volatile sig_atomic_t closeRequested = 0;

void onTerm(int) {
    closeRequested = 1;
}

int report(int argc, char** argv) {
    std::ofstream out(argv[2]);
    const char* probe = std::getenv("KIVO_PROBE");
    const char* root = std::getenv("KIVO_ROOT");
    out << std::filesystem::current_path().string() << '\n'
        << (probe ? probe : "<unset>") << '\n'
        << (root ? root : "<unset>") << '\n';
    for (int i = 3; i < argc; ++i) out << argv[i] << '\n';
    return out ? 0 : 2;
}

// Runs until asked to close, as our programs do on SIGTERM.
int runUntilClosed(const char* fifo) {
    sigset_t term, old;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigprocmask(SIG_BLOCK, &term, &old);
    struct sigaction action {};
    action.sa_handler = onTerm;
    sigaction(SIGTERM, &action, nullptr);

    const int ready = ::open(fifo, O_WRONLY | O_CLOEXEC);
    if (ready < 0 || ::write(ready, "ready\n", 6) != 6) return 3;
    ::close(ready);
    while (!closeRequested) sigsuspend(&old);
    return 0;
}

constexpr int kNoNamespace = 77;

// Writes a small file of the kernel's in one go; nothing that allocates, so
// that a forked process may call it.
bool writeText(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) ::close(fd);
    return ok;
}

int failed(const char* what) {
    std::fprintf(stderr, "reuse: %s\n", what);
    return 1;
}

// A process that is not our child starts `argv` with pid `pid`: a parent of
// its own starts it with the pid space's last pid set just below. The pid
// of the parent, which ends with the program's exit code.
pid_t startAsAnothers(pid_t pid, std::vector<char*>& argv) {
    const std::string last = std::to_string(pid - 1);
    const pid_t parent = ::fork();
    if (parent != 0) return parent;
    if (!writeText("/proc/sys/kernel/ns_last_pid", last)) ::_exit(120);
    const pid_t program = ::fork();
    if (program == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(121);
    }
    int status = 0;
    if (program != pid) ::kill(program, SIGKILL);
    while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    ::_exit(program != pid ? 122 : WIFEXITED(status) ? WEXITSTATUS(status) : 123);
}

// Until `fifo` says "ready" or `parent` (a child of ours) ends; bounded
// only against a program that hangs.
bool readyOrEnded(const std::string& fifo, pid_t parent) {
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, parent, 0));
    pollfd waits[] = {{reader, POLLIN, 0}, {ended, POLLIN, 0}};
    char said[6] = {};
    const bool ready = reader >= 0 && ::poll(waits, 2, 30000) > 0 && waits[0].revents &&
                       ::read(reader, said, sizeof said) == sizeof said;
    for (const int fd : {reader, ended})
        if (fd >= 0) ::close(fd);
    return ready;
}

// Pid 1 of the namespace, with a /proc of its own (its parent keeps the one
// it sees itself in).
int reuseInside(const std::string& title) {
    namespace process = platform::process;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
        return kNoNamespace;
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::error_code ec;
    const pid_t ours = process::start({self, {"exit", "0"}, {}, {}}, ec);
    if (ours <= 0 || !process::waitForExit(ours, std::chrono::seconds(30)) || process::exitCode(ours) != 0)
        return failed("a child of ours did not start and end");

    std::string mode = "window", fifo = (platform::places::tempDir() / "reuse-ready").string(), named = title;
    if (::mkfifo(fifo.c_str(), 0600) != 0) return failed("no FIFO");
    std::vector<char*> argv{self.data(), mode.data(), fifo.data(), named.data(), nullptr};
    const pid_t parent = startAsAnothers(ours, argv);
    const bool ready = parent > 0 && readyOrEnded(fifo, parent);
    ::unlink(fifo.c_str());
    if (!ready) return failed("no other program was given our child's pid");

    if (!process::isRunning(ours)) return failed("the other program is seen as not running");
    if (process::findMainWindow(0, title) != ours) return failed("the other program's window is not found");
    // A program that announces its window clears the records of the dead.
    const bool kept = process::announceMainWindow("reuse") && process::findMainWindow(ours, title) == ours;
    process::withdrawMainWindow();
    if (!kept) return failed("the other program's window was taken for a dead one's");
    if (process::exitCode(ours) != 0) return failed("our child's exit code went");
    if (!process::requestClose(ours)) return failed("the other program cannot be asked to close");
    int status = 0;
    while (::waitpid(parent, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : failed("the other program did not close");
}

[[noreturn]] void reuse(const std::string& title) {
    const std::string uid = std::to_string(::getuid()), gid = std::to_string(::getgid());
    // The whole process must be in the namespaces: one thread only so far.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0 || !writeText("/proc/self/setgroups", "deny") ||
        !writeText("/proc/self/uid_map", "0 " + uid + " 1") ||
        !writeText("/proc/self/gid_map", "0 " + gid + " 1"))
        ::_exit(kNoNamespace);
    const pid_t init = ::fork();
    if (init == 0) std::exit(reuseInside(title));
    int status = 0;
    while (init > 0 && ::waitpid(init, &status, 0) < 0 && errno == EINTR) {
    }
    const int code = init > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : failed("its first process failed");
    // Not through exit(): the leak check there starts a process, which a pid
    // namespace whose first process has ended refuses.
    ::_exit(code);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "exit" && argc == 3) return std::atoi(argv[2]);
    if (mode == "report" && argc >= 3) return report(argc, argv);
    if (mode == "fd" && argc == 3) return ::fcntl(std::atoi(argv[2]), F_GETFD) < 0 ? 0 : 1;
    if (mode == "close" && argc == 3) return runUntilClosed(argv[2]);
    if (mode == "window" && argc == 4) {
        if (!platform::process::announceMainWindow(argv[3])) return 4;
        const int code = runUntilClosed(argv[2]);
        platform::process::withdrawMainWindow();
        return code;
    }
    if (mode == "reuse" && argc == 3) reuse(argv[2]);
    return 100;
}
