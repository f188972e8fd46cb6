#pragma once

// The class factory of a class whose objects are made with `new T()` and
// derive from Implements (they start with one reference).

#include <new>

#include "platform/com/IClassFactory.h"
#include "platform/com/Implements.h"
#include "platform/com/ModuleCount.h"

namespace platform::com {

template <typename T>
class ObjectFactory final : public Implements<IClassFactory> {
public:
    explicit ObjectFactory(ModuleCount& module) : module_(module) {}

    HRESULT CreateInstance(IUnknown* outer, const Guid& id, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        T* object = new (std::nothrow) T();
        if (!object) return E_OUTOFMEMORY;
        const HRESULT hr = object->QueryInterface(id, out);
        object->Release();
        return hr;
    }
    HRESULT LockServer(bool lock) override {
        if (lock)
            module_.lock();
        else
            module_.unlock();
        return S_OK;
    }

private:
    ModuleCount& module_;
};

}  // namespace platform::com
