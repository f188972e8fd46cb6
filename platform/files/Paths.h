#pragma once

// Path text helpers. Paths built by the programs may use either separator
// ("folder\KDR.INI" and "folder/KDR.INI" name one file); the results use '/'.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::files {

// Backslashes turned into slashes.
std::filesystem::path toPath(std::string_view text);

// `folder` and `name` joined with exactly one separator.
std::string joinPath(std::string_view folder, std::string_view name);

// The part after the last separator ("" for a path ending in one).
std::string_view fileNameOf(std::string_view path);

// Everything before the last separator, without it ("" when there is none).
std::string_view folderOf(std::string_view path);

// The extension with its dot (".ini"), or "" when the file name has none.
std::string_view extensionOf(std::string_view path);

bool isAbsolute(std::string_view path);

}  // namespace platform::files
