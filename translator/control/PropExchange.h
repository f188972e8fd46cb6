#pragma once

// The persisted properties of a control, as its container keeps them: named
// values in the order the control exchanges them. Saving appends each value;
// loading takes each by name and falls back to its default when the name is
// missing or holds a value of another type.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/Variant.h"

class CPropExchange {
public:
    using Values = std::vector<std::pair<std::string, platform::com::Variant>>;

    // An exchange that loads from `values`, or one that saves into an empty list.
    static CPropExchange Loading(Values values);
    static CPropExchange Saving();

    const Values& GetValues() const { return m_values; }

    // The format version, stored as "_Version".
    void ExchangeVersion(uint32_t& version, uint32_t defaultVersion);
    void ExchangeBool(const std::string& name, bool& value, bool defaultValue);
    void ExchangeString(const std::string& name, std::string& value, const std::string& defaultValue);

private:
    CPropExchange(bool bLoading, Values values);
    const platform::com::Variant* Find(const std::string& name) const;

    bool m_bLoading;
    Values m_values;
};
