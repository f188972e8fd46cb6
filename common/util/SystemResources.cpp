/*
 * Keeps one library handle and one help file path for the whole process, both built from folders
 * read out of the registry. CSystemResources turns its count of users into calls of the load and
 * free functions, holding its own lock while they take the state's mutex, always in that order.
 */
#include "common/util/SystemResources.h"

#include <optional>

#include "platform/loader/Library.h"
#include "platform/process/ProcessEnd.h"
#include "platform/registry/Registry.h"

namespace rly {
namespace {

constexpr const char* kSystemKey = "SOFTWARE\\Vantrel\\RLY20\\SYSTEM";

struct Resources {
    platform::process::ForkSafeMutex mutex;  // guards library and helpPath
    std::optional<platform::loader::Library> library;
    std::filesystem::path helpPath;
};

// Left in place as the process ends, for the calls that may still use it.
Resources& resources() {
    static platform::process::LeftAtExit<Resources> state;
    return state.get();
}

// A missing value gives an empty path, and joining to it leaves the bare file name: "" / "a.dll"
// is "a.dll".
std::filesystem::path systemFolder(const char* value) {
    return MiddlewareSetting(value);
}

}  // namespace

std::string MiddlewareSetting(const char* name) {
    using platform::registry::Hive;
    return platform::registry::getString(Hive::LocalMachine, kSystemKey, name).value_or(std::string());
}

void LoadSystemResources(const std::string& library, const std::string& helpFile) {
    Resources& state = resources();
    std::lock_guard lock(state.mutex);
    if (state.library) return;
    platform::loader::Library loaded(systemFolder("PATH") / library);
    // Only a loaded library is stored, so after a failure the next call tries again; the help path
    // is set either way.
    if (loaded.isLoaded()) state.library.emplace(std::move(loaded));
    state.helpPath = systemFolder("HELPFILE") / helpFile;
}

void FreeSystemResources() {
    Resources& state = resources();
    std::lock_guard lock(state.mutex);
    // The help path stays, so SystemHelpFilePath still returns it afterwards.
    state.library.reset();
}

bool AreSystemResourcesLoaded() {
    Resources& state = resources();
    std::lock_guard lock(state.mutex);
    return state.library.has_value();
}

std::filesystem::path SystemHelpFilePath() {
    Resources& state = resources();
    std::lock_guard lock(state.mutex);
    return state.helpPath;
}

// The state is made first, so that it goes after the object that uses it.
CSystemResources::CSystemResources(std::string library, std::string helpFile)
    : m_strLibrary(std::move(library)), m_strHelpFile(std::move(helpFile)) {
    resources();
}

int CSystemResources::Acquire() {
    std::lock_guard lock(m_lock);
    // A failed load still counts the user in, so there is no retry here until the count is back at
    // 0.
    if (m_nUses == 0) LoadSystemResources(m_strLibrary, m_strHelpFile);
    return ++m_nUses;
}

int CSystemResources::Release() {
    std::lock_guard lock(m_lock);
    // An unmatched release stays at 0; at -1 the next Acquire would skip the load.
    if (m_nUses == 0) return 0;
    if (--m_nUses == 0) FreeSystemResources();
    return m_nUses;
}

}  // namespace rly
