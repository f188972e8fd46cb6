#pragma once

// A library's file version, kept in a section of its own file (the build
// writes it there), so that a program can read the version of a library
// file beside it without loading it.
//
// In the library: KIVO_EMBED_FILE_VERSION("1, 0, 2, 5") in one source file.

#include <filesystem>
#include <optional>
#include <string>

#define KIVO_FILE_VERSION_SECTION ".kivo_fileversion"
#define KIVO_EMBED_FILE_VERSION(text)                                                                    \
    [[gnu::used, gnu::section(KIVO_FILE_VERSION_SECTION)]] static const char kivoEmbeddedFileVersion[] = \
        "FileVersion=" text

namespace platform::loader {

// The FileVersion text of an ELF file's version section; nullopt when the
// file cannot be read or carries none.
std::optional<std::string> readFileVersion(const std::filesystem::path& file);

}  // namespace platform::loader
