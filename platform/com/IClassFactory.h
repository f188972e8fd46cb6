#pragma once

// Makes the objects of one class. A library hands its factories out through
// its exported DllGetClassObject; a program may also enter a factory in the
// process's class table (ClassTable.h).

#include "platform/com/IUnknown.h"

namespace platform::com {

class IClassFactory : public IUnknown {
public:
    static constexpr Guid iid = Guid::literal("{00000001-0000-0000-C000-000000000046}");

    // A new object, asked for by interface. `outer` is for aggregation, which
    // none of our classes supports: non-null gives CLASS_E_NOAGGREGATION.
    virtual HRESULT CreateInstance(IUnknown* outer, const Guid& id, void** out) = 0;
    // Keeps the serving library counted as busy while locked (see ModuleCount).
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

}  // namespace platform::com
