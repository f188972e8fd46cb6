#pragma once

// Raw file bytes for the profile tests: fixtures are written and checked byte
// for byte, never through the code under test.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/files/Files.h"
#include "platform/places/Places.h"

namespace profile_test {

// Writes `bytes` in place (same file, truncated), as an editor would.
inline std::filesystem::path putFile(const std::string& name, std::string_view bytes) {
    const std::filesystem::path path = platform::places::tempDir() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline std::string bytesOf(const std::filesystem::path& path) {
    return platform::files::readFile(path).value_or("<missing>");
}

}  // namespace profile_test
