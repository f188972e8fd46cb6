#include "platform/com/remote/InterfaceRegistry.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/com/remote/StandardInterfaces.h"
#include "platform/process/Forked.h"

namespace platform::com::remote {
namespace {

struct Registry {
    // Guards entries; entries are never removed, so pointers to them stay
    // valid. A forked child goes on with what its parent registered.
    process::ForkSafeMutex mutex;
    std::map<Guid, InterfaceEntry> entries;
};

Registry& registry() {
    static Registry* r = new Registry;  // looked up by links that may outlive static destruction
    return *r;
}

void enterStandardOnce() {
    static std::once_flag once;
    std::call_once(once, registerStandardInterfaces);
}

}  // namespace

void registerInterface(const Guid& id, ProxyMaker makeProxy, std::vector<StubEntry> stubs) {
    InterfaceEntry entry;
    entry.makeProxy = makeProxy;
    for (const StubEntry& s : stubs) {
        if (s.slot == UINT32_MAX) continue;
        if (entry.stubs.size() <= s.slot) entry.stubs.resize(s.slot + 1);
        entry.stubs[s.slot] = s.run;
    }
    std::lock_guard lock(registry().mutex);
    registry().entries.try_emplace(id, std::move(entry));
}

const InterfaceEntry* findInterface(const Guid& id) {
    enterStandardOnce();
    std::lock_guard lock(registry().mutex);
    const auto it = registry().entries.find(id);
    return it == registry().entries.end() ? nullptr : &it->second;
}

}  // namespace platform::com::remote
