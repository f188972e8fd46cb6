// kivoregsvr [/u] <library>
//
// Registers (or with /u unregisters) the classes of a library by calling its
// DllRegisterServer (DllUnregisterServer). A library named without a folder
// is the one in this program's folder; a path with a folder is taken from
// the current directory. Exit status 0 on success, 1 on a usage error, 2 when
// the library or its entry cannot be found, 3 when the entry reports failure.

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "platform/com/ServerEntry.h"
#include "platform/loader/Library.h"
#include "platform/process/BrokenPipes.h"

namespace {

namespace com = platform::com;

std::filesystem::path libraryPath(std::string_view argument) {
    const std::filesystem::path given(argument);
    if (!given.has_parent_path()) return platform::loader::resolveLibraryPath(given);
    return std::filesystem::absolute(given);
}

int usage() {
    std::fprintf(stderr, "usage: kivoregsvr [/u] <library>\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    platform::process::ignoreBrokenPipes();
    bool unregister = false;
    int next = 1;
    if (next < argc && (std::string_view(argv[next]) == "/u" || std::string_view(argv[next]) == "/U")) {
        unregister = true;
        ++next;
    }
    if (next + 1 != argc) return usage();

    platform::loader::Library library(libraryPath(argv[next]));
    if (!library.isLoaded()) {
        std::fprintf(stderr, "kivoregsvr: %s\n", library.error().c_str());
        return 2;
    }
    const char* entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto entry = library.function<com::DllRegisterServerFunction>(entryName);
    if (!entry) {
        std::fprintf(stderr, "kivoregsvr: %s\n", library.error().c_str());
        return 2;
    }
    const com::HRESULT hr = entry();
    if (com::failed(hr)) {
        std::fprintf(stderr, "kivoregsvr: %s in %s failed: 0x%08X\n", entryName, library.path().c_str(),
                     static_cast<unsigned>(hr));
        return 3;
    }
    std::printf("%s in %s succeeded.\n", entryName, library.path().c_str());
    return 0;
}
