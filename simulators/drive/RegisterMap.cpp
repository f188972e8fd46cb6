/*
 * Keeps the registers in a hash map by address, each with its current value, default and traits.
 * Lookups report a missing address as nullopt or a null pointer. Traits are stored here but do not
 * restrict set, so callers enforce them.
 */
#include "simulators/drive/RegisterMap.h"

namespace drivesim {

// Redefining an address also discards its current value and old traits.
void RegisterMap::define(std::uint16_t address, std::uint16_t defaultValue, Traits traits) {
    registers_[address] = Register{defaultValue, defaultValue, traits};
}

void RegisterMap::defineArea(std::uint16_t first, int count) {
    for (int i = 0; i < count; ++i) define(static_cast<std::uint16_t>(first + i), 0);
}

bool RegisterMap::allExist(std::uint16_t first, int count) const {
    // Without the upper bound the 16-bit cast below would wrap: FFFF with count 2 would go on to
    // test address 0000.
    if (count <= 0 || first + count > 0x10000) return false;
    for (int i = 0; i < count; ++i)
        if (!exists(static_cast<std::uint16_t>(first + i))) return false;
    return true;
}

std::optional<std::uint16_t> RegisterMap::value(std::uint16_t address) const {
    const auto it = registers_.find(address);
    if (it == registers_.end()) return std::nullopt;
    return it->second.value;
}

const RegisterMap::Traits* RegisterMap::traits(std::uint16_t address) const {
    const auto it = registers_.find(address);
    return it == registers_.end() ? nullptr : &it->second.traits;
}

void RegisterMap::set(std::uint16_t address, std::uint16_t value) {
    if (const auto it = registers_.find(address); it != registers_.end()) it->second.value = value;
}

void RegisterMap::restoreParameterDefaults() {
    for (auto& [address, reg] : registers_)
        if (reg.traits.parameter) reg.value = reg.defaultValue;
}

}  // namespace drivesim
