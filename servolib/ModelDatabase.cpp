/*
 * Keeps one loaded database library together with the table of function pointers taken from it.
 * Binding loads the library first and fills the table only after the load succeeds. The header's
 * DbRequire() and Db() then test both parts before a call.
 */
#include "servolib/ModelDatabase.h"

#include <dlfcn.h>

#include "platform/loader/Library.h"
#include "servolib/ModuleInfo.h"
#include "servolib/Resident.h"

namespace tvz {
namespace {

struct Binding {
    platform::loader::Library library;
    DbFunctions functions;
};

// A forked child reads the model database through its parent's binding.
Binding& binding() {
    return InheritedResident<Binding>();
}

}  // namespace

void BindModelDatabase(const std::filesystem::path& path) {
    if (binding().library.isLoaded()) return;
    binding().library =
        platform::loader::Library(path.empty() ? GetPathBesideLibrary(kModelDatabaseFile) : path);
    if (!binding().library.isLoaded()) return;
#define TVZ_DB_BIND(name) binding().functions.name = binding().library.function<decltype(&::name)>(#name);
    TVZ_DB_FUNCTIONS(TVZ_DB_BIND)
#undef TVZ_DB_BIND
}

void UnbindModelDatabase() {
    // The pointers are cleared first, so none outlives the library object it was taken from.
    binding().functions = {};
    binding().library = platform::loader::Library();
}

bool ModelDatabaseLoaded() {
    return binding().library.isLoaded();
}

const DbFunctions& DbFns() {
    return binding().functions;
}

}  // namespace tvz
