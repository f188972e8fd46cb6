#pragma once

// The process's own classes: a factory entered here is found by class id
// before the registry is asked (Creation.h). Thread-safe.

#include "platform/com/ComPtr.h"
#include "platform/com/IClassFactory.h"

namespace platform::com {

// Holds a reference to `factory` until the class is revoked. CO_E_OBJISREG
// when the class is already entered, E_POINTER for a null factory.
HRESULT registerClassObject(const Guid& classId, IClassFactory* factory);
// E_INVALIDARG when the class is not entered.
HRESULT revokeClassObject(const Guid& classId);
// The entered factory, or null.
ComPtr<IClassFactory> findClassObject(const Guid& classId);

}  // namespace platform::com
