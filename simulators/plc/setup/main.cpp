// kivo-virtualplc-setup <project file> <PLC> <port> [<unit address> <serial
// line>]: points the PLC of the user's copy of a shipped middleware project
// at a port, "VIRTUAL1" for the first virtual PLC, and puts a serial line
// ("COM3,9600,Even,7,1") behind the serial unit of that address (see
// PortSetup.h). scripts/run.sh runs it for KivoStudio's gateway PLC, with
// the simulated drive's line behind unit address 128.
//
// Prints the PLC's port after the set-up. Exit code 0 when the PLC is on
// the port asked for, 1 when it keeps a port its user chose, 2 when nothing
// could be done (and the standard error says why).

#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "middleware/serial/SerialLine.h"
#include "platform/process/BrokenPipes.h"
#include "simulators/plc/setup/PortSetup.h"

namespace {

constexpr const char* kName = "kivo-virtualplc-setup";
constexpr int kMaxUnitAddress = 255;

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

// The optional serial line of the command line: its unit address and
// setting; false, after saying why, when they are no such line.
bool ParseLine(const char* unit, const char* setting, vplc::SerialUnitLine& line) {
    const std::string_view text(unit);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), line.unitAddress);
    if (error != std::errc() || end != text.data() + text.size() || line.unitAddress < 0 ||
        line.unitAddress > kMaxUnitAddress) {
        std::cerr << kName << ": " << unit << " is no unit address (0 to " << kMaxUnitAddress << ")\n";
        return false;
    }
    if (!middleware::serial::parsePortSetting(setting)) {
        std::cerr << kName << ": " << setting << " is no serial line (such as COM3,9600,Even,7,1)\n";
        return false;
    }
    line.setting = setting;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    platform::process::ignoreBrokenPipes();
    if (argc != 4 && argc != 6) {
        std::cerr << "usage: " << kName << " <project file> <PLC> <port> [<unit address> <serial line>]\n";
        return 2;
    }
    std::optional<vplc::SerialUnitLine> line;
    if (argc == 6 && !ParseLine(argv[4], argv[5], line.emplace())) return 2;
    return Report(vplc::PointSeededPlcAtPort(argv[1], argv[2], argv[3], line), argv[1], argv[2]);
}
