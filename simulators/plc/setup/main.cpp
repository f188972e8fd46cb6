// kivo-virtualplc-setup <project file> <PLC> <port>: points the PLC of the
// user's copy of a shipped middleware project at a port, "VIRTUAL1" for the
// first virtual PLC (see PortSetup.h). scripts/run.sh runs it for
// KivoStudio's gateway PLC.
//
// Prints the PLC's port after the set-up. Exit code 0 when the PLC is on
// the port asked for, 1 when it keeps a port its user chose, 2 when nothing
// could be done (and the standard error says why).

#include <iostream>
#include <string>

#include "simulators/plc/setup/PortSetup.h"

namespace {

constexpr const char* kName = "kivo-virtualplc-setup";

int Report(const vplc::PortSetupResult& result, const std::string& file, const std::string& plc) {
    using vplc::PortSetupOutcome;
    if (!result.port.empty()) std::cout << result.port << '\n';
    switch (result.outcome) {
        case PortSetupOutcome::Set:
        case PortSetupOutcome::AlreadyThere:
            return 0;
        case PortSetupOutcome::UsersOwn:
            return 1;
        case PortSetupOutcome::NoSuchPlc:
            std::cerr << kName << ": " << file << " has no PLC " << plc << '\n';
            break;
        case PortSetupOutcome::InUse:
            std::cerr << kName << ": " << file << " is open in another program and stays as it is\n";
            break;
        case PortSetupOutcome::Unreadable:
            std::cerr << kName << ": " << file << " cannot be read as a middleware project\n";
            break;
        case PortSetupOutcome::NotWritten:
            std::cerr << kName << ": " << file << " cannot be written and stays as it is\n";
            break;
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: " << kName << " <project file> <PLC> <port>\n";
        return 2;
    }
    return Report(vplc::PointSeededPlcAtPort(argv[1], argv[2], argv[3]), argv[1], argv[2]);
}
