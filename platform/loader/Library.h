#pragma once

// Shared libraries loaded by absolute path, never by a bare name on a search
// path: a library named without a folder is looked for in places::installDir().

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::loader {

class Library {
public:
    Library() = default;
    // Loads `file`; on failure isLoaded() is false and error() tells why.
    explicit Library(const std::filesystem::path& file);
    Library(Library&& other) noexcept;
    Library& operator=(Library&& other) noexcept;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library();  // unloads

    bool isLoaded() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }

    // Address of an exported symbol, or nullptr (error() then names it).
    void* symbol(std::string_view name);
    template <typename Fn>
    Fn function(std::string_view name) {
        return reinterpret_cast<Fn>(symbol(name));
    }

    // Gives up ownership: the library stays loaded for the life of the process.
    void release() { handle_ = nullptr; }

private:
    void* handle_ = nullptr;
    std::filesystem::path path_;
    std::string error_;
};

// The absolute path a file name is loaded from: itself when absolute,
// otherwise relative to places::installDir().
std::filesystem::path resolveLibraryPath(const std::filesystem::path& file);

}  // namespace platform::loader
