/*
 * Splits path text at its last separator, slash or backslash, and joins it again. The splitting
 * functions return views into the caller's text, which must outlive them, with separators
 * unchanged. Only toPath and joinPath build new text.
 */
#include "platform/files/Paths.h"

#include <algorithm>

namespace platform::files {
namespace {

std::size_t lastSeparator(std::string_view path) {
    return path.find_last_of("/\\");
}

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

}  // namespace

std::filesystem::path toPath(std::string_view text) {
    std::string s(text);
    std::replace(s.begin(), s.end(), '\\', '/');
    return std::filesystem::path(s);
}

// A lone separator stays as the root: "/" and "a" give "/a". An empty folder adds no separator, so
// the name comes out relative.
std::string joinPath(std::string_view folder, std::string_view name) {
    while (!folder.empty() && isSeparator(folder.back()) && folder.size() > 1) folder.remove_suffix(1);
    while (!name.empty() && isSeparator(name.front())) name.remove_prefix(1);
    std::string out = toPath(folder).string();
    if (!out.empty() && out.back() != '/') out += '/';
    return out + toPath(name).string();
}

std::string_view fileNameOf(std::string_view path) {
    const auto sep = lastSeparator(path);
    return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

std::string_view folderOf(std::string_view path) {
    const auto sep = lastSeparator(path);
    return sep == std::string_view::npos ? std::string_view() : path.substr(0, sep);
}

// Searching the file name alone ignores dots in folders: "a.b/c" has no extension. Nor has ".ini",
// whose dot comes first.
std::string_view extensionOf(std::string_view path) {
    const std::string_view name = fileNameOf(path);
    const auto dot = name.find_last_of('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot);
}

bool isAbsolute(std::string_view path) {
    return !path.empty() && isSeparator(path.front());
}

}  // namespace platform::files
