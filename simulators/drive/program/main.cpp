// kivo-drivesim: a simulated drive on a pseudo-terminal, for tests and for
// working on line without hardware. See CommandLine::usage().

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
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
    const auto options = driveOptions(*line);
    if (!options) return 1;

    // Blocked before the serving thread starts, so that only sigwait sees them.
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

    int signal = 0;
    sigwait(&endSignals, &signal);
    return 0;
}
