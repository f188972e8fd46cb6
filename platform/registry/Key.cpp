/*
 * Looks up and edits keys and values in a tree of nested vectors, by linear search without regard
 * to case. A path is walked down from the key it is called on, one name per level; find and remove
 * stop at the first missing name, while ensure adds it. Results point into the vectors, so adding
 * or removing keys or values can invalidate them.
 */
#include "platform/registry/Key.h"

#include <algorithm>
#include <utility>

#include "platform/text/Text.h"

namespace platform::registry {
namespace {

template <class Items>
auto named(Items& items, std::string_view name) {
    // Gives the first match, or end(). Items may be keys or values, const or not.
    return std::find_if(items.begin(), items.end(),
                        [&](const auto& item) { return text::equalsNoCase(item.name, name); });
}

}  // namespace

const Key* Key::subKey(std::string_view keyName) const {
    const auto it = named(subKeys, keyName);
    return it == subKeys.end() ? nullptr : &*it;
}

const Key* Key::find(KeyPath path) const {
    const Key* key = this;
    for (const std::string& keyName : path) {
        key = key->subKey(keyName);
        if (!key) return nullptr;
    }
    return key;
}

Key* Key::find(KeyPath path) {
    // Without as_const this would call itself forever. The cast is sound because this object is
    // not const.
    return const_cast<Key*>(std::as_const(*this).find(path));
}

Key& Key::ensure(KeyPath path) {
    Key* key = this;
    for (const std::string& keyName : path) {
        const auto it = named(key->subKeys, keyName);
        if (it != key->subKeys.end()) {
            key = &*it;
        } else {
            // emplace_back may move the siblings, so `key` is taken from its result.
            key = &key->subKeys.emplace_back();
            key->name = keyName;
        }
    }
    return *key;
}

bool Key::remove(KeyPath path) {
    // On an empty path, size() - 1 below would wrap around.
    if (path.empty()) return false;
    Key* parent = find(path.first(path.size() - 1));
    if (!parent) return false;
    const auto it = named(parent->subKeys, path.back());
    if (it == parent->subKeys.end()) return false;
    parent->subKeys.erase(it);
    return true;
}

const NamedValue* Key::value(std::string_view valueName) const {
    const auto it = named(values, valueName);
    return it == values.end() ? nullptr : &*it;
}

void Key::setValue(std::string_view valueName, const Value& value) {
    const auto it = named(values, valueName);
    if (it != values.end())
        it->value = value;
    else
        values.push_back({std::string(valueName), value});
}

bool Key::removeValue(std::string_view valueName) {
    const auto it = named(values, valueName);
    if (it == values.end()) return false;
    values.erase(it);
    return true;
}

}  // namespace platform::registry
