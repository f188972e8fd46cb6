#pragma once

// What the drive knows of its own catalog: its parameters (number, default
// value, whether they need the unlock or a restart) and the op-codes of its
// motion commands. Taken from a catalog database (tables Parameters and
// Commands), by default the one shipped for the newest drive build.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace drivesim {

struct ParameterDefinition {
    std::uint16_t number = 0;  // PnXXX: register 0XXX
    std::uint16_t defaultValue = 0;
    bool needPassword = false;
    bool needRestart = false;
};

class DriveCatalog {
public:
    DriveCatalog() = default;
    DriveCatalog(std::vector<ParameterDefinition> parameters, std::set<int> commandCodes);

    // The catalog database shipped beside the programs (KivoStudio.mdb).
    static std::filesystem::path shippedFile();
    // Reads `file`; nullopt with `error` set when it cannot be read.
    static std::optional<DriveCatalog> load(const std::filesystem::path& file, std::string& error);

    const std::vector<ParameterDefinition>& parameters() const { return parameters_; }
    bool hasCommand(int opCode) const { return commandCodes_.count(opCode) != 0; }

private:
    std::vector<ParameterDefinition> parameters_;
    std::set<int> commandCodes_;
};

}  // namespace drivesim
