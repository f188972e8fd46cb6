#pragma once

// What a host told the drive to do with its motor, read from the register
// frames the drive received, in order: "servo" (the servo toggle, command
// 4), "start" (a run in either direction, command 2 or 3) and "stop"
// (command 0, or function 0, which ends the drive function and switches
// its servo off). Tests check with it that nothing starts after a stop.

#include <string>
#include <vector>

namespace drivesim {

std::vector<std::string> motions(const std::vector<std::string>& received);

}  // namespace drivesim
