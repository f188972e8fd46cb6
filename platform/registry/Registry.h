#pragma once

// The registry: HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER hives kept as files
// under places::registryDir(). Key paths use backslashes ("SOFTWARE\Vantrel");
// leading, trailing and doubled backslashes are ignored. Key and value names
// match without regard to case but keep the case they were created with
// ("" is the default value). The empty path names the hive itself: it has
// sub-keys but no values, and cannot be created, deleted or written (BadKey).
//
// Every call reads the hive afresh when another process changed it (cached by
// file identity and time) and every change is a locked read-modify-write of
// the whole hive, so two processes writing at once lose nothing. A change that
// cannot be saved (AccessDenied for a read-only hive, WriteFault otherwise)
// leaves the hive as it was. A hive file that cannot be parsed in full is
// reported once on stderr and moved aside as "<hive>.corrupt"; the hive keeps
// the keys and values that did parse.
//
// Thread-safe.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::registry {

enum class Hive { LocalMachine, CurrentUser };

// Win32-compatible result codes, so callers can pass them on unchanged.
enum class Status : int32_t {
    Ok = 0,
    NotFound = 2,       // ERROR_FILE_NOT_FOUND: key or value missing
    AccessDenied = 5,   // ERROR_ACCESS_DENIED: hive file not writable
    BadKey = 1010,      // ERROR_BADKEY: empty or malformed key path
    MoreData = 234,     // ERROR_MORE_DATA
    NoMoreItems = 259,  // ERROR_NO_MORE_ITEMS: enumeration index past the end
    WriteFault = 29,    // ERROR_WRITE_FAULT: the hive could not be saved
};

using Binary = std::vector<uint8_t>;
using Value = std::variant<std::string, uint32_t, Binary>;  // REG_SZ, REG_DWORD, REG_BINARY

struct NamedValue {
    std::string name;
    Value value;
    bool operator==(const NamedValue&) const = default;
};

// Keys.
Status createKey(Hive hive, std::string_view path);  // creates missing parents; Ok if it exists
bool keyExists(Hive hive, std::string_view path);
Status deleteKey(Hive hive, std::string_view path);  // with all its sub-keys
// Names of the direct sub-keys in the order they were created; empty for a missing key.
std::vector<std::string> subKeys(Hive hive, std::string_view path);

// Values. Writing a value creates its key.
Status setValue(Hive hive, std::string_view path, std::string_view name, const Value& value);
std::optional<Value> getValue(Hive hive, std::string_view path, std::string_view name);
// Writes several values (creating their keys) in one change of the hive, all
// or none: BadKey, and nothing written, when one path names no key.
struct ValueWrite {
    std::string path;
    std::string name;
    Value value;
};
Status setValues(Hive hive, const std::vector<ValueWrite>& writes);
Status deleteValue(Hive hive, std::string_view path, std::string_view name);
// The values of a key in the order they were first written; empty for a missing key.
std::vector<NamedValue> values(Hive hive, std::string_view path);

// Typed reads: nullopt when the value is missing or of another type.
std::optional<std::string> getString(Hive hive, std::string_view path, std::string_view name);
std::optional<uint32_t> getDword(Hive hive, std::string_view path, std::string_view name);
std::optional<Binary> getBinary(Hive hive, std::string_view path, std::string_view name);

}  // namespace platform::registry
