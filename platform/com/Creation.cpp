#include "platform/com/Creation.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "platform/com/ClassTable.h"
#include "platform/com/Registration.h"
#include "platform/com/ServerEntry.h"
#include "platform/com/remote/Activation.h"
#include "platform/loader/Library.h"
#include "platform/process/Forked.h"

namespace platform::com {
namespace {

// DllGetClassObject of each library loaded so far, by path. The libraries are
// never unloaded: objects they made may live until the process ends.
class ServerLibraries {
public:
    HRESULT entryOf(const std::filesystem::path& path, DllGetClassObjectFunction& entry) {
        if (!path.is_absolute()) return CO_E_DLLNOTFOUND;
        if (lookUp(path, entry)) return S_OK;
        // Loaded without the lock: a library's start-up code may use this layer.
        loader::Library library(path);
        if (!library.isLoaded()) {
            std::fprintf(stderr, "%s\n", library.error().c_str());  // the result code cannot say why
            return CO_E_DLLNOTFOUND;
        }
        auto found = library.function<DllGetClassObjectFunction>("DllGetClassObject");
        if (!found) return CO_E_ERRORINDLL;
        library.release();
        const std::lock_guard lock(mutex_);
        entry = entries_.try_emplace(path.string(), found).first->second;
        return S_OK;
    }

private:
    bool lookUp(const std::filesystem::path& path, DllGetClassObjectFunction& entry) {
        const std::lock_guard lock(mutex_);
        const auto it = entries_.find(path.string());
        if (it == entries_.end()) return false;
        entry = it->second;
        return true;
    }

    process::ForkSafeMutex mutex_;  // guards entries_
    std::map<std::string, DllGetClassObjectFunction> entries_;
};

// Kept to the very end of the process: calls may still run as it ends.
ServerLibraries& serverLibraries() {
    static ServerLibraries* instance = new ServerLibraries;
    return *instance;
}

}  // namespace

HRESULT getClassObject(const Guid& classId, const Guid& id, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (const ComPtr<IClassFactory> factory = findClassObject(classId))
        return factory->QueryInterface(id, out);
    const auto path = registeredServer(classId, ServerKind::InProcess);
    if (!path) return REGDB_E_CLASSNOTREG;
    DllGetClassObjectFunction entry = nullptr;
    const HRESULT hr = serverLibraries().entryOf(*path, entry);
    return failed(hr) ? hr : entry(classId, id, out);
}

HRESULT createInstance(const Guid& classId, IUnknown* outer, const Guid& id, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    void* raw = nullptr;
    const HRESULT hr = getClassObject(classId, IClassFactory::iid, &raw);
    if (hr == REGDB_E_CLASSNOTREG) {
        if (outer) return CLASS_E_NOAGGREGATION;
        if (const auto program = registeredServer(classId, ServerKind::LocalServer))
            return remote::createLocalInstance(classId, *program, registeredInstancing(classId), id, out);
    }
    if (failed(hr)) return hr;
    const auto factory = ComPtr<IClassFactory>::adopt(static_cast<IClassFactory*>(raw));
    return factory->CreateInstance(outer, id, out);
}

}  // namespace platform::com
