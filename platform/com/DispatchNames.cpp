/*
 * Resolves a member name by a linear, case-blind search of the caller's table; the first match
 * wins.
 */
#include "platform/com/DispatchNames.h"

#include <algorithm>
#include <cctype>

namespace platform::com {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // tolower is undefined for a negative char, hence the casts.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

HRESULT idsOfNames(std::span<const DispatchName> table, std::span<const std::string_view> names,
                   DispId* ids) {
    if (names.empty()) return S_OK;
    if (!ids) return E_POINTER;
    std::fill_n(ids, names.size(), DISPID_UNKNOWN);
    const auto member = std::ranges::find_if(
        table, [&](const DispatchName& entry) { return sameName(entry.name, names[0]); });
    if (member == table.end()) return DISP_E_UNKNOWNNAME;
    ids[0] = member->id;
    // Argument names keep DISPID_UNKNOWN: {"Add", "item"} with Add as 7 gives {7, -1} and
    // DISP_E_UNKNOWNNAME.
    return names.size() == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

}  // namespace platform::com
