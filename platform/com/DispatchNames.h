#pragma once

// GetIDsOfNames for an object whose members are listed in a table. Names
// compare without regard to (ASCII) case, as automation's names do; argument
// names are not known to the table and get DISPID_UNKNOWN.

#include <span>
#include <string_view>

#include "platform/com/IDispatch.h"

namespace platform::com {

struct DispatchName {
    std::string_view name;
    DispId id;
};

HRESULT idsOfNames(std::span<const DispatchName> table, std::span<const std::string_view> names, DispId* ids);

}  // namespace platform::com
