// The library's COM entry points. It serves no class of its own: its
// project-event sinks and callback objects are made directly and handed to
// the middleware server.

#include "frame/LibraryModule.h"
#include "platform/com/ServerEntry.h"

#define RLYAPI_COM_EXPORT extern "C" __attribute__((visibility("default")))

namespace com = platform::com;

RLYAPI_COM_EXPORT com::HRESULT DllGetClassObject(const com::Guid&, const com::Guid&, void** out) {
    if (out) *out = nullptr;
    return com::CLASS_E_CLASSNOTAVAILABLE;
}

RLYAPI_COM_EXPORT com::HRESULT DllCanUnloadNow() {
    return rlyapi::LibraryModule().canUnloadNow();
}

RLYAPI_COM_EXPORT com::HRESULT DllRegisterServer() {
    return com::S_OK;
}
