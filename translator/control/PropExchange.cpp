/*
 * Runs one exchange routine in both directions: the same calls append values to a list when saving
 * and look them up by name when loading. The direction is fixed at construction, and m_values is
 * the output in one case and the source in the other.
 */
#include "translator/control/PropExchange.h"

#include <algorithm>

namespace com = platform::com;

CPropExchange::CPropExchange(bool bLoading, Values values)
    : m_bLoading(bLoading), m_values(std::move(values)) {}

CPropExchange CPropExchange::Loading(Values values) {
    return CPropExchange(true, std::move(values));
}

CPropExchange CPropExchange::Saving() {
    return CPropExchange(false, {});
}

// The first entry wins if a name occurs twice. The pointer leads into m_values, so an append may
// invalidate it.
const com::Variant* CPropExchange::Find(const std::string& name) const {
    const auto it = std::ranges::find(m_values, name, &Values::value_type::first);
    return it == m_values.end() ? nullptr : &it->second;
}

void CPropExchange::ExchangeVersion(uint32_t& version, uint32_t defaultVersion) {
    if (!m_bLoading) {
        // The unsigned version travels as a signed 32-bit value and is cast back on loading, so
        // even one above the signed range returns unchanged.
        m_values.emplace_back("_Version", com::Variant(static_cast<int32_t>(version)));
        return;
    }
    int32_t stored = 0;
    const com::Variant* value = Find("_Version");
    version = value && value->type() == com::VariantType::Int32 && com::succeeded(value->toInt32(stored))
                  ? static_cast<uint32_t>(stored)
                  : defaultVersion;
}

void CPropExchange::ExchangeBool(const std::string& name, bool& value, bool defaultValue) {
    if (!m_bLoading) {
        m_values.emplace_back(name, com::Variant(value));
        return;
    }
    const com::Variant* stored = Find(name);
    // The type is tested before converting: an Int32 1 under this name yields the default, not
    // true.
    if (!stored || stored->type() != com::VariantType::Bool || com::failed(stored->toBool(value)))
        value = defaultValue;
}

void CPropExchange::ExchangeString(const std::string& name, std::string& value,
                                   const std::string& defaultValue) {
    if (!m_bLoading) {
        m_values.emplace_back(name, com::Variant(value));
        return;
    }
    const com::Variant* stored = Find(name);
    if (!stored || stored->type() != com::VariantType::String || com::failed(stored->toString(value)))
        value = defaultValue;
}
