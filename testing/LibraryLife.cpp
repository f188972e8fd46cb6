#include "testing/LibraryLife.h"

#include <dlfcn.h>

#include <thread>

namespace kivo::testing {

namespace {

std::size_t entriesOf(const char* folder) {
    std::error_code ec;
    std::size_t count = 0;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) ++count;
    return count;
}

}  // namespace

std::size_t threadCount() {
    return entriesOf("/proc/self/task");
}

std::size_t descriptorCount() {
    // Less the one the listing holds open while it reads.
    return entriesOf("/proc/self/fd") - 1;
}

bool threadCountReturnsTo(std::size_t count, std::chrono::milliseconds guard) {
    const auto end = std::chrono::steady_clock::now() + guard;
    while (threadCount() != count) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool isResident(const std::filesystem::path& library) {
    // RTLD_NOLOAD finds a loaded library without loading it; the handle it
    // gives counts as a reference of its own.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

}  // namespace kivo::testing
