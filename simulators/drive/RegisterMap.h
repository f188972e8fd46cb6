#pragma once

// The drive's registers: 16-bit words at 16-bit addresses. Only defined
// registers exist; the drive answers any other address as not available.

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace drivesim {

struct RegisterTraits {
    bool readOnly = false;      // the host may read it only
    bool parameter = false;     // a parameter: reset to defaults restores it
    bool needPassword = false;  // written only while the drive is unlocked
    bool needRestart = false;   // takes effect after a drive reset
};

class RegisterMap {
public:
    using Traits = RegisterTraits;

    // Defines (or redefines) a register with its default value, which it also takes now.
    void define(std::uint16_t address, std::uint16_t defaultValue, Traits traits = {});
    // Defines `count` consecutive plain registers from `first`, all 0.
    void defineArea(std::uint16_t first, int count);

    bool exists(std::uint16_t address) const { return registers_.count(address) != 0; }
    // True when `count` registers from `first` on exist.
    bool allExist(std::uint16_t first, int count) const;
    std::optional<std::uint16_t> value(std::uint16_t address) const;
    const Traits* traits(std::uint16_t address) const;

    // Sets a defined register whatever its traits (the drive's own writes);
    // an address that does not exist is left alone.
    void set(std::uint16_t address, std::uint16_t value);
    // Gives every parameter its default value again.
    void restoreParameterDefaults();

private:
    struct Register {
        std::uint16_t value;
        std::uint16_t defaultValue;
        Traits traits;
    };
    std::unordered_map<std::uint16_t, Register> registers_;
};

}  // namespace drivesim
