#pragma once

// The command line of kivo-drivesim.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "simulators/drive/DriveIdentity.h"
#include "simulators/drive/FaultSwitches.h"

namespace drivesim {

struct CommandLine {
    bool help = false;
    std::filesystem::path catalog;  // empty: the shipped catalog
    DriveIdentity identity;
    std::optional<int> axis;
    FaultSwitches faults;
    int readyFd = -1;
    int endWithFd = -1;

    // Reads the arguments after the program name; nullopt with `error` set
    // for an unknown option, a missing or bad value.
    static std::optional<CommandLine> parse(const std::vector<std::string>& arguments, std::string& error);
    static const char* usage();
};

}  // namespace drivesim
