// kivo-drivesim: a simulated drive on a pseudo-terminal, for tests and for
// working on line without hardware. See CommandLine::usage().

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/process/BrokenPipes.h"
#include "simulators/drive/DriveServer.h"
#include "simulators/drive/program/CommandLine.h"

namespace {

using namespace drivesim;

std::optional<DriveOptions> driveOptions(const CommandLine& line) {
    const std::filesystem::path file = line.catalog.empty() ? DriveCatalog::shippedFile() : line.catalog;
    std::string error;
    auto catalog = DriveCatalog::load(file, error);
    if (!catalog) {
        std::cerr << "kivo-drivesim: cannot read the catalog " << error << '\n';
        return std::nullopt;
    }
    return DriveOptions{line.identity, std::move(*catalog)};
}

// The line a script reads to find the drive, on stdout and the ready descriptor.
void announce(const DriveServer& server, int readyFd) {
    const std::string text = server.portName() + ' ' + server.devicePath().string() + '\n';
    std::cout << text << std::flush;
    if (readyFd < 0) return;
    [[maybe_unused]] const auto written = ::write(readyFd, text.data(), text.size());
    ::close(readyFd);
}

// Until SIGTERM or SIGINT (blocked in every thread) comes or, when
// `watched` is a descriptor, it reaches its end: a pipe whose writers have
// all gone, such as that of a script that ended however it ended.
void waitForEnd(const sigset_t& endSignals, int watched) {
    const int signals = ::signalfd(-1, &endSignals, SFD_CLOEXEC);
    if (signals < 0) {
        int signal = 0;
        sigwait(&endSignals, &signal);
        return;
    }
    pollfd waits[] = {{signals, POLLIN, 0}, {watched, POLLIN, 0}};
    for (;;) {
        if (::poll(waits, 2, -1) < 0 && errno != EINTR) break;
        if (waits[0].revents != 0) break;
        if (waits[1].revents == 0) continue;
        char dropped[256];
        const ssize_t n = ::read(watched, dropped, sizeof dropped);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
    }
    ::close(signals);
}

}  // namespace

int main(int argc, char** argv) {
    // Its output may be a pipe whose reader has gone (a script that ended).
    platform::process::ignoreBrokenPipes();
    std::string error;
    const auto line = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!line) {
        std::cerr << "kivo-drivesim: " << error << '\n' << CommandLine::usage();
        return 2;
    }
    if (line->help) {
        std::cout << CommandLine::usage();
        return 0;
    }
    if (line->endWithFd >= 0 && ::fcntl(line->endWithFd, F_GETFD) < 0) {
        std::cerr << "kivo-drivesim: --end-with-fd " << line->endWithFd << " is not an open descriptor\n";
        return 2;
    }
    const auto options = driveOptions(*line);
    if (!options) return 1;

    // Blocked before the serving thread starts, so that only the wait for the end takes them.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    DriveServer server(*options);
    if (!server.isOpen()) {
        std::cerr << "kivo-drivesim: " << server.error() << '\n';
        return 1;
    }
    server.withDrive([&](Drive& drive) {
        drive.faults() = line->faults;
        if (line->axis) drive.model().setNode(*line->axis);
    });
    announce(server, line->readyFd);
    waitForEnd(endSignals, line->endWithFd);
    return 0;
}
