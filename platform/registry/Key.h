#pragma once

// A registry key held in memory. Names match without regard to case and keep
// the case they were first given; sub-keys and values keep creation order,
// which is the order enumeration reports.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/Registry.h"

namespace platform::registry {

// The names of a key path, each a key below the previous one.
using KeyPath = std::span<const std::string>;

struct Key {
    std::string name;
    std::vector<NamedValue> values;
    std::vector<Key> subKeys;

    // The key at `path` below this one (this one for an empty path), or null.
    const Key* find(KeyPath path) const;
    Key* find(KeyPath path);
    // As find, creating the keys that are missing.
    Key& ensure(KeyPath path);
    // Removes the key at a non-empty `path` with everything below it.
    bool remove(KeyPath path);

    const NamedValue* value(std::string_view valueName) const;
    // A value that exists keeps its spelling and its place.
    void setValue(std::string_view valueName, const Value& value);
    bool removeValue(std::string_view valueName);

    bool operator==(const Key&) const = default;

private:
    const Key* subKey(std::string_view keyName) const;
};

}  // namespace platform::registry
