/*
 * Writes, removes and reads the registry entries that tie a class id to its server and program id.
 * The key helpers build each path, so what registerClass writes is what registeredServer,
 * registeredInstancing and classIdFromProgId later look up. Program ids pass plainName before they
 * become part of a path.
 */
#include "platform/com/Registration.h"

#include <dlfcn.h>

#include <initializer_list>
#include <system_error>

#include "platform/registry/Registry.h"

namespace platform::com {
namespace {

using registry::Hive;
using registry::Status;

constexpr std::string_view kClasses = "SOFTWARE\\Classes\\";

std::string classKey(const Guid& classId) {
    std::string key(kClasses);
    key += "CLSID\\";
    key += classId.toString();
    return key;
}

std::string progIdKey(std::string_view progId) {
    return std::string(kClasses) + std::string(progId);
}

// A program id becomes part of a key path: a backslash would lead elsewhere.
bool plainName(std::string_view progId) {
    // An empty id is refused too: progIdKey would give the bare Classes prefix, which
    // unregisterClass must not hand to deleteKey.
    return !progId.empty() && progId.find('\\') == std::string_view::npos;
}

const char* serverSubKey(ServerKind kind) {
    return kind == ServerKind::InProcess ? "\\InprocServer32" : "\\LocalServer32";
}

// A key that is already gone counts as removed, so unregistering twice still succeeds.
bool removed(Status status) {
    return status == Status::Ok || status == Status::NotFound;
}

}  // namespace

HRESULT registerClass(const ClassRegistration& r) {
    if (!r.server.is_absolute()) return E_INVALIDARG;
    if (!r.progId.empty() && !plainName(r.progId)) return E_INVALIDARG;
    const std::string key = classKey(r.classId);
    const std::string serverKey = key + serverSubKey(r.kind);
    // One change of the hive: a registration is all there or not at all, and
    // the hive file is written (and flushed) once.
    std::vector<registry::ValueWrite> writes = {{key, "", r.name}, {serverKey, "", r.server.string()}};
    if (r.kind == ServerKind::InProcess) writes.push_back({serverKey, "ThreadingModel", r.threadingModel});
    if (r.kind == ServerKind::LocalServer)
        writes.push_back(
            {serverKey, "Instancing", r.instancing == Instancing::PerObject ? "PerObject" : "Shared"});
    if (!r.progId.empty()) {
        writes.push_back({key + "\\ProgID", "", r.progId});
        writes.push_back({progIdKey(r.progId), "", r.name});
        writes.push_back({progIdKey(r.progId) + "\\CLSID", "", r.classId.toString()});
    }
    return registry::setValues(Hive::LocalMachine, writes) == Status::Ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT unregisterClass(const Guid& classId, std::string_view progId) {
    bool ok = removed(registry::deleteKey(Hive::LocalMachine, classKey(classId)));
    // The deletion stands left of && so that it runs even when the class key could not be removed.
    // An empty or unusable program id is skipped without an error.
    if (plainName(progId)) ok = removed(registry::deleteKey(Hive::LocalMachine, progIdKey(progId))) && ok;
    return ok ? S_OK : SELFREG_E_CLASS;
}

std::filesystem::path modulePathOf(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) return {};
    std::error_code ec;
    // The loader may report a relative or symlinked name; canonical makes it absolute, as
    // registerClass requires. If it fails, the empty path returned here is refused there with
    // E_INVALIDARG.
    std::filesystem::path path = std::filesystem::canonical(info.dli_fname, ec);
    return ec ? std::filesystem::path() : path;
}

std::optional<std::filesystem::path> registeredServer(const Guid& classId, ServerKind kind) {
    auto path = registry::getString(Hive::LocalMachine, classKey(classId) + serverSubKey(kind), "");
    if (!path || path->empty()) return std::nullopt;
    return std::filesystem::path(*path);
}

Instancing registeredInstancing(const Guid& classId) {
    const auto value = registry::getString(
        Hive::LocalMachine, classKey(classId) + serverSubKey(ServerKind::LocalServer), "Instancing");
    // Only this exact spelling selects PerObject; any other text, such as "perobject", means
    // Shared.
    return value && *value == "PerObject" ? Instancing::PerObject : Instancing::Shared;
}

HRESULT classIdFromProgId(std::string_view progId, Guid& classId) {
    if (!plainName(progId)) return CO_E_CLASSSTRING;
    const auto text = registry::getString(Hive::LocalMachine, progIdKey(progId) + "\\CLSID", "");
    const auto id = text ? Guid::parse(*text) : std::nullopt;
    // A missing value and a malformed id end alike, and classId is left untouched.
    if (!id) return CO_E_CLASSSTRING;
    classId = *id;
    return S_OK;
}

}  // namespace platform::com
