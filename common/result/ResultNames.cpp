/*
 * Translates the numeric parts of a result into their symbolic names through two tables indexed by
 * the number itself. The line formatter splits a result with the RLY_ macros, looks up component
 * and code, and leaves out what the tables do not know.
 */
#include "common/result/ResultNames.h"

#include <algorithm>
#include <array>

namespace rly {
namespace {

// The position is the component number, so an entry inserted or moved renames all those it shifts.
constexpr std::array<const char*, 11> kComponents = {
    "RLY_C_CORE",      "RLY_C_SESSION", "RLY_C_ROUTING",      "RLY_C_SECURITY",
    "RLY_C_SCHEDULER", "RLY_C_DBMS",    "RLY_C_CONFIGURATOR", "RLY_C_TRANSLATOR",
    "RLY_C_MANAGER",   "RLY_C_DRIVER",  "RLY_C_DEVICE",
};

// Indexed by code in the same way: 0x800D carries code 13, which is RLY_E_INVALID_PARM.
constexpr std::array<const char*, 37> kCodes = {
    "RLY_S_OK",
    "RLY_S_CANCEL",
    "RLY_S_FALSE",
    "RLY_S_STOPPED",
    "RLY_E_BUFFER_OVERFLOW",
    "RLY_E_DUPLICATE_NAME",
    "RLY_E_ERROR",
    "RLY_E_INIT_FAIL",
    "RLY_E_INVALID_ADDRESS",
    "RLY_E_INVALID_COMMAND",
    "RLY_E_INVALID_FILE",
    "RLY_E_INVALID_MODE",
    "RLY_E_INVALID_NAME",
    "RLY_E_INVALID_PARM",
    "RLY_E_INVALID_PLC",
    "RLY_E_INVALID_PROJECT",
    "RLY_E_INVALID_USER",
    "RLY_E_INVALID_KEY",
    "RLY_E_LOCKED",
    "RLY_E_NO_NAME",
    "RLY_E_NO_PLC",
    "RLY_E_NO_PROJECT",
    "RLY_E_NO_PERMISSION",
    "RLY_E_NO_SERVICE",
    "RLY_E_OPEN_PLC",
    "RLY_E_OPEN_POINT",
    "RLY_E_OPEN_USER",
    "RLY_E_COMMS_FAILED",
    "RLY_E_ABORTED",
    "RLY_E_BUSY",
    "RLY_E_LIMIT",
    "RLY_E_ROUTING",
    "RLY_E_INVALID_POINT",
    "RLY_E_INVALID_SETUP",
    "RLY_E_INVALID_CONFIG",
    "RLY_E_INVALID_UNIT",
    "RLY_E_INVALID_DATA",
};

// One more than the longest name, RLY_C_CONFIGURATOR with 18 characters, so at least one space
// precedes the code.
constexpr std::size_t kComponentWidth = 19;

}  // namespace

const char* ResultComponentName(unsigned component) {
    return component < kComponents.size() ? kComponents[component] : nullptr;
}

const char* ResultCodeName(unsigned code) {
    return code < kCodes.size() ? kCodes[code] : nullptr;
}

std::string FormatResultLine(RLYRESULT result) {
    std::string line = "   Result: ";
    // Both texts are 12 characters wide, which keeps the component column aligned.
    line += RLY_FAILED(result) ? "RLY_ERROR   " : "RLY_SUCCESS ";
    if (const char* component = ResultComponentName(RLY_COMPONENT(result))) {
        std::string name = component;
        // The max keeps resize from cutting a name longer than the column.
        name.resize(std::max(name.size(), kComponentWidth), ' ');
        line += name;
    }
    if (const char* code = ResultCodeName(RLY_CODE(result))) {
        line += code;
        line += '\n';
    }
    return line;
}

}  // namespace rly
