#pragma once

// Classes in the registry, where the class ids and program ids of the whole
// installation are found (all under HKEY_LOCAL_MACHINE "SOFTWARE\Classes"):
//
//   CLSID\{class id}                  default: the class's name
//   CLSID\{class id}\InprocServer32   default: the library's absolute path;
//                                     ThreadingModel: the threading model
//   CLSID\{class id}\LocalServer32    default: the program's absolute path;
//                                     Instancing: "Shared" (one process per user
//                                     serves every client) or "PerObject" (a
//                                     process per object, started with -Embedding)
//   CLSID\{class id}\ProgID           default: the program id
//   <program id>                      default: the class's name
//   <program id>\CLSID                default: {class id}
//
// A library calls registerClass and unregisterClass from its
// DllRegisterServer and DllUnregisterServer, naming itself with modulePathOf.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/Guid.h"
#include "platform/com/Result.h"

namespace platform::com {

enum class ServerKind { InProcess, LocalServer };

// How a local server's processes serve their objects.
enum class Instancing { Shared, PerObject };

struct ClassRegistration {
    Guid classId;
    std::string progId;            // may be empty
    std::string name;              // the class's friendly name
    std::filesystem::path server;  // absolute path of the library or program
    ServerKind kind = ServerKind::InProcess;
    std::string threadingModel = "Apartment";    // in-process servers only
    Instancing instancing = Instancing::Shared;  // local servers only
};

// S_OK; E_INVALIDARG for a server path that is not absolute or a program id
// that is not a plain name; SELFREG_E_CLASS when the registry cannot be written.
HRESULT registerClass(const ClassRegistration& registration);
// Removes the class's key and, when given, the program id's key. S_OK also
// when they were not there; SELFREG_E_CLASS when the registry cannot be written.
HRESULT unregisterClass(const Guid& classId, std::string_view progId);

// The absolute path of the library (or program) that holds `address`, any
// function or static object of it; empty when it cannot be told.
std::filesystem::path modulePathOf(const void* address);

// The registered server of a class, or nullopt.
std::optional<std::filesystem::path> registeredServer(const Guid& classId, ServerKind kind);
// How the class's local server serves it (Shared when the value is missing).
Instancing registeredInstancing(const Guid& classId);
// The class id of a program id: S_OK, or CO_E_CLASSSTRING when the program id
// is not registered or not a plain name.
HRESULT classIdFromProgId(std::string_view progId, Guid& classId);

}  // namespace platform::com
