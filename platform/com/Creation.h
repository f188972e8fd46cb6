#pragma once

// Objects made by class id. The factory of a class is looked for first in the
// process's class table (ClassTable.h), then in the registry: the library
// registered as the class's in-process server is loaded by its absolute path
// (once; it stays loaded for the life of the process) and its exported
// DllGetClassObject asked. A class registered only as a local server is made
// in its program's process and reached through a proxy (remote/Activation.h).
// Thread-safe.

#include "platform/com/ComPtr.h"
#include "platform/com/IClassFactory.h"

namespace platform::com {

// The class's factory, asked for interface `id`. REGDB_E_CLASSNOTREG when the
// class is neither entered nor registered; CO_E_DLLNOTFOUND when the
// registered library is not an absolute path or cannot be loaded;
// CO_E_ERRORINDLL when it exports no DllGetClassObject; otherwise the
// library's answer.
HRESULT getClassObject(const Guid& classId, const Guid& id, void** out);

// A new object of the class, asked for interface `id`; the errors of
// getClassObject, then those of the factory's CreateInstance. For a local
// server, CO_E_SERVER_EXEC_FAILURE when its program cannot be started or does
// not answer, RPC_E_DISCONNECTED when it ends meanwhile.
HRESULT createInstance(const Guid& classId, IUnknown* outer, const Guid& id, void** out);

template <typename T>
HRESULT createInstance(const Guid& classId, ComPtr<T>& out) {
    out.reset();
    void* raw = nullptr;
    const HRESULT hr = createInstance(classId, nullptr, T::iid, &raw);
    if (succeeded(hr)) out = ComPtr<T>::adopt(static_cast<T*>(raw));
    return hr;
}

}  // namespace platform::com
