#include "frame/LibraryModule.h"

namespace rlyapi {

platform::com::ModuleCount& LibraryModule() {
    static platform::com::ModuleCount module;
    return module;
}

}  // namespace rlyapi
