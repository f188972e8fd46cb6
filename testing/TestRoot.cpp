/*
 * Settles the KIVO_ROOT folder a test process works in, its own or the one its parent made, and
 * finds the processes running under it. A static object calls root() before main(), which fixes
 * the root and sets the environment to match; testRoot() and removesTestRoot() later read that
 * same Root. Its destructor deletes the folder at exit. processesOf() tells this root's processes
 * from others by the KIVO_ROOT in their environment.
 */
#include "testing/TestRoot.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kivo::testing {
namespace {

// A child started by a test inherits the variables below and keeps its
// parent's root, so that both sides of a two-process test see one world.
constexpr const char* kMarker = "KIVO_TEST_PROCESS_ROOT";

std::filesystem::path inheritedRoot() {
    const char* marked = std::getenv(kMarker);
    const char* current = std::getenv("KIVO_ROOT");
    // A test that points its child at another KIVO_ROOT breaks this match, so the child makes a
    // fresh root beneath the folder named there.
    if (marked && current && std::string(marked) == current) return current;
    return {};
}

std::filesystem::path makeRoot() {
    const char* current = std::getenv("KIVO_ROOT");

    std::filesystem::path parent = current && *current ? current : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(parent);
    std::string templ = (parent / "test-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("cannot make a test root under " + parent.string());
    setenv("KIVO_ROOT", templ.c_str(), 1);
    // The marker must hold the very string KIVO_ROOT holds, as inheritedRoot() in a child compares
    // the two.
    setenv(kMarker, templ.c_str(), 1);
    unsetenv("KIVO_HOME");
    unsetenv("KIVO_REGISTRY");
    return templ;
}

struct Root {
    std::filesystem::path inherited = inheritedRoot();
    // Read from `inherited`, so it must stay declared after it.
    std::filesystem::path path = inherited.empty() ? makeRoot() : inherited;
    pid_t owner = getpid();
    bool removed() const {
        // A forked child holds a copy of this object with its parent's pid; the pid check keeps it
        // from deleting the folder its parent still uses.
        return inherited.empty() && getpid() == owner && !std::getenv("KIVO_KEEP_TEST_ROOT");
    }
    ~Root() {
        if (!removed()) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

Root& root() {
    static Root r;
    return r;
}

// Made before main() so that code under test never sees the user's folders.
[[maybe_unused]] const bool rooted = (root(), true);

}  // namespace

const std::filesystem::path& testRoot() {
    return root().path;
}

bool removesTestRoot() {
    return root().removed();
}

std::filesystem::path binDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

std::vector<pid_t> processesOf(const std::filesystem::path& program) {
    namespace fs = std::filesystem;
    const fs::path wanted = fs::weakly_canonical(program);
    // The closing NUL ends the entry as environ does, so that root test-a does not match test-ab.
    const std::string rootEntry = "KIVO_ROOT=" + testRoot().string() + '\0';
    std::vector<pid_t> pids;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code lost;
        if (fs::read_symlink(entry.path() / "exe", lost) != wanted) continue;
        std::ifstream environ(entry.path() / "environ", std::ios::binary);
        const std::string variables((std::istreambuf_iterator<char>(environ)),
                                    std::istreambuf_iterator<char>());
        // A process that has ended but not been reaped runs no more.
        std::ifstream stat(entry.path() / "stat");
        std::string pid, command, state;
        stat >> pid >> command >> state;
        if (variables.find(rootEntry) != std::string::npos && state != "Z")
            pids.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return pids;
}

}  // namespace kivo::testing
