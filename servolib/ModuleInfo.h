#pragma once

// What the library tells about its files: paths beside itself, the file
// versions the build wrote into the libraries, and the release date of the
// model data, which the build embeds.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tvz {

inline constexpr std::string_view kLibraryFile = "libtvzelta.so";
inline constexpr std::string_view kModelDatabaseFile = "libtvdbase.so";

struct CalendarDate {
    int16_t year;
    int16_t month;
    int16_t day;
};

// `file` in the folder of this library's own module file.
std::filesystem::path GetPathBesideLibrary(std::string_view file);
// The FileVersion the build wrote into a library file; nullopt when none.
std::optional<std::string> GetFileVersionString(const std::filesystem::path& path);
// Digits are kept, the first ',' or '.' becomes the decimal point, later
// ones are dropped, anything else is skipped; stops at the third separator
// ("1, 0, 2, 5" gives 1.02). False when no number remains.
bool VersionStringToFloat(std::string_view text, float* out);
// The master model database of a language (1 Japanese, 2 English), beside
// this library.
std::filesystem::path MasterDatabasePath(int16_t language);
// "yyyy-mm-dd" as a date; nullopt for anything else.
std::optional<CalendarDate> ParseReleaseDate(std::string_view text);
// The release date of the model data that the build embedded.
std::string_view EmbeddedModelDataDate();

}  // namespace tvz
