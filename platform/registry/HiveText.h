#pragma once

// The text form of a hive file: UTF-8, one line per key and per value.
//
//   [SOFTWARE\Vantrel\RLY20\SYSTEM]
//   "PATH" = string "/opt/rly20"
//   "Port" = dword 0x0000002a
//   "Mask" = binary 0102ff
//
// A key line gives the key's full path; every key follows its parent, sub-keys
// and values in creation order, so that reading the file back restores the
// enumeration order. In a key line '%' and control bytes are written as %XX
// (names cannot hold the backslash that separates them). Quoted names and
// strings write \\ \" \n \r \t and other control bytes as \xHH. Text that is
// not valid UTF-8 has its high bytes escaped as well, so that any bytes come
// back exactly. Blank lines and lines starting with ';' are skipped; CR LF
// line ends are accepted.

#include <string>
#include <string_view>

#include "platform/registry/Key.h"

namespace platform::registry {

std::string hiveToText(const Key& hive);

struct ParsedHive {
    Key hive;
    // False when some line could not be read (it was skipped, and the values
    // below a key line that could not be read with it).
    bool complete = true;
};

ParsedHive hiveFromText(std::string_view text);

}  // namespace platform::registry
