#pragma once

// Turns a caller's object name (any bytes, as Windows allows) into a piece of
// a file name: letters, digits, '-', '_' and '.' stay, every other byte is
// written as %XX, so distinct names stay distinct. A long name keeps its
// beginning and ends in a hash of the whole name, to stay within NAME_MAX.

#include <string>
#include <string_view>

namespace platform::ipc {

std::string safeObjectName(std::string_view name);

}  // namespace platform::ipc
