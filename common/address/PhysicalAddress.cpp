/*
 * Builds address texts from their parts and takes them apart again, with results in output
 * pointers and failure in the return value. Splitting runs from left to right: plcPartEnd checks
 * the PLC part, partFrom cuts out later parts, and a position moves along from one '/' to the
 * next. Outputs are filled as their parts are read, so a failed split may leave some of them
 * already written.
 */
#include "common/address/PhysicalAddress.h"

#include <cstdlib>
#include <string_view>

#include "common/util/StringRoutines.h"

namespace rly {
namespace {

constexpr std::size_t kConfigPlcMax = 4096;

void put(std::string* out, std::string_view value) {
    if (out) out->assign(value);
}

// The PLC part and the position after its '/', or npos when it breaks the
// rule.
std::size_t plcPartEnd(std::string_view address) {
    const std::size_t slash = address.find('/');
    if (slash == 0 || slash == std::string_view::npos) return std::string_view::npos;
    // The slash's index is also the part's length, so a plain name may have exactly 32 characters
    // and a bracketed string 4096.
    const std::size_t limit = address.front() == '[' ? kConfigPlcMax : kAddressPartMax;
    return slash <= limit ? slash : std::string_view::npos;
}

// The part from `pos` to the next '/' or the end.
std::string_view partFrom(std::string_view address, std::size_t pos) {
    // Without a further '/', find gives npos and substr cuts the oversized count at the end of the
    // text.
    return address.substr(pos, address.find('/', pos) - pos);
}

}  // namespace

bool MakePhysicalAddressText(const char* plc, const char* modifier, const char* location, uint16_t count,
                             const char* type, std::string* address) {
    if (!plc || !location || !address) return false;
    const std::string_view plcName(plc);
    const std::string_view where(location);
    if (plcName.empty() || plcName.size() > kAddressPartMax || where.empty() ||
        where.size() > kAddressPartMax)
        return false;
    std::string text(plcName);
    text += '/';
    if (!ViewOf(modifier).empty()) {
        text += modifier;
        text += ':';
    }
    text += where;
    text += '/';
    text += std::to_string(count == 0 ? 1 : count);
    if (!ViewOf(type).empty()) {
        text += '/';
        text += type;
    }
    *address = std::move(text);
    return true;
}

bool GetPhysicalAddressPLC(const char* address, std::string* plc) {
    const std::string_view text = ViewOf(address);
    const std::size_t end = plcPartEnd(text);
    put(plc, end == std::string_view::npos ? std::string_view() : text.substr(0, end));
    return end != std::string_view::npos;
}

bool SplitPhysicalAddressText(const char* address, std::string* plc, std::string* modifier,
                              std::string* location, int* count, std::string* type) {
    // Success means that a '/' follows a non-empty PLC part, so plcPartEnd below cannot give npos,
    // whose + 1 would wrap to 0.
    if (!GetPhysicalAddressPLC(address, plc)) return false;
    const std::string_view text(address);
    std::size_t pos = plcPartEnd(text) + 1;

    // The location ends at a second ':' or at the part's end.
    const std::string_view second = partFrom(text, pos);
    std::string_view where = second;
    const std::size_t colon = second.find(':');
    if (colon != std::string_view::npos) {
        // At most one character may stand before the ':'; ":D100" passes with an empty modifier.
        if (colon > 1) return false;
        put(modifier, second.substr(0, colon));
        where = second.substr(colon + 1);
        where = where.substr(0, where.find(':'));
    } else {
        put(modifier, {});
    }
    if (where.empty() || where.size() > kAddressPartMax) return false;
    put(location, where);
    // Skips the whole part, with anything after a second ':'. In "PLC1/B:D100/10/INT" pos goes
    // from 5 to 11, the '/' before the count.
    pos += second.size();

    if (count) *count = 1;
    put(type, {});
    if (pos < text.size()) {
        const std::string_view digits = partFrom(text, ++pos);
        if (digits.size() > kAddressCountMax) return false;
        const int value = std::atoi(std::string(digits).c_str());
        if (count) *count = value == 0 ? 1 : value;
        pos += digits.size();
    }
    // The type is all the rest, further '/' included: "/INT/X" gives "INT/X".
    if (pos < text.size()) put(type, text.substr(pos + 1));
    return true;
}

}  // namespace rly
