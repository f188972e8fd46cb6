/*
 * Carries out the registry calls on two hives shared by the whole process. A call splits its path
 * into names, takes the mutex, and then either searches the hive's view or hands an edit to
 * HiveFile::change. Results are copied out while the lock is held, because a later call may
 * replace the cached tree. The typed getters go through getValue and must not lock the mutex
 * themselves.
 */
#include "platform/registry/Registry.h"

#include <mutex>

#include "platform/process/Forked.h"
#include "platform/registry/HiveFile.h"

namespace platform::registry {
namespace {

// Guards both HiveFile objects (their cached copies, file versions and open
// descriptors); it also keeps this process's own changes to a hive in turn.
process::ForkSafeMutex mutex;

// Kept to the very end of the process: threads still inside calls may read
// the registry as it ends.
HiveFile& hiveFile(Hive hive) {
    static HiveFile& machine = *new HiveFile("HKEY_LOCAL_MACHINE.hive");
    static HiveFile& user = *new HiveFile("HKEY_CURRENT_USER.hive");
    return hive == Hive::LocalMachine ? machine : user;
}

std::vector<std::string> splitPath(std::string_view path) {
    std::vector<std::string> names;
    while (!path.empty()) {
        const std::size_t end = path.find('\\');
        // An empty piece comes from a leading or doubled backslash and is dropped: "\A\\B\" gives
        // "A" and "B".
        if (end != 0) names.emplace_back(path.substr(0, end));
        // The last name has no backslash behind it. Going on would wrap end + 1 to 0, remove
        // nothing and loop forever.
        if (end == std::string_view::npos) break;
        path.remove_prefix(end + 1);
    }
    return names;
}

// Changes the key at `path`, which must name one.
template <class Edit>
Status changeKey(Hive hive, std::string_view path, Edit edit) {
    const std::vector<std::string> names = splitPath(path);
    // Refused before the lock is taken, so the hive is not touched.
    if (names.empty()) return Status::BadKey;
    std::lock_guard guard(mutex);
    // KeyPath only refers to `names`, which stays alive until this function returns.
    return hiveFile(hive).change([&](Key& root) { return edit(root, KeyPath(names)); });
}

template <class T>
std::optional<T> typedValue(Hive hive, std::string_view path, std::string_view name) {
    std::optional<Value> value = getValue(hive, path, name);
    // `typed` points into the local copy, so moving out of it leaves the hive alone.
    if (T* typed = value ? std::get_if<T>(&*value) : nullptr) return std::move(*typed);
    return std::nullopt;
}

}  // namespace

Status createKey(Hive hive, std::string_view path) {
    return changeKey(hive, path, [](Key& root, KeyPath names) {
        // An existing path leaves the tree unchanged, so change has nothing to save.
        root.ensure(names);
        return Status::Ok;
    });
}

bool keyExists(Hive hive, std::string_view path) {
    const std::vector<std::string> names = splitPath(path);
    std::lock_guard guard(mutex);
    // An empty path finds the hive itself, so the answer is true for it.
    return hiveFile(hive).view().find(names) != nullptr;
}

Status deleteKey(Hive hive, std::string_view path) {
    return changeKey(hive, path, [](Key& root, KeyPath names) {
        // NotFound also keeps change from saving.
        return root.remove(names) ? Status::Ok : Status::NotFound;
    });
}

std::vector<std::string> subKeys(Hive hive, std::string_view path) {
    const std::vector<std::string> names = splitPath(path);
    std::vector<std::string> out;
    std::lock_guard guard(mutex);
    if (const Key* key = hiveFile(hive).view().find(names))
        for (const Key& sub : key->subKeys) out.push_back(sub.name);
    return out;
}

Status setValue(Hive hive, std::string_view path, std::string_view name, const Value& value) {
    return changeKey(hive, path, [&](Key& root, KeyPath names) {
        root.ensure(names).setValue(name, value);
        return Status::Ok;
    });
}

Status setValues(Hive hive, const std::vector<ValueWrite>& writes) {
    std::vector<std::vector<std::string>> paths;
    for (const ValueWrite& write : writes) {
        paths.push_back(splitPath(write.path));
        // Every path is checked before the first write, so a bad one at the end still leaves the
        // hive untouched.
        if (paths.back().empty()) return Status::BadKey;
    }
    std::lock_guard guard(mutex);
    return hiveFile(hive).change([&](Key& root) {
        // Writes are applied in order: when two name the same value, the later one wins.
        for (std::size_t i = 0; i < writes.size(); ++i)
            root.ensure(KeyPath(paths[i])).setValue(writes[i].name, writes[i].value);
        return Status::Ok;
    });
}

std::optional<Value> getValue(Hive hive, std::string_view path, std::string_view name) {
    const std::vector<std::string> names = splitPath(path);
    std::lock_guard guard(mutex);
    const Key* key = hiveFile(hive).view().find(names);
    const NamedValue* found = key ? key->value(name) : nullptr;
    if (!found) return std::nullopt;
    // The copy is made before `guard` releases the mutex.
    return found->value;
}

Status deleteValue(Hive hive, std::string_view path, std::string_view name) {
    return changeKey(hive, path, [&](Key& root, KeyPath names) {
        Key* key = root.find(names);
        // A missing key and a missing value give the same status. The key stays even when its last
        // value goes.
        return key && key->removeValue(name) ? Status::Ok : Status::NotFound;
    });
}

std::vector<NamedValue> values(Hive hive, std::string_view path) {
    const std::vector<std::string> names = splitPath(path);
    std::lock_guard guard(mutex);
    const Key* key = hiveFile(hive).view().find(names);
    // An empty result does not tell a missing key from one without values.
    return key ? key->values : std::vector<NamedValue>{};
}

std::optional<std::string> getString(Hive hive, std::string_view path, std::string_view name) {
    return typedValue<std::string>(hive, path, name);
}

std::optional<uint32_t> getDword(Hive hive, std::string_view path, std::string_view name) {
    return typedValue<uint32_t>(hive, path, name);
}

std::optional<Binary> getBinary(Hive hive, std::string_view path, std::string_view name) {
    return typedValue<Binary>(hive, path, name);
}

}  // namespace platform::registry
