/*
 * Maps class ids to the process's own class factories, with one mutex around the table. Each entry
 * owns a reference, and a lookup returns another, so a factory that was found outlives a
 * revocation for as long as the caller holds it.
 */
#include "platform/com/ClassTable.h"

#include <map>
#include <mutex>

#include "platform/process/Forked.h"

namespace platform::com {
namespace {

struct Table {
    process::ForkSafeMutex mutex;  // guards factories
    std::map<Guid, ComPtr<IClassFactory>> factories;
};

Table& table() {
    static Table* instance = new Table;  // looked up by calls that may still run as the process ends
    return *instance;
}

}  // namespace

HRESULT registerClassObject(const Guid& classId, IClassFactory* factory) {
    if (!factory) return E_POINTER;
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    // try_emplace leaves an existing entry alone and then takes no reference to the new factory.
    const bool entered = t.factories.try_emplace(classId, factory).second;
    return entered ? S_OK : CO_E_OBJISREG;
}

HRESULT revokeClassObject(const Guid& classId) {
    // Declared before the lock, so it is destroyed after it.
    ComPtr<IClassFactory> revoked;  // released outside the lock
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    const auto it = t.factories.find(classId);
    if (it == t.factories.end()) return E_INVALIDARG;
    revoked = std::move(it->second);
    t.factories.erase(it);
    return S_OK;
}

ComPtr<IClassFactory> findClassObject(const Guid& classId) {
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    const auto it = t.factories.find(classId);
    return it == t.factories.end() ? nullptr : it->second;
}

}  // namespace platform::com
