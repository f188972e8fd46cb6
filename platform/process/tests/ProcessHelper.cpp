// A small program for the process tests to start.
//   exit <code>                  exits with <code>
//   report <file> [args...]      writes its folder, $KIVO_PROBE, $KIVO_ROOT and its arguments, one a line
//   fd <n>                       exits 0 when descriptor <n> is closed, 1 when open
//   close <fifo>                 says "ready" into <fifo>, then runs until SIGTERM and exits 0
//   window <fifo> <title>        as close, with its main window announced while it runs

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/process/MainWindow.h"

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
    return 100;
}
