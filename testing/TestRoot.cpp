#include "testing/TestRoot.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

namespace kivo::testing {
namespace {

// A child started by a test inherits the variables below and keeps its
// parent's root, so that both sides of a two-process test see one world.
constexpr const char* kMarker = "KIVO_TEST_PROCESS_ROOT";

std::filesystem::path inheritedRoot() {
    const char* marked = std::getenv(kMarker);
    const char* current = std::getenv("KIVO_ROOT");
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
    setenv(kMarker, templ.c_str(), 1);
    unsetenv("KIVO_HOME");
    unsetenv("KIVO_REGISTRY");
    return templ;
}

struct Root {
    std::filesystem::path inherited = inheritedRoot();
    std::filesystem::path path = inherited.empty() ? makeRoot() : inherited;
    pid_t owner = getpid();
    ~Root() {
        if (!inherited.empty() || getpid() != owner || std::getenv("KIVO_KEEP_TEST_ROOT")) return;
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

const std::filesystem::path& testRoot() { return root().path; }

std::filesystem::path binDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

}  // namespace kivo::testing
