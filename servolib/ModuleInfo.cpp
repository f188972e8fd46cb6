/*
 * Finds files beside this library and turns version and date texts into values. The path functions
 * all build on GetPathBesideLibrary, and the parsers report failure through their result instead
 * of throwing.
 */
#include "servolib/ModuleInfo.h"

#include <dlfcn.h>

#include <charconv>
#include <cstdlib>

#include "platform/loader/FileVersion.h"

namespace tvz {

std::filesystem::path GetPathBesideLibrary(std::string_view file) {
    Dl_info info{};
    std::filesystem::path folder;
    // The function's own address makes dladdr name the module that contains it, whichever program
    // loaded it. If that fails, the folder stays empty and the result is just the relative file
    // name.
    if (dladdr(reinterpret_cast<void*>(&GetPathBesideLibrary), &info) && info.dli_fname)
        folder = std::filesystem::absolute(info.dli_fname).parent_path();
    return folder / file;
}

std::optional<std::string> GetFileVersionString(const std::filesystem::path& path) {
    return platform::loader::readFileVersion(path);
}

bool VersionStringToFloat(std::string_view text, float* out) {
    constexpr std::size_t kLongest = 259;
    std::string kept;
    int separators = 0;
    for (std::size_t i = 0; i < text.size() && i < kLongest && text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            kept += c;
        } else if (c == ',' || c == '.') {
            if (++separators == 3) break;
            if (separators == 1) kept += '.';
        }
    }
    // At most one point is ever kept, so these are the only texts without a digit. strtof would
    // turn them into 0.
    if (kept.empty() || kept == ".") return false;
    *out = std::strtof(kept.c_str(), nullptr);
    return true;
}

std::filesystem::path MasterDatabasePath(int16_t language) {
    return GetPathBesideLibrary(language == 1 ? "IdeInfoJ.mdb" : "IdeInfo.mdb");
}

std::optional<CalendarDate> ParseReleaseDate(std::string_view text) {
    int parts[3];
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        const auto [next, ec] = std::from_chars(p, end, parts[i]);
        if (ec != std::errc()) return std::nullopt;
        p = next;
        if (i < 2) {
            if (p == end || *p != '-') return std::nullopt;
            ++p;
        }
    }
    // Text left over after the third number is refused, as are months outside 1 to 12 and days
    // outside 1 to 31.
    if (p != end || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31) return std::nullopt;
    return CalendarDate{static_cast<int16_t>(parts[0]), static_cast<int16_t>(parts[1]),
                        static_cast<int16_t>(parts[2])};
}

std::string_view EmbeddedModelDataDate() {
    return KIVO_MODEL_DATA_DATE;
}

}  // namespace tvz
