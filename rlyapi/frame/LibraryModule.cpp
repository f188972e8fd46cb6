#include "frame/LibraryModule.h"

#include "platform/loader/FileVersion.h"

// The version the middleware's information dialog reads from the library's file.
KIVO_EMBED_FILE_VERSION(KIVO_FILE_VERSION_TEXT);

namespace rlyapi {

platform::com::ModuleCount& LibraryModule() {
    static platform::com::ModuleCount module;
    return module;
}

}  // namespace rlyapi
