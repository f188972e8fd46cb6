// Stands in for the network configuration tool: records its arguments in its
// working folder, shows its main window, tells the test it is ready and
// closes when it is asked to, as the tool does.

#include <signal.h>

#include <fstream>

#include "platform/ipc/Event.h"
#include "platform/process/MainWindow.h"

int main(int argc, char** argv) {
    sigset_t close;
    sigemptyset(&close);
    sigaddset(&close, SIGTERM);
    sigprocmask(SIG_BLOCK, &close, nullptr);

    std::ofstream arguments("arguments.txt");
    for (int i = 1; i < argc; ++i) arguments << argv[i] << '\n';
    arguments.close();
    platform::process::announceMainWindow("QF-NET - KDQFNET.rly");

    platform::ipc::Event ready;
    if (ready.open("studio-network-tool-ready") || !ready.set()) return 2;
    int signal = 0;
    sigwait(&close, &signal);
    platform::process::withdrawMainWindow();
    return 0;
}
