#pragma once

// The functions a library that serves classes exports (extern "C", these names):
//
//   HRESULT DllGetClassObject(const Guid& classId, const Guid& id, void** out);
//       the factory of a class it serves (asked for by interface, usually
//       IClassFactory), or CLASS_E_CLASSNOTAVAILABLE;
//   HRESULT DllCanUnloadNow();          S_OK when idle (ModuleCount), else S_FALSE;
//   HRESULT DllRegisterServer();        enters its classes in the registry (Registration.h);
//   HRESULT DllUnregisterServer();      removes them.

#include "platform/com/Guid.h"
#include "platform/com/Result.h"

namespace platform::com {

using DllGetClassObjectFunction = HRESULT (*)(const Guid& classId, const Guid& id, void** out);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();

}  // namespace platform::com
