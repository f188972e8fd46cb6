#include "frame/LibraryModule.h"

#include <dlfcn.h>

#include "platform/loader/FileVersion.h"

// The version the middleware's information dialog reads from the library's file.
KIVO_EMBED_FILE_VERSION(KIVO_FILE_VERSION_TEXT);

namespace rlyapi {

platform::com::ModuleCount& LibraryModule() {
    static platform::com::ModuleCount module;
    return module;
}

void KeepLoaded() {
    // A load of its own that no unload undoes (in a program that has the
    // library's code built in, there is nothing to keep).
    static const bool kept = [] {
        Dl_info info{};
        return dladdr(reinterpret_cast<void*>(&KeepLoaded), &info) != 0 && info.dli_fname &&
               dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
    }();
    static_cast<void>(kept);
}

}  // namespace rlyapi
