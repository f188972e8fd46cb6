#pragma once

// Names of the parts of an RLYRESULT, as trace lines and error reports show
// them.

#include <string>

#include "rlyresult.h"

namespace rly {

// "RLY_C_CORE" ... "RLY_C_DEVICE"; null for components above 10.
const char* ResultComponentName(unsigned component);
// "RLY_S_OK" ... "RLY_E_INVALID_DATA"; null for codes above 36.
const char* ResultCodeName(unsigned code);

// "   Result: ", "RLY_ERROR   " or "RLY_SUCCESS ", the component's name
// padded to 19 characters, the code's name and a line break; an unknown
// component or code adds nothing (an unknown code not even the line break).
std::string FormatResultLine(RLYRESULT result);

}  // namespace rly
