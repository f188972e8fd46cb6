/*
 * Wraps a dlopen handle that has one owner: the constructor resolves the path and loads, moves
 * hand the handle on, and the destructor closes it. Failures are kept as text in error_ instead of
 * being thrown.
 */
#include "platform/loader/Library.h"

#include <dlfcn.h>

#include "platform/places/Places.h"

namespace platform::loader {

std::filesystem::path resolveLibraryPath(const std::filesystem::path& file) {
    return file.is_absolute() ? file : places::installDir() / file;
}

Library::Library(const std::filesystem::path& file) : path_(resolveLibraryPath(file)) {
    // Clears an older error, so that the text read after a failed dlopen belongs to this call.
    dlerror();
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = "cannot load " + path_.string() + ": " + (why ? why : "unknown error");
    }
}

Library::Library(Library&& other) noexcept
    : handle_(other.handle_), path_(std::move(other.path_)), error_(std::move(other.error_)) {
    // Leaves the source without a handle, so that the library is not closed twice.
    other.handle_ = nullptr;
}

Library& Library::operator=(Library&& other) noexcept {
    if (this != &other) {
        if (handle_) dlclose(handle_);
        handle_ = other.handle_;
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
        other.handle_ = nullptr;
    }
    return *this;
}

Library::~Library() {
    if (handle_) dlclose(handle_);
}

void* Library::symbol(std::string_view name) {
    if (!handle_) return nullptr;
    // dlsym needs a closing NUL, which a string_view does not promise.
    const std::string n(name);
    dlerror();
    void* address = dlsym(handle_, n.c_str());
    if (!address) error_ = "no function " + n + " in " + path_.string();
    return address;
}

}  // namespace platform::loader
